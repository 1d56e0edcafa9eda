/*
 * Builds the sharing rewards screen by letting offer_ fill this group, then adds a close button on
 * top; both it and the back key run MenuPageParts::leaveHome.
 */
#include "app/gui/boutique/BoutiqueSocial.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/gui/options/MenuPageParts.h"
#include "app/mobile/VandroMobile.h"
#include "framework/events/ListenerMgr.h"

namespace app {

BoutiqueSocial::BoutiqueSocial()
    : ondrel::UIGroup(MenuPageParts::panelWidth() - 30, MenuPageParts::screenHeight() - MenuPageParts::panelHeight()),
      alive_(std::make_shared<BoutiqueSocial*>(this)), offer_(MenuPageParts::groupOf(LISTENER_GROUP, this)) {
    setName("BoutiqueSocial");
    setMouseChildren(true);
    if (Globals::app) {
        Globals::app->hideBtnAction();
    }
    offer_.build(*this);
    auto close =
        MenuPageParts::closeButton(MenuPageParts::groupOf(LISTENER_GROUP, this), alive_, &MenuPageParts::leaveHome);
    close->setX(width() - close->width() - 10);
    close->setY(10);
    addChild(close);
    VandroMobile::backFunction = &MenuPageParts::leaveHome;
}

BoutiqueSocial::~BoutiqueSocial() = default;

void BoutiqueSocial::onDestroy() {
    // offer_ and the close button share one listener group, named after this object, so destroying
    // that group after offer_.drop() removes the listeners of both.
    alive_.reset();
    offer_.drop();
    framework::ListenerMgr::destroyGroup(MenuPageParts::groupOf(LISTENER_GROUP, this));
    UIGroup::onDestroy();
}

} // namespace app
