#pragma once

#include "platform/net/HttpHeaders.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A cookie that an answer set ("Set-Cookie: name=value; Path=/; HttpOnly"). The client keeps no jar;
// the code that needs a cookie reads it from the answer with these helpers.
struct HttpCookie {
    std::string name;
    std::string value;
    // The attributes after the pair, in order; a flag such as HttpOnly has an empty value.
    std::vector<URLRequestHeader> attributes;

    std::optional<std::string> attribute(std::string_view attributeName) const;

    // Nothing for a header with no "name=" pair.
    static std::optional<HttpCookie> parse(std::string_view setCookieValue);
    // Every cookie of the "Set-Cookie" headers, in order.
    static std::vector<HttpCookie> fromHeaders(const HttpHeaders& headers);
    // The value of the last cookie of that name the headers set.
    static std::optional<std::string> find(const HttpHeaders& headers, std::string_view cookieName);
};

} // namespace platform
