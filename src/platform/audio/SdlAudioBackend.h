#pragma once

#include "platform/audio/AudioBackend.h"

#include <cstdint>

namespace platform {

// Plays through SDL's default audio device. SDL's audio thread calls the mixer from its callback
// and converts to the device's own format if it has to. SDL_AUDIODRIVER=dummy gives a device that
// plays in real time into nothing.
class SdlAudioBackend final : public AudioBackend {
public:
    // Frames per device buffer: about 23 ms, short enough for game sounds.
    static constexpr int kBufferFrames = 1024;

    SdlAudioBackend() = default;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;
    ~SdlAudioBackend() override;

    const char* name() const override { return "sdl"; }
    void start(SoundMixer& mixer) override;
    void stop() override;

private:
    std::uint32_t device_ = 0;
    bool subsystem_ = false;
};

} // namespace platform
