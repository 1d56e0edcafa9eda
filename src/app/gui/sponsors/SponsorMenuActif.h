#pragma once

#include "app/gui/sponsors/SponsorMenu.h"

#include <vector>

namespace app {

// The tabbed header: close button and separator as in the plain one, and up to three tab titles ("_CHALLENGES",
// "_QVIRLS", "_SPECIAL") paired in order with the tab actions; the active tab's title takes no taps, the others run
// their action.
class SponsorMenuActif : public SponsorMenu {
public:
    static constexpr const char* kTabKeys[] = {"_CHALLENGES", "_QVIRLS", "_SPECIAL"};

    SponsorMenuActif(double pWidth, Action closeFunction, std::vector<Action> tabFunctions);

    // Rebuilds the titles with the tab of the index drawn active.
    void setActive(int index);
    int active() const { return active_; }

private:
    std::vector<Action> tabFunctions_;
    int active_ = -1;
};

} // namespace app
