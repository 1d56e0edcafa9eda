#pragma once

#include "app/core/ServerDefMgr.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace app::shopfields {

// A field of a server record as text, or the fallback when the record has no such text (never throws).
inline std::string text(const nlohmann::json& record, const char* key, const std::string& fallback = {}) {
    const auto it = record.is_object() ? record.find(key) : record.end();
    return it != record.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// A field of a server record as a whole number, or the fallback.
inline std::int64_t integer(const nlohmann::json& record, const char* key, std::int64_t fallback = 0) {
    const auto it = record.is_object() ? record.find(key) : record.end();
    return it != record.end() && it->is_number_integer() ? it->get<std::int64_t>() : fallback;
}

// A field that is true.
inline bool flag(const nlohmann::json& record, const char* key) {
    const auto it = record.is_object() ? record.find(key) : record.end();
    return it != record.end() && *it == true;
}

// The text with the first `token` replaced by the value (the server's texts hold "{X}" and "{Y}").
inline std::string replaced(std::string text, const std::string& token, const std::string& value) {
    if (const auto at = text.find(token); at != std::string::npos) {
        text.replace(at, token.size(), value);
    }
    return text;
}

// A server constant as the player reads it.
inline std::string defineText(const char* name) {
    const nlohmann::json value = ServerDefMgr::getDefine(name);
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// A server constant that is a number, or -1.
inline std::int64_t defineInteger(const char* name) {
    const nlohmann::json value = ServerDefMgr::getDefine(name);
    return value.is_number() ? value.get<std::int64_t>() : -1;
}

} // namespace app::shopfields
