#pragma once

namespace platform {

// The methods a request may use.
struct URLRequestMethod {
    static constexpr const char* GET = "GET";
    static constexpr const char* POST = "POST";
    static constexpr const char* HEAD = "HEAD";
};

} // namespace platform
