#pragma once

#include "app/mobile/VandroMobile.h"

#include <functional>
#include <utility>

namespace app {

// The back key of an overlay over a screen: it closes the overlay while it shows, and once the overlay is closed the
// back key does again what it did under it (the screen's own hook). Only an explicit close gives it back: an overlay
// that goes with its screen leaves the next screen's hook alone.
class BackKeyOverlay {
public:
    // From now on the back key runs close (once, as every back-key hook).
    void cover(std::function<void()> close) {
        if (!covering_) {
            under_ = std::move(VandroMobile::backFunction);
            covering_ = true;
        }
        VandroMobile::backFunction = std::move(close);
    }
    // The overlay is closed: the back key does what it did before.
    void uncover() {
        if (covering_) {
            covering_ = false;
            VandroMobile::backFunction = std::move(under_);
        }
    }

private:
    std::function<void()> under_;
    bool covering_ = false;
};

} // namespace app
