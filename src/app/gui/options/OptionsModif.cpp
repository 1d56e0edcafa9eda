/*
 * Builds the frame of an account overlay in one constructor and runs it through one cycle: a tap
 * on the send button calls the subclass's send(), which checks the inputs and hands them to
 * request(), and the answer comes back through onAnswer(). Listeners and the gateway callback
 * reach the overlay through a weak handle on alive_, so they do nothing once it is gone. Both ways
 * out, a successful answer and the close button or back key, end in close(), which must be the
 * last use of the object.
 */
#include "app/gui/options/OptionsModif.h"

#include "app/Globals.h"
#include "app/core/VandroGateway.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/InputTxtCustom.h"
#include "app/gui/common/WidgetArt.h"
#include "app/mobile/BackKeyOverlay.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIVGroup.h"
#include "ondrel/core/managers/LayerManager.h"
#include "platform/display/Sprite.h"

namespace app {

// The children are added from back to front: cover, panel, close button, column. The cover must
// come first so that it lies under the controls and still takes the pointer from what is behind
// the overlay.
OptionsModif::OptionsModif(const std::vector<Field>& fields) {
    const double width = MenuPageParts::screenWidth();
    const double height = MenuPageParts::screenHeight();
    setWidth(width);
    setHeight(height);

    // Nothing below can be touched while the overlay is up.
    auto cover = std::make_shared<platform::Sprite>();
    cover->setName("cover");
    cover->graphics().beginFill(0x000000, 1);
    cover->graphics().drawRect(0, 0, width, height);
    cover->graphics().endFill();
    cover->setMouseEnabled(true);
    addChild(cover);

    auto panel = MenuPageParts::background(kPanelWidth, kPanelHeight);
    panel->setX((width - kPanelWidth) / 2);
    panel->setY((height - kPanelHeight) / 2);
    addChild(panel);

    auto closeButton = WidgetArt::closeButton();
    closeButton->setX(panel->x() + kPanelWidth - closeButton->width());
    closeButton->setY(panel->y());
    addChild(closeButton);

    auto column = std::make_shared<ondrel::UIVGroup>();
    column->setName("colonne");
    column->setVerticalGap(20);
    column->setHorizontalAlign("center");
    // The inputs go into fields_ in the order of the list given by the subclass, and textOf()
    // reads them by that index. A changed order in the list needs the same change in the
    // subclass's send().
    for (const Field& field : fields) {
        auto input = std::make_shared<InputTxtCustom>(framework::Translator::tr(field.placeholderKey),
                                                      "champInputAccueil", "textInputAccueil", "textInputAccueil");
        input->setName(field.name);
        input->setWidth(kFieldWidth);
        input->modifyTxt("width", kFieldWidth - 20);
        if (field.masked) {
            input->setDisplayAsPassword(true);
        }
        column->addChild(input);
        fields_.push_back(input);
    }
    btnEnvoyer_ = std::make_shared<BtnAction>(framework::Translator::tr("_ENVOYER"), kFieldWidth);
    btnEnvoyer_->setName("btnEnvoyer");
    column->addChild(btnEnvoyer_);
    column->setHorizontalCenter(0);
    column->setVerticalCenter(0);
    addChild(column);

    std::weak_ptr<OptionsModif*> weak = alive_;
    auto leave = [weak] {
        if (auto alive = weak.lock()) {
            (*alive)->close();
        }
    };
    MenuPageParts::onTap(closeButton, group_, alive_, leave);
    backKey_.cover(leave);
    MenuPageParts::onTap(btnEnvoyer_, group_, alive_, [weak] {
        if (auto alive = weak.lock()) {
            (*alive)->send();
        }
    });
}

OptionsModif::~OptionsModif() {
    // The handle goes first, so a callback that fires from here on finds nothing to lock.
    alive_.reset();
    framework::ListenerMgr::destroyGroup(group_);
}

void OptionsModif::onDestroy() {
    framework::ListenerMgr::destroyGroup(group_);
    UIGroup::onDestroy();
}

// An index past the last input gives an empty text, which the checks in send() treat as not filled
// in.
std::string OptionsModif::textOf(std::size_t field) const {
    return field < fields_.size() ? fields_[field]->text() : std::string();
}

void OptionsModif::request(const std::string& action, const std::vector<std::string>& args) {
    if (!Globals::gateway) {
        return;
    }
    VandroGateway::Args sent;
    for (const auto& arg : args) {
        sent.emplace_back(arg);
    }
    // The option record goes after the strings, so the action's own arguments keep their
    // positions.
    sent.push_back({{"useLoadingScreen", ""}});
    std::weak_ptr<OptionsModif*> weak = alive_;
    Globals::gateway->executeWithCallback(
        action,
        [weak](const nlohmann::json& answer) {
            if (auto alive = weak.lock()) {
                (*alive)->onAnswer(answer);
            }
        },
        std::move(sent));
}

void OptionsModif::onAnswer(const nlohmann::json& answer) {
    // An answer that is not an object, or has no "success", becomes null and leaves the overlay
    // open. For example, true and 1 count as success, while 0 and the string "1" do not.
    const nlohmann::json success = answer.is_object() ? answer.value("success", nlohmann::json()) : nlohmann::json();
    if ((success.is_boolean() && success.get<bool>()) || (success.is_number() && success.get<double>() != 0)) {
        // onSuccess() has to run before close(), since close() may free this object.
        onSuccess(answer);
        close();
    }
}

void OptionsModif::close() {
    // The flag makes a second call do nothing, so the sound and the removal happen once even if a
    // tap and an answer both lead here.
    if (closed_) {
        return;
    }
    closed_ = true;
    backKey_.uncover();
    MenuPageParts::playClic();
    framework::ListenerMgr::destroyGroup(group_);
    // NOTE: nothing of this overlay is touched after it leaves its layer, which may free it.
    ondrel::LayerManager::removeFromLayer(this, LAYER);
}

} // namespace app
