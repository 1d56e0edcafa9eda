#pragma once

#include "platform/net/URLRequestHeader.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The headers of an answer in the order they came, looked up by name without regard to case.
class HttpHeaders {
public:
    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<URLRequestHeader> headers) : headers_(headers) {}

    void add(std::string name, std::string value);
    void clear() { headers_.clear(); }

    // The first header of that name.
    std::optional<std::string> get(std::string_view name) const;
    std::string value(std::string_view name, std::string fallback = {}) const;
    // Every header of that name, in order (Set-Cookie comes many times).
    std::vector<std::string> getAll(std::string_view name) const;
    bool has(std::string_view name) const { return get(name).has_value(); }

    const std::vector<URLRequestHeader>& entries() const { return headers_; }
    std::size_t size() const { return headers_.size(); }
    bool empty() const { return headers_.empty(); }

    static bool sameName(std::string_view a, std::string_view b);

private:
    std::vector<URLRequestHeader> headers_;
};

} // namespace platform
