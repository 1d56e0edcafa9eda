#pragma once

#include "framework/tools/Random.h"

#include "platform/events/TimerEvent.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace platform {
class DisplayObject;
class Sprite;
class Timer;
} // namespace platform

namespace framework {

// Random draws, timers and a display helper.
class Utils final {
public:
    Utils() = delete;

    // A uniform integer from a to b, both included (in either order).
    static int getRandInt(int a, int b);

    // The smaller bound plus a whole number from 0 to floor(|b - a|), uniformly.
    static double getRandNumber(double a, double b);

    // -1, 0 or +1 at random (0 half of the time, each other a quarter). Not a valid sort order: shuffle
    // with randomArray instead.
    template <typename A, typename B> static int randomSort(const A&, const B&) {
        return static_cast<int>(std::floor(Random::next() * 2 + 0.5)) - 1;
    }

    // Puts the elements in a uniformly random order in place and returns the same list.
    template <typename T> static std::vector<T>& randomArray(std::vector<T>& list) {
        std::shuffle(list.begin(), list.end(), Random::engine());
        return list;
    }

    // The list's elements, unshuffled, when limit is at least its length; else shuffles the list in
    // place and gives its first limit elements (none for a negative limit).
    template <typename T> static std::vector<T> setRandomLimit(std::vector<T>& list, std::int64_t limit) {
        if (limit >= static_cast<std::int64_t>(list.size())) {
            return list;
        }
        randomArray(list);
        auto count = static_cast<std::ptrdiff_t>(std::max<std::int64_t>(limit, 0));
        return std::vector<T>(list.begin(), list.begin() + count);
    }

    using TimerCallback = std::function<void(platform::TimerEvent&)>;

    // Starts a timer of delayMs that fires repeatCount times (0: until stopped) and calls callback
    // with each firing. The caller owns it: stopping or dropping it ends it.
    [[nodiscard]] static std::shared_ptr<platform::Timer> launchTimer(double delayMs, TimerCallback callback,
                                                                      int repeatCount = 1);

    // Sets the object's width and height where they are not NaN and gives a new empty container with
    // the object as its only child. Throws platform::Error for a missing object.
    static std::shared_ptr<platform::Sprite>
    makeSpriteFromDisplayObject(const std::shared_ptr<platform::DisplayObject>& object,
                                double width = std::numeric_limits<double>::quiet_NaN(),
                                double height = std::numeric_limits<double>::quiet_NaN());
};

} // namespace framework
