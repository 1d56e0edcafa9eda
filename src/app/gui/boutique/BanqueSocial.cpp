/*
 * Frames the sharing offer in a popup: generateContent() lets offer_ build itself into the content
 * and adds the close button, and close() takes both down again before the popup is dismissed.
 */
#include "app/gui/boutique/BanqueSocial.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/core/PopMessageMgr.h"
#include "app/gui/options/MenuPageParts.h"
#include "app/gui/player/IPlayerInfos.h"
#include "framework/events/ListenerMgr.h"
#include "ondrel/containers/UIGroup.h"

namespace app {

std::shared_ptr<platform::DisplayObject> BanqueSocial::generateContent(const PopupDescriptor& /*descriptor*/,
                                                                       double /*popupWidth*/, double /*popupHeight*/) {
    // Listeners left by an earlier opening share this group name, so they are cleared before new
    // ones are added.
    framework::ListenerMgr::destroyGroup(LISTENER_GROUP);
    alive_ = std::make_shared<int>(0);
    auto content = std::make_shared<ondrel::UIGroup>(kWidth, kHeight);
    content->setName("banqueSocial");
    offer_.build(*content);
    auto closeButton = MenuPageParts::closeButton(LISTENER_GROUP, alive_, [this] { close(); });
    closeButton->setX(kWidth - closeButton->width() - 10);
    closeButton->setY(10);
    content->addChild(closeButton);
    return content;
}

void BanqueSocial::close() {
    MenuPageParts::playClic();
    // The offer, the token and the listeners are released before the popup closes, so none of them
    // acts on content that is going away.
    offer_.drop();
    alive_.reset();
    framework::ListenerMgr::destroyGroup(LISTENER_GROUP);
    if (auto player = Globals::app ? Globals::app->playerInfos() : nullptr) {
        player->reloadCreditInfos();
    }
    PopMessageMgr::gI()->closeCurrentPopup();
}

bool BanqueSocial::dismiss() {
    // While a share is on its way the overlay holds the popup.
    if (!offer_.busy()) {
        close();
    }
    return true;
}

} // namespace app
