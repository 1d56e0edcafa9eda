/*
 * Links one play to its mixer voice: while attached, calls go to the mixer by slot; after detach()
 * the channel answers from its own fields.
 */
#include "platform/audio/SoundChannel.h"

#include "platform/audio/SoundMixer.h"

namespace platform {

namespace {
double framesToMs(std::int64_t frames) {
    return static_cast<double>(frames) * 1000.0 / SoundMixer::kSampleRate;
}
} // namespace

SoundChannel::SoundChannel(SoundMixer* mixer, int slot, const SoundTransform& transform)
    : mixer_(mixer), slot_(slot), transform_(transform) {}

SoundChannel::~SoundChannel() = default;

double SoundChannel::position() const {
    return framesToMs(mixer_ != nullptr ? mixer_->voicePosition(slot_) : finalFrame_);
}

void SoundChannel::stop() {
    // Set before the mixer is called, so a completion delivered later finds it and sends no event.
    stopped_ = true;
    if (mixer_ != nullptr) {
        // The mixer drops its reference to this channel; keep it alive until we return.
        auto protector = shared_from_this();
        mixer_->stopChannel(*this);
    }
}

void SoundChannel::setSoundTransform(const SoundTransform& transform) {
    transform_ = transform;
    if (mixer_ != nullptr) {
        mixer_->setVoiceGains(slot_, transform);
    }
}

// With the mixer pointer null, later calls cannot touch a slot that may serve another play.
void SoundChannel::detach(std::int64_t finalFrame) {
    mixer_ = nullptr;
    finalFrame_ = finalFrame;
}

void SoundChannel::deliverComplete() {
    if (!stopped_) {
        dispatchEvent(Event(Event::SOUND_COMPLETE));
    }
}

} // namespace platform
