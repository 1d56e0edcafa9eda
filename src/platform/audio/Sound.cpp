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

Sound::Sound(std::vector<float> samples) : samples_(std::make_shared<const std::vector<float>>(std::move(samples))) {}

Sound Sound::fromFile(const std::filesystem::path& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        throw Error("cannot read sound file " + path.filename().string());
    }
    if (size > SoundDecoder::kMaxInputBytes) {
        throw Error("sound data is too large");
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        throw Error("cannot read sound file " + path.filename().string());
    }
    return fromBytes(bytes);
}

Sound Sound::fromBytes(std::span<const std::uint8_t> bytes) {
    return Sound(SoundDecoder::decode(bytes));
}

Sound Sound::fromSamples(std::vector<float> interleavedStereo) {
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
