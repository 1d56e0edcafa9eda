#include "framework/tools/system/UIDUtil.h"

#include "framework/tools/system/DeviceInfo.h"
#include "platform/core/Error.h"
#include "platform/core/NumberText.h"
#include "platform/device/DeviceProfile.h"
#include "platform/text/Utf8.h"
#include "platform/time/Loop.h"

#include <fmt/format.h>
#include <sys/random.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace framework {

namespace {

std::uint32_t rotl(std::uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

// SHA-1 of FIPS 180-4 over a byte string.
std::array<std::uint8_t, 20> sha1(const std::vector<std::uint8_t>& message) {
    std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    std::vector<std::uint8_t> data = message;
    std::uint64_t bitLength = static_cast<std::uint64_t>(message.size()) * 8;
    data.push_back(0x80);
    while (data.size() % 64 != 56) {
        data.push_back(0);
    }
    for (int i = 7; i >= 0; --i) {
        data.push_back(static_cast<std::uint8_t>(bitLength >> (i * 8)));
    }
    std::uint32_t w[80];
    for (std::size_t block = 0; block < data.size(); block += 64) {
        for (int t = 0; t < 16; ++t) {
            const std::uint8_t* p = &data[block + static_cast<std::size_t>(t) * 4];
            w[t] = (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
        }
        for (int t = 16; t < 80; ++t) {
            w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
        }
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int t = 0; t < 80; ++t) {
            std::uint32_t f = 0;
            std::uint32_t k = 0;
            if (t < 20) {
                f = (b & c) | (~b & d);
                k = 0x5A827999;
            } else if (t < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (t < 60) {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6;
            }
            std::uint32_t temp = rotl(a, 5) + f + e + k + w[t];
            e = d;
            d = c;
            c = rotl(b, 30);
            b = a;
            a = temp;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    }
    std::array<std::uint8_t, 20> digest{};
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) {
            digest[static_cast<std::size_t>(i * 4 + j)] = static_cast<std::uint8_t>(h[i] >> (24 - j * 8));
        }
    }
    return digest;
}

// One byte per UTF-16 code unit: characters beyond the first plane are two units.
std::vector<std::uint8_t> lowBytes(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    for (char32_t c : platform::Utf8::decode(text)) {
        if (c > 0xFFFF) {
            char32_t v = c - 0x10000;
            bytes.push_back(static_cast<std::uint8_t>((0xD800 + (v >> 10)) & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>((0xDC00 + (v & 0x3FF)) & 0xFF));
        } else {
            bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        }
    }
    return bytes;
}

std::string upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'f') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// 32 hexadecimal digits as 8-4-4-4-12.
std::string grouped(std::string_view hex) {
    return fmt::format("{}-{}-{}-{}-{}", hex.substr(0, 8), hex.substr(8, 4), hex.substr(12, 4), hex.substr(16, 4),
                       hex.substr(20, 12));
}

std::int64_t unixMillis() {
    if (platform::Loop* loop = platform::Loop::currentOrNull()) {
        return loop->clock().unixMillis();
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string capabilities() {
    const platform::DeviceProfile& p = platform::DeviceProfile::current();
    return fmt::format("V={}&OS={}&R={}x{}&DP={}&L={}", p.version, p.os, p.screenWidth, p.screenHeight,
                       platform::numberText(p.dpi), p.language);
}

} // namespace

void UIDUtil::secureRandomBytes(unsigned char* out, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        ssize_t n = ::getrandom(out + got, size - got, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    if (got == size) {
        return;
    }
    // Kernels without getrandom still have the random device.
    std::FILE* device = std::fopen("/dev/urandom", "rb");
    bool ok = device != nullptr && std::fread(out, 1, size, device) == size;
    if (device != nullptr) {
        std::fclose(device);
    }
    if (!ok) {
        throw platform::Error("no secure random source");
    }
}

std::string UIDUtil::createUIDFromMACAdress() {
    if (DeviceInfo::device() == DeviceInfo::IOS_DEVICE) {
        const std::string& vendor = platform::DeviceProfile::current().vendorIdentifier;
        return vendor.empty() ? createUID() : vendor;
    }
    return secureUID();
}

std::string UIDUtil::createUID() {
    std::uint64_t bits = 0;
    secureRandomBytes(reinterpret_cast<unsigned char*>(&bits), sizeof(bits));
    // A uniform draw in [0, 1) from 53 random bits.
    double draw = static_cast<double>(bits >> 11) / 9007199254740992.0;
    std::string text = fmt::format("{}{}{}{}", unixMillis(), capabilities(),
                                   platform::numberText(draw * std::numeric_limits<double>::max()), counter);
    counter += 1;
    return grouped(upper(hex_sha1(text)));
}

std::string UIDUtil::secureUID() {
    unsigned char bytes[16];
    secureRandomBytes(bytes, sizeof(bytes));
    std::string hex;
    for (unsigned char b : bytes) {
        hex += fmt::format("{:02X}", b);
    }
    return grouped(hex);
}

std::string UIDUtil::hex_sha1(std::string_view text) {
    return calculate(text);
}

std::string UIDUtil::calculate(std::string_view text) {
    std::string hex;
    for (std::uint8_t b : sha1(lowBytes(text))) {
        hex += fmt::format("{:02x}", b);
    }
    return hex;
}

} // namespace framework
