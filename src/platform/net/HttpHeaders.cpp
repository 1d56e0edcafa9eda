#include "platform/net/HttpHeaders.h"

#include "platform/core/Text.h"

#include <algorithm>

namespace platform {

bool HttpHeaders::sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerCase(x) == lowerCase(y); });
}

void HttpHeaders::add(std::string name, std::string value) {
    headers_.push_back(URLRequestHeader{std::move(name), std::move(value)});
}

std::optional<std::string> HttpHeaders::get(std::string_view name) const {
    for (const auto& h : headers_) {
        if (sameName(h.name, name)) {
            return h.value;
        }
    }
    return std::nullopt;
}

std::string HttpHeaders::value(std::string_view name, std::string fallback) const {
    auto found = get(name);
    return found ? *found : fallback;
}

std::vector<std::string> HttpHeaders::getAll(std::string_view name) const {
    std::vector<std::string> out;
    for (const auto& h : headers_) {
        if (sameName(h.name, name)) {
            out.push_back(h.value);
        }
    }
    return out;
}

} // namespace platform
