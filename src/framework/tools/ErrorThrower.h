#pragma once

#include <string_view>

namespace framework {

// Writes error lines to the debug output; raises nothing.
class ErrorThrower final {
public:
    ErrorThrower() = delete;

    // Writes "ERROR : " and the message. The priority is kept for callers and not used.
    static void myThrow(std::string_view message, int priority = 5);
};

} // namespace framework
