#pragma once

#include <string>

namespace platform {

// The desktop's notification service (freedesktop notifications over the session's D-Bus), when one runs.
class DesktopNotifier {
public:
    // Hands the notification to the service without waiting for its answer; false when there is no session bus,
    // no service on it, or no D-Bus support in this build.
    static bool show(const std::string& title, const std::string& body);
};

} // namespace platform
