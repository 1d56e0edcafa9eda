/*
 * Issues, looks up and revokes the tokens with which a client logs in again. They share one JSON
 * record of the data store, which maps a token's SHA-256 to its player and issue order. issue
 * makes a random token and passes it to remember, which drops the player's oldest entries before
 * adding the new one; playerOf hashes what the client sends and looks for that key. The methods
 * that change the record hold one process-wide mutex.
 */
#include "standin/PlayerTokens.h"

#include "standin/DataStore.h"
#include "standin/HexText.h"

#include <fmt/format.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace standin {
namespace {

constexpr const char* kRecord = "playerTokens";

// Issuing reads and rewrites the whole record, so two requests must not do it at once.
std::mutex& recordMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string digestOf(std::string_view token) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (EVP_Digest(token.data(), token.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    return HexText::encode(digest.data(), size);
}

// An entry is [player id, issue order]; an older form held the player id alone.
std::optional<std::int64_t> ownerOf(const nlohmann::json& entry) {
    if (entry.is_number_integer()) {
        return entry.get<std::int64_t>();
    }
    if (entry.is_array() && entry.size() == 2 && entry[0].is_number_integer()) {
        return entry[0].get<std::int64_t>();
    }
    return std::nullopt;
}

// An entry without an order counts as 0, below the orders remember gives out, so such entries are
// the first to go.
std::int64_t orderOf(const nlohmann::json& entry) {
    return entry.is_array() && entry.size() == 2 && entry[1].is_number_integer() ? entry[1].get<std::int64_t>() : 0;
}

} // namespace

PlayerTokens::PlayerTokens(DataStore& data) : data_(data) {}

std::string PlayerTokens::issue(std::int64_t playerId) {
    std::array<unsigned char, 32> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("No random bytes for a token");
    }
    std::string token = HexText::encode(bytes.data(), bytes.size());
    remember(token, playerId);
    return token;
}

void PlayerTokens::remember(std::string_view token, std::int64_t playerId) {
    std::lock_guard lock(recordMutex());
    nlohmann::json record = data_.get(kRecord);
    if (!record.is_object()) {
        record = nlohmann::json::object();
    }
    // Each login and each intake adds a token; the oldest of a player go, so that the record stays small.
    std::int64_t order = 0;
    std::vector<std::pair<std::int64_t, std::string>> mine;
    for (auto it = record.begin(); it != record.end(); ++it) {
        // The highest order over all players' entries; the new token gets one more, so 3 and 7
        // lead to 8.
        order = std::max(order, orderOf(*it));
        if (ownerOf(*it) == playerId) {
            mine.emplace_back(orderOf(*it), it.key());
        }
    }
    std::sort(mine.begin(), mine.end());
    // Leaves room for the new entry: with 16 held, only i = 0 passes and 15 stay; with 18, the
    // three oldest go.
    for (std::size_t i = 0; i + kKeptPerPlayer <= mine.size(); ++i) {
        record.erase(mine[i].second);
    }
    record[digestOf(token)] = nlohmann::json::array({playerId, order + 1});
    data_.set(kRecord, record);
}

void PlayerTokens::revokePlayer(std::int64_t playerId) {
    std::lock_guard lock(recordMutex());
    nlohmann::json record = data_.get(kRecord);
    if (!record.is_object()) {
        return;
    }
    for (auto it = record.begin(); it != record.end();) {
        // erase returns the next entry, so the iterator is advanced by hand only when nothing is
        // removed.
        if (ownerOf(*it) == playerId) {
            it = record.erase(it);
        } else {
            ++it;
        }
    }
    data_.set(kRecord, record);
}

std::optional<std::int64_t> PlayerTokens::playerOf(std::string_view token) {
    // Checked before hashing, so an overlong text costs no digest.
    if (token.empty() || token.size() > kMaxLength) {
        return std::nullopt;
    }
    nlohmann::json record = data_.get(kRecord);
    if (!record.is_object()) {
        return std::nullopt;
    }
    auto it = record.find(digestOf(token));
    if (it == record.end()) {
        return std::nullopt;
    }
    return ownerOf(*it);
}

void PlayerTokens::revokeAll() {
    std::lock_guard lock(recordMutex());
    data_.reset(kRecord);
}

} // namespace standin
