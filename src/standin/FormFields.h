#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace standin {

// The fields of a URL-encoded form or query string, in the order they were sent.
class FormFields {
public:
    using Entry = std::pair<std::string, std::string>;

    FormFields() = default;

    // Parses "a=1&b=x%20y" strictly: "+" is a blank, every "%" must start two hex digits and every field has a
    // name. Empty segments ("a=1&&b=2") are skipped. Throws HttpError 400 with the given code when malformed.
    static FormFields parse(std::string_view text, const std::string& errorCode = "bad_form");

    // The decoded text, or nothing when a "%" is not followed by two hex digits.
    static std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace = true);
    static std::string percentEncode(std::string_view text);

    void add(std::string name, std::string value);

    // The value of the last field of that name, as the game's web server reads it.
    std::optional<std::string> get(std::string_view name) const;

    const std::vector<Entry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }

    // [[name, value], ...] in the sent order.
    nlohmann::json toJson() const;
    // [name, ...] in the sent order, without the values.
    nlohmann::json namesJson() const;
    // The same list as JSON text, written field by field: a form of many small fields never becomes a JSON tree.
    // Without the values: [name, ...].
    std::string toJsonText(bool withValues = true) const;

    // "a=1&b=2" with every name and value percent-encoded.
    std::string encode() const;

private:
    std::vector<Entry> entries_;
};

} // namespace standin
