#pragma once

#include <string>

namespace platform {

// One header of a request or an answer.
struct URLRequestHeader {
    std::string name;
    std::string value;

    bool operator==(const URLRequestHeader&) const = default;
};

} // namespace platform
