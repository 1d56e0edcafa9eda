#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/time/LoopSource.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

class Loop;

// An output with no device. Tests pull frames with render() and read exactly what would be heard.
// Given a loop, it also moves the voices on by as many frames as the loop clock moves while
// something plays, without mixing them, so the sounds of a headless run start at the loop time
// they were played and end on time, to the frame.
class NullAudioBackend final : public AudioBackend, public LoopSource {
public:
    explicit NullAudioBackend(Loop* clockLoop = nullptr);
    NullAudioBackend(const NullAudioBackend&) = delete;
    NullAudioBackend& operator=(const NullAudioBackend&) = delete;
    ~NullAudioBackend() override;

    const char* name() const override { return "null"; }
    void start(SoundMixer& mixer) override;
    void stop() override;
    bool pullsOnItsOwn() const override { return false; }

    // Pulls `frames` frames from the mixer: interleaved stereo, valid until the next call. Empty
    // when the back end is not started. Loop thread: streamed sounds are decoded as it goes.
    std::span<const float> render(std::size_t frames);
    std::uint64_t framesRendered() const { return framesRendered_; }

    // LoopSource, for the clock-driven mode.
    void poll() override;
    double nextDeadline() const override;

private:
    std::uint64_t clockTarget() const;
    void advance(std::uint64_t frames);

    Loop* loop_ = nullptr;
    SoundMixer* mixer_ = nullptr;
    std::vector<float> buffer_;
    std::uint64_t framesRendered_ = 0;
    double clockStart_ = 0;
    std::uint64_t clockFrames_ = 0;
    bool wasIdle_ = true;
};

} // namespace platform
