/*
 * Turns WAV and Ogg Vorbis bytes into interleaved stereo floats at the mixer rate, either whole or
 * piece by piece. Whole decoding recognises the container, checks its structure, unpacks the
 * samples, then resamples, widens mono to stereo and clips in one shared last step. Streaming goes
 * through the same page check and memory callbacks but does no resampling, so it takes the mixer
 * rate alone. Malformed input ends in an Error, and sizes are compared with the bytes that remain
 * before anything is read.
 */
#include "platform/audio/SoundDecoder.h"

#include "platform/core/Error.h"

#include <vorbis/vorbisfile.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <optional>
#include <string>

namespace platform {

namespace {

constexpr int kMinRate = 1000;
// The bounds also limit the resampler's work: 96000 Hz down to 44100 Hz needs 74 taps per output
// frame, and rates below the target need 34.
constexpr int kMaxRate = 96000;

void checkInputSize(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > SoundDecoder::kMaxInputBytes) {
        throw Error("sound data is too large");
    }
}

// The frame count comes as a double, so multiplying by 1000 cannot overflow an integer. A sound of
// exactly the maximum length passes.
void checkDuration(double frames, int rate) {
    if (frames * 1000.0 / rate > SoundDecoder::kMaxDurationMs) {
        throw Error("sound is too long");
    }
}

// The fields of a WAV format chunk that decoding needs, checked.
struct WavFormat {
    bool isFloat = false;
    int channels = 0;
    std::uint32_t rate = 0;
    unsigned bits = 0;
};

// Built from single bytes, so neither alignment nor the host's byte order matters: 0x44 0xAC gives
// 0xAC44, which is 44100.
std::uint16_t readLe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t readLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Reads the fixed fields at their byte offsets and returns a format only when every one is usable,
// so decodeWav can divide by the channel count and sample size without further tests.
WavFormat parseWavFormat(std::span<const std::uint8_t> chunk) {
    constexpr std::uint16_t kPcm = 1;
    constexpr std::uint16_t kFloat = 3;
    constexpr std::uint16_t kExtensible = 0xFFFE;
    // The GUID tail that every standard extensible sub-format shares after its 16-bit code.
    constexpr std::uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                            0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    if (chunk.size() < 16) {
        throw Error("corrupt WAV sound: format chunk too short");
    }
    const std::uint8_t* p = chunk.data();
    std::uint16_t tag = readLe16(p);
    const std::uint16_t channels = readLe16(p + 2);
    const std::uint32_t rate = readLe32(p + 4);
    const std::uint16_t blockAlign = readLe16(p + 12);
    const std::uint16_t bits = readLe16(p + 14);
    if (tag == kExtensible) {
        // The extension's size word sits at offset 16 and must announce 22 bytes after it: 16 + 2
        // + 22 makes the 40 bytes required here.
        if (chunk.size() < 40 || readLe16(p + 16) < 22) {
            throw Error("corrupt WAV sound: extensible format chunk too short");
        }
        if (std::memcmp(p + 26, kGuidTail, sizeof kGuidTail) != 0) {
            throw Error("unsupported WAV sound: unknown sample format");
        }
        // The first two bytes of the sub-format GUID take the place of the tag, so plain and
        // extensible files go through the same test below.
        tag = readLe16(p + 24);
    }
    WavFormat format;
    if (tag == kPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) {
        format.isFloat = false;
    } else if (tag == kFloat && (bits == 32 || bits == 64)) {
        format.isFloat = true;
    } else {
        throw Error(fmt::format("unsupported WAV sound: sample format {} of {} bits", tag, bits));
    }
    if (channels < 1 || channels > 2) {
        throw Error(fmt::format("unsupported WAV sound: {} channels", channels));
    }
    if (rate < kMinRate || rate > kMaxRate) {
        throw Error(fmt::format("unsupported WAV sound: rate {} Hz", rate));
    }
    // Stereo at 24 bits must give 6 bytes. This guarantees packed samples, which decodeWav relies
    // on when it steps by bits / 8; 24-bit samples in 4-byte containers would give 8 and are
    // refused.
    if (blockAlign != channels * bits / 8) {
        throw Error("corrupt WAV sound: block size does not match the sample format");
    }
    format.channels = channels;
    format.rate = rate;
    format.bits = bits;
    return format;
}

// Expects a pair of type and width that parseWavFormat let through. Integers are divided by half
// their range, so the lowest 16-bit value, -32768, becomes exactly -1 and the highest, 32767,
// stays just under 1.
float readSample(const std::uint8_t* p, bool isFloat, unsigned bits) {
    if (isFloat) {
        if (bits == 32) {
            float f;
            std::uint32_t raw = readLe32(p);
            std::memcpy(&f, &raw, sizeof f);
            // Returned as stored, so it may be NaN or beyond full scale until sanitize() runs on
            // the finished output.
            return f;
        }
        std::uint64_t raw = readLe32(p) | (static_cast<std::uint64_t>(readLe32(p + 4)) << 32);
        double d;
        std::memcpy(&d, &raw, sizeof d);
        // Clamped while still a double, because converting a value outside the range of float is
        // undefined behaviour.
        return static_cast<float>(std::clamp(std::isnan(d) ? 0.0 : d, -1.0, 1.0));
    }
    switch (bits) {
    case 8:
        // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1 and 255 gives about
        // 0.992.
        return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 16:
        return static_cast<float>(static_cast<std::int16_t>(readLe16(p))) / 32768.0f;
    case 24: {
        // Sign-extended through the top byte of a 32-bit word.
        auto raw = static_cast<std::int32_t>((static_cast<std::uint32_t>(p[0]) << 8) |
                                             (static_cast<std::uint32_t>(p[1]) << 16) |
                                             (static_cast<std::uint32_t>(p[2]) << 24));
        // The low byte is zero, so the division is exact and keeps the sign: bytes FF FF FF make
        // -256, then -1, the smallest negative step.
        return static_cast<float>(raw / 256) / 8388608.0f;
    }
    default:
        // Goes through double because a float cannot hold every 32-bit integer; the value is
        // rounded once, at the end.
        return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(readLe32(p))) / 2147483648.0);
    }
}

// Decoded samples stay finite and within full scale, whatever the file held.
void sanitize(std::vector<float>& samples) {
    for (float& s : samples) {
        // NaN needs its own test, since comparisons with it are false and a clamp would let it
        // through.
        s = std::isnan(s) ? 0.0f : std::clamp(s, -1.0f, 1.0f);
    }
}

// Band-limited resampling by windowed-sinc interpolation. The kernel is tabled for a fixed number
// of phases between two input frames and interpolated linearly between them; every phase is
// normalised to a gain of exactly one, so a steady level stays steady. Outside the sound is silence.
class Resampler {
public:
    // Fills one row of weights per phase. A lower cutoff widens the kernel: from 22050 to 44100 Hz
    // the cutoff is 0.95, the half width 16.84 and the row 34 taps; from 48000 Hz the cutoff is
    // about 0.873, the half width 18.33 and the row 38 taps.
    Resampler(int fromRate, int toRate) : fromRate_(fromRate), toRate_(toRate) {
        constexpr double kZeroCrossings = 16;
        // Below the lower of the two Nyquist limits, with room for the filter's transition.
        const double cutoff = 0.95 * std::min(1.0, static_cast<double>(toRate) / fromRate);
        const double halfWidth = kZeroCrossings / cutoff;
        taps_ = 2 * static_cast<int>(std::ceil(halfWidth));
        // One row more than there are phases: the last stands for a full frame's shift, so run()
        // has an upper neighbour for phase 255 too.
        table_.resize(static_cast<std::size_t>(kPhases + 1) * taps_);
        for (int phase = 0; phase <= kPhases; ++phase) {
            float* row = &table_[static_cast<std::size_t>(phase) * taps_];
            double sum = 0;
            for (int j = 0; j < taps_; ++j) {
                // Distance from the output point to input frame (base - taps/2 + 1 + j).
                double t = static_cast<double>(phase) / kPhases + taps_ / 2 - 1 - j;
                double x = t / halfWidth;
                double h = 0;
                // Rounding up to whole taps can put the outermost ones beyond the window, where
                // the weight stays zero.
                if (std::fabs(x) < 1) {
                    double window =
                        0.42 + 0.5 * std::cos(std::numbers::pi * x) + 0.08 * std::cos(2 * std::numbers::pi * x);
                    double arg = std::numbers::pi * cutoff * t;
                    // The sinc's limit at zero is 1; without the test, the centre tap of phase 0
                    // would divide zero by zero.
                    h = window * (arg == 0 ? 1.0 : std::sin(arg) / arg);
                }
                row[j] = static_cast<float>(h);
                sum += h;
            }
            for (int j = 0; j < taps_; ++j) {
                row[j] = static_cast<float>(row[j] / sum);
            }
        }
    }

    // Rounds to the nearest frame: 100 frames at 48000 Hz are 91.875 at 44100 Hz, so 92 are made.
    std::size_t outputFrames(std::size_t inputFrames) const {
        return static_cast<std::size_t>(std::llround(static_cast<double>(inputFrames) * toRate_ / fromRate_));
    }

    // One channel, read with `stride` from `in`, written with a stride of 2 into `out`.
    void run(const float* in, std::size_t inputFrames, std::size_t stride, float* out, std::size_t outFrames) const {
        const auto frames = static_cast<std::int64_t>(inputFrames);
        for (std::size_t i = 0; i < outFrames; ++i) {
            // The exact source position as a whole frame and a fraction, in integers.
            const auto scaled = static_cast<std::int64_t>(i) * fromRate_;
            // From 22050 to 44100 Hz, output frame 3 scales to 66150: base 1 with remainder 22050,
            // half a frame, which is phase 128 with no mix. Each position is computed from the
            // index, so no error builds up over a long sound.
            const std::int64_t base = scaled / toRate_;
            const double frac = static_cast<double>(scaled % toRate_) / toRate_ * kPhases;
            // Keeps the upper row inside the table, whose last row is number kPhases.
            const int phase = std::min(static_cast<int>(frac), kPhases - 1);
            const float mix = static_cast<float>(frac - phase);
            const float* lower = &table_[static_cast<std::size_t>(phase) * taps_];
            const float* upper = lower + taps_;
            const std::int64_t first = base - taps_ / 2 + 1;
            float acc = 0;
            // Taps before the first input frame are skipped: with 34 taps and base 0, first is -16
            // and the loop starts at tap 16, on in[0]. The loop condition does the same at the end
            // of the input.
            const int from = static_cast<int>(std::max<std::int64_t>(0, -first));
            for (int j = from; j < taps_ && first + j < frames; ++j) {
                const float weight = lower[j] + (upper[j] - lower[j]) * mix;
                acc += in[static_cast<std::size_t>(first + j) * stride] * weight;
            }
            // Fills every second slot; the caller picks the left or right one by offsetting the
            // pointer.
            out[2 * i] = acc;
        }
    }

private:
    static constexpr int kPhases = 256;
    int fromRate_;
    int toRate_;
    int taps_ = 0;
    std::vector<float> table_;
};

// vorbisfile quietly plays what it finds up to the last whole page, so a cut file is caught here:
// the pages must follow each other to the very end, and the last must close its stream.
void checkOggPages(std::span<const std::uint8_t> bytes) {
    // The fixed part of an Ogg page header. The segment count is its last byte, and a table with
    // one length byte per segment follows.
    constexpr std::size_t kHeaderBytes = 27;
    constexpr std::uint8_t kEndOfStream = 0x04;
    std::size_t at = 0;
    std::uint8_t lastFlags = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < kHeaderBytes || std::memcmp(bytes.data() + at, "OggS", 4) != 0) {
            throw Error("corrupt OGG sound: truncated or damaged page");
        }
        const std::uint8_t* page = bytes.data() + at;
        const std::size_t segments = page[26];
        // Makes sure the whole segment table is there before the loop below reads it.
        if (bytes.size() - at - kHeaderBytes < segments) {
            throw Error("corrupt OGG sound: truncated page");
        }
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) {
            body += page[kHeaderBytes + i];
        }
        // Two segments of 255 and 10 bytes make a page of 27 + 2 + 265 = 294 bytes, and the next
        // page must start right there.
        const std::size_t pageBytes = kHeaderBytes + segments + body;
        if (bytes.size() - at < pageBytes) {
            throw Error("corrupt OGG sound: truncated page");
        }
        lastFlags = page[5];
        at += pageBytes;
    }
    // Tests the flags of the final page alone, so end marks on earlier pages, as in chained
    // streams, are no error. Empty input also ends here, because the flags are still zero.
    if ((lastFlags & kEndOfStream) == 0) {
        throw Error("corrupt OGG sound: truncated stream");
    }
}

// libvorbisfile reads the stream through these, straight from memory.
struct MemoryReader {
    // Borrowed, so the bytes must outlive every read made through the reader.
    const std::uint8_t* data;
    std::size_t size;
    // Never beyond size: reads are cut to what remains and seeks are range-checked. The
    // subtraction in readMemory() relies on this.
    std::size_t offset;
};

// Follows fread: it returns the number of whole items copied, and 0 at the end. With 10 bytes left
// and items of 4, at most 2 are copied. The zero-size test also prevents a division by zero.
std::size_t readMemory(void* ptr, std::size_t size, std::size_t count, void* source) {
    auto* reader = static_cast<MemoryReader*>(source);
    if (size == 0) {
        return 0;
    }
    std::size_t wanted = std::min(count, (reader->size - reader->offset) / size);
    std::memcpy(ptr, reader->data + reader->offset, wanted * size);
    reader->offset += wanted * size;
    return wanted;
}

// Follows fseek: 0 on success, nonzero on failure with the position unchanged. Going exactly to
// the end is allowed. vorbisfile needs a working seek to report the total length and to jump to a
// frame.
int seekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* reader = static_cast<MemoryReader*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) {
        base = static_cast<ogg_int64_t>(reader->offset);
    } else if (whence == SEEK_END) {
        base = static_cast<ogg_int64_t>(reader->size);
    } else if (whence != SEEK_SET) {
        return -1;
    }
    // Checked before adding, so a wild offset cannot overflow.
    if (offset < -base || offset > static_cast<ogg_int64_t>(reader->size) - base) {
        return -1;
    }
    reader->offset = static_cast<std::size_t>(base + offset);
    return 0;
}

long tellMemory(void* source) {
    return static_cast<long>(static_cast<MemoryReader*>(source)->offset);
}

} // namespace

// Looks at the leading tags alone, so a recognised format may still fail to decode. The length is
// tested before each comparison, which makes short or empty input Unknown.
SoundDecoder::Format SoundDecoder::detect(std::span<const std::uint8_t> bytes) {
    auto startsWith = [&](const char* tag, std::size_t at) {
        std::size_t n = std::strlen(tag);
        return bytes.size() >= at + n && std::memcmp(bytes.data() + at, tag, n) == 0;
    };
    if (startsWith("RIFF", 0) && startsWith("WAVE", 8)) {
        return Format::Wav;
    }
    if (startsWith("OggS", 0)) {
        return Format::Ogg;
    }
    return Format::Unknown;
}

std::vector<float> SoundDecoder::decode(std::span<const std::uint8_t> bytes) {
    switch (detect(bytes)) {
    case Format::Wav:
        return decodeWav(bytes);
    case Format::Ogg:
        return decodeOgg(bytes);
    case Format::Unknown:
        break;
    }
    throw Error("not a WAV or OGG sound");
}

std::vector<float> SoundDecoder::decodeWav(std::span<const std::uint8_t> bytes) {
    checkInputSize(bytes);
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        throw Error("corrupt WAV sound: not a RIFF WAVE file");
    }
    // The RIFF size field is often wrong in the wild; the chunks are walked up to the real end.
    std::optional<WavFormat> format;
    std::optional<std::span<const std::uint8_t>> data;
    std::size_t at = 12;
    // Format and data may come in either order, and other chunks are passed over. The first of
    // each counts, and the walk ends once both are found, so damage after that point goes
    // unnoticed.
    while (bytes.size() - at >= 8 && !(format && data)) {
        const std::uint8_t* header = bytes.data() + at;
        const std::uint32_t size = readLe32(header + 4);
        const std::size_t body = at + 8;
        // Compared with the bytes left rather than added to the position, so a huge size field
        // cannot wrap around.
        if (size > bytes.size() - body) {
            throw Error("corrupt WAV sound: truncated chunk");
        }
        auto content = bytes.subspan(body, size);
        if (std::memcmp(header, "fmt ", 4) == 0 && !format) {
            format = parseWavFormat(content);
        } else if (std::memcmp(header, "data", 4) == 0 && !data) {
            data = content;
        }
        // Chunks are padded to an even size; a missing pad byte at the very end is tolerated.
        at = body + size + (size & 1u);
        // An odd last chunk without its pad byte puts the position one past the end; the
        // subtraction in the loop condition would then wrap to a huge number.
        if (at > bytes.size()) {
            break;
        }
    }
    if (!format) {
        throw Error("corrupt WAV sound: no format chunk");
    }
    if (!data) {
        throw Error("corrupt WAV sound: no data chunk");
    }
    // Equals the block size already checked and is never zero. For 16-bit stereo it is 4, so 10
    // data bytes hold 2 frames.
    const std::size_t frameBytes = static_cast<std::size_t>(format->channels) * format->bits / 8;
    const std::size_t frames = data->size() / frameBytes; // a partial last frame is dropped
    // Comes before the sample buffer is allocated, so an overlong sound is refused cheaply.
    checkDuration(static_cast<double>(frames), format->rate);

    std::vector<float> samples(frames * format->channels);
    const std::uint8_t* src = data->data();
    const std::size_t sampleBytes = format->bits / 8u;
    for (std::size_t i = 0; i < samples.size(); ++i, src += sampleBytes) {
        samples[i] = readSample(src, format->isFloat, format->bits);
    }
    return toMixerFormat(samples, format->channels, static_cast<int>(format->rate));
}

// Decodes the whole stream in its own rate and channel count, then leaves conversion to
// toMixerFormat(). Unlike OggStream::check(), it accepts gaps and does not insist that the decoded
// frames match the stated total.
std::vector<float> SoundDecoder::decodeOgg(std::span<const std::uint8_t> bytes) {
    checkInputSize(bytes);
    checkOggPages(bytes);
    MemoryReader reader{bytes.data(), bytes.size(), 0};
    // There is no close callback, since the reader owns nothing that would need releasing.
    ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
    OggVorbis_File file;
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) {
        throw Error("corrupt OGG sound: not a Vorbis stream");
    }
    // Made only after a successful open; from here on, every return or throw releases the
    // decoder's memory.
    std::unique_ptr<OggVorbis_File, decltype(&ov_clear)> guard(&file, &ov_clear);

    vorbis_info* info = ov_info(&file, -1);
    if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate < kMinRate || info->rate > kMaxRate) {
        throw Error("corrupt OGG sound: unsupported channel count or rate");
    }
    const int channels = info->channels;
    const int rate = static_cast<int>(info->rate);
    // -1 asks for the total over all chained streams, not just one of them.
    ogg_int64_t total = ov_pcm_total(&file, -1);
    if (total < 0) {
        throw Error("corrupt OGG sound: unknown length");
    }
    checkDuration(static_cast<double>(total), rate);
    // The total is what the stream states about itself, so the frames actually decoded are held to
    // the limit again in the loop.
    const auto maxFrames = static_cast<std::size_t>(kMaxDurationMs / 1000.0 * rate);

    std::vector<float> samples;
    samples.reserve(static_cast<std::size_t>(total) * channels);
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        long frames = ov_read_float(&file, &pcm, 4096, &section);
        if (frames == 0) {
            break;
        }
        if (frames == OV_HOLE) {
            // A gap in the stream: vorbisfile resynchronises on the next page.
            continue;
        }
        if (frames < 0) {
            throw Error("corrupt OGG sound: damaged stream");
        }
        // Chained streams may each have their own format, but the samples go into one buffer that
        // is converted with a single channel count and rate.
        vorbis_info* sectionInfo = ov_info(&file, section);
        if (sectionInfo == nullptr || sectionInfo->channels != channels || sectionInfo->rate != rate) {
            throw Error("corrupt OGG sound: chained streams of different formats");
        }
        if (samples.size() / channels + static_cast<std::size_t>(frames) > maxFrames) {
            throw Error("sound is too long");
        }
        for (long i = 0; i < frames; ++i) {
            for (int c = 0; c < channels; ++c) {
                // vorbisfile delivers one array per channel; this order of loops interleaves them.
                samples.push_back(pcm[c][i]);
            }
        }
    }
    return toMixerFormat(samples, channels, rate);
}

// The shared last step of both decoders: takes interleaved mono or stereo and returns stereo at
// kSampleRate. The channel count is checked first because it is used as a divisor.
std::vector<float> SoundDecoder::toMixerFormat(std::span<const float> samples, int channels, int rate) {
    if (channels < 1 || channels > 2 || rate < kMinRate || rate > kMaxRate) {
        throw Error("unsupported channel count or rate");
    }
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    checkDuration(static_cast<double>(frames), rate);
    std::vector<float> out;
    if (frames == 0) {
        return out; // no samples: no pointer into them to offset
    }
    if (rate != kSampleRate) {
        Resampler resampler(rate, kSampleRate);
        const std::size_t outFrames = resampler.outputFrames(frames);
        out.resize(outFrames * 2);
        for (int c = 0; c < channels; ++c) {
            // Each channel is read and written in place within the interleaved buffers: channel 1
            // of a stereo sound starts one sample in on both sides.
            resampler.run(samples.data() + c, frames, static_cast<std::size_t>(channels), out.data() + c, outFrames);
        }
        // For mono, the resampler has filled the left slots alone, so the right ones are copied
        // from them.
        if (channels == 1) {
            for (std::size_t i = 0; i < outFrames; ++i) {
                out[2 * i + 1] = out[2 * i];
            }
        }
    } else if (channels == 2) {
        // Counts whole frames, so an odd sample at the end is left out.
        out.assign(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(frames * 2));
    } else {
        out.resize(frames * 2);
        for (std::size_t i = 0; i < frames; ++i) {
            out[2 * i] = samples[i];
            out[2 * i + 1] = samples[i];
        }
    }
    // Runs after resampling, because the filter can overshoot full scale near steep edges even
    // when its input did not.
    sanitize(out);
    return out;
}

// The open file keeps the reader's address as its data source, so the two live together in one
// heap block that does not move.
struct OggStream::State {
    MemoryReader reader;
    OggVorbis_File file;
};

// Opens the stream over the caller's bytes without copying them, so they must stay alive as long
// as this object. The rate has to match exactly, since read() does not resample.
OggStream::OggStream(std::span<const std::uint8_t> bytes) : state_(std::make_unique<State>()) {
    checkInputSize(bytes);
    checkOggPages(bytes);
    state_->reader = MemoryReader{bytes.data(), bytes.size(), 0};
    ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
    if (ov_open_callbacks(&state_->reader, &state_->file, nullptr, 0, callbacks) != 0) {
        throw Error("corrupt OGG sound: not a Vorbis stream");
    }
    vorbis_info* info = ov_info(&state_->file, -1);
    const ogg_int64_t total = ov_pcm_total(&state_->file, -1);
    if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate != SoundDecoder::kSampleRate ||
        total < 0) {
        // The destructor does not run for an object whose constructor throws, so the opened file
        // is released here.
        ov_clear(&state_->file);
        throw Error("OGG sound cannot be streamed: not one or two channels at 44100 Hz of a known length");
    }
    channels_ = info->channels;
    frames_ = total;
}

OggStream::~OggStream() {
    ov_clear(&state_->file);
}

// Frames count from 0, and frames_ itself, the very end, is accepted. Out-of-range requests return
// false without reaching vorbisfile.
bool OggStream::seek(std::int64_t frame) {
    return frame >= 0 && frame <= frames_ && ov_pcm_seek(&state_->file, frame) == 0;
}

// Needs room for 2 * maxFrames floats and writes stereo even for a mono stream. It may return
// fewer frames than asked before the end, so callers must loop; 0 means the stream is finished.
std::size_t OggStream::read(float* out, std::size_t maxFrames) {
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        const long frames =
            ov_read_float(&state_->file, &pcm, static_cast<int>(std::min<std::size_t>(maxFrames, 4096)), &section);
        if (frames == OV_HOLE) {
            continue; // vorbisfile resynchronises on the next page
        }
        if (frames < 0) {
            throw Error("corrupt OGG sound: damaged stream");
        }
        vorbis_info* info = ov_info(&state_->file, section);
        if (frames > 0 && (info == nullptr || info->channels != channels_ || info->rate != SoundDecoder::kSampleRate)) {
            throw Error("corrupt OGG sound: chained streams of different formats");
        }
        // For mono this is channel 0 again, so both sides get the same samples; for stereo it is
        // channel 1. At the end of the stream no array may have been set, hence the null test.
        const float* right = pcm != nullptr ? pcm[channels_ - 1] : nullptr;
        for (long i = 0; i < frames; ++i) {
            const float l = pcm[0][i], r = right[i];
            out[2 * i] = std::isnan(l) ? 0.0f : std::clamp(l, -1.0f, 1.0f);
            out[2 * i + 1] = std::isnan(r) ? 0.0f : std::clamp(r, -1.0f, 1.0f);
        }
        return static_cast<std::size_t>(frames);
    }
}

// Proves that a stream can be played later by decoding it once through read() in pieces of 4096
// frames and discarding the samples, so memory use stays small whatever the length.
std::int64_t OggStream::check(std::span<const std::uint8_t> bytes) {
    OggStream stream(bytes);
    checkDuration(static_cast<double>(stream.frames()), SoundDecoder::kSampleRate);
    std::vector<float> piece(2 * 4096);
    std::int64_t frames = 0;
    while (const std::size_t n = stream.read(piece.data(), 4096)) {
        frames += static_cast<std::int64_t>(n);
    }
    // read() skips over gaps, so a stream with lost data can come out short and is caught here.
    // Sound::fromBytes then falls back to the full decode.
    if (frames != stream.frames()) {
        throw Error("corrupt OGG sound: its length does not match its samples");
    }
    return frames;
}

} // namespace platform
