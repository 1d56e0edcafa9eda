/*
 * Builds one competence cell: its name and, where the record allows a purchase, a button beneath
 * it. All the work is done in the constructor, and a tap passes the record to the buy callback;
 * the cell itself sends nothing and changes no state.
 */
#include "app/gui/sponsors/SponsorSpec.h"

#include "app/core/RecordKey.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIVGroup.h"
#include "ondrel/controls/UIButton.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/events/MouseEvent.h"

namespace app {

SponsorSpec::SponsorSpec(Record competence, double pWidth, BuyAction buy) : ondrel::UIGroup(pWidth, kHeight) {
    // The conditional yields a temporary copy of the record, or JSON null, which this reference
    // keeps alive to the end of the constructor.
    const nlohmann::json& record = competence ? *competence : nlohmann::json();
    auto column = std::make_shared<ondrel::UIVGroup>(pWidth, kHeight);
    column->setHorizontalAlign("center");
    const nlohmann::json nom = record.is_object() ? record.value("nom", nlohmann::json("")) : nlohmann::json("");
    // A name that is not a string is shown as its JSON text, so the number 7 reads "7".
    name_ = std::make_shared<ondrel::UIFTEText>(nom.is_string() ? nom.get<std::string>() : nom.dump());
    name_->setName("nom");
    name_->setFontColor(static_cast<double>(0xFFFFFF));
    column->addChild(name_);
    // Otherwise btnBuy_ stays null, which the destructor tests for.
    if (record.is_object() && RecordKey::truthy(record.value("achetable", nlohmann::json()))) {
        btnBuy_ = std::make_shared<ondrel::UIButton>(framework::Translator::tr("_ACHETER"));
        btnBuy_->setName("btnAcheter");
        // The name and the button share the cell's 50.
        btnBuy_->setHeight(kHeight - 22);
        // The listener holds the shared record, so the record lasts as long as the listener does.
        framework::ListenerMgr::addListener(btnBuy_, platform::MouseEvent::CLICK,
                                            platform::Listener::function([buy, competence](platform::Event&) {
                                                if (buy) {
                                                    buy(competence);
                                                }
                                            }),
                                            LISTENER_GROUP);
        column->addChild(btnBuy_);
    }
    addChild(column);
}

SponsorSpec::~SponsorSpec() {
    if (btnBuy_) {
        // Clears by target, not by group, so the listeners other cells have under LISTENER_GROUP
        // stay.
        framework::ListenerMgr::removeAllOnTarget(btnBuy_);
    }
}

} // namespace app
