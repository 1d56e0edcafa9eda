/*
 * Unpacks a gzip file held in memory and returns its content as a string. execute() checks the
 * fixed header, steps over the optional fields that the flag byte announces, cuts off the trailer
 * and passes the bytes between to inflateRaw(), which runs zlib in pieces of 16 KiB. The optional
 * fields must be stepped over in the order used here, as each starts where the one before it
 * ended. A failure found on the way is raised as a platform::Error, and no partial content is
 * returned.
 */
#include "framework/tools/GZIPInflater.h"

#include "platform/core/Error.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace framework {
namespace {

constexpr std::uint8_t kId1 = 0x1F;
constexpr std::uint8_t kId2 = 0x8B;
constexpr std::uint8_t kDeflate = 8;
// Bits of the flag byte, each announcing one optional header part.
constexpr std::uint8_t kFlagHeaderCrc = 2;
constexpr std::uint8_t kFlagExtra = 4;
constexpr std::uint8_t kFlagName = 8;
constexpr std::uint8_t kFlagComment = 16;
constexpr std::size_t kFixedHeader = 10; // ID1 ID2 CM FLG MTIME(4) XFL OS
constexpr std::size_t kTrailer = 8;      // CRC32 ISIZE

[[noreturn]] void invalidFormat() {
    throw platform::Error("Invalid file format.");
}

// Offset just past the zero byte that ends a text field starting at `from`.
std::size_t skipZeroTerminated(std::span<const std::uint8_t> bytes, std::size_t from) {
    // A field with no zero byte before the end of the data is refused, as is one that would start
    // at the very end.
    auto end = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), std::uint8_t{0});
    if (end == bytes.end()) {
        invalidFormat();
    }
    return static_cast<std::size_t>(end - bytes.begin()) + 1;
}

std::string inflateRaw(std::span<const std::uint8_t> data, std::size_t maxBytes) {
    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    // The negative window size asks for raw deflate data, as execute() has already stepped over
    // the gzip header.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        throw platform::Error("Inflate: cannot start the decompressor");
    }
    // Frees zlib's state on every way out, the throws below included.
    struct End {
        z_stream* s;
        ~End() { inflateEnd(s); }
    } end{&stream};

    std::string out;
    // NOTE: zlib takes a non-const pointer but never writes through next_in.
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    char chunk[16384];
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof(chunk);
        status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR || status == Z_STREAM_ERROR) {
            throw platform::Error(std::string("Inflate: ") + (stream.msg ? stream.msg : "damaged data"));
        }
        std::size_t produced = sizeof(chunk) - stream.avail_out;
        // Tested before appending, so out never grows past maxBytes; exactly maxBytes is still
        // allowed.
        if (out.size() + produced > maxBytes) {
            throw platform::Error("Inflate: content larger than " + std::to_string(maxBytes) + " bytes");
        }
        out.append(chunk, produced);
        if (status == Z_BUF_ERROR || (status == Z_OK && stream.avail_in == 0 && produced == 0)) {
            // No progress possible: the input ended before the last block.
            throw platform::Error("Inflate: truncated data");
        }
    }
    return out;
}

} // namespace

std::string GZIPInflater::execute(std::span<const std::uint8_t> bytes, std::size_t maxInflatedBytes) {
    if (bytes.size() < 2 || bytes[0] != kId1 || bytes[1] != kId2) {
        invalidFormat();
    }
    if (bytes.size() < 3) {
        invalidFormat();
    }
    if (bytes[2] != kDeflate) {
        throw platform::Error("Unsupported compression method.");
    }
    if (bytes.size() < kFixedHeader) {
        invalidFormat();
    }
    std::uint8_t flags = bytes[3];
    std::size_t pos = kFixedHeader;
    if (flags & kFlagExtra) {
        // pos never passes bytes.size(), so this subtraction and those below cannot wrap around.
        if (bytes.size() - pos < 2) {
            invalidFormat();
        }
        // The length is stored low byte first: 0x02 0x01 gives 2 + 256 = 258.
        std::size_t extraLength = bytes[pos] | (std::size_t{bytes[pos + 1]} << 8);
        pos += 2;
        if (bytes.size() - pos < extraLength) {
            invalidFormat();
        }
        pos += extraLength;
    }
    if (flags & kFlagName) {
        pos = skipZeroTerminated(bytes, pos);
    }
    if (flags & kFlagComment) {
        pos = skipZeroTerminated(bytes, pos);
    }
    if (flags & kFlagHeaderCrc) {
        if (bytes.size() - pos < 2) {
            invalidFormat();
        }
        pos += 2;
    }
    if (bytes.size() - pos < kTrailer) {
        invalidFormat();
    }
    std::span<const std::uint8_t> compressed = bytes.subspan(pos, bytes.size() - pos - kTrailer);
    // avail_in is a uInt, so the cast in inflateRaw() would cut a longer size short.
    if (compressed.size() > UINT_MAX) {
        throw platform::Error("Inflate: input too large");
    }
    return inflateRaw(compressed, maxInflatedBytes);
}

std::string GZIPInflater::execute(std::string_view bytes, std::size_t maxInflatedBytes) {
    return execute(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                   maxInflatedBytes);
}

} // namespace framework
