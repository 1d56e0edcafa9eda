#include "framework/core/LogMgr.h"
#include "framework/tools/JsonTools.h"

#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/core/Text.h"
#include "platform/time/Loop.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>

namespace framework {

namespace {

bool endsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

std::int64_t wallClockMillis() {
    if (platform::Loop* loop = platform::Loop::currentOrNull()) {
        return loop->clock().unixMillis();
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

bool LogMgr::isSecretField(std::string_view name) {
    std::string n = platform::lowerCase(name);
    for (std::string_view exact : {"token", "password", "pass", "passwd", "pwd", "login_pass", "access_token",
                                   "refresh_token", "id_token", "receipt", "secret", "client_secret", "iv"}) {
        if (n == exact) {
            return true;
        }
    }
    // playerToken, fbToken, oldPassword, user_pass, apiSecret ...
    return endsWith(n, "token") || endsWith(n, "password") || endsWith(n, "_pass") || endsWith(n, "secret") ||
           endsWith(n, "receipt");
}

nlohmann::json LogMgr::masked(const nlohmann::json& record) {
    if (record.is_object()) {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [key, value] : record.items()) {
            out[key] = isSecretField(key) ? nlohmann::json(kMask) : masked(value);
        }
        return out;
    }
    if (record.is_array()) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& value : record) {
            out.push_back(masked(value));
        }
        return out;
    }
    return record;
}

std::string LogMgr::numberText(double value) {
    return platform::numberText(value);
}

std::string LogMgr::jsonText(const nlohmann::json& value) {
    if (value.is_null()) {
        return "null";
    }
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number_float()) {
        return numberText(value.get<double>());
    }
    return JsonTools::encode(masked(value));
}

void LogMgr::print(int level, std::string_view message) {
    if (!writes(level)) {
        return;
    }
    std::int64_t millis = wallClockMillis();
    std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    std::string name = level >= 0 && level < static_cast<int>(MODE_STR.size())
                           ? MODE_STR[static_cast<std::size_t>(level)]
                           : std::to_string(level);
    std::string line = fmt::format("[{}]({}:{}:{}:{}) {}", name, local.tm_hour, local.tm_min, local.tm_sec,
                                   ((millis % 1000) + 1000) % 1000, message);
    platform::Log::Level out = level == ERROR     ? platform::Log::Level::Error
                               : level == WARNING ? platform::Log::Level::Warning
                                                  : platform::Log::Level::Info;
    platform::Log::write(out, line);
}

} // namespace framework
