/*
 * Runs a small Game Center over SQLite: it creates accounts, signs proofs of identity, checks
 * those proofs and keeps scores and achievements. A client authenticates first, because the
 * session stored then is what a later submission is matched against. Signing and checking share
 * one message layout, one key pair and one clock, so a proof made by authenticate passes verify
 * until its time runs out. The constructor must have loaded or made the key and created the tables
 * before a request arrives. Failures in served requests leave as HttpError, while verify reports
 * its own through a returned reason.
 */
#include "standin/GameCenterStandin.h"

#include "platform/core/JsonText.h"
#include "standin/AvatarStore.h"
#include "standin/BoundedServer.h"
#include "standin/Database.h"
#include "standin/HexText.h"
#include "standin/HtmlEscape.h"
#include "standin/HttpError.h"
#include "standin/Incoming.h"
#include "standin/JsonReply.h"

#include <fmt/format.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <sys/stat.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace standin {
namespace {

using json = nlohmann::json;

// Longest name or id taken from a request body; a session, 24 random bytes in hex, is 48
// characters and fits.
constexpr std::size_t kMaxText = 64;
// Limit in characters on each text field of a verification, checked before any base64 is decoded.
constexpr std::size_t kMaxSignature = 1024;

// Base64 gives 4 characters for each started group of 3 bytes, and EVP_EncodeBlock also writes a
// closing NUL, hence the extra byte. For 8 bytes the buffer is 4 * 3 + 1 = 13, and the returned
// count n is 12, without the NUL.
std::string base64(const unsigned char* bytes, std::size_t size) {
    std::vector<unsigned char> out(4 * ((size + 2) / 3) + 1);
    const int n = EVP_EncodeBlock(out.data(), bytes, static_cast<int>(size));
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(n));
}

// Throws unless RAND_bytes reports 1, so sessions, ids and salts are never built from a buffer
// left at zeros.
std::vector<unsigned char> randomBytes(std::size_t size) {
    std::vector<unsigned char> raw(size);
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) {
        throw std::runtime_error("no random bytes for Game Center");
    }
    return raw;
}

// Names and ids: printable ASCII, 1 to 64 characters.
std::optional<std::string> shortText(const json& record, const char* key) {
    // A missing key, a value of another type and a text out of bounds all give nullopt, so callers
    // need only one check per field.
    auto it = record.find(key);
    if (it == record.end() || !it->is_string()) {
        return std::nullopt;
    }
    std::string text = it->get<std::string>();
    if (text.empty() || text.size() > kMaxText) {
        return std::nullopt;
    }
    // Reading the bytes as unsigned keeps those from 0x80 up above the limit, so UTF-8 letters
    // such as accented ones are refused along with control characters.
    for (unsigned char c : text) {
        if (c < 0x20 || c >= 0x7f) {
            return std::nullopt;
        }
    }
    return text;
}

std::string digestHex(std::string_view text) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
    return HexText::encode(digest.data(), digest.size());
}

// The bytes that are signed. Both sign and verify build them here, since a difference in order or
// width would make every signature fail. The timestamp goes in highest byte first: 1000 (0x3E8)
// becomes six zero bytes, then 03 and E8.
std::vector<unsigned char> payload(std::string_view playerId, std::uint64_t timestampMs,
                                   const std::vector<std::uint8_t>& salt) {
    std::vector<unsigned char> out(playerId.begin(), playerId.end());
    const std::string_view bundle = GameCenterStandin::kBundleId;
    out.insert(out.end(), bundle.begin(), bundle.end());
    for (int shift = 56; shift >= 0; shift -= 8) {
        out.push_back(static_cast<unsigned char>(timestampMs >> shift));
    }
    out.insert(out.end(), salt.begin(), salt.end());
    return out;
}

} // namespace

// Owns the OpenSSL key and keeps the PEM text that is served to clients. EVP_PKEY_free accepts
// null, so a constructor that throws before a key exists still cleans up properly.
struct GameCenterStandin::Key {
    EVP_PKEY* pkey = nullptr;
    std::string publicPem;
    ~Key() { EVP_PKEY_free(pkey); }
};

GameCenterStandin::GameCenterStandin(Database& db, const std::filesystem::path& keyFile,
                                     std::function<std::int64_t()> now)
    : db_(db), key_(std::make_unique<Key>()), now_(std::move(now)) {
    if (FILE* in = std::fopen(keyFile.c_str(), "r")) {
        key_->pkey = PEM_read_PrivateKey(in, nullptr, nullptr, nullptr);
        std::fclose(in);
        // A file that opens but yields no key stops construction instead of being replaced,
        // because signatures made with the former key would no longer verify under a new one.
        if (!key_->pkey) {
            throw std::runtime_error("the Game Center key file holds no key: " + keyFile.string());
        }
    } else {
        key_->pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
        // The key is written under a temporary name and renamed only after both the write and the
        // close have succeeded, so an interrupted first start does not leave half a key under the
        // final name.
        const std::filesystem::path temporary = keyFile.string() + ".tmp";
        FILE* out = key_->pkey ? std::fopen(temporary.c_str(), "w") : nullptr;
        if (!out) {
            throw std::runtime_error("cannot make the Game Center key file " + keyFile.string());
        }
        ::chmod(temporary.c_str(), 0600);
        const bool written = PEM_write_PrivateKey(out, key_->pkey, nullptr, nullptr, 0, nullptr, nullptr) == 1;
        // The close is checked too, since buffered data may reach the disk only then; it comes
        // first in the condition so that the file is closed even when the write failed.
        if (std::fclose(out) != 0 || !written) {
            throw std::runtime_error("cannot write the Game Center key file " + keyFile.string());
        }
        std::filesystem::rename(temporary, keyFile);
    }
    // Runs for a loaded key and a new one alike. BIO_get_mem_data only points into the BIO's own
    // buffer, so the text is copied before BIO_free.
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key_->pkey);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    key_->publicPem.assign(data, static_cast<std::size_t>(size));
    BIO_free(bio);

    // The primary keys on player and board, and on player and achievement, are what the ON
    // CONFLICT clauses in submit rely on. A player has a single session column, so one session at
    // a time is valid.
    db_.execScript(R"sql(
        CREATE TABLE IF NOT EXISTS gamecenter_players (
            player_id TEXT PRIMARY KEY,
            account TEXT NOT NULL UNIQUE,
            secret TEXT NOT NULL,
            alias TEXT NOT NULL,
            session TEXT
        );
        CREATE TABLE IF NOT EXISTS gamecenter_scores (
            player_id TEXT NOT NULL REFERENCES gamecenter_players(player_id) ON DELETE CASCADE,
            board TEXT NOT NULL,
            value INTEGER NOT NULL,
            PRIMARY KEY (player_id, board)
        );
        CREATE TABLE IF NOT EXISTS gamecenter_achievements (
            player_id TEXT NOT NULL REFERENCES gamecenter_players(player_id) ON DELETE CASCADE,
            achievement TEXT NOT NULL,
            percent INTEGER NOT NULL,
            PRIMARY KEY (player_id, achievement)
        );
    )sql");
}

// Defined here because unique_ptr needs the complete Key type to delete it, and the header only
// declares that type.
GameCenterStandin::~GameCenterStandin() = default;

std::string GameCenterStandin::sign(std::string_view playerId, std::uint64_t timestampMs, std::string_view salt) const {
    const std::vector<std::uint8_t> saltBytes(salt.begin(), salt.end());
    const std::vector<unsigned char> message = payload(playerId, timestampMs, saltBytes);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    std::size_t size = 0;
    std::vector<unsigned char> signature;
    // The first EVP_DigestSign call, without a buffer, gives the largest possible size. An ECDSA
    // signature varies in length, so the second call may lower size, and the result is encoded by
    // size and not by the vector's length.
    if (ctx && EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key_->pkey) == 1 &&
        EVP_DigestSign(ctx, nullptr, &size, message.data(), message.size()) == 1) {
        signature.resize(size);
        if (EVP_DigestSign(ctx, signature.data(), &size, message.data(), message.size()) != 1) {
            // Zero marks the failure, so the context is freed on the common path before the
            // exception is thrown.
            size = 0;
        }
    }
    EVP_MD_CTX_free(ctx);
    if (size == 0) {
        throw std::runtime_error("the Game Center signature could not be made");
    }
    return base64(signature.data(), size);
}

// Checks run from the cheapest to the signature itself, and the first that fails sets why. On
// success why is left untouched.
bool GameCenterStandin::verify(std::string_view playerId, const json& verification, std::string& why) const {
    if (!verification.is_object()) {
        why = "no identity verification";
        return false;
    }
    // An absent, non-string or overlong field reads as empty text, which the address check and the
    // decoded-value checks below then refuse.
    auto text = [&](const char* key) {
        auto it = verification.find(key);
        return it != verification.end() && it->is_string() && it->get_ref<const std::string&>().size() <= kMaxSignature
                   ? it->get<std::string>()
                   : std::string();
    };
    const std::string url = text("publicKeyUrl");
    // The key is this service's own: an address the client names is never fetched.
    bool ownKey = false;
    for (std::string_view host : {"http://127.0.0.1:", "http://localhost:"}) {
        if (url.compare(0, host.size(), host) == 0) {
            // Only digits may stand between the prefix and the first slash. With port 8080 after
            // the 17-character prefix, the slash and the first non-digit are both at index 21, so
            // they match; a missing port fails because the slash is then at index 17 itself.
            const std::size_t slash = url.find('/', host.size());
            ownKey = slash != std::string::npos && slash > host.size() && url.substr(slash) == kPublicKeyPath &&
                     url.find_first_not_of("0123456789", host.size()) == slash;
        }
    }
    if (!ownKey) {
        why = "the public key is not the service's";
        return false;
    }
    const auto signature = AvatarStore::decodeBase64(text("signature"));
    const auto salt = AvatarStore::decodeBase64(text("salt"));
    auto stamp = verification.find("timestamp");
    if (!signature || signature->empty() || !salt || salt->empty() || stamp == verification.end() ||
        !stamp->is_number()) {
        why = "the verification is malformed";
        return false;
    }
    const auto timestamp = platform::JsonText::whole<std::uint64_t>(*stamp);
    const std::int64_t nowMs = now_() * 1000;
    // With the clock at 1,000,000 s, stamps from 999,400,000 to 1,000,060,000 ms pass: 600 s of
    // age, and 60 s ahead for clocks that differ. The upper limit is tested first, so a huge stamp
    // never reaches the signed cast.
    if (timestamp > static_cast<std::uint64_t>(nowMs + 60 * 1000) ||
        static_cast<std::int64_t>(timestamp) < nowMs - kSignatureSeconds * 1000) {
        why = "the signature has expired";
        return false;
    }
    // Built from the id the caller claims, so a signature issued for a different player does not
    // match.
    const std::vector<unsigned char> message = payload(playerId, timestamp, *salt);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // OpenSSL returns 1 only for a match and 0 or a negative number otherwise, so the result must
    // be compared with 1 and not used as a truth value.
    const bool good = ctx && EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, key_->pkey) == 1 &&
                      EVP_DigestVerify(ctx, signature->data(), signature->size(), message.data(), message.size()) == 1;
    EVP_MD_CTX_free(ctx);
    if (!good) {
        why = "the signature does not prove the player";
    }
    return good;
}

void GameCenterStandin::serve(const Incoming& in, httplib::Response& res) {
    const std::string& path = in.path();
    if (in.method() == "GET") {
        if (path == kPublicKeyPath) {
            res.set_content(key_->publicPem, "application/x-pem-file");
        } else if (path == "/gamecenter/leaderboard") {
            res.set_content(leaderboardPage(in.query().get("id").value_or("")), "text/html; charset=utf-8");
        } else {
            throw HttpError(404, "not_found", "No such Game Center route");
        }
        return;
    }
    // Every method other than GET comes here. The body is checked before the path, so an unknown
    // route with a malformed body gets 400 and not 404.
    auto body = platform::JsonText::tryDecode(in.body());
    if (!body || !body->is_object()) {
        throw HttpError(400, "bad_json", "The body is not a JSON record");
    }
    if (path == "/gamecenter/authenticate") {
        // Uses the port the request came in on, so the key address handed out leads back to this
        // server and has the form verify accepts.
        const std::string host = "http://127.0.0.1:" + std::to_string(in.request().local_port);
        JsonReply::send(res, 200, authenticate(*body, host));
    } else if (path == "/gamecenter/scores" || path == "/gamecenter/achievements") {
        JsonReply::send(res, 200, submit(*body, path == "/gamecenter/scores"));
    } else {
        throw HttpError(404, "not_found", "No such Game Center route");
    }
}

json GameCenterStandin::authenticate(const json& body, const std::string& host) {
    const auto account = shortText(body, "account");
    const auto secret = shortText(body, "secret");
    const auto alias = shortText(body, "alias");
    if (!account || !secret || !alias) {
        throw HttpError(400, "bad_account", "An account, its secret and an alias are required");
    }
    // The table holds this digest and not the secret, so later logins compare digests.
    const std::string secretDigest = digestHex(*secret);
    const std::vector<unsigned char> sessionBytes = randomBytes(24);
    const std::string session = HexText::encode(sessionBytes.data(), sessionBytes.size());
    std::string playerId;
    bool refused = false;
    // Looking up the account and writing its row belong to one transaction. A wrong secret is
    // carried out in a flag and becomes a 403 only after the transaction has ended.
    db_.transaction([&] {
        auto rows = db_.query("SELECT player_id, secret FROM gamecenter_players WHERE account = ?", {*account});
        if (rows.empty()) {
            const std::vector<unsigned char> idBytes = randomBytes(8);
            std::uint64_t number = 0;
            for (unsigned char b : idBytes) {
                number = (number << 8) | b;
            }
            // The remainder keeps the id to at most 10 digits, within the 12 that the control
            // route's pattern allows: 12345678901 becomes G:2345678901.
            playerId = fmt::format("G:{}", number % 10000000000ULL);
            db_.run(
                "INSERT INTO gamecenter_players (player_id, account, secret, alias, session) VALUES (?, ?, ?, ?, ?)",
                {playerId, *account, secretDigest, *alias, session});
            return;
        }
        if (Database::text(rows[0][1]) != secretDigest) {
            refused = true;
            return;
        }
        playerId = Database::text(rows[0][0]);
        // The alias follows the latest login, and the new session overwrites the old one, which
        // playerOfSession then no longer finds.
        db_.run("UPDATE gamecenter_players SET alias = ?, session = ? WHERE player_id = ?",
                {*alias, session, playerId});
    });
    if (refused) {
        throw HttpError(403, "not_authenticated", "The Game Center account's secret is wrong");
    }
    const std::vector<unsigned char> salt = randomBytes(8);
    // The clock gives seconds and the protocol wants milliseconds. The answer must carry this
    // exact number and the same salt, since both are part of the signed bytes.
    const std::uint64_t timestamp = static_cast<std::uint64_t>(now_()) * 1000;
    return {{"playerID", playerId},
            {"alias", *alias},
            {"session", session},
            {"publicKeyUrl", host + kPublicKeyPath},
            {"signature",
             sign(playerId, timestamp, std::string_view(reinterpret_cast<const char*>(salt.data()), salt.size()))},
            {"salt", base64(salt.data(), salt.size())},
            {"timestamp", timestamp}};
}

// A malformed session and an unknown one both give nullopt, so submit answers them with the same
// 403.
std::optional<std::string> GameCenterStandin::playerOfSession(const json& body) {
    const auto session = shortText(body, "session");
    if (!session) {
        return std::nullopt;
    }
    auto rows = db_.query("SELECT player_id FROM gamecenter_players WHERE session = ?", {*session});
    return rows.empty() ? std::nullopt : std::optional<std::string>(Database::text(rows[0][0]));
}

// Scores and achievements share this path; the flag picks the field names, the table and whether
// the number is clamped.
json GameCenterStandin::submit(const json& body, bool score) {
    const auto player = playerOfSession(body);
    if (!player) {
        throw HttpError(403, "not_authenticated", "The local player is not authenticated");
    }
    const auto id = shortText(body, score ? "leaderboard" : "achievement");
    auto value = body.find(score ? "score" : "percent");
    if (!id || value == body.end() || !value->is_number()) {
        throw HttpError(400, "bad_submission", "A leaderboard and a score, or an achievement and a percentage");
    }
    std::int64_t number = platform::JsonText::whole<std::int64_t>(*value);
    if (score) {
        // Keeps the best score: with 500 stored, a submission of 300 leaves 500 and still answers
        // success. With two arguments, SQLite's MAX is the plain larger-of-two function, not the
        // aggregate.
        db_.run("INSERT INTO gamecenter_scores (player_id, board, value) VALUES (?1, ?2, ?3) ON CONFLICT (player_id, "
                "board) DO UPDATE SET value = MAX(value, ?3)",
                {*player, *id, number});
    } else {
        // Clamped before it is stored, so 150 is saved as 100 and -5 as 0; the upsert then never
        // lowers a percentage already reached.
        number = std::clamp<std::int64_t>(number, 0, 100);
        db_.run("INSERT INTO gamecenter_achievements (player_id, achievement, percent) VALUES (?1, ?2, ?3) ON "
                "CONFLICT (player_id, achievement) DO UPDATE SET percent = MAX(percent, ?3)",
                {*player, *id, number});
    }
    return {{"success", true}};
}

// Equal scores are ordered by alias yet still get successive ranks, so two players at 900 are
// shown as 1 and 2. A board without scores gives a page with an empty table.
std::string GameCenterStandin::leaderboardPage(const std::string& id) {
    auto rows = db_.query("SELECT p.alias, s.value FROM gamecenter_scores s JOIN gamecenter_players p ON p.player_id "
                          "= s.player_id WHERE s.board = ? ORDER BY s.value DESC, p.alias LIMIT 100",
                          {id});
    std::string table;
    int rank = 0;
    for (const auto& row : rows) {
        // An alias may hold any printable ASCII, including < and &, so it is escaped before it
        // enters the markup.
        table += fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td></tr>", ++rank, htmlEscaped(Database::text(row[0])),
                             Database::integer(row[1]));
    }
    // The id comes straight from the query string without the shortText check; it is escaped once
    // and used in both the title and the heading.
    return fmt::format("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Game Center - {0}</title></head>"
                       "<body><h1>{0}</h1><table><tr><th>#</th><th>Player</th><th>Score</th></tr>{1}</table></body>"
                       "</html>",
                       htmlEscaped(id), table);
}

void GameCenterStandin::registerControl(BoundedServer& server) {
    // The handler keeps this pointer, so the object must outlive the server's use of the route.
    server.Get(R"(/_control/gamecenter/(G:[0-9]{1,12}))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string player = req.matches[1];
        auto rows = db_.query("SELECT alias FROM gamecenter_players WHERE player_id = ?", {player});
        if (rows.empty()) {
            JsonReply::sendError(res, 404, "no_player", "no such Game Center player");
            return;
        }
        // Started as an object so that a player without scores gets {} and not null; the
        // achievements below do the same.
        json scores = json::object();
        for (const auto& row : db_.query("SELECT board, value FROM gamecenter_scores WHERE player_id = ?", {player})) {
            scores[Database::text(row[0])] = Database::integer(row[1]);
        }
        json achievements = json::object();
        for (const auto& row :
             db_.query("SELECT achievement, percent FROM gamecenter_achievements WHERE player_id = ?", {player})) {
            achievements[Database::text(row[0])] = Database::integer(row[1]);
        }
        JsonReply::send(res, 200,
                        {{"alias", Database::text(rows[0][0])}, {"scores", scores}, {"achievements", achievements}});
    });
}

} // namespace standin
