/*
 * Draws a fixed-size notice, ignoring the size the caller offers, and closes the popup when its
 * button is clicked. Box, text lines and button are placed by hand in one group, in that order, so
 * the box lies behind the rest. The click listener belongs to a named group, which is emptied each
 * time new content is built.
 */
#include "app/core/dialogs/ShopPlaceholderDialog.h"

#include "app/core/PopMessageMgr.h"
#include "app/core/PopupDescriptor.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/LabelTxt.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIGroup.h"
#include "platform/events/MouseEvent.h"

#include <string>
#include <utility>

namespace app {

namespace {
constexpr const char* LISTENER_GROUP = "ShopPlaceholderDialog";
constexpr double kButtonWidth = 200;
constexpr double kButtonHeight = 70;
constexpr double kMargin = 20;
} // namespace

std::shared_ptr<platform::DisplayObject> ShopPlaceholderDialog::generateContent(const PopupDescriptor& descriptor,
                                                                                double /*popupWidth*/,
                                                                                double /*popupHeight*/) {
    // One popup at a time: the previous one's button is gone.
    framework::ListenerMgr::destroyGroup(LISTENER_GROUP);
    // The shop popups come without the manager's box (their real content fills the screen): this one draws its own.
    auto content = std::make_shared<ondrel::UIGroup>(WIDTH, HEIGHT);
    content->setName("shopPlaceholder");
    // Without a box the texts and the button are still shown, so the popup can be closed in either
    // case.
    if (auto box = PopMessageMgr::makeBox(WIDTH, HEIGHT)) {
        content->addChild(box);
    }
    // The message that sent the player here, then why nothing can be bought.
    const double lineHeight = (HEIGHT - kButtonHeight - 3 * kMargin) / 2;
    // Each line is (300 - 70 - 3 * 20) / 2 = 85 high, so the two start at 20 and 105 and end at
    // 190, one margin above the button at 210.
    double y = kMargin;
    const std::pair<const char*, std::string> lines[] = {
        {"message", descriptor.message()},
        {"closed",
         framework::Translator::tr("_BOUTIQUE_FERMEE", "Les achats ne sont pas disponibles sur ce serveur.")}};
    for (const auto& [name, text] : lines) {
        // An empty text takes no room: y stays where it is, so without a message the closing
        // notice moves up to 20.
        if (text.empty()) {
            continue;
        }
        auto label = std::make_shared<LabelTxt>(text, WIDTH - 2 * kMargin, lineHeight, true, "gris");
        label->setName(name);
        label->setX(kMargin);
        label->setY(y);
        content->addChild(label);
        y += lineHeight;
    }

    auto close = std::make_shared<BtnAction>(framework::Translator::tr("_OK", "Ok"), kButtonWidth, kButtonHeight);
    close->setName("btnClose");
    close->setX((WIDTH - kButtonWidth) / 2);
    close->setY(HEIGHT - kButtonHeight - kMargin);
    // The listener captures nothing and reaches the popup through the manager, so it does not
    // depend on this handler staying alive.
    framework::ListenerMgr::addListener(close, platform::MouseEvent::CLICK,
                                        platform::Listener::function([](platform::Event&) {
                                            BtnAction::playSoundById("_clic");
                                            PopMessageMgr::gI()->closeCurrentPopup();
                                        }),
                                        LISTENER_GROUP);
    content->addChild(close);
    return content;
}

} // namespace app
