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
#include <vector>

namespace content {

// The player token that the web services hand the app and the real-time server checks:
// "<player id>.<expiry, Unix seconds>[.<claims>].<HMAC-SHA256 of what precedes it, lower-case hex>". The key is a
// setting shared by both programs.
class PlayerToken final {
public:
    PlayerToken() = delete;

    static constexpr std::size_t kMaxLength = 1024;

    // What a token says of its player beside its id, all signed with it.
    struct Claims {
        std::int64_t player = 0;
        bool admin = false;                     // may watch duels and start computer-only duels
        std::vector<std::int64_t> cards;        // the player's deck (collection ids); empty: the content's active deck
        std::optional<std::vector<int>> emotes; // owned emotes; none: the content's default ones
    };
    static constexpr std::size_t kMaxCards = 30;
    static constexpr std::size_t kMaxEmotes = 100;

    static std::string issue(std::string_view key, std::int64_t playerId, std::int64_t expiresAt) {
        std::string body = std::to_string(playerId) + "." + std::to_string(expiresAt);
        return body + "." + mac(key, body);
    }

    // "<player id>.<expiry>.<claims>.<mac>", the claims as "adm=1;deck=1-4-13;emo=1-2" (those that say something).
    static std::string issue(std::string_view key, const Claims& claims, std::int64_t expiresAt) {
        std::string text;
        const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ";") + part; };
        if (claims.admin) {
            add("adm=1");
        }
        if (!claims.cards.empty()) {
            add("deck=" + joined(claims.cards));
        }
        if (claims.emotes) {
            add("emo=" + joined(*claims.emotes));
        }
        if (text.empty()) {
            return issue(key, claims.player, expiresAt);
        }
        std::string body = std::to_string(claims.player) + "." + std::to_string(expiresAt) + "." + text;
        return body + "." + mac(key, body);
    }

    // The player of a well-formed, correctly signed token that has not expired at `now`; nothing otherwise.
    static std::optional<std::int64_t> verify(std::string_view key, std::string_view token, std::int64_t now) {
        const auto claims = verifyClaims(key, token, now);
        return claims ? std::optional<std::int64_t>(claims->player) : std::nullopt;
    }

    // The claims of a well-formed, correctly signed token that has not expired at `now`; nothing otherwise
    // (an unknown claim, or one out of its bounds, makes the token bad).
    static std::optional<Claims> verifyClaims(std::string_view key, std::string_view token, std::int64_t now) {
        if (token.size() > kMaxLength) {
            return std::nullopt;
        }
        std::vector<std::string_view> parts;
        for (std::size_t from = 0;;) {
            const auto dot = token.find('.', from);
            parts.push_back(token.substr(from, dot == std::string_view::npos ? std::string_view::npos : dot - from));
            if (dot == std::string_view::npos) {
                break;
            }
            from = dot + 1;
        }
        if (parts.size() != 3 && parts.size() != 4) {
            return std::nullopt;
        }
        auto playerId = integer(parts[0]);
        auto expiresAt = integer(parts[1]);
        if (!playerId || !expiresAt || *playerId <= 0) {
            return std::nullopt;
        }
        const auto lastDot = token.rfind('.');
        const std::string expected = mac(key, token.substr(0, lastDot));
        const std::string_view given = token.substr(lastDot + 1);
        if (given.size() != expected.size() || CRYPTO_memcmp(given.data(), expected.data(), expected.size()) != 0) {
            return std::nullopt;
        }
        if (*expiresAt < now) {
            return std::nullopt;
        }
        Claims claims;
        claims.player = *playerId;
        if (parts.size() == 4 && !readClaims(parts[2], claims)) {
            return std::nullopt;
        }
        return claims;
    }

    // The signature of a server-to-server message (HMAC-SHA256, lower-case hex) with the same key.
    static std::string sign(std::string_view key, std::string_view body) { return mac(key, body); }

    // Whether `signature` is the signature of `body`, compared in constant time.
    static bool signedBy(std::string_view key, std::string_view body, std::string_view signature) {
        const std::string expected = mac(key, body);
        return signature.size() == expected.size() &&
               CRYPTO_memcmp(signature.data(), expected.data(), expected.size()) == 0;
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
    template <typename T> static std::string joined(const std::vector<T>& values) {
        std::string out;
        for (const auto v : values) {
            // Appends: GCC 12 at -O3 sees an overlapping copy in a literal added to a temporary (GCC bug 105329).
            if (!out.empty()) {
                out += '-';
            }
            out += std::to_string(v);
        }
        return out;
    }

    // Numbers of 0 or more joined by "-", at most `limit` of them.
    static std::optional<std::vector<std::int64_t>> numbers(std::string_view text, std::size_t limit) {
        std::vector<std::int64_t> out;
        if (text.empty()) {
            return out;
        }
        for (std::size_t from = 0;;) {
            const auto dash = text.find('-', from);
            const auto n =
                integer(text.substr(from, dash == std::string_view::npos ? std::string_view::npos : dash - from));
            if (!n || *n < 0 || out.size() == limit) {
                return std::nullopt;
            }
            out.push_back(*n);
            if (dash == std::string_view::npos) {
                return out;
            }
            from = dash + 1;
        }
    }

    static bool readClaims(std::string_view text, Claims& claims) {
        for (std::size_t from = 0; from <= text.size();) {
            const auto semicolon = text.find(';', from);
            const auto part =
                text.substr(from, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - from);
            const auto equals = part.find('=');
            if (equals == std::string_view::npos) {
                return false;
            }
            const auto name = part.substr(0, equals);
            const auto value = part.substr(equals + 1);
            if (name == "adm" && value == "1") {
                claims.admin = true;
            } else if (name == "deck") {
                const auto cards = numbers(value, kMaxCards);
                if (!cards || cards->empty()) {
                    return false;
                }
                claims.cards = *cards;
            } else if (name == "emo") {
                const auto emotes = numbers(value, kMaxEmotes);
                if (!emotes) {
                    return false;
                }
                claims.emotes.emplace();
                for (auto e : *emotes) {
                    if (e > 1000) {
                        return false;
                    }
                    claims.emotes->push_back(static_cast<int>(e));
                }
            } else {
                return false;
            }
            if (semicolon == std::string_view::npos) {
                return true;
            }
            from = semicolon + 1;
        }
        return false;
    }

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

} // namespace content
