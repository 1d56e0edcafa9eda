/*
 * Seals a player id and a credential version into two Base64 texts and opens them again, using
 * OpenSSL's AES-256-GCM. seal() lays out a fixed-size plain text, encrypts it under a fresh random
 * IV and appends the tag; open() reverses this and gives nothing for a text that fails the length,
 * Base64 or tag check. A failure while sealing throws instead. The object's only state is the key,
 * so a pair opens in any instance made with the same key.
 */
#include "standin/LoginSecret.h"

#include "standin/KeyFile.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace standin {
namespace {

// The default IV length of GCM in OpenSSL; seal() and open() set no other, so a new value here
// would need that call in both.
constexpr std::size_t kIvBytes = 12;
constexpr std::size_t kTagBytes = 16;
// Counts towards the exact length open() expects, so a change makes the pairs already handed out
// unreadable.
constexpr std::size_t kNonceBytes = 16;
// id, credential version, nonce
constexpr std::size_t kPlainBytes = 8 + 8 + kNonceBytes;
// Binds a pair to its use, so that no other sealed text of the same key passes as one.
constexpr std::string_view kAssociated = "dozuzezo login_pass v1";

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The returned pointer owns the context and frees it on every path, including when a later step
// throws.
CipherContext newContext() {
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx) {
        throw std::runtime_error("No cipher context");
    }
    return ctx;
}

void randomBytes(unsigned char* out, std::size_t size) {
    if (RAND_bytes(out, static_cast<int>(size)) != 1) {
        throw std::runtime_error("No random bytes");
    }
}

// Four characters for each started group of three bytes: the 48 sealed bytes give 64 characters
// and the 12-byte IV gives 16. EVP_EncodeBlock also writes a closing zero byte, which falls on the
// string's own terminator.
std::string base64(const unsigned char* bytes, std::size_t size) {
    std::string out(4 * ((size + 2) / 3), '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes, static_cast<int>(size));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

// Strict Base64 of exactly `size` bytes.
std::optional<std::vector<unsigned char>> unbase64(std::string_view text, std::size_t size) {
    if (text.size() != 4 * ((size + 2) / 3)) {
        return std::nullopt;
    }
    // EVP_DecodeBlock tolerates white space around the text, so the alphabet is checked here
    // first.
    for (char c : text) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
                  c == '=';
        if (!ok) {
            return std::nullopt;
        }
    }
    std::vector<unsigned char> out(text.size() / 4 * 3);
    int written =
        EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (written < 0) {
        return std::nullopt;
    }
    // EVP_DecodeBlock counts the padding as bytes; the expected size settles it.
    std::size_t padding = text.size() - text.find_last_not_of('=') - 1;
    // For a size of 16, the text has 24 characters and decodes to 18 bytes; two '=' bring that
    // back to 16.
    if (static_cast<std::size_t>(written) - padding != size || padding > 2) {
        return std::nullopt;
    }
    out.resize(size);
    // Encoding again refuses texts that decode to the right bytes but are written differently,
    // such as with stray bits in the last character before the padding. Each byte sequence so has
    // one accepted text.
    if (base64(out.data(), out.size()) != text) {
        return std::nullopt;
    }
    return out;
}

// Writes the highest byte first whatever the host's byte order: the value 1 sets out[7] to 1 and
// the others to 0. The unsigned copy makes the shifts well defined for negative values, and
// getInteger() restores the sign.
void putInteger(unsigned char* out, std::int64_t value) {
    auto bits = static_cast<std::uint64_t>(value);
    for (int i = 7; i >= 0; --i) {
        out[i] = static_cast<unsigned char>(bits & 0xFF);
        bits >>= 8;
    }
}

std::int64_t getInteger(const unsigned char* in) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) {
        bits = (bits << 8) | in[i];
    }
    return static_cast<std::int64_t>(bits);
}

} // namespace

LoginSecret::LoginSecret(const std::array<unsigned char, kKeyBytes>& key) : key_(key) {}

LoginSecret LoginSecret::fromKeyFile(const std::filesystem::path& file) {
    // Stops the build if the key lengths of the two classes ever differ.
    static_assert(kKeyBytes == KeyFile::kKeyBytes);
    return LoginSecret(KeyFile::readOrMake(file, "login key"));
}

LoginSecret::Sealed LoginSecret::seal(std::int64_t playerId, std::int64_t credentialVersion) const {
    // Bytes 0 to 7 hold the player id, 8 to 15 the credential version and 16 to 31 the nonce.
    // open() reads the first two by the same offsets and ignores the nonce.
    std::array<unsigned char, kPlainBytes> plain{};
    putInteger(plain.data(), playerId);
    putInteger(plain.data() + 8, credentialVersion);
    randomBytes(plain.data() + 16, kNonceBytes);
    // Drawn anew for each pair, because GCM loses its protection when an IV is used twice under
    // one key.
    std::array<unsigned char, kIvBytes> iv{};
    randomBytes(iv.data(), iv.size());

    CipherContext ctx = newContext();
    std::array<unsigned char, kPlainBytes + kTagBytes> sealed{};
    int length = 0;
    // The order matters, and && stops at the first failure. The update without an output buffer
    // feeds in the associated text, which must precede the plain text; the tag can be read only
    // after the final step.
    bool ok = EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key_.data(), iv.data()) == 1 &&
              EVP_EncryptUpdate(ctx.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(kAssociated.data()),
                                static_cast<int>(kAssociated.size())) == 1 &&
              EVP_EncryptUpdate(ctx.get(), sealed.data(), &length, plain.data(), static_cast<int>(plain.size())) == 1 &&
              EVP_EncryptFinal_ex(ctx.get(), sealed.data() + length, &length) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes),
                                  sealed.data() + kPlainBytes) == 1;
    if (!ok) {
        throw std::runtime_error("Sealing the login pair failed");
    }
    return {base64(sealed.data(), sealed.size()), base64(iv.data(), iv.size())};
}

std::optional<LoginSecret::Opened> LoginSecret::open(std::string_view pass, std::string_view ivText) const {
    if (pass.size() > kMaxTextLength || ivText.size() > kMaxTextLength) {
        return std::nullopt;
    }
    auto sealed = unbase64(pass, kPlainBytes + kTagBytes);
    auto iv = unbase64(ivText, kIvBytes);
    if (!sealed || !iv) {
        return std::nullopt;
    }
    CipherContext ctx = newContext();
    std::array<unsigned char, kPlainBytes> plain{};
    int length = 0;
    // Mirrors seal() with the same associated text. The tag is set before the final step, which is
    // the one that verifies it, so plain must not be used until the whole chain has succeeded.
    bool ok = EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key_.data(), iv->data()) == 1 &&
              EVP_DecryptUpdate(ctx.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(kAssociated.data()),
                                static_cast<int>(kAssociated.size())) == 1 &&
              EVP_DecryptUpdate(ctx.get(), plain.data(), &length, sealed->data(), static_cast<int>(kPlainBytes)) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes),
                                  sealed->data() + kPlainBytes) == 1 &&
              EVP_DecryptFinal_ex(ctx.get(), plain.data() + length, &length) == 1;
    // A wrong key, a changed text and a mismatched IV all end here, and the caller cannot tell
    // them apart.
    if (!ok) {
        return std::nullopt;
    }
    return Opened{getInteger(plain.data()), getInteger(plain.data() + 8)};
}

} // namespace standin
