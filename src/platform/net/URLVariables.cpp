#include "platform/net/URLVariables.h"

#include "platform/core/Text.h"

namespace platform {

namespace {
bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}
} // namespace

URLVariables::URLVariables(std::initializer_list<std::pair<std::string, std::string>> pairs) : pairs_(pairs) {}

URLVariables& URLVariables::set(const std::string& name, std::string value) {
    for (auto& [n, v] : pairs_) {
        if (n == name) {
            v = std::move(value);
            return *this;
        }
    }
    pairs_.emplace_back(name, std::move(value));
    return *this;
}

URLVariables& URLVariables::add(std::string name, std::string value) {
    pairs_.emplace_back(std::move(name), std::move(value));
    return *this;
}

std::optional<std::string> URLVariables::get(std::string_view name) const {
    for (const auto& [n, v] : pairs_) {
        if (n == name) {
            return v;
        }
    }
    return std::nullopt;
}

void URLVariables::erase(std::string_view name) {
    std::erase_if(pairs_, [name](const auto& p) { return p.first == name; });
}

std::string URLVariables::escape(std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 0xF]);
        }
    }
    return out;
}

std::string URLVariables::unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string URLVariables::encode() const {
    std::string out;
    for (const auto& [name, value] : pairs_) {
        if (!out.empty()) {
            out.push_back('&');
        }
        out += escape(name);
        out.push_back('=');
        out += escape(value);
    }
    return out;
}

void URLVariables::decode(std::string_view text) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view pair = text.substr(start, end - start);
        if (!pair.empty()) {
            std::size_t eq = pair.find('=');
            if (eq == std::string_view::npos) {
                pairs_.emplace_back(unescape(pair), std::string());
            } else {
                pairs_.emplace_back(unescape(pair.substr(0, eq)), unescape(pair.substr(eq + 1)));
            }
        }
        start = end + 1;
    }
}

} // namespace platform
