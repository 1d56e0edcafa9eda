#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The one exception type that the system's own rules raise; it carries the text the app shows or logs.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

} // namespace platform
