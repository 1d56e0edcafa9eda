/*
 * Judges a picture from its bytes and reads its size without decoding any pixels. inspect checks
 * the byte count, picks the PNG or JPEG walker by the leading bytes, then applies one size limit
 * to what the walker reports. A walker relies on inspect having matched those bytes, because it
 * starts at a fixed offset without looking at them again. Refusals go through refuse, which fills
 * the optional error text and yields nothing.
 */
#include "standin/AvatarPicture.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace standin {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The caller must have made sure that four bytes exist from `at` on; indexing a span checks
// nothing.
std::uint32_t bigEndian32(Bytes bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

std::uint32_t bigEndian16(Bytes bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 8) | std::uint32_t{bytes[at + 1]};
}

std::optional<AvatarPicture::Info> refuse(std::string* error, const char* why) {
    if (error) {
        *error = why;
    }
    return std::nullopt;
}

std::optional<AvatarPicture::Info> inspectPng(Bytes bytes, std::string* error) {
    AvatarPicture::Info info{AvatarPicture::Format::Png, 0, 0};
    bool sawHeader = false;
    bool sawData = false;
    std::size_t at = kPngSignature.size();
    while (true) {
        // A chunk takes 12 bytes besides its data: length, type and checksum, 4 each. `at` never
        // passes the end, so the unsigned subtraction cannot wrap, and the length is compared with
        // what is left rather than added to `at`.
        if (bytes.size() - at < 12) {
            return refuse(error, "the PNG file is truncated");
        }
        const std::uint32_t length = bigEndian32(bytes, at);
        if (length > bytes.size() - at - 12) {
            return refuse(error, "a PNG chunk runs past the end of the file");
        }
        // The checksum covers type and data but not the length field. For the header chunk of
        // length 13 that is 17 bytes from at + 4, with the stored value at at + 21.
        const Bytes typeAndData = bytes.subspan(at + 4, 4 + length);
        const std::uint32_t stored = bigEndian32(bytes, at + 8 + length);
        if (crc32(0, typeAndData.data(), static_cast<uInt>(typeAndData.size())) != stored) {
            return refuse(error, "a PNG chunk fails its checksum");
        }
        const std::string type(typeAndData.begin(), typeAndData.begin() + 4);
        if (!sawHeader) {
            if (type != "IHDR" || length != 13) {
                return refuse(error, "the PNG file does not start with its header");
            }
            info.width = bigEndian32(bytes, at + 8);
            info.height = bigEndian32(bytes, at + 12);
            sawHeader = true;
        } else if (type == "IDAT") {
            sawData = true;
        } else if (type == "IEND") {
            // This also refuses an IEND that carries data, as its chunk would be longer than 12
            // bytes.
            if (at + 12 != bytes.size()) {
                return refuse(error, "bytes follow the end of the PNG file");
            }
            break;
        }
        at += 12 + length;
    }
    if (!sawData) {
        return refuse(error, "the PNG file holds no picture data");
    }
    return info;
}

std::optional<AvatarPicture::Info> inspectJpeg(Bytes bytes, std::string* error) {
    AvatarPicture::Info info{AvatarPicture::Format::Jpeg, 0, 0};
    std::size_t at = 2;
    // Segments up to the start of the scan; the frame header gives the size.
    while (true) {
        if (bytes.size() - at < 4 || bytes[at] != 0xFF) {
            return refuse(error, "the JPEG file is truncated or malformed");
        }
        const std::uint8_t marker = bytes[at + 1];
        const std::uint32_t length = bigEndian16(bytes, at + 2);
        // The length counts its own two bytes but not the marker's two: a value of 16 moves `at`
        // on by 18.
        if (length < 2 || length > bytes.size() - at - 2) {
            return refuse(error, "a JPEG segment runs past the end of the file");
        }
        const bool frame = marker == 0xC0 || marker == 0xC1 || marker == 0xC2;
        if (frame) {
            if (length < 8) {
                return refuse(error, "the JPEG frame header is short");
            }
            // Marker, length and the one-byte sample precision fill the first 5 bytes, and the
            // height comes before the width.
            info.height = bigEndian16(bytes, at + 5);
            info.width = bigEndian16(bytes, at + 7);
        } else if (marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            return refuse(error, "the JPEG coding is not one the app writes");
        }
        at += 2 + length;
        if (marker == 0xDA) {
            break;
        }
    }
    if (info.width == 0) {
        return refuse(error, "the JPEG file has no frame header before its data");
    }
    // The scan data is not walked, only the last two bytes are compared; at + 2 keeps the end
    // marker from overlapping the scan header.
    if (bytes.size() < at + 2 || bytes[bytes.size() - 2] != 0xFF || bytes[bytes.size() - 1] != 0xD9) {
        return refuse(error, "the JPEG file does not end with its end marker");
    }
    return info;
}

} // namespace

std::optional<AvatarPicture::Info> AvatarPicture::inspect(std::span<const std::uint8_t> bytes, std::string* error) {
    if (bytes.size() > kMaxBytes) {
        return refuse(error, "the picture is too large");
    }
    std::optional<Info> info;
    if (bytes.size() >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin())) {
        info = inspectPng(bytes, error);
    } else if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        info = inspectJpeg(bytes, error);
    } else {
        return refuse(error, "the picture is neither PNG nor JPEG");
    }
    if (!info) {
        return info;
    }
    if (info->width == 0 || info->height == 0 || info->width > kMaxWidth || info->height > kMaxHeight) {
        return refuse(error, "the picture's size is beyond 320 x 290 pixels");
    }
    return info;
}

} // namespace standin
