#pragma once

#include "platform/core/Error.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

// The one bounded JSON codec for text from outside (server answers, stores, art files, the stand-in's
// requests). The library's parser is not recursive, but copying, comparing and writing a value are, so
// a value nested deeper than kMaxDepth never gets in, and none is written. Header-only, so that the
// stand-in, which does not link the platform, decodes the same way.
class JsonText final {
public:
    JsonText() = delete;

    // Arrays and objects inside each other, counted from 1 for the outermost.
    static constexpr std::size_t kMaxDepth = 512;

    // The value of the whole text; throws Error for text that is not JSON (an empty one included), that
    // holds a NUL byte, or that nests deeper than kMaxDepth.
    static nlohmann::json decode(std::string_view text) {
        std::string error;
        std::optional<nlohmann::json> value = tryDecode(text, &error);
        if (!value) {
            throw Error(error);
        }
        return std::move(*value);
    }

    // The same without throwing: nothing, with the reason in `error` when given.
    static std::optional<nlohmann::json> tryDecode(std::string_view text, std::string* error = nullptr) {
        auto refuse = [error](std::string why) -> std::optional<nlohmann::json> {
            if (error != nullptr) {
                *error = std::move(why);
            }
            return std::nullopt;
        };
        if (auto problem = scan(text)) {
            return refuse(std::move(*problem));
        }
        nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
        if (value.is_discarded()) {
            return refuse("JSON: invalid text");
        }
        return value;
    }

    // Nesting depth of a value (0 for a scalar), found without recursion.
    static std::size_t depth(const nlohmann::json& value) {
        std::size_t deepest = 0;
        std::vector<std::pair<const nlohmann::json*, std::size_t>> pending{{&value, 0}};
        while (!pending.empty()) {
            auto [item, level] = pending.back();
            pending.pop_back();
            if (!item->is_structured()) {
                continue;
            }
            ++level;
            deepest = std::max(deepest, level);
            if (level > kMaxDepth) {
                break; // deep enough to refuse; the rest need not be walked
            }
            for (const auto& child : *item) {
                pending.emplace_back(&child, level);
            }
        }
        return deepest;
    }

    // Throws Error when the value nests deeper than kMaxDepth: writing, copying or comparing it would
    // recurse that deep.
    static void checkDepth(const nlohmann::json& value) {
        if (depth(value) > kMaxDepth) {
            throw Error("JSON: a value nested deeper than " + std::to_string(kMaxDepth) + " levels");
        }
    }

    // The whole number a value holds, held to T's range, a fraction dropped toward zero; `fallback` for a
    // value that is no number. A text's 1e30 where a count belongs must not reach a cast, whose result
    // is undefined outside the type's range.
    template <typename T> static T whole(const nlohmann::json& value, T fallback = 0) {
        static_assert(std::is_integral_v<T>);
        constexpr T lowest = std::numeric_limits<T>::min();
        constexpr T highest = std::numeric_limits<T>::max();
        if (value.is_number_unsigned()) {
            const auto n = value.get<std::uint64_t>();
            return n > static_cast<std::uint64_t>(highest) ? highest : static_cast<T>(n);
        }
        if (value.is_number_integer()) {
            const auto n = value.get<std::int64_t>();
            if constexpr (std::is_signed_v<T>) {
                return static_cast<T>(std::clamp<std::int64_t>(n, lowest, highest));
            } else {
                return n < 0
                           ? T{0}
                           : (static_cast<std::uint64_t>(n) > static_cast<std::uint64_t>(highest) ? highest
                                                                                                  : static_cast<T>(n));
            }
        }
        if (value.is_number_float()) {
            const double d = value.get<double>();
            if (std::isnan(d)) {
                return fallback;
            }
            // The limits as doubles: the highest may round up to a power of two just outside the range.
            if (d >= static_cast<double>(highest)) {
                return highest;
            }
            if (d <= static_cast<double>(lowest)) {
                return lowest;
            }
            return static_cast<T>(d);
        }
        return fallback;
    }

    // The same for a record's member, the way the library reads one: out_of_range when it is missing (or
    // `fallback`, when given), type_error when it is no number.
    template <typename T> static T wholeAt(const nlohmann::json& record, const char* key) {
        const nlohmann::json& value = record.at(key);
        return value.is_number() ? whole<T>(value) : value.template get<T>();
    }

    template <typename T> static T wholeAt(const nlohmann::json& record, const char* key, T fallback) {
        const auto it = record.find(key);
        if (it == record.end()) {
            return fallback;
        }
        return it->is_number() ? whole<T>(*it) : it->template get<T>();
    }

    // Compact text of the value; bytes that are not UTF-8 become U+FFFD. Throws Error for a value nested
    // deeper than kMaxDepth.
    static std::string encode(const nlohmann::json& value) {
        checkDepth(value);
        return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }

private:
    // What the library would let through: a NUL ends its input early ("[1]\0x" reads as [1]), and its
    // depth callback sees empty containers one level late. Counted here on the bytes instead.
    static std::optional<std::string> scan(std::string_view text) {
        std::size_t level = 0;
        bool inString = false;
        bool escaped = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '\0') {
                return "JSON: a NUL byte at offset " + std::to_string(i);
            }
            if (inString) {
                if (escaped) {
                    escaped = false;
                } else if (c == '\\') {
                    escaped = true;
                } else if (c == '"') {
                    inString = false;
                }
                continue;
            }
            if (c == '"') {
                inString = true;
            } else if (c == '[' || c == '{') {
                if (++level > kMaxDepth) {
                    return "JSON: nesting deeper than " + std::to_string(kMaxDepth) + " levels";
                }
            } else if ((c == ']' || c == '}') && level > 0) {
                --level;
            }
        }
        return std::nullopt;
    }
};

} // namespace platform
