#pragma once

#include "platform/net/URLRequestHeader.h"
#include "platform/net/URLRequestMethod.h"
#include "platform/net/URLVariables.h"

#include <string>
#include <variant>
#include <vector>

namespace platform {

// What to ask of a server. Variables go into the query string of a GET or HEAD and into a form body
// of a POST (URL-encoded, in the order they were added); a text body is sent as it is, with
// `contentType`.
struct URLRequest {
    URLRequest() = default;
    explicit URLRequest(std::string address, std::string requestMethod = URLRequestMethod::GET)
        : url(std::move(address)), method(std::move(requestMethod)) {}

    std::string url;
    std::string method = URLRequestMethod::GET;
    std::variant<std::monostate, URLVariables, std::string> data;
    std::string contentType = "application/x-www-form-urlencoded";
    std::vector<URLRequestHeader> requestHeaders;
    // 0 takes the setting "http.timeoutMs".
    int timeoutMs = 0;
    bool followRedirects = true;
    // Cookies that answers set are kept for the run and sent back to their site.
    bool manageCookies = true;
    // Answers the host of URLRequestDefaults' login with it; no other host ever gets it.
    bool authenticate = true;
};

} // namespace platform
