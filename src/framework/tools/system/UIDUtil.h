#pragma once

#include <string>
#include <string_view>

namespace framework {

// The identifier under which the device logs in automatically, and the app's own SHA-1.
//
// The identifier must not be guessable by someone who knows the device: on iOS it is the vendor
// identifier (random per vendor and device); elsewhere it is 128 bits from the system's secure
// random source, never a digest of the network hardware address, which anyone nearby can read.
class UIDUtil final {
public:
    // Random identifiers made in this run; part of the hashed text of createUID.
    static inline double counter = 0;

    UIDUtil() = delete;

    // iOS: the vendor identifier when the platform gives one; otherwise secureUID().
    static std::string createUIDFromMACAdress();
    // 36 characters: upper-case hexadecimal digits in groups of 8, 4, 4, 4 and 12 joined by "-", from
    // the SHA-1 of the time, the platform, a secure random draw and the counter.
    static std::string createUID();
    // 128 bits of the system's secure random source in the same 8-4-4-4-12 form.
    static std::string secureUID();
    // 40 lower-case hexadecimal digits: the SHA-1 (FIPS 180) of one byte per UTF-16 code unit of the
    // text, its low eight bits.
    static std::string hex_sha1(std::string_view text);

    // Fills `size` bytes from getrandom (or /dev/urandom); throws platform::Error when neither works.
    static void secureRandomBytes(unsigned char* out, std::size_t size);

private:
    static std::string calculate(std::string_view text);
};

} // namespace framework
