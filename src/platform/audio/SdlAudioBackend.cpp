#include "platform/audio/SdlAudioBackend.h"

#include "platform/audio/SoundMixer.h"
#include "platform/core/Error.h"

#include <SDL.h>

#include <string>

namespace platform {

namespace {

// SDL's audio thread. The device was opened as float stereo, so the buffer is what the mixer makes.
void SDLCALL pullFromMixer(void* userdata, Uint8* stream, int length) {
    auto frames = static_cast<std::size_t>(length) / (2 * sizeof(float));
    static_cast<SoundMixer*>(userdata)->render(reinterpret_cast<float*>(stream), frames);
}

} // namespace

SdlAudioBackend::~SdlAudioBackend() {
    stop();
}

void SdlAudioBackend::start(SoundMixer& mixer) {
    stop();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        throw Error(std::string("cannot start SDL audio: ") + SDL_GetError());
    }
    subsystem_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = SoundMixer::kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = kBufferFrames;
    wanted.callback = pullFromMixer;
    wanted.userdata = &mixer;
    SDL_AudioSpec obtained{};
    // No allowed changes: SDL converts to the device format behind the callback.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        std::string reason = SDL_GetError();
        stop();
        throw Error("cannot open the audio device: " + reason);
    }
    SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioBackend::stop() {
    if (device_ != 0) {
        // Waits for a callback in progress, so the mixer is free after this.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

} // namespace platform
