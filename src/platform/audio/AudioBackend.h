#pragma once

namespace platform {

class SoundMixer;

// Where mixed samples go: a device, or nowhere. A back end pulls float stereo at the mixer rate
// from SoundMixer::render, on whatever thread it runs.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual const char* name() const = 0;
    // Begins pulling from `mixer`, which stays alive until stop(). Raises Error when there is no
    // usable output.
    virtual void start(SoundMixer& mixer) = 0;
    // Once this returns the mixer is never called again. Stopping twice is harmless.
    virtual void stop() = 0;
    // Whether it pulls samples by itself, on a thread of its own (a device): streamed sounds are then decoded ahead
    // for it on the loop thread.
    virtual bool pullsOnItsOwn() const { return true; }
};

} // namespace platform
