#include "platform/net/HttpCookie.h"

#include "platform/core/Text.h"

namespace platform {

std::optional<std::string> HttpCookie::attribute(std::string_view attributeName) const {
    for (const auto& a : attributes) {
        if (HttpHeaders::sameName(a.name, attributeName)) {
            return a.value;
        }
    }
    return std::nullopt;
}

std::optional<HttpCookie> HttpCookie::parse(std::string_view setCookieValue) {
    HttpCookie cookie;
    bool first = true;
    std::size_t start = 0;
    while (start <= setCookieValue.size()) {
        std::size_t end = setCookieValue.find(';', start);
        if (end == std::string_view::npos) {
            end = setCookieValue.size();
        }
        std::string_view part = trim(setCookieValue.substr(start, end - start));
        std::size_t eq = part.find('=');
        if (first) {
            if (eq == std::string_view::npos || trim(part.substr(0, eq)).empty()) {
                return std::nullopt;
            }
            cookie.name = std::string(trim(part.substr(0, eq)));
            std::string_view value = trim(part.substr(eq + 1));
            // A quoted value is the value without its quotes.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                value = value.substr(1, value.size() - 2);
            }
            cookie.value = std::string(value);
            first = false;
        } else if (!part.empty()) {
            if (eq == std::string_view::npos) {
                cookie.attributes.push_back({std::string(part), {}});
            } else {
                cookie.attributes.push_back(
                    {std::string(trim(part.substr(0, eq))), std::string(trim(part.substr(eq + 1)))});
            }
        }
        start = end + 1;
    }
    return cookie;
}

std::vector<HttpCookie> HttpCookie::fromHeaders(const HttpHeaders& headers) {
    std::vector<HttpCookie> out;
    for (const auto& value : headers.getAll("Set-Cookie")) {
        if (auto cookie = parse(value)) {
            out.push_back(std::move(*cookie));
        }
    }
    return out;
}

std::optional<std::string> HttpCookie::find(const HttpHeaders& headers, std::string_view cookieName) {
    std::optional<std::string> found;
    for (auto& cookie : fromHeaders(headers)) {
        if (cookie.name == cookieName) {
            found = std::move(cookie.value);
        }
    }
    return found;
}

} // namespace platform
