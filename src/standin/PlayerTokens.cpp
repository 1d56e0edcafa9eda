#include "standin/PlayerTokens.h"

#include "standin/DataStore.h"
#include "standin/HexText.h"

#include <fmt/format.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <mutex>
#include <stdexcept>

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
    record[digestOf(token)] = playerId;
    data_.set(kRecord, record);
}

void PlayerTokens::revokePlayer(std::int64_t playerId) {
    std::lock_guard lock(recordMutex());
    nlohmann::json record = data_.get(kRecord);
    if (!record.is_object()) {
        return;
    }
    for (auto it = record.begin(); it != record.end();) {
        if (it->is_number_integer() && it->get<std::int64_t>() == playerId) {
            it = record.erase(it);
        } else {
            ++it;
        }
    }
    data_.set(kRecord, record);
}

std::optional<std::int64_t> PlayerTokens::playerOf(std::string_view token) {
    if (token.empty() || token.size() > kMaxLength) {
        return std::nullopt;
    }
    nlohmann::json record = data_.get(kRecord);
    if (!record.is_object()) {
        return std::nullopt;
    }
    auto it = record.find(digestOf(token));
    if (it == record.end() || !it->is_number_integer()) {
        return std::nullopt;
    }
    return it->get<std::int64_t>();
}

void PlayerTokens::revokeAll() {
    std::lock_guard lock(recordMutex());
    data_.reset(kRecord);
}

} // namespace standin
