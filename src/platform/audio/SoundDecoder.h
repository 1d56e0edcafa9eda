#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform {

// Turns encoded sounds (WAV, OGG Vorbis) into the mixer's format: interleaved float stereo at
// 44100 Hz. Mono is widened to both sides; other rates are resampled. Input size and playing time
// are bounded, and anything that does not decode cleanly raises an Error.
class SoundDecoder {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr std::size_t kMaxInputBytes = 32u * 1024 * 1024;
    // About 106 MB of decoded samples at most.
    static constexpr double kMaxDurationMs = 5 * 60 * 1000;

    enum class Format { Unknown, Wav, Ogg };

    static Format detect(std::span<const std::uint8_t> bytes);
    // Picks the decoder from the leading bytes.
    static std::vector<float> decode(std::span<const std::uint8_t> bytes);
    // RIFF WAVE: integer PCM of 8, 16, 24 or 32 bits or IEEE float of 32 or 64 bits, mono or
    // stereo, plain or extensible format header.
    static std::vector<float> decodeWav(std::span<const std::uint8_t> bytes);
    // Ogg Vorbis, mono or stereo.
    static std::vector<float> decodeOgg(std::span<const std::uint8_t> bytes);

    // Interleaved float samples of one or two channels at `rate` into the mixer's format.
    static std::vector<float> toMixerFormat(std::span<const float> samples, int channels, int rate);
};

// Ogg Vorbis at the mixer rate decoded a piece at a time, for a sound that is kept encoded and decoded as it plays.
// The bytes must outlive it.
class OggStream {
public:
    // Raises Error unless the bytes are a whole Vorbis stream of one or two channels at 44100 Hz.
    explicit OggStream(std::span<const std::uint8_t> bytes);
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;
    ~OggStream();

    // Frames of the whole stream.
    std::int64_t frames() const { return frames_; }
    // Moves to a frame of the stream; false when the stream cannot seek there.
    bool seek(std::int64_t frame);
    // Up to `maxFrames` interleaved stereo frames (mono is widened) into `out`, clamped to -1..1: the frames made,
    // 0 at the end of the stream. Raises Error where the stream is damaged.
    std::size_t read(float* out, std::size_t maxFrames);

    // Decodes the whole stream once and gives its frames; raises Error on anything read() would refuse, so that a
    // sound checked here plays to its end.
    static std::int64_t check(std::span<const std::uint8_t> bytes);

private:
    struct State;
    std::unique_ptr<State> state_;
    int channels_ = 0;
    std::int64_t frames_ = 0;
};

} // namespace platform
