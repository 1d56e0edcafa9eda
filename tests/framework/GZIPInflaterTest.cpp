/*
 * Feeds the inflater with gzip members built byte by byte, well-formed and damaged. member() joins
 * header, optional fields, a raw deflate body and the trailer, cut() shortens the result, and
 * outcome() turns the returned content or the raised error into one string that a table can
 * compare. Faults in the layout are expected to give one fixed message, while damage to the body
 * has to give a different error.
 */
#include "framework/tools/GZIPInflater.h"
#include "platform/core/Error.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using framework::GZIPInflater;
using Bytes = std::vector<std::uint8_t>;

const std::string kContent = R"({"cmd":"startRound","p":{"seq":[1,2,3],"t":"\u00e9t\u00e9"}})";

// Negative window bits make zlib write a bare deflate stream, without its own header and checksum,
// as a gzip member needs it. deflateBound gives room for the whole result, so a single call with
// Z_FINISH has to end the stream.
Bytes rawDeflate(const std::string& text) {
    z_stream s;
    std::memset(&s, 0, sizeof(s));
    EXPECT_EQ(deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    Bytes out(deflateBound(&s, text.size()));
    // zlib's input pointer is not const by default, but deflate only reads through it.
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    s.avail_in = static_cast<uInt>(text.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// The defaults describe a valid member without optional fields. A field that is set but empty
// still raises its flag and is written, an empty name as a lone zero byte.
struct Header {
    std::uint8_t id2 = 0x8B;
    std::uint8_t method = 8;
    std::optional<Bytes> extra;
    std::optional<std::string> name;
    std::optional<std::string> comment;
    bool headerCrc = false;
};

// The format fixes the order: ten bytes, extra field, name, comment, header checksum, body,
// trailer. The flag bits tell the reader which optional parts to expect, such as 8 + 16 = 24 for
// name and comment.
Bytes member(const std::string& text, const Header& h = {}) {
    std::uint8_t flags = (h.extra ? 4 : 0) | (h.name ? 8 : 0) | (h.comment ? 16 : 0) | (h.headerCrc ? 2 : 0);
    Bytes out = {0x1F, h.id2, h.method, flags, 0x12, 0x34, 0x56, 0x78, 0x02, 0x03};
    if (h.extra) {
        out.push_back(static_cast<std::uint8_t>(h.extra->size() & 0xFF));
        out.push_back(static_cast<std::uint8_t>(h.extra->size() >> 8));
        out.insert(out.end(), h.extra->begin(), h.extra->end());
    }
    for (const auto& field : {h.name, h.comment}) {
        if (field) {
            out.insert(out.end(), field->begin(), field->end());
            out.push_back(0);
        }
    }
    // A fixed pair, not a computed checksum; a member carrying it is still expected to be read.
    if (h.headerCrc) {
        out.push_back(0xAB);
        out.push_back(0xCD);
    }
    Bytes body = rawDeflate(text);
    out.insert(out.end(), body.begin(), body.end());
    auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
    auto size = static_cast<std::uint32_t>(text.size());
    // Checksum and length go out lowest byte first: a length of 300, or 0x12C, becomes 2C 01 00
    // 00.
    for (std::uint32_t word : {crc, size}) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
        }
    }
    return out;
}

// Expects a length within the data; a larger one would append zeros.
Bytes cut(Bytes bytes, std::size_t length) {
    bytes.resize(length);
    return bytes;
}

// An error text, or the content when there is none.
std::string outcome(const Bytes& bytes, std::size_t limit = GZIPInflater::kDefaultMaxInflatedBytes) {
    // Only platform::Error becomes text; another exception type would fail the test.
    try {
        return "content:" + GZIPInflater::execute(std::span<const std::uint8_t>(bytes), limit);
    } catch (const platform::Error& e) {
        return std::string("error:") + e.what();
    }
}

TEST(GZIPInflater, ReadsMembersAndRejectsBadOnes) {
    const Bytes plain = member(kContent);
    const Bytes withExtra = member(kContent, {.extra = Bytes{1, 2, 3, 4, 5, 6}});
    const Bytes everything = member(
        kContent,
        {.extra = Bytes{'A', 'B', 2, 0, 9, 9}, .name = "msg.json", .comment = "deflated answer", .headerCrc = true});
    const Bytes named = member(kContent, {.name = "msg.json"});
    const Bytes commented = member(kContent, {.comment = "c"});
    Bytes wrongCrc = plain;
    // The trailer is the last eight bytes, so these two are the first byte of the checksum and the
    // last of the length.
    wrongCrc[wrongCrc.size() - 8] ^= 0xFF;
    wrongCrc[wrongCrc.size() - 1] ^= 0xFF;
    Bytes longExtra = member(kContent, {.extra = Bytes{1, 2}});
    longExtra[10] = 0xFF; // XLEN 0xFFFF, far past the end
    longExtra[11] = 0xFF;
    Bytes damaged = plain;
    damaged[10] = 0xFF; // first deflate block: reserved block type

    const std::string invalid = "error:Invalid file format.";
    const std::string unsupported = "error:Unsupported compression method.";
    const std::string content = "content:" + kContent;
    const std::size_t fixed = 10;
    struct Case {
        const char* what;
        Bytes bytes;
        std::string expected; // exact, or "error:" for any error
    };
    // The three-byte input shows that the method is judged before the rest of the header is asked
    // for. Without room for the trailer, 10 + 5 = 15 bytes remain, fewer than header plus trailer,
    // which is a format error. The cut to 23 bytes passes that check and fails while inflating.
    const Case cases[] = {
        {"plain", plain, content},
        {"extra field of 6 bytes", withExtra, content},
        {"extra, name, comment and header crc", everything, content},
        {"name", named, content},
        {"comment", commented, content},
        {"empty content", member(""), "content:"},
        {"trailer not checked", wrongCrc, content},
        {"wrong magic", Bytes{0x1F, 0x8C, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, invalid},
        {"wrong first byte", Bytes{0x1E, 0x8B, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, invalid},
        {"method 7", Bytes{0x1F, 0x8B, 0x07}, unsupported},
        {"method 7 full header", member(kContent, {.method = 7}), unsupported},
        {"empty input", Bytes{}, invalid},
        {"one byte", cut(plain, 1), invalid},
        {"signature only", cut(plain, 2), invalid},
        {"cut in fixed header", cut(plain, 6), invalid},
        {"fixed header only", cut(plain, fixed), invalid},
        {"cut in extra length", cut(withExtra, fixed + 1), invalid},
        {"cut in extra field", cut(withExtra, fixed + 2 + 3), invalid},
        {"extra longer than the data", longExtra, invalid},
        {"name without its zero", cut(named, fixed + 4), invalid},
        {"comment without its zero", cut(commented, fixed + 1), invalid},
        {"cut in header crc", cut(everything, everything.size() - rawDeflate(kContent).size() - 8 - 1), invalid},
        {"no room for the trailer", cut(plain, plain.size() - rawDeflate(kContent).size() - 3), invalid},
        {"deflate data cut short", cut(plain, fixed + 5 + 8), "error:"},
        {"trailer cut off", cut(plain, plain.size() - 8), "error:"},
        {"damaged deflate data", damaged, "error:"},
    };
    for (const auto& c : cases) {
        std::string got = outcome(c.bytes);
        if (c.expected == "error:") {
            EXPECT_EQ(got.rfind("error:", 0), 0u) << c.what << ": " << got;
            // Such input has to get past the format checks, so the format message would be the
            // wrong error here.
            EXPECT_NE(got, invalid) << c.what;
        } else {
            EXPECT_EQ(got, c.expected) << c.what;
        }
    }
}

// The longest piece lacks the eight trailer bytes and one byte of the body, so no piece holds a
// complete body.
TEST(GZIPInflater, EveryTruncationRaisesAndNeverReadsPastTheEnd) {
    const Bytes full = member(kContent, {.extra = Bytes{1, 2, 3}, .name = "n", .comment = "cc", .headerCrc = true});
    for (std::size_t length = 0; length + 8 < full.size(); ++length) {
        // A heap copy of exactly `length` bytes, so that the sanitizer sees any read beyond it.
        Bytes piece(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(outcome(piece).rfind("error:", 0), 0u) << "length " << length;
    }
}

// Read the other way round, the length would be 0x0600 = 1536 and point far past the data.
TEST(GZIPInflater, ExtraFieldLengthIsLittleEndian) {
    // XLEN 06 00: six bytes of extra field, which here look like a deflate body if misread.
    Bytes bytes = member(kContent, {.extra = Bytes{0x03, 0x00, 0x00, 0x00, 0xFF, 0xFF}});
    ASSERT_EQ(bytes[10], 0x06);
    ASSERT_EQ(bytes[11], 0x00);
    EXPECT_EQ(outcome(bytes), "content:" + kContent);
}

// The limit is inclusive: 1048576 bytes pass a limit of that same size, while a limit of 1000 ends
// in an error.
TEST(GZIPInflater, BoundsTheInflatedSize) {
    std::string big(1 << 20, 'z');
    Bytes bytes = member(big);
    EXPECT_EQ(outcome(bytes, big.size()), "content:" + big);
    std::string got = outcome(bytes, 1000);
    EXPECT_EQ(got.rfind("error:", 0), 0u);
}

TEST(GZIPInflater, ReadsTextBytes) {
    Bytes bytes = member(kContent);
    // Built from iterators because a member contains zero bytes, here first the flags at index 3,
    // where a C string would end.
    std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(GZIPInflater::execute(std::string_view(text)), kContent);
}

} // namespace
