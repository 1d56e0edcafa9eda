#pragma once

#include "platform/core/Error.h"
#include "platform/core/JsonText.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace realtime::wire {

// The real-time wire format shared by the server and the app's client (docs/protocol.md): TCP, each
// frame a 4-byte big-endian payload length and a UTF-8 JSON object, the envelope {"v", "k", ...}.
// Header-only, so the client borrows it without linking the server.

inline constexpr int kVersion = 1;
inline constexpr std::size_t kHeaderBytes = 4;
// Largest payload either side accepts; a longer announced length ends the connection.
inline constexpr std::size_t kMaxFrameBytes = 1024 * 1024;
// Arrays and objects inside each other in one envelope, the envelope itself counted as 1.
inline constexpr std::size_t kMaxDepth = 32;

// Message kinds. Client to server:
inline constexpr std::string_view kLogin = "login";
inline constexpr std::string_view kLogout = "logout";
inline constexpr std::string_view kGetRoomList = "getRoomList";
inline constexpr std::string_view kAutoJoin = "autoJoin";
inline constexpr std::string_view kJoin = "join";
inline constexpr std::string_view kLeave = "leave";
inline constexpr std::string_view kSetUserVars = "setUserVars";
inline constexpr std::string_view kPublicMessage = "pubMsg";
inline constexpr std::string_view kGetRandomKey = "getRandomKey";
inline constexpr std::string_view kPing = "ping";
// Both ways: an extension request (client to a module) or answer (server to client).
inline constexpr std::string_view kExtension = "xt";
// Server to client:
inline constexpr std::string_view kWelcome = "welcome";
inline constexpr std::string_view kLoginResult = "loginResult";
inline constexpr std::string_view kLogoutResult = "logoutResult";
inline constexpr std::string_view kRoomList = "roomList";
inline constexpr std::string_view kRoomAdded = "roomAdded";
inline constexpr std::string_view kRoomDeleted = "roomDeleted";
inline constexpr std::string_view kJoinOk = "joinOK";
inline constexpr std::string_view kJoinKo = "joinKO";
inline constexpr std::string_view kLeft = "left";
inline constexpr std::string_view kUserEnter = "userEnter";
inline constexpr std::string_view kUserExit = "userExit";
inline constexpr std::string_view kUserCount = "userCount";
inline constexpr std::string_view kUserVars = "userVars";
inline constexpr std::string_view kMessage = "msg";
inline constexpr std::string_view kAdminMessage = "adminMsg";
inline constexpr std::string_view kRandomKey = "randomKey";
inline constexpr std::string_view kPong = "pong";
inline constexpr std::string_view kError = "error";

// Extension formats.
inline constexpr std::string_view kFormatStr = "str";
inline constexpr std::string_view kFormatJson = "json";

// An integer as the wire carries it: a JSON integer, or its decimal text (the "str" format sends texts). The
// text is the number's one written form: "-0", "+1" and "007" are not numbers, so that no two texts name the
// same index or id.
inline std::optional<std::int64_t> integer(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
        if (text.size() > digits + 1 && text[digits] == '0') {
            return std::nullopt; // a leading zero
        }
        std::int64_t n = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (!text.empty() && error == std::errc{} && end == text.data() + text.size() && !(n == 0 && digits == 1)) {
            return n;
        }
    }
    return std::nullopt;
}

// The 4-byte big-endian header and the payload.
inline std::string frame(std::string_view payload) {
    if (payload.size() > kMaxFrameBytes) {
        throw platform::Error("frame: payload of " + std::to_string(payload.size()) + " bytes is over the cap");
    }
    std::string out;
    out.reserve(kHeaderBytes + payload.size());
    const auto n = static_cast<std::uint32_t>(payload.size());
    out.push_back(static_cast<char>((n >> 24) & 0xFF));
    out.push_back(static_cast<char>((n >> 16) & 0xFF));
    out.push_back(static_cast<char>((n >> 8) & 0xFF));
    out.push_back(static_cast<char>(n & 0xFF));
    out.append(payload);
    return out;
}

// An envelope of the given kind, with the version.
inline nlohmann::json envelope(std::string_view kind) {
    return nlohmann::json{{"v", kVersion}, {"k", kind}};
}

// The frame of an envelope; throws Error when it nests too deep or is over the cap.
inline std::string encode(const nlohmann::json& message) {
    if (platform::JsonText::depth(message) > kMaxDepth) {
        throw platform::Error("frame: envelope nested deeper than " + std::to_string(kMaxDepth));
    }
    return frame(platform::JsonText::encode(message));
}

// The envelope of one payload: a JSON object of version kVersion with a text "k". Throws Error otherwise.
inline nlohmann::json decode(std::string_view payload) {
    if (payload.size() > kMaxFrameBytes) {
        throw platform::Error("frame: payload over the cap");
    }
    nlohmann::json value = platform::JsonText::decode(payload);
    if (!value.is_object()) {
        throw platform::Error("frame: the envelope is not an object");
    }
    if (platform::JsonText::depth(value) > kMaxDepth) {
        throw platform::Error("frame: envelope nested deeper than " + std::to_string(kMaxDepth));
    }
    auto v = value.find("v");
    if (v == value.end() || !v->is_number_integer() || v->get<std::int64_t>() != kVersion) {
        throw platform::Error("frame: unsupported protocol version");
    }
    auto k = value.find("k");
    if (k == value.end() || !k->is_string() || k->get_ref<const std::string&>().empty()) {
        throw platform::Error("frame: the envelope has no kind");
    }
    return value;
}

// Cuts a byte stream into frame payloads. Bytes go in with `feed`; `next` gives each whole payload in
// order. An announced length over the cap makes the reader fail for good (the stream cannot be
// resynchronised), so the connection is then closed.
class FrameReader {
public:
    explicit FrameReader(std::size_t maxFrameBytes = kMaxFrameBytes) : max_(maxFrameBytes) {}

    void feed(const char* data, std::size_t size) {
        if (!failed_) {
            buffer_.append(data, size);
        }
    }
    void feed(std::string_view bytes) { feed(bytes.data(), bytes.size()); }

    // The next whole payload, or nothing until more bytes come (or for good once failed()).
    std::optional<std::string> next() {
        if (failed_) {
            return std::nullopt;
        }
        const std::size_t available = buffer_.size() - start_;
        if (available < kHeaderBytes) {
            compact();
            return std::nullopt;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(buffer_.data() + start_);
        const std::size_t length =
            (std::size_t{p[0]} << 24) | (std::size_t{p[1]} << 16) | (std::size_t{p[2]} << 8) | std::size_t{p[3]};
        if (length > max_) {
            failed_ = true;
            error_ = "frame of " + std::to_string(length) + " bytes announced, over the cap of " + std::to_string(max_);
            buffer_.clear();
            start_ = 0;
            return std::nullopt;
        }
        if (available - kHeaderBytes < length) {
            compact();
            return std::nullopt;
        }
        std::string payload = buffer_.substr(start_ + kHeaderBytes, length);
        start_ += kHeaderBytes + length;
        if (start_ == buffer_.size()) {
            buffer_.clear();
            start_ = 0;
        }
        return payload;
    }

    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    // Bytes received and not yet handed out.
    std::size_t buffered() const { return buffer_.size() - start_; }
    // Those bytes, taken out (the reader starts empty again).
    std::string take() {
        std::string rest = buffer_.substr(start_);
        buffer_.clear();
        start_ = 0;
        return rest;
    }

private:
    void compact() {
        if (start_ > 0) {
            buffer_.erase(0, start_);
            start_ = 0;
        }
    }

    std::size_t max_;
    std::string buffer_;
    std::size_t start_ = 0;
    bool failed_ = false;
    std::string error_;
};

} // namespace realtime::wire
