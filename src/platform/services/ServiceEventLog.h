#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// What the desktop's analytics and ad services would have sent: each call of theirs, in order, as one JSON line
// {"service", "call", "args", "at"} in "service-events.log" of the app's storage. Nothing leaves the machine, and
// no service key goes in (a configuration records which keys it got, not their values). The file is started
// again once it passes kMaxBytes.
class ServiceEventLog {
public:
    static constexpr const char* kFileName = "service-events.log";
    static constexpr std::uintmax_t kMaxBytes = 4u * 1024 * 1024;

    static void record(const std::string& service, const std::string& call,
                       nlohmann::json args = nlohmann::json::array());
    static std::filesystem::path path();
    // The records of the file, oldest first; lines that do not read as records are skipped.
    static std::vector<nlohmann::json> read();
};

} // namespace platform
