#pragma once

#include "platform/tween/Easing.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// What happens to other tweens of the same target.
enum class Overwrite {
    None, // nothing: tweens of one property may fight
    Auto, // when this tween starts, running tweens of the target lose the properties it animates
    All,  // when this tween is made, every tween of the target is killed
};

// The settings of one tween, written with designated initializers:
//     Tween::to(panel, 0.3, {.properties = {{"x", 0}}, .ease = Easing::backOut(), .onComplete = done});
struct TweenVars {
    // Numeric properties by name: the end values of `to`, the start values of `from`.
    std::vector<std::pair<std::string, double>> properties;
    // Seconds (frames with useFrames) before the tween starts.
    double delay = 0;
    // Empty: Easing::standard().
    Ease ease;
    // Duration and delay are counted in frames instead of seconds.
    bool useFrames = false;
    Overwrite overwrite = Overwrite::Auto;
    // Once, when the tween starts (after its delay).
    std::function<void()> onStart;
    // After every change of the values.
    std::function<void()> onUpdate;
    // Once, when the end values are reached; not when the tween is killed without completing.
    std::function<void()> onComplete;
};

} // namespace platform
