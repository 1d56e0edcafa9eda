/*
 * Turns files, byte buffers or raw samples into sounds that share one data block among their
 * copies, and passes plays on to the current mixer. Ogg input that passes a full check stays
 * encoded and is decoded on first use or streamed by each play; other input is decoded to samples
 * at once. That late decode writes into the shared block without a lock, so it belongs on one
 * thread.
 */
#include "platform/audio/Sound.h"

#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundDecoder.h"
#include "platform/audio/SoundMixer.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"

#include <fstream>
#include <system_error>

namespace platform {

static_assert(Sound::kSampleRate == SoundMixer::kSampleRate && Sound::kSampleRate == SoundDecoder::kSampleRate);

Sound::Sound(std::vector<float> samples) {
    auto data = std::make_shared<Data>();
    data->frames = samples.size() / 2;
    data->samples = std::make_shared<const std::vector<float>>(std::move(samples));
    data_ = std::move(data);
}

std::span<const float> Sound::samples() const {
    const Samples& samples = sharedSamples();
    return samples ? std::span<const float>(*samples) : std::span<const float>();
}

// The result is a reference, so a sound without data needs the static null pointer to refer to.
const Sound::Samples& Sound::sharedSamples() const {
    static const Samples none;
    if (!data_) {
        return none;
    }
    if (!data_->samples && !data_->streamed && data_->encoded) {
        // Checked whole when it was made, so this decodes.
        data_->samples = std::make_shared<const std::vector<float>>(SoundDecoder::decode(*data_->encoded));
    }
    return data_->samples;
}

Sound Sound::fromFile(const std::filesystem::path& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        throw Error("cannot read sound file " + path.filename().string());
    }
    // Tested before the buffer is allocated, so a huge file costs no memory.
    if (size > SoundDecoder::kMaxInputBytes) {
        throw Error("sound data is too large");
    }
    std::ifstream in(path, std::ios::binary);
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()))) {
        throw Error("cannot read sound file " + path.filename().string());
    }
    return fromBytes(Bytes(std::move(bytes)));
}

// Ogg bytes are copied because the sound may keep them after the caller's buffer is gone; anything
// else is decoded before returning.
Sound Sound::fromBytes(std::span<const std::uint8_t> bytes) {
    if (SoundDecoder::detect(bytes) == SoundDecoder::Format::Ogg) {
        return fromBytes(std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end()));
    }
    return Sound(SoundDecoder::decode(bytes));
}

Sound Sound::fromBytes(Bytes bytes) {
    if (!bytes) {
        return Sound();
    }
    if (SoundDecoder::detect(*bytes) == SoundDecoder::Format::Ogg) {
        // Stays -1 when the check throws, which selects the full decode at the end.
        std::int64_t frames = -1;
        try {
            frames = OggStream::check(*bytes);
        } catch (const Error&) {
            // Another rate, or a stream with gaps: decoded whole below, which says what is wrong.
        }
        if (frames >= 0) {
            auto data = std::make_shared<Data>();
            data->frames = static_cast<std::size_t>(frames);
            // 4000 ms is 176400 frames: a sound of exactly that length is decoded and kept, one
            // frame more is streamed.
            data->streamed = static_cast<double>(frames) * 1000.0 / kSampleRate > kStreamFromMs;
            data->encoded = std::move(bytes);
            Sound sound;
            sound.data_ = std::move(data);
            return sound;
        }
    }
    return Sound(SoundDecoder::decode(*bytes));
}

Sound Sound::fromSamples(std::vector<float> interleavedStereo) {
    // Five samples become four, that is two whole frames.
    interleavedStereo.resize(interleavedStereo.size() / 2 * 2);
    return Sound(std::move(interleavedStereo));
}

std::shared_ptr<SoundChannel> Sound::play(double startTimeMs, int loops, const SoundTransform& transform) const {
    SoundMixer* mixer = SoundMixer::current();
    if (mixer == nullptr) {
        Log::debug("audio: no mixer, the sound is not played");
        return nullptr;
    }
    return mixer->play(*this, startTimeMs, loops, transform);
}

} // namespace platform
