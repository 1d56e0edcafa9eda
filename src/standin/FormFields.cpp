#include "standin/FormFields.h"

#include "standin/HttpError.h"
#include "standin/JsonReply.h"

#include <fmt/format.h>

namespace standin {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::optional<std::string> FormFields::percentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size()) {
                return std::nullopt;
            }
            int high = hexValue(text[i + 1]);
            int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string FormFields::percentEncode(std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 0x0F]);
        }
    }
    return out;
}

FormFields FormFields::parse(std::string_view text, const std::string& errorCode) {
    FormFields fields;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view segment = text.substr(start, end - start);
        start = end + 1;
        if (segment.empty()) {
            continue;
        }
        std::size_t equals = segment.find('=');
        std::string_view rawName = segment.substr(0, equals);
        std::string_view rawValue = equals == std::string_view::npos ? std::string_view{} : segment.substr(equals + 1);
        if (rawName.empty()) {
            throw HttpError(400, errorCode, fmt::format("A field has no name in \"{}\"", segment));
        }
        auto name = percentDecode(rawName);
        auto value = percentDecode(rawValue);
        if (!name || !value) {
            throw HttpError(400, errorCode, fmt::format("Bad percent-encoding in \"{}\"", segment));
        }
        fields.add(std::move(*name), std::move(*value));
    }
    return fields;
}

void FormFields::add(std::string name, std::string value) {
    entries_.emplace_back(std::move(name), std::move(value));
}

std::optional<std::string> FormFields::get(std::string_view name) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->first == name) {
            return it->second;
        }
    }
    return std::nullopt;
}

nlohmann::json FormFields::toJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [name, value] : entries_) {
        list.push_back({name, value});
    }
    return list;
}

nlohmann::json FormFields::namesJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& entry : entries_) {
        list.push_back(entry.first);
    }
    return list;
}

std::string FormFields::toJsonText(bool withValues) const {
    std::string out = "[";
    for (const auto& [name, value] : entries_) {
        if (out.size() > 1) {
            out.push_back(',');
        }
        if (!withValues) {
            out += JsonReply::text(name);
            continue;
        }
        out += '[';
        out += JsonReply::text(name);
        out += ',';
        out += JsonReply::text(value);
        out += ']';
    }
    out += ']';
    return out;
}

std::string FormFields::encode() const {
    std::string out;
    for (const auto& [name, value] : entries_) {
        if (!out.empty()) {
            out.push_back('&');
        }
        out += percentEncode(name);
        out.push_back('=');
        out += percentEncode(value);
    }
    return out;
}

} // namespace standin
