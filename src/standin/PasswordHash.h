#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace standin {

// Passwords as the stand-in stores them: PBKDF2-HMAC-SHA256 with a random 16-byte salt of its own per password, in
// the text "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>". The count travels with the hash, so a later change of
// the setting leaves the stored passwords readable.
class PasswordHash {
public:
    // What the stand-in uses unless told otherwise (--password-iterations).
    static constexpr std::uint32_t kDefaultIterations = 600000;
    // Fewer than this is refused as a setting: it would no longer slow a guesser down.
    static constexpr std::uint32_t kMinIterations = 100000;
    // Longer passwords are refused before hashing, so that a request cannot make the server hash megabytes.
    static constexpr std::size_t kMaxPasswordBytes = 1024;

    explicit PasswordHash(std::uint32_t iterations = kDefaultIterations);

    std::string make(std::string_view password) const;

    // True when the password gives the stored hash; compared in constant time. A stored text of another form is
    // never matched.
    static bool matches(std::string_view password, std::string_view stored);

    // Costs what a check against a real hash costs, for an unknown account, so that the answer's time does not tell
    // which accounts exist.
    void spendCheckTime(std::string_view password) const;

    std::uint32_t iterations() const { return iterations_; }

private:
    std::uint32_t iterations_;
};

} // namespace standin
