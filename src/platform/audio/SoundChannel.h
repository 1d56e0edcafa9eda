#pragma once

#include "platform/audio/SoundTransform.h"
#include "platform/events/EventDispatcher.h"

#include <cstdint>

namespace platform {

class SoundMixer;

// One play of a sound, handed out by Sound::play. The mixer keeps the channel alive until the
// play ends, so a listener still hears "soundComplete" when the caller dropped its pointer. The
// notice comes on the loop thread after the last loop, and never for a channel that was stopped.
// Everything here is for the loop thread.
class SoundChannel : public EventDispatcher {
public:
    ~SoundChannel() override;

    // Milliseconds into the sound, as far as the output has mixed it; each loop starts again at
    // the start position. After the channel stopped or ended, where it was then.
    double position() const;
    // Silences the channel at the next mix; no "soundComplete" follows.
    void stop();
    // True until the channel is stopped or has played to its end.
    bool playing() const { return mixer_ != nullptr; }

    const SoundTransform& soundTransform() const { return transform_; }
    // Takes effect at the next mix.
    void setSoundTransform(const SoundTransform& transform);

private:
    friend class SoundMixer;

    SoundChannel(SoundMixer* mixer, int slot, const SoundTransform& transform);
    // The mixer lets go of the channel; it keeps `finalFrame` as its position.
    void detach(std::int64_t finalFrame);
    void deliverComplete();

    // Set only while the channel owns a voice of the mixer.
    SoundMixer* mixer_ = nullptr;
    int slot_ = -1;
    SoundTransform transform_;
    std::int64_t finalFrame_ = 0;
    bool stopped_ = false;
};

} // namespace platform
