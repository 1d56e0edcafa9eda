/*
 * Sizes a menu screen from the app's shared panel, button and scaled bounds, puts a background
 * behind it and adds a header on request. Both loaders also hand the close action to
 * VandroMobile::backFunction, so the header loaded last decides what that hook holds.
 */
#include "app/gui/common/ScreenBase.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/assets/Assets.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/sponsors/SponsorMenu.h"
#include "app/gui/sponsors/SponsorMenuActif.h"
#include "app/mobile/VandroMobile.h"
#include "platform/display/MovieClip.h"

namespace app {

ScreenBase::ScreenBase() {
    // Read once: the screen keeps the size it was made with.
    double width = 0;
    double height = 0;
    if (Globals::app) {
        const auto& panel = Globals::app->playerPanel();
        const auto& button = Globals::app->getBtnAction();
        const auto bounds = Globals::app->boundsScaled();
        // With a panel of 1000 by 100, a button 75 high and bounds 700 high, the screen is 970 by
        // 525.
        width = (panel ? panel->width() : 0) - 30;
        height = (bounds ? bounds->height : 0) - (panel ? panel->height() : 0) - (button ? button->height() : 0);
    }
    setWidth(width);
    setHeight(height);
    background_ = Assets::get("clipFondMenu", true);
    if (auto clip = std::dynamic_pointer_cast<platform::MovieClip>(background_)) {
        clip->gotoAndStop("fond_menu_noir");
    }
    if (background_) {
        // For a screen of 970 by 525 the background is 1010 by 495: it runs from -20 to 990 across
        // and from 30 to 525 down.
        background_->setWidth(width + 40);
        background_->setHeight(height - 30);
        background_->setX(-20);
        background_->setY(30);
        addChild(background_);
    }
}

std::shared_ptr<SponsorMenu> ScreenBase::loadMenu(Action closeFunction) {
    // Copied before the move below, which would leave nothing to store here.
    VandroMobile::backFunction = closeFunction;
    auto menu = std::make_shared<SponsorMenu>(width(), std::move(closeFunction));
    menu->setY(kMenuTop);
    addChild(menu);
    return menu;
}

std::shared_ptr<SponsorMenuActif> ScreenBase::loadMenuActive(Action closeFunction, std::vector<Action> tabFunctions) {
    VandroMobile::backFunction = closeFunction;
    auto menu = std::make_shared<SponsorMenuActif>(width(), std::move(closeFunction), std::move(tabFunctions));
    menu->setY(kMenuTop);
    addChild(menu);
    return menu;
}

} // namespace app
