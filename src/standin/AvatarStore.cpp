/*
 * Keeps one picture per player in the database as Base64 text and serves it over HTTP under a
 * random name. save encodes the bytes and writes the row, find reads them back through the strict
 * decoder, and serve builds the name for find from the route's matches. save does not look into
 * the bytes, so the caller checks them first and passes the format that fits.
 */
#include "standin/AvatarStore.h"

#include "standin/HttpError.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fmt/format.h>

#include <array>

namespace standin {
namespace {

std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) {
        throw std::runtime_error("no random bytes for a picture name");
    }
    std::string out;
    for (unsigned char byte : raw) {
        out += fmt::format("{:02x}", byte);
    }
    return out;
}

std::string encodeBase64(const std::vector<std::uint8_t>& bytes) {
    // Every started group of 3 bytes gives 4 characters, so 8 bytes give 12. EVP_EncodeBlock also
    // writes a closing NUL, which lands on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

} // namespace

AvatarStore::AvatarStore(Database& db) : db_(db) {
    db_.run(R"(
        CREATE TABLE IF NOT EXISTS player_avatars (
            player_id INTEGER PRIMARY KEY REFERENCES players(id) ON DELETE CASCADE,
            name TEXT NOT NULL UNIQUE,
            mime TEXT NOT NULL,
            data TEXT NOT NULL
        ))");
}

std::optional<std::vector<std::uint8_t>> AvatarStore::decodeBase64(const std::string& text) {
    // The upper bound keeps the length within the int that EVP_DecodeBlock takes.
    if (text.empty() || text.size() % 4 != 0 || text.size() > (1u << 30)) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out(text.size() / 4 * 3);
    const int written =
        EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (written < 0) {
        return std::nullopt;
    }
    // EVP_DecodeBlock counts the padding as bytes and skips blanks; encoding again settles both.
    std::size_t size = static_cast<std::size_t>(written);
    // "QQ==" decodes to 3 counted bytes, less 2 for the padding, leaving the single byte "A".
    // "QR==" gives the same byte but encodes back to "QQ==", so it is refused below.
    if (text.ends_with("==")) {
        size -= 2;
    } else if (text.ends_with("=")) {
        size -= 1;
    }
    out.resize(size);
    if (encodeBase64(out) != text) {
        return std::nullopt;
    }
    return out;
}

std::string AvatarStore::save(std::int64_t player, const std::vector<std::uint8_t>& bytes, bool jpeg) {
    const std::string name = fmt::format("p{}_{}.{}", player, randomHex(8), jpeg ? "jpg" : "png");
    // The conflict on player_id overwrites the row, name included, so the former name stops being
    // found at once.
    db_.run("INSERT INTO player_avatars (player_id, name, mime, data) VALUES (?1, ?2, ?3, ?4) ON CONFLICT(player_id) "
            "DO UPDATE SET name = ?2, mime = ?3, data = ?4",
            {player, name, std::string(jpeg ? "image/jpeg" : "image/png"), encodeBase64(bytes)});
    return name;
}

void AvatarStore::remove(std::int64_t player) {
    db_.run("DELETE FROM player_avatars WHERE player_id = ?", {player});
}

std::optional<AvatarStore::Picture> AvatarStore::find(const std::string& name) {
    auto rows = db_.query("SELECT mime, data FROM player_avatars WHERE name = ?", {name});
    if (rows.empty()) {
        return std::nullopt;
    }
    auto bytes = decodeBase64(Database::text(rows[0][1]));
    if (!bytes) {
        return std::nullopt;
    }
    return Picture{Database::text(rows[0][0]), std::move(*bytes)};
}

void AvatarStore::serve(const Incoming& incoming, httplib::Response& res) {
    const auto& matches = incoming.request().matches;
    // The whole match and the three groups of kRoute: letter, name without ending, ending.
    if (matches.size() != 4) {
        throw HttpError(404, "not_found", "No such picture");
    }
    const std::string name = matches[2].str() + "." + matches[3].str();
    // The letter in the path must be the name's first, so a picture has one address only.
    std::optional<Picture> picture = name.front() == matches[1].str().front() ? find(name) : std::nullopt;
    if (!picture) {
        throw HttpError(404, "not_found", "No such picture");
    }
    res.status = 200;
    res.set_content(std::string(picture->bytes.begin(), picture->bytes.end()), picture->mime);
}

} // namespace standin
