#pragma once

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace framework {

// The app's levelled logger. Lines go to the platform's debug output, never to players:
// "[LEVEL](h:m:s:ms) message". Start-up silences it. Records given to it are written with their
// secret fields (tokens, passwords, receipts) masked.
class LogMgr final {
public:
    static constexpr int TRACE = 0;
    static constexpr int DEBUG = 1;
    static constexpr int ERROR = 2;
    static constexpr int WARNING = 3;
    static constexpr std::array<const char*, 4> MODE_STR{"TRACE", "DEBUG", "ERROR", "WARNING"};

    // When true, nothing is written.
    static inline bool isRelease = false;
    // When true, lines of level TRACE are not written.
    static inline bool onlyAlert = false;

    LogMgr() = delete;

    template <typename... Args> static void log(const Args&... args) {
        if (writes(TRACE)) {
            print(TRACE, message(args...));
        }
    }
    template <typename... Args> static void logAlert(int level, const Args&... args) {
        if (writes(level)) {
            print(level, message(args...));
        }
    }
    static void print(int level, std::string_view message);

    // Each argument's text followed by one blank; an absent value is "null".
    template <typename... Args> static std::string message(const Args&... args) {
        std::string out;
        ((out += text(args), out += ' '), ...);
        return out;
    }

    // The text form of one argument.
    template <typename T> static std::string text(const T& value);

    // Whether a record field holds a secret ("token", "password", "pass", "receipt" ...).
    static bool isSecretField(std::string_view name);
    // A copy of the record with the values of its secret fields, at any depth, replaced.
    static nlohmann::json masked(const nlohmann::json& record);
    static constexpr const char* kMask = "********";

    static std::string numberText(double value);

private:
    static bool writes(int level) { return !isRelease && !(onlyAlert && level == TRACE); }
    static std::string jsonText(const nlohmann::json& value);
};

template <typename T> std::string LogMgr::text(const T& value) {
    using V = std::decay_t<T>;
    if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>) {
        return std::string(value);
    } else if constexpr (std::is_same_v<V, std::nullptr_t>) {
        return "null";
    } else if constexpr (std::is_same_v<V, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_same_v<V, nlohmann::json>) {
        return jsonText(value);
    } else if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*>) {
        return value == nullptr ? "null" : std::string(value);
    } else if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, std::string_view>) {
        return std::string(value);
    } else if constexpr (std::is_same_v<V, char>) {
        return std::string(1, value);
    } else if constexpr (std::is_integral_v<V>) {
        return std::to_string(value);
    } else if constexpr (std::is_floating_point_v<V>) {
        return numberText(static_cast<double>(value));
    } else if constexpr (std::is_pointer_v<V>) {
        if constexpr (std::is_void_v<std::remove_pointer_t<V>>) {
            return value == nullptr ? "null" : "[object]";
        } else {
            return value == nullptr ? "null" : text(*value);
        }
    } else if constexpr (requires {
                             value.has_value();
                             *value;
                         }) {
        return value.has_value() ? text(*value) : "null";
    } else if constexpr (requires {
                             value.get();
                             value == nullptr;
                         }) {
        return value == nullptr ? "null" : text(*value);
    } else if constexpr (fmt::is_formattable<V>::value) {
        return fmt::format("{}", value);
    } else {
        return "[object]";
    }
}

} // namespace framework
