#pragma once

#include <string>

namespace platform {

// The runtime's touch-input switches: whether the device supports touch events (from the device
// profile) and the input mode the app chose ("none", "gesture" or "touchPoint").
class Multitouch {
public:
    static constexpr const char* NONE = "none";
    static constexpr const char* GESTURE = "gesture";
    static constexpr const char* TOUCH_POINT = "touchPoint";

    static bool supportsTouchEvents();
    static const std::string& inputMode();
    // Another text than the three modes is ignored.
    static void setInputMode(const std::string& mode);
};

} // namespace platform
