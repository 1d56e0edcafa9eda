#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The lines of our push layer's connection: the device's first line {"token"}, then from the server one line per
// notification, {"notification": record}, or {"error": text} before it closes.
class PushFrame {
public:
    static constexpr std::size_t kMaxLine = 64 * 1024;

    // The notification record of one line (without its line end). Throws platform::Error, saying why, for a line
    // that is too long, not JSON, not a record, an error frame, or without its notification record.
    static nlohmann::json parse(std::string_view line);
    // The device's first line.
    static std::string hello(const std::string& token);
    // The Google form of a notification record: "key:value" for each member but "aps", joined by ","; text values
    // as they are, others as JSON.
    static std::string googlePayload(const nlohmann::json& notification);

    // Cuts what the connection brings into lines. Throws platform::Error when a line grows past kMaxLine.
    class Reader {
    public:
        std::vector<std::string> feed(std::string_view bytes);

    private:
        std::string pending_;
    };
};

} // namespace platform
