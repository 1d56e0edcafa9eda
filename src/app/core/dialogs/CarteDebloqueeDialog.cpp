/*
 * Stacks a light effect, a congratulation label and a row of portraits in a group as wide as the
 * screen and half as high. The ids come from the popup's options, while the records that make
 * portraits tappable come from the app's card holder, so a portrait can be shown without a preview
 * behind it.
 */
#include "app/core/dialogs/CarteDebloqueeDialog.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/assets/Assets.h"
#include "app/controls/IHolderCards.h"
#include "app/core/PopupDescriptor.h"
#include "app/gui/cards/CardPreview.h"
#include "app/gui/common/LabelTxt.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIGroup.h"
#include "ondrel/containers/UIHGroup.h"
#include "ondrel/core/Application.h"
#include "platform/display/InteractiveObject.h"

namespace app {

std::shared_ptr<platform::DisplayObject> CarteDebloqueeDialog::generateContent(const PopupDescriptor& descriptor,
                                                                               double /*popupWidth*/,
                                                                               double /*popupHeight*/) {
    auto* root = ondrel::Application::instance();
    // With no application or no known bounds, the size falls back to 768 by 1024 / 2, that is 768
    // by 512.
    const auto screen = root ? root->boundsScaled() : std::nullopt;
    const double w = screen ? screen->width : 768;
    const double h = (screen ? screen->height : 1024) / 2;
    auto content = std::make_shared<ondrel::UIGroup>();
    content->setName("carteDebloquee");
    content->setWidth(w);
    content->setHeight(h);

    if (auto light = Assets::get("clipCoffreLumiere")) {
        if (auto* interactive = dynamic_cast<platform::InteractiveObject*>(light.get())) {
            interactive->setMouseEnabled(false);
        }
        light->setX(w / 2);
        light->setY(h / 2);
        content->addChild(light);
    }
    content->addChild(std::make_shared<LabelTxt>(
        framework::Translator::tr("_BRAVO_DEBLOQUE_HEROS", "Bravo ! Ces Héros sont disponible à la boutique :"), w,
        80));

    auto row = std::make_shared<ondrel::UIHGroup>();
    row->setName("portraits");
    row->setWidth(w);
    row->setHorizontalAlign("center");
    row->setY(kRowY);
    const nlohmann::json& options = descriptor.options();
    // The object test comes first because value() throws on JSON that is not an object; a missing
    // key gives an empty row.
    const nlohmann::json ids =
        options.is_object() ? options.value("idCartesDebloquees", nlohmann::json::array()) : nlohmann::json::array();
    const auto cards = Globals::app ? Globals::app->holderCards() : nullptr;
    for (const auto& id : ids.is_array() ? ids : nlohmann::json::array()) {
        // Only JSON integers pass: 42 gives "portrait42", while "42" or 42.0 is skipped without
        // stopping the loop.
        if (!id.is_number_integer()) {
            continue;
        }
        auto portrait = std::make_shared<UiBitmapDatas>(UiBitmapDatas::TYPE_SHIBI, id.get<std::int32_t>(), 0, nullptr,
                                                        kPortrait, kPortrait);
        portrait->setName("portrait" + std::to_string(id.get<std::int64_t>()));
        portrait->setUseHandCursor(true);
        portrait->setMouseEnabled(true);
        row->addChild(portrait);
        // An id with no record, or a missing card holder, leaves the portrait in the row but with
        // no tap listener.
        if (cards) {
            if (auto record = cards->getCardInfos(id)) {
                CardPreview::openOnTap(portrait, record, LISTENER_GROUP);
            }
        }
    }
    content->addChild(row);
    return content;
}

} // namespace app
