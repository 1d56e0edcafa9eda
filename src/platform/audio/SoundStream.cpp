/*
 * Decodes a sound piece by piece into a ring on the loop thread while an output adds it to its
 * mix. fill() and mixInto() meet through two counters of frames in the play: written_ is raised
 * after the ring is filled, read_ after it is used, with release and acquire keeping that order.
 * Frames that are not ready stay silent but still count as read, so the play keeps its time.
 */
#include "platform/audio/SoundStream.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace platform {

static_assert(std::atomic<std::int64_t>::is_always_lock_free, "the output thread must not take a lock");

namespace {
constexpr std::size_t kPieceFrames = 4096;
} // namespace

SoundStream::SoundStream(std::shared_ptr<const std::vector<std::uint8_t>> encoded, std::int64_t frames,
                         std::int64_t startFrame)
    : encoded_(std::move(encoded)), decoder_(*encoded_), frames_(frames), startFrame_(startFrame),
      ring_(static_cast<std::size_t>(2 * kRingFrames)), piece_(2 * kPieceFrames) {
    // A start at the end is refused here, which also keeps the pass length that fill() divides by
    // above zero.
    broken_ = startFrame_ >= frames_ || !decoder_.seek(startFrame_);
}

SoundStream::~SoundStream() = default;

void SoundStream::fill(std::int64_t ahead) {
    if (broken_) {
        return;
    }
    const std::int64_t read = read_.load(std::memory_order_acquire);
    if (read > next_) {
        // The output went past what was decoded: go on from where it is.
        const std::int64_t pass = frames_ - startFrame_;
        // With 1000 frames and a start at 400 a pass has 600, so play frame 1500 is 300 into the
        // third pass: frame 700 of the sound.
        if (!decoder_.seek(startFrame_ + read % pass)) {
            broken_ = true;
            return;
        }
        next_ = read;
    }
    // Never over frames the output may still read.
    const std::int64_t end = read + std::min(ahead, kRingFrames);
    try {
        while (next_ < end) {
            const std::int64_t pass = frames_ - startFrame_;
            const std::int64_t leftInPass = pass - next_ % pass;
            // Stops at the end of a pass, so that the seek back to the start falls exactly between
            // two pieces.
            const auto wanted = static_cast<std::size_t>(
                std::min<std::int64_t>({end - next_, leftInPass, static_cast<std::int64_t>(kPieceFrames)}));
            std::size_t made = decoder_.read(piece_.data(), wanted);
            if (made == 0) {
                // The stream ended before its length (it was checked, so only by a cut): the pass ends in silence.
                made = wanted;
                std::fill(piece_.begin(), piece_.begin() + static_cast<std::ptrdiff_t>(2 * made), 0.0f);
            }
            for (std::size_t i = 0; i < made; ++i) {
                const auto slot = static_cast<std::size_t>((next_ + static_cast<std::int64_t>(i)) % kRingFrames);
                ring_[2 * slot] = piece_[2 * i];
                ring_[2 * slot + 1] = piece_[2 * i + 1];
            }
            next_ += static_cast<std::int64_t>(made);
            if (next_ % pass == 0 && !decoder_.seek(startFrame_)) {
                broken_ = true;
            }
            // Published after the samples are in place, and before the test of broken_, so the
            // piece just made is still heard.
            written_.store(next_, std::memory_order_release);
            if (broken_) {
                return;
            }
        }
    } catch (const Error& e) {
        Log::warning("audio: {}; the rest of the sound is silent", e.what());
        broken_ = true;
    }
}

void SoundStream::mixInto(float* out, std::int64_t played, std::size_t count, float left, float right) {
    const std::int64_t written = written_.load(std::memory_order_acquire);
    // With 5000 frames written, 4800 played and 512 asked, 200 are added and 312 stay silent; an
    // output already past written_ gets 0.
    const std::int64_t have = std::clamp<std::int64_t>(written - played, 0, static_cast<std::int64_t>(count));
    for (std::int64_t k = 0; k < have; ++k) {
        const auto slot = static_cast<std::size_t>((played + k) % kRingFrames);
        out[2 * k] += ring_[2 * slot] * left;
        out[2 * k + 1] += ring_[2 * slot + 1] * right;
    }
    skipTo(played + static_cast<std::int64_t>(count));
}

void SoundStream::skipTo(std::int64_t played) {
    read_.store(played, std::memory_order_release);
}

} // namespace platform
