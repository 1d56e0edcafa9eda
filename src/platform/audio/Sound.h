#pragma once

#include "platform/audio/SoundTransform.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace platform {

class SoundChannel;

// A sound: interleaved float stereo at the mixer rate, shared by every copy of the Sound and by the channels that
// play it. Made from WAV or OGG Vorbis (a file or bytes) or from samples. An Ogg Vorbis sound at the mixer rate is
// checked whole when it is made but kept encoded: one up to kStreamFromMs (an effect) is decoded when it first plays
// and its samples kept, a longer one (the music loops) is decoded by each play as it goes. Samples take megabytes
// (10 s of stereo is 3.4 MiB), the bytes kilobytes, and most effects are never played in a session.
class Sound {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr double kStreamFromMs = 4000;
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;
    using Samples = std::shared_ptr<const std::vector<float>>;

    // An empty sound: length 0, and playing it completes at once.
    Sound() = default;

    // These raise Error on data that is too large, too long or does not decode.
    static Sound fromFile(const std::filesystem::path& path);
    static Sound fromBytes(std::span<const std::uint8_t> bytes);
    static Sound fromBytes(Bytes bytes);
    // Interleaved stereo frames at 44100 Hz (an odd trailing sample is dropped).
    static Sound fromSamples(std::vector<float> interleavedStereo);

    // In milliseconds.
    double length() const { return static_cast<double>(frames()) * 1000.0 / kSampleRate; }
    std::size_t frames() const { return data_ ? data_->frames : 0; }
    bool empty() const { return frames() == 0; }
    // The samples, decoded now if they are not yet (loop thread); empty for a streamed sound.
    std::span<const float> samples() const;
    const Samples& sharedSamples() const;
    // Whether the samples are in memory.
    bool decoded() const { return data_ && data_->samples; }
    // A streamed sound's Ogg Vorbis bytes; null for the others.
    Bytes streamed() const { return data_ && data_->streamed ? data_->encoded : nullptr; }

    // Plays on the current mixer (SoundMixer::play). Null when all channels are busy or no mixer
    // exists.
    std::shared_ptr<SoundChannel> play(double startTimeMs = 0, int loops = 0,
                                       const SoundTransform& transform = {}) const;

private:
    struct Data {
        std::size_t frames = 0;
        // Null until decoded, and for a streamed sound.
        mutable Samples samples;
        Bytes encoded;
        bool streamed = false;
    };

    explicit Sound(std::vector<float> samples);

    std::shared_ptr<const Data> data_;
};

} // namespace platform
