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

// A decoded sound: interleaved float stereo at the mixer rate, shared by every copy of the Sound
// and by the channels that play it. Made from WAV or OGG Vorbis (a file or bytes) or from samples.
class Sound {
public:
    static constexpr int kSampleRate = 44100;

    // An empty sound: length 0, and playing it completes at once.
    Sound() = default;

    // These raise Error on data that is too large, too long or does not decode.
    static Sound fromFile(const std::filesystem::path& path);
    static Sound fromBytes(std::span<const std::uint8_t> bytes);
    // Interleaved stereo frames at 44100 Hz (an odd trailing sample is dropped).
    static Sound fromSamples(std::vector<float> interleavedStereo);

    // In milliseconds.
    double length() const { return static_cast<double>(frames()) * 1000.0 / kSampleRate; }
    std::size_t frames() const { return samples_ ? samples_->size() / 2 : 0; }
    bool empty() const { return frames() == 0; }
    std::span<const float> samples() const {
        return samples_ ? std::span<const float>(*samples_) : std::span<const float>();
    }
    const std::shared_ptr<const std::vector<float>>& sharedSamples() const { return samples_; }

    // Plays on the current mixer (SoundMixer::play). Null when all channels are busy or no mixer
    // exists.
    std::shared_ptr<SoundChannel> play(double startTimeMs = 0, int loops = 0,
                                       const SoundTransform& transform = {}) const;

private:
    explicit Sound(std::vector<float> samples);

    std::shared_ptr<const std::vector<float>> samples_;
};

} // namespace platform
