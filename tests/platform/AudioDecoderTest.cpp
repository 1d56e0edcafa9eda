/*
 * Feeds the sound decoder byte strings and checks the samples or the error that come out. WAV
 * input is built in memory: chunk and fmtChunk make the parts, riff joins them and wav is the
 * common pair of format and data, with settings that let a part lie about its size or layout. OGG
 * input is read from files under kData and then used whole, cut or altered. Good input must give
 * interleaved stereo floats at 44100 Hz, whatever its own rate and channel count, and bad input
 * must end in an Error. The tests share no mutable state.
 */
#include "platform/audio/Sound.h"
#include "platform/audio/SoundDecoder.h"
#include "platform/core/Error.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace platform;
using Bytes = std::vector<std::uint8_t>;

const std::filesystem::path kData = std::filesystem::path(DOZ_TEST_SOURCE_DIR) / "tests/data/audio";

// Low byte first, and bits above the sixteenth are dropped: 16384 (0x4000) becomes 00 40.
void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

template <typename T> void putRaw(Bytes& b, T value) {
    std::uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof raw); // little-endian host, as WAV is
    // Byte by byte: GCC 12 at -O3 misreads a range insert of a small array as an overflow.
    for (std::uint8_t byte : raw) {
        b.push_back(byte);
    }
}

// Builds one chunk from a four-character id. An odd body gets a padding byte that the size does
// not count: {'a', 'b', 'c'} says 3 but takes 8 + 4 bytes. A nonzero claimedSize is written in
// place of the true size and suppresses the padding; 0 means no claim, so a false size of 0 cannot
// be made this way.
Bytes chunk(const char* id, const Bytes& body, std::uint32_t claimedSize = 0) {
    Bytes b(id, id + 4);
    put32(b, claimedSize != 0 ? claimedSize : static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() % 2 == 1 && claimedSize == 0) {
        b.push_back(0);
    }
    return b;
}

// The defaults describe valid 16-bit mono PCM at 44100 Hz. Tests fill this by position, so the
// order of the fields matters.
struct Format {
    unsigned tag = 1;
    unsigned channels = 1;
    std::uint32_t rate = 44100;
    unsigned bits = 16;
    int blockAlign = -1;   // -1: the right one
    int extensibleOf = -1; // >= 0: an extensible header whose sub-format is this tag
};

// Gives a body of 16 bytes, or 40 for an extensible header. The values are not checked, so that
// tests can describe formats the decoder must refuse.
Bytes fmtChunk(const Format& f) {
    Bytes body;
    // With extensibleOf set, f.tag is not written at all, which is why the extensible cases pass 0
    // for it.
    put16(body, f.extensibleOf >= 0 ? 0xFFFE : f.tag);
    put16(body, f.channels);
    put32(body, f.rate);
    // Multiplies before dividing, so odd sample sizes keep their value: 44100 * 1 * 12 / 8 =
    // 66150. For huge rates the unsigned product simply wraps.
    put32(body, f.rate * f.channels * f.bits / 8);
    put16(body, f.blockAlign >= 0 ? static_cast<unsigned>(f.blockAlign) : f.channels * f.bits / 8);
    put16(body, f.bits);
    if (f.extensibleOf >= 0) {
        put16(body, 22);
        put16(body, f.bits);
        put32(body, f.channels == 2 ? 3 : 4);
        put32(body, static_cast<std::uint32_t>(f.extensibleOf));
        const std::uint8_t tail[] = {0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        body.push_back(0);
        body.push_back(0);
        body.insert(body.end(), tail, tail + sizeof tail);
    }
    return chunk("fmt ", body);
}

// The size field counts "WAVE" and the chunks but not the first 8 bytes, so riff({}) is 12 bytes
// long and says 4.
Bytes riff(const std::vector<Bytes>& chunks) {
    Bytes b = {'R', 'I', 'F', 'F'};
    std::size_t size = 4;
    for (const auto& c : chunks) {
        size += c.size();
    }
    put32(b, static_cast<std::uint32_t>(size));
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    for (const auto& c : chunks) {
        b.insert(b.end(), c.begin(), c.end());
    }
    return b;
}

Bytes wav(const Format& f, const Bytes& data) {
    return riff({fmtChunk(f), chunk("data", data)});
}

// A file that cannot be opened gives an empty vector, not an error.
Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::vector<float> stereoOf(const std::vector<float>& mono) {
    std::vector<float> out;
    for (float s : mono) {
        out.push_back(s);
        out.push_back(s);
    }
    return out;
}

// Root mean square of one side of interleaved stereo, with side 0 for left and 1 for right. It
// needs at least one frame, since the sum is divided by the frame count.
double rms(const std::vector<float>& stereo, int side) {
    double sum = 0;
    for (std::size_t i = side; i < stereo.size(); i += 2) {
        sum += stereo[i] * stereo[i];
    }
    return std::sqrt(sum / static_cast<double>(stereo.size() / 2));
}

struct WavCase {
    const char* name;
    Format format;
    Bytes data;
    std::vector<float> expected; // interleaved stereo
};

TEST(AudioDecoder, WavSampleFormatsDecodeToFloatStereo) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The mask keeps the two's complement pattern of negative values: -32768 becomes 0x8000,
    // stored as 00 80.
    auto bytes16 = [](std::initializer_list<int> values) {
        Bytes b;
        for (int v : values) {
            put16(b, static_cast<unsigned>(v) & 0xFFFF);
        }
        return b;
    };
    auto floats = [](std::initializer_list<float> values) {
        Bytes b;
        for (float v : values) {
            putRaw(b, v);
        }
        return b;
    };
    Bytes doubles;
    // Both -3.0 and infinity lie outside the range and must come out as -1 and 1.
    for (double v : {0.25, -0.75, -3.0, inf}) {
        putRaw(doubles, v);
    }
    // 8-bit samples are unsigned around 128, so 192 gives (192 - 128) / 128 = 0.5. The wider ones
    // are signed and divided by half their range: 0x400000 / 0x800000 = 0.5 for 24 bits. The
    // lowest value thus reaches exactly -1, while the highest stays just below 1. In the partial
    // case, 5 bytes at 4 bytes a frame leave one frame.
    const WavCase cases[] = {
        {"pcm8", {1, 1, 44100, 8}, {128, 192, 0, 255}, stereoOf({0, 0.5f, -1, 127 / 128.0f})},
        {"pcm16", {1, 1, 44100, 16}, bytes16({0, 16384, -32768, 32767}), stereoOf({0, 0.5f, -1, 32767 / 32768.0f})},
        {"pcm24",
         {1, 1, 44100, 24},
         {0, 0, 0, 0, 0, 0x40, 0, 0, 0x80, 0xFF, 0xFF, 0x7F},
         stereoOf({0, 0.5f, -1, 8388607 / 8388608.0f})},
        {"pcm32", {1, 1, 44100, 32}, {0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0, 0x80}, stereoOf({0, 0.5f, -1})},
        {"float32, clamped and NaN silenced",
         {3, 1, 44100, 32},
         floats({0.25f, -0.5f, 2.0f, nan}),
         stereoOf({0.25f, -0.5f, 1, 0})},
        {"float64", {3, 1, 44100, 64}, doubles, stereoOf({0.25f, -0.75f, -1, 1})},
        {"pcm16 stereo", {1, 2, 44100, 16}, bytes16({16384, -16384, 0, 8192}), {0.5f, -0.5f, 0, 0.25f}},
        {"extensible pcm16 stereo", {0, 2, 44100, 16, -1, 1}, bytes16({16384, -16384}), {0.5f, -0.5f}},
        {"extensible float32", {0, 1, 44100, 32, -1, 3}, floats({-0.125f}), stereoOf({-0.125f})},
        {"partial last frame dropped", {1, 2, 44100, 16}, {0, 0x40, 0, 0xC0, 0x12}, {0.5f, -0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = wav(c.format, c.data);
        EXPECT_EQ(SoundDecoder::detect(bytes), SoundDecoder::Format::Wav);
        // Exact comparison works because the expected values are fractions over powers of two that
        // a float holds without rounding.
        EXPECT_EQ(SoundDecoder::decode(bytes), c.expected);
    }
}

TEST(AudioDecoder, WavChunksAreFoundInAnyOrderPastPaddedOnes) {
    Bytes data;
    put16(data, 16384);
    // The format comes after the data, so the reader has to find both before it converts. The
    // odd-sized LIST and junk chunks carry a padding byte; a reader that did not skip it would
    // look for the next id one byte too early.
    auto bytes =
        riff({chunk("LIST", {'a', 'b', 'c'}), chunk("data", data), chunk("junk", {1}), fmtChunk({1, 1, 44100, 16})});
    bytes[4] = 0xFF; // a wrong RIFF size does not matter
    auto sound = Sound::fromBytes(bytes);
    EXPECT_EQ(sound.frames(), 1u);
    EXPECT_EQ(sound.samples()[0], 0.5f);
}

TEST(AudioDecoder, OtherRatesAreResampledToTheMixerRate) {
    // 200 ms of a 1 kHz sine at half scale; the mixer-rate result must follow the same sine.
    for (std::uint32_t rate : {8000u, 22050u, 48000u, 96000u}) {
        SCOPED_TRACE(rate);
        Bytes data;
        // A fifth of a second at the source rate, for example 4410 frames at 22050 Hz. At the
        // mixer's rate that is 44100 / 5 = 8820 frames, whichever rate it came from.
        const auto frames = rate / 5;
        for (std::uint32_t i = 0; i < frames; ++i) {
            double s = 0.5 * std::sin(2 * std::numbers::pi * 1000.0 * i / rate);
            put16(data, static_cast<unsigned>(static_cast<int>(std::lround(s * 32767))) & 0xFFFF);
        }
        auto sound = Sound::fromBytes(wav({1, 1, rate, 16}, data));
        EXPECT_EQ(sound.frames(), 8820u);
        double worst = 0;
        // Stays clear of both ends, where the resampler has no neighbouring samples on one side.
        for (std::size_t i = 1000; i < 7800; ++i) {
            double expected = 0.5 * std::sin(2 * std::numbers::pi * 1000.0 * static_cast<double>(i) / 44100);
            worst = std::max(worst, std::fabs(sound.samples()[2 * i] - expected));
            ASSERT_EQ(sound.samples()[2 * i], sound.samples()[2 * i + 1]);
        }
        EXPECT_LT(worst, 2e-4) << "about -74 dB";
    }

    // A steady level stays exactly steady away from the ends.
    Bytes data;
    // 2205 frames at 22050 Hz last 100 ms and double to 4410.
    for (int i = 0; i < 2205; ++i) {
        put16(data, 16384);
    }
    auto sound = Sound::fromBytes(wav({1, 1, 22050, 16}, data));
    EXPECT_EQ(sound.frames(), 4410u);
    EXPECT_DOUBLE_EQ(sound.length(), 100);
    for (std::size_t i = 100; i < 4300; i += 7) {
        EXPECT_NEAR(sound.samples()[2 * i], 0.5f, 1e-5) << i;
    }
}

// No samples at all, at any rate and channel count, is an empty sound (never an offset into no buffer).
TEST(AudioDecoder, EmptyWavsGiveEmptySoundsAtEveryRate) {
    for (std::uint16_t channels : {1, 2}) {
        for (std::uint32_t rate : {22050u, 44100u, 48000u}) {
            SCOPED_TRACE(std::to_string(channels) + " channels at " + std::to_string(rate));
            // The three rates cover resampling up, no resampling and resampling down, each with a
            // data chunk of size 0.
            EXPECT_TRUE(SoundDecoder::decodeWav(wav({1, channels, rate, 16}, {})).empty());
        }
    }
}

TEST(AudioDecoder, OggVorbisDecodesWidensAndResamples) {
    // 250 ms of a 440 Hz sine at half scale, mono at 22050 Hz.
    auto mono = Sound::fromFile(kData / "tone-mono-22050.ogg");
    EXPECT_NEAR(mono.length(), 250, 2);
    std::vector<float> samples(mono.samples().begin(), mono.samples().end());
    // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354. The margins are wide
    // because Vorbis is lossy.
    EXPECT_NEAR(rms(samples, 0), 0.5 / std::sqrt(2.0), 0.03);
    // Widening copies the mono sample to both sides, so the two sums are the same to the last bit.
    EXPECT_DOUBLE_EQ(rms(samples, 0), rms(samples, 1));
    float peak = 0;
    for (float s : samples) {
        peak = std::max(peak, std::fabs(s));
    }
    EXPECT_NEAR(peak, 0.5f, 0.08f);

    // 200 ms of the same sine on the left side only, stereo at 44100 Hz: exact length.
    auto stereo = Sound::fromBytes(readFile(kData / "tone-left-44100.ogg"));
    EXPECT_EQ(stereo.frames(), 8820u);
    samples.assign(stereo.samples().begin(), stereo.samples().end());
    EXPECT_NEAR(rms(samples, 0), 0.5 / std::sqrt(2.0), 0.03);
    // The silent side is only near zero, again because the coding is lossy.
    EXPECT_LT(rms(samples, 1), 0.02);
}

struct BadCase {
    const char* name;
    Bytes bytes;
    // A part of the expected error text, looked up with find, so the full message may say more.
    const char* message;
};

TEST(AudioDecoder, BadInputIsRefusedWithAClearError) {
    Bytes oneSample = {0, 0};
    Bytes fmt16 = fmtChunk({1, 1, 44100, 16});
    Bytes longData(301000, 128); // 301 s of 8-bit mono at 1000 Hz
    Bytes ogg = readFile(kData / "tone-mono-22050.ogg");
    Bytes oggGarbage = {'O', 'g', 'g', 'S'};
    oggGarbage.resize(200, 0x5A);
    Bytes oggFirstPages(ogg.begin(), ogg.begin() + 58); // the first page is 58 bytes
    Bytes oggHeadersOnly;
    {
        // Keeps the header pages and drops the audio pages, so the stream never closes.
        std::size_t at = 0;
        // Walks two pages by their headers. Byte 26 holds the number of segments, whose lengths
        // follow from byte 27 and add up to the body. A page with one segment of 30 bytes is 27 +
        // 1 + 30 = 58 bytes long, which moves the offset to the second page.
        for (int page = 0; page < 2; ++page) {
            std::size_t segments = ogg[at + 26];
            std::size_t body = 0;
            for (std::size_t i = 0; i < segments; ++i) {
                body += ogg[at + 27 + i];
            }
            at += 27 + segments + body;
        }
        oggHeadersOnly.assign(ogg.begin(), ogg.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // A hand-made page with one segment of 4 bytes, whose content is "text" where a Vorbis header
    // would have to be.
    Bytes notVorbis = {'O', 'g', 'g', 'S', 0, 0x06, 0, 0, 0, 0, 0, 0, 0,   0,   1,   0,
                       0,   0,   0,   0,   0, 0,    0, 0, 0, 0, 1, 4, 't', 'e', 'x', 't'};
    Format extensibleBadGuid{0, 1, 44100, 16, -1, 1};
    Bytes badGuid = fmtChunk(extensibleBadGuid);
    // Skips the 8 bytes of chunk header and 30 of the body to reach the first byte of tail in
    // fmtChunk. The sub-format tag stays a valid 1, so the refusal has to come from the bytes
    // after it.
    badGuid[8 + 30] = 0x11;

    // Most rows spoil one property of an otherwise good sound. In "block size", two 16-bit
    // channels need 4 bytes a frame but the header says 2. In "short extensible", the tag 0xFFFE
    // is given directly, so fmtChunk writes a 16-byte body without the extension.
    const BadCase cases[] = {
        {"empty", {}, "not a WAV or OGG sound"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a WAV or OGG sound"},
        {"no chunks", riff({}), "no format chunk"},
        {"no data", riff({fmt16}), "no data chunk"},
        {"no format", riff({chunk("data", oneSample)}), "no format chunk"},
        {"short format", riff({chunk("fmt ", Bytes(8, 1)), chunk("data", oneSample)}), "format chunk too short"},
        {"huge data size", riff({fmt16, chunk("data", oneSample, 0xFFFFFFF0)}), "truncated chunk"},
        {"huge format size", riff({chunk("fmt ", Bytes(16, 0), 0x7FFFFFFF)}), "truncated chunk"},
        {"cut in the data",
         [&] {
             Bytes b = wav({1, 1, 44100, 16}, Bytes(100, 0));
             b.resize(b.size() - 10);
             return b;
         }(),
         "truncated chunk"},
        {"no channels", wav({1, 0, 44100, 16}, oneSample), "0 channels"},
        {"six channels", wav({1, 6, 44100, 16}, oneSample), "6 channels"},
        {"rate 0", wav({1, 1, 0, 16}, oneSample), "rate 0 Hz"},
        {"rate too high", wav({1, 1, 4000000000u, 16}, oneSample), "rate 4000000000 Hz"},
        {"12 bits", wav({1, 1, 44100, 12}, oneSample), "sample format 1 of 12 bits"},
        {"ADPCM", wav({2, 1, 44100, 4}, oneSample), "sample format 2 of 4 bits"},
        {"float of 16 bits", wav({3, 1, 44100, 16}, oneSample), "sample format 3 of 16 bits"},
        {"block size", wav({1, 2, 44100, 16, 2}, oneSample), "block size does not match"},
        {"short extensible", riff({fmtChunk({0xFFFE, 1, 44100, 16}), chunk("data", oneSample)}),
         "extensible format chunk too short"},
        {"unknown extensible", riff({badGuid, chunk("data", oneSample)}), "unknown sample format"},
        {"too long", wav({1, 1, 1000, 8}, longData), "sound is too long"},
        {"ogg garbage", oggGarbage, "corrupt OGG sound"},
        {"ogg first page only", oggFirstPages, "corrupt OGG sound: truncated stream"},
        {"ogg headers only", oggHeadersOnly, "corrupt OGG sound: truncated stream"},
        {"ogg not vorbis", notVorbis, "corrupt OGG sound: not a Vorbis stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Sound::fromBytes(c.bytes);
            // Reached when nothing was thrown. An exception other than Error is not caught here
            // and fails the test too.
            ADD_FAILURE() << "decoded";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Every cut of a good file is refused: WAV by its chunk sizes, OGG by its pages.
TEST(AudioDecoder, EveryTruncationOfAGoodFileIsRefused) {
    // 32 stereo frames; the highest value, 63 * 500 = 31500, still fits a signed 16-bit sample.
    Bytes pcm;
    for (int i = 0; i < 64; ++i) {
        put16(pcm, static_cast<unsigned>(i * 500));
    }
    for (const Bytes& good : {wav({1, 2, 44100, 16}, pcm), readFile(kData / "tone-mono-22050.ogg")}) {
        // Shows that the uncut bytes decode; otherwise the refusals below would prove nothing
        // about the cutting.
        ASSERT_NO_THROW(SoundDecoder::decode(good));
        for (std::size_t size = 0; size < good.size(); ++size) {
            Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
            EXPECT_THROW(SoundDecoder::decode(cut), Error) << size << " of " << good.size();
        }
    }
}

// Damage inside the audio pages: vorbisfile skips what fails its checksum, or the decode fails
// with an Error; never anything else, and the result stays bounded.
TEST(AudioDecoder, DamagedOggBytesGiveAnErrorOrABoundedSound) {
    const Bytes good = readFile(kData / "tone-left-44100.ogg");
    // A step of 7 keeps the run short but still reaches headers and audio. At each place one try
    // flips the lowest bit and one flips the whole byte.
    for (std::size_t at = 0; at < good.size(); at += 7) {
        for (std::uint8_t flip : {0x01, 0xFF}) {
            Bytes bad = good;
            bad[at] ^= flip;
            try {
                auto samples = SoundDecoder::decode(bad);
                // One second of stereo, five times the 200 ms of the undamaged file.
                EXPECT_LE(samples.size(), 2u * 44100) << at;
            } catch (const Error&) {
            }
        }
    }
}

TEST(AudioDecoder, FilesThatCannotBeReadOrAreTooLargeAreRefused) {
    EXPECT_THROW(Sound::fromFile(kData / "missing.ogg"), Error);
    EXPECT_THROW(Sound::fromFile(kData), Error) << "a folder";

    // The process id keeps test runs going on at the same time from sharing the file.
    auto big = std::filesystem::temp_directory_path() / ("doz-audio-big-" + std::to_string(::getpid()) + ".wav");
    {
        // The inner block closes the stream, so "RIFF" is on disk before the file is resized.
        std::ofstream out(big, std::ios::binary);
        out << "RIFF";
    }
    std::filesystem::resize_file(big, SoundDecoder::kMaxInputBytes + 1); // sparse, costs nothing
    try {
        Sound::fromFile(big);
        ADD_FAILURE() << "decoded";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "sound data is too large");
    }
    std::filesystem::remove(big);

    Bytes tooMuch(SoundDecoder::kMaxInputBytes + 1, 0);
    // The length is given as 12 because the literal contains zero bytes. This input checks the
    // limit for bytes in memory, without a file.
    std::memcpy(tooMuch.data(), "RIFF\0\0\0\0WAVE", 12);
    EXPECT_THROW(SoundDecoder::decode(tooMuch), Error);
}

} // namespace
