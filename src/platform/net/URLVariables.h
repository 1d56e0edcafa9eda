#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Name/value pairs of a query string or a form body, kept in the order the caller gave them.
class URLVariables {
public:
    URLVariables() = default;
    // Reads a URL-encoded query string ("a=1&b=x%20y").
    explicit URLVariables(std::string_view source) { decode(source); }
    URLVariables(std::initializer_list<std::pair<std::string, std::string>> pairs);

    // Replaces the first pair of that name, or appends one.
    URLVariables& set(const std::string& name, std::string value);
    // Appends a pair even when the name is there already.
    URLVariables& add(std::string name, std::string value);
    std::optional<std::string> get(std::string_view name) const;
    bool has(std::string_view name) const { return get(name).has_value(); }
    void erase(std::string_view name);

    const std::vector<std::pair<std::string, std::string>>& entries() const { return pairs_; }
    bool empty() const { return pairs_.empty(); }

    // Percent-encodes every byte outside A-Z a-z 0-9 - _ . ~ and joins the pairs with '&'.
    std::string encode() const;
    // Appends the pairs of a query string; '+' reads as a space, a broken escape is kept as it is.
    void decode(std::string_view text);

    static std::string escape(std::string_view text);
    static std::string unescape(std::string_view text);

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
};

} // namespace platform
