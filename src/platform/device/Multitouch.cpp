#include "platform/device/Multitouch.h"

#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"

namespace platform {

namespace {
std::string& mode() {
    static std::string m = Multitouch::GESTURE;
    return m;
}
} // namespace

bool Multitouch::supportsTouchEvents() {
    return DeviceProfile::current().touch;
}

const std::string& Multitouch::inputMode() {
    return mode();
}

void Multitouch::setInputMode(const std::string& value) {
    if (value != NONE && value != GESTURE && value != TOUCH_POINT) {
        Log::warning("Multitouch: unknown input mode '{}'", value);
        return;
    }
    mode() = value;
}

} // namespace platform
