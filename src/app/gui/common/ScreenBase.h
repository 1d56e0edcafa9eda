#pragma once

#include "ondrel/containers/UIGroup.h"

#include <functional>
#include <memory>
#include <vector>

namespace app {

class SponsorMenu;
class SponsorMenuActif;

// The frame of the menu screens between the player panel and the shared action button: the panel's width less 30,
// the room left between the two, a black menu background that overhangs it by 20 on each side below a band of 30,
// and one of the two header menus.
class ScreenBase : public ondrel::UIGroup {
public:
    using Action = std::function<void()>;

    // The header's place from the top of the screen.
    static constexpr double kMenuTop = 30;

    ScreenBase();

    // The plain header; the device's back key runs the close action too (once, as the app's back hook).
    std::shared_ptr<SponsorMenu> loadMenu(Action closeFunction);
    // The tabbed header; the back key runs the close action too.
    std::shared_ptr<SponsorMenuActif> loadMenuActive(Action closeFunction, std::vector<Action> tabFunctions);

    const std::shared_ptr<platform::DisplayObject>& background() const { return background_; }

private:
    std::shared_ptr<platform::DisplayObject> background_;
};

} // namespace app
