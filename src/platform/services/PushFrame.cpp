/*
 * Translates between the push connection's bytes and notification records: the reader cuts
 * incoming bytes into lines, parse checks one line and extracts its record, and two helpers write
 * the hello line and the Google text.
 */
#include "platform/services/PushFrame.h"

#include "platform/core/Error.h"
#include "platform/core/JsonText.h"

namespace platform {

nlohmann::json PushFrame::parse(std::string_view line) {
    if (line.size() > kMaxLine) {
        throw Error("push frame: longer than " + std::to_string(kMaxLine) + " bytes");
    }
    std::string why;
    std::optional<nlohmann::json> frame = JsonText::tryDecode(line, &why);
    if (!frame) {
        throw Error("push frame: not JSON (" + why + ")");
    }
    if (!frame->is_object()) {
        throw Error("push frame: not a record");
    }
    // Checked before the notification, so a frame carrying both counts as a refusal.
    if (auto error = frame->find("error"); error != frame->end()) {
        throw Error("push frame: the server refused the device (" +
                    (error->is_string() ? error->get<std::string>() : error->dump()) + ")");
    }
    auto notification = frame->find("notification");
    if (notification == frame->end() || !notification->is_object()) {
        throw Error("push frame: no notification record");
    }
    return std::move(*notification);
}

// JSON escapes line breaks inside the token, so the only raw one is the terminator.
std::string PushFrame::hello(const std::string& token) {
    return nlohmann::json{{"token", token}}.dump() + "\n";
}

// For example {"a":"x","aps":{},"n":2} gives "a:x,n:2". Anything but an object gives an empty
// text.
std::string PushFrame::googlePayload(const nlohmann::json& notification) {
    std::string text;
    if (!notification.is_object()) {
        return text;
    }
    for (auto it = notification.begin(); it != notification.end(); ++it) {
        if (it.key() == "aps") {
            continue;
        }
        if (!text.empty()) {
            text.push_back(',');
        }
        text += it.key() + ":" +
                (it->is_string() ? it->get<std::string>()
                                 : it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    return text;
}

// Feeding "ab\ncd" returns "ab" and keeps "cd"; feeding "e\n" next returns "cde".
std::vector<std::string> PushFrame::Reader::feed(std::string_view bytes) {
    pending_.append(bytes);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n', start)) {
        lines.push_back(pending_.substr(start, end - start));
        start = end + 1;
    }
    pending_.erase(0, start);
    // Limits only the unfinished rest, so a stream without line ends cannot grow memory; parse
    // checks the length of complete lines.
    if (pending_.size() > kMaxLine) {
        pending_.clear();
        throw Error("push frame: a line longer than " + std::to_string(kMaxLine) + " bytes");
    }
    return lines;
}

} // namespace platform
