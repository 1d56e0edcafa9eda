#include "platform/audio/NullAudioBackend.h"

#include "platform/audio/SoundMixer.h"
#include "platform/audio/SoundStream.h"
#include "platform/time/Loop.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {
constexpr double kClockStepMs = 10;
} // namespace

NullAudioBackend::NullAudioBackend(Loop* clockLoop) : loop_(clockLoop) {}

NullAudioBackend::~NullAudioBackend() {
    stop();
}

void NullAudioBackend::start(SoundMixer& mixer) {
    stop();
    mixer_ = &mixer;
    if (loop_ != nullptr) {
        clockStart_ = loop_->now();
        clockFrames_ = 0;
        wasIdle_ = true;
        loop_->addSource(this);
    }
}

void NullAudioBackend::stop() {
    if (mixer_ != nullptr && loop_ != nullptr) {
        loop_->removeSource(this);
    }
    mixer_ = nullptr;
}

std::span<const float> NullAudioBackend::render(std::size_t frames) {
    if (mixer_ == nullptr) {
        return {};
    }
    buffer_.resize(frames * 2);
    // In pieces that a stream's ring holds, each decoded just before it is mixed.
    constexpr std::size_t kPiece = SoundStream::kRingFrames / 2;
    for (std::size_t done = 0; done < frames; done += kPiece) {
        mixer_->fillStreams();
        mixer_->render(buffer_.data() + 2 * done, std::min(kPiece, frames - done));
    }
    framesRendered_ += frames;
    return buffer_;
}

void NullAudioBackend::advance(std::uint64_t frames) {
    mixer_->advance(static_cast<std::size_t>(frames));
    framesRendered_ += frames;
}

std::uint64_t NullAudioBackend::clockTarget() const {
    // The small bias keeps a deadline computed from a frame count on that frame, despite rounding.
    double frames = (loop_->now() - clockStart_) * SoundMixer::kSampleRate / 1000.0;
    return static_cast<std::uint64_t>(std::max(0.0, std::floor(frames + 1e-6)));
}

void NullAudioBackend::poll() {
    if (mixer_ == nullptr || loop_ == nullptr) {
        return;
    }
    const std::uint64_t target = clockTarget();
    // While idle the clock runs on without a backlog; a sound started since the last turn starts
    // from now.
    const bool idle = !mixer_->voicesActive();
    if (idle || wasIdle_) {
        clockFrames_ = std::max(clockFrames_, target);
    }
    wasIdle_ = idle;
    // Nobody hears this output: the voices move on with the clock (and end on time) but no sample is made.
    if (clockFrames_ < target) {
        advance(target - clockFrames_);
        clockFrames_ = target;
    }
    if (mixer_->framesUntilNextEnd() == 0) {
        advance(0); // hands stopped voices back without moving the clock
    }
}

double NullAudioBackend::nextDeadline() const {
    if (mixer_ == nullptr || loop_ == nullptr || !mixer_->voicesActive()) {
        return std::numeric_limits<double>::infinity();
    }
    const double now = loop_->now();
    const std::int64_t left = mixer_->framesUntilNextEnd();
    if (wasIdle_ || left == 0) {
        return now;
    }
    double deadline = now + kClockStepMs; // keeps positions fresh while sounds play
    if (left > 0) {
        const double end = clockStart_ + static_cast<double>(clockFrames_ + static_cast<std::uint64_t>(left)) * 1000.0 /
                                             SoundMixer::kSampleRate;
        deadline = std::min(deadline, end);
    }
    return deadline;
}

} // namespace platform
