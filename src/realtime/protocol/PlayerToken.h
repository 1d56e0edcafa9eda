#pragma once

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <charconv>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace realtime {

// The player token that the web services hand the app and the real-time server checks:
// "<player id>.<expiry, Unix seconds>.<HMAC-SHA256 of the first two parts, lower-case hex>". The key is a
// setting shared by both programs. Header-only, so the stand-in issues the same tokens without linking
// the server.
class PlayerToken final {
public:
    PlayerToken() = delete;

    // For local runs only: both programs fall back on it when no key file is given, and say so.
    static constexpr std::string_view kLocalKey = "dozuzezo-local-realtime-key";
    static constexpr std::size_t kMaxLength = 256;

    static std::string issue(std::string_view key, std::int64_t playerId, std::int64_t expiresAt) {
        std::string body = std::to_string(playerId) + "." + std::to_string(expiresAt);
        return body + "." + mac(key, body);
    }

    // The player of a well-formed, correctly signed token that has not expired at `now`; nothing otherwise.
    static std::optional<std::int64_t> verify(std::string_view key, std::string_view token, std::int64_t now) {
        if (token.size() > kMaxLength) {
            return std::nullopt;
        }
        const auto firstDot = token.find('.');
        const auto lastDot = token.rfind('.');
        if (firstDot == std::string_view::npos || lastDot == firstDot) {
            return std::nullopt;
        }
        auto playerId = integer(token.substr(0, firstDot));
        auto expiresAt = integer(token.substr(firstDot + 1, lastDot - firstDot - 1));
        if (!playerId || !expiresAt || *playerId <= 0) {
            return std::nullopt;
        }
        const std::string expected = mac(key, token.substr(0, lastDot));
        const std::string_view given = token.substr(lastDot + 1);
        if (given.size() != expected.size() || CRYPTO_memcmp(given.data(), expected.data(), expected.size()) != 0) {
            return std::nullopt;
        }
        if (*expiresAt < now) {
            return std::nullopt;
        }
        return playerId;
    }

    // The key held in a file (surrounding blanks dropped), or nothing when it cannot be read or is empty.
    static std::optional<std::string> readKeyFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            return std::nullopt;
        }
        std::ostringstream text;
        text << in.rdbuf();
        std::string key = text.str();
        const auto first = key.find_first_not_of(" \t\r\n");
        if (first == std::string::npos) {
            return std::nullopt;
        }
        key = key.substr(first, key.find_last_not_of(" \t\r\n") - first + 1);
        return key;
    }

private:
    // Decimal digits with an optional leading "-", nothing else.
    static std::optional<std::int64_t> integer(std::string_view text) {
        std::int64_t value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
            return std::nullopt;
        }
        return value;
    }

    static std::string mac(std::string_view key, std::string_view body) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(body.data()), body.size(), digest, &length);
        static constexpr char kHex[] = "0123456789abcdef";
        std::string out;
        out.reserve(length * 2);
        for (unsigned int i = 0; i < length; ++i) {
            out.push_back(kHex[digest[i] >> 4]);
            out.push_back(kHex[digest[i] & 0x0F]);
        }
        return out;
    }
};

} // namespace realtime
