#pragma once

#include "platform/audio/SoundTransform.h"
#include "platform/time/LoopSource.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class AudioBackend;
class Loop;
class Sound;
class SoundChannel;
class SoundStream;

// Mixes up to 32 playing sounds into float stereo at 44100 Hz for one audio output. The loop
// thread starts, stops and adjusts channels; the output calls render() from its own thread. The
// two sides share only atomics: a voice slot belongs to the loop thread while free and to the
// audio thread while it plays, and the audio thread hands it back when it ends or sees a stop. The
// audio side never allocates, locks or logs; it wakes the loop, which frees ended voices and
// dispatches their "soundComplete" on the loop thread.
class SoundMixer final : public LoopSource {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kMaxChannels = 32;
    // Twice the channels, so that a stopped voice which the output has not let go of yet never
    // keeps a new play from starting.
    static constexpr int kVoiceSlots = 2 * kMaxChannels;

    // Starts `backend` pulling from the new mixer; raises Error when it cannot. The loop must
    // outlive the mixer. The first mixer made becomes the current one.
    SoundMixer(Loop& loop, std::unique_ptr<AudioBackend> backend);
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;
    // Stops the output first; channels still open keep the position they had reached and send no
    // notice.
    ~SoundMixer() override;

    // The output named by the "audio.backend" setting: "sdl" (the default) opens the audio device
    // after the first frame, playing into "null" until then and when there is none; "null" plays
    // into nothing on the loop clock.
    static std::unique_ptr<SoundMixer> open(Loop& loop);

    // The mixer Sound::play uses; null when none exists.
    static SoundMixer* current();
    void makeCurrent();

    // Plays `sound` from `startTimeMs` into it, `loops` times (0 and 1 both mean once), each pass
    // beginning at `startTimeMs` again. Null when every channel is busy. A start at or past the
    // end plays nothing and completes at the next turn.
    std::shared_ptr<SoundChannel> play(const Sound& sound, double startTimeMs = 0, int loops = 0,
                                       const SoundTransform& transform = {});
    // Stops every channel; none of them sends its end notice.
    void stopAll();
    // Channels open now: playing and not stopped, until the loop has seen their end.
    int channelCount() const;
    // True while any voice is in use, stopped ones included until the output has let go of them.
    bool voicesActive() const;

    // The global volume and pan, applied over every channel.
    const SoundTransform& soundTransform() const { return master_; }
    void setSoundTransform(const SoundTransform& transform);

    Loop& loop() const { return loop_; }
    AudioBackend& backend() const { return *backend_; }

    // Audio thread: overwrites `frames` interleaved stereo frames of `out`.
    void render(float* out, std::size_t frames);
    // Audio thread: moves every voice on by `frames` frames as render() would, ends and loops included, without
    // making a sample (an output nobody hears).
    void advance(std::size_t frames);
    // Frames that render() will mix before the first voice ends; -1 when none plays. Only for an
    // output that renders on the loop thread, since it reads the audio side's counters.
    std::int64_t framesUntilNextEnd() const;

    // Loop thread: decodes the streamed sounds that play ahead of the output (each turn for an output of its own).
    void fillStreams();

    // LoopSource: frees ended voices, dispatches their notices and decodes ahead.
    void poll() override;
    double nextDeadline() const override;
    void collectFds(std::vector<pollfd>& fds) const override;

private:
    friend class SoundChannel;

    enum class VoiceState : std::uint8_t {
        Free,    // the loop thread owns the slot
        Playing, // the audio thread owns the plain fields
        Done,    // ended or stopped; waits for the loop thread to free it
    };

    struct Voice {
        // Written by the loop thread while Free, then by the audio thread while Playing.
        const float* samples = nullptr;
        SoundStream* stream = nullptr; // instead of samples, for a streamed sound
        std::int64_t played = 0;       // frames mixed over every pass, the stream's count
        std::int64_t frames = 0;
        std::int64_t startFrame = 0;
        std::int64_t cursor = 0;
        int passesLeft = 0;
        std::uint64_t endedAt = 0; // mixer frame at which the last pass ended

        std::atomic<VoiceState> state{VoiceState::Free};
        std::atomic<bool> stopRequested{false};
        std::atomic<float> leftGain{1};
        std::atomic<float> rightGain{1};
        std::atomic<std::int64_t> position{0}; // published after every mix
    };

    // What keeps a slot's samples and channel alive until the slot is free again; loop thread only.
    struct Holder {
        bool busy = false;
        std::shared_ptr<const std::vector<float>> samples;
        std::shared_ptr<SoundChannel> channel; // null once stopped
        std::shared_ptr<SoundStream> stream;
    };

    struct Notice {
        std::uint64_t endedAt = 0;
        std::shared_ptr<SoundChannel> channel;
    };

    // For SoundChannel (loop thread).
    std::int64_t voicePosition(int slot) const;
    void setVoiceGains(int slot, const SoundTransform& transform);
    void stopChannel(SoundChannel& channel);

    // render() and advance(): mixes into `out` when there is one.
    void mix(float* out, std::size_t frames);
    // Loop thread: hands the voices over to another output; the current one stays when it cannot start.
    void switchBackend(std::unique_ptr<AudioBackend> backend);
    void reap();
    void wake();
    void detachAll();

    Loop& loop_;
    std::unique_ptr<AudioBackend> backend_;
    int wakeFd_ = -1;
    std::uint64_t deviceOpening_ = 0; // the loop call that opens the device, while pending

    std::array<Voice, kVoiceSlots> voices_;
    std::atomic<float> masterLeft_{1};
    std::atomic<float> masterRight_{1};
    std::atomic<bool> endedPending_{false};
    std::atomic<std::uint64_t> framesRendered_{0};

    std::array<Holder, kVoiceSlots> holders_;
    std::vector<Notice> notices_;
    SoundTransform master_;
};

} // namespace platform
