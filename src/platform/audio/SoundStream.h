#pragma once

#include "platform/audio/SoundDecoder.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// One play of a streamed sound (see Sound): the loop thread decodes ahead into a ring of frames, which the output
// reads on its own thread. The two share only the ring and two counters, so the output never decodes, waits or
// allocates. Where the loop was held up for longer than the ring lasts, the output hears silence and the decoder
// goes on from where the output is, so the play keeps its time.
class SoundStream {
public:
    // About 1.5 s at 44.1 kHz (512 KiB).
    static constexpr std::int64_t kRingFrames = 1 << 16;

    // Plays the sound from `startFrame`, each pass beginning there again (`frames` is the sound's length); nothing is
    // decoded yet.
    SoundStream(std::shared_ptr<const std::vector<std::uint8_t>> encoded, std::int64_t frames, std::int64_t startFrame);
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;
    ~SoundStream();

    // Loop thread: decodes up to `ahead` frames past what the output has read (at most the ring). A damaged stream
    // (which the check at load rules out) stops decoding: the rest plays as silence.
    void fill(std::int64_t ahead = kRingFrames);

    // Output thread: adds `count` frames of the play, from frame `played` of it (counted over every pass), at these
    // gains into interleaved stereo `out`, and marks them read.
    void mixInto(float* out, std::int64_t played, std::size_t count, float left, float right);
    // Output thread: the frames up to `played` are read without being heard (an output nobody hears).
    void skipTo(std::int64_t played);

private:
    std::shared_ptr<const std::vector<std::uint8_t>> encoded_;
    OggStream decoder_;
    std::int64_t frames_;
    std::int64_t startFrame_;
    bool broken_ = false;
    // The frame of the play the decoder makes next (loop thread).
    std::int64_t next_ = 0;
    std::vector<float> ring_;
    std::vector<float> piece_;
    // Frames of the play below this are in the ring, back to `read_` at least.
    std::atomic<std::int64_t> written_{0};
    // Frames of the play the output has read.
    std::atomic<std::int64_t> read_{0};
};

} // namespace platform
