/*
 * Turns passwords into self-describing salted hash texts and checks passwords against them. make()
 * and matches() share derive(), but make() uses this object's iteration count, while matches() is
 * static and takes count and salt from the stored text. Malformed stored text is a plain mismatch;
 * a failure in OpenSSL throws.
 */
#include "standin/PasswordHash.h"

#include "standin/HexText.h"

#include <fmt/format.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <vector>

namespace standin {
namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
// A stored count above this is not ours; checking it would let a bad row stall the server.
constexpr std::uint32_t kMaxIterations = 10000000;

// OpenSSL takes lengths and count as int; the password and iteration limits of this class keep
// both well within that range.
std::array<unsigned char, kHashBytes> derive(std::string_view password, const unsigned char* salt, std::size_t saltSize,
                                             std::uint32_t iterations) {
    std::array<unsigned char, kHashBytes> out{};
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, static_cast<int>(saltSize),
                          static_cast<int>(iterations), EVP_sha256(), static_cast<int>(out.size()), out.data()) != 1) {
        throw std::runtime_error("PBKDF2 failed");
    }
    return out;
}

} // namespace

PasswordHash::PasswordHash(std::uint32_t iterations) : iterations_(iterations) {
    if (iterations < kMinIterations || iterations > kMaxIterations) {
        throw std::invalid_argument(
            fmt::format("The password iteration count must be from {} to {}", kMinIterations, kMaxIterations));
    }
}

std::string PasswordHash::make(std::string_view password) const {
    if (password.size() > kMaxPasswordBytes) {
        throw std::invalid_argument("The password is longer than the stand-in accepts");
    }
    std::array<unsigned char, kSaltBytes> salt{};
    // A failure must stop here, or the password would be hashed with the zero-filled salt.
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) {
        throw std::runtime_error("No random bytes for a salt");
    }
    auto hash = derive(password, salt.data(), salt.size(), iterations_);
    return fmt::format("{}${}${}${}", kScheme, iterations_, HexText::encode(salt.data(), salt.size()),
                       HexText::encode(hash.data(), hash.size()));
}

bool PasswordHash::matches(std::string_view password, std::string_view stored) {
    if (password.size() > kMaxPasswordBytes) {
        return false;
    }
    std::array<std::string_view, 4> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The last part takes all the remaining text, so a fifth field ends up inside it and is
        // caught by the search for "$" below.
        std::size_t end = i + 1 < parts.size() ? stored.find('$', start) : stored.size();
        if (end == std::string_view::npos) {
            return false;
        }
        parts[i] = stored.substr(start, end - start);
        start = end + 1;
    }
    if (parts[0] != kScheme || parts[3].find('$') != std::string_view::npos) {
        return false;
    }
    std::uint32_t iterations = 0;
    auto [end, error] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), iterations);
    // The whole part must be a number, so "600000x" fails. The lower bound is 1, not
    // kMinIterations, which binds only the setting.
    if (error != std::errc() || end != parts[1].data() + parts[1].size() || iterations < 1 ||
        iterations > kMaxIterations) {
        return false;
    }
    auto salt = HexText::decode(parts[2]);
    auto expected = HexText::decode(parts[3]);
    // The length is checked first because the comparison below reads kHashBytes from both buffers.
    if (!salt || salt->empty() || !expected || expected->size() != kHashBytes) {
        return false;
    }
    auto actual = derive(password, salt->data(), salt->size(), iterations);
    return CRYPTO_memcmp(actual.data(), expected->data(), kHashBytes) == 0;
}

// The result is dropped, as only the work matters. It uses this object's count, so it matches the
// cost of checking hashes stored with that same count.
void PasswordHash::spendCheckTime(std::string_view password) const {
    std::array<unsigned char, kSaltBytes> salt{};
    derive(password.substr(0, kMaxPasswordBytes), salt.data(), salt.size(), iterations_);
}

} // namespace standin
