/*
 * Wraps one platform channel and turns its end or a stop into events for the wrapper's own
 * listeners. create attaches the completion listener, onSoundComplete passes the end on, and the
 * destructor detaches. The volume and position calls go straight to the channel and tolerate its
 * absence.
 */
#include "app/tools/sound/SoundChannelMgr.h"

#include "app/tools/sound/SoundChannelMgrEvent.h"
#include "platform/audio/SoundChannel.h"

namespace app {

SoundChannelMgr::SoundChannelMgr(int id, std::shared_ptr<platform::SoundChannel> channel)
    : id_(id), channel_(std::move(channel)) {}

// The listener is attached here and not in the constructor, because weakMember needs the
// shared_ptr that owns the object.
std::shared_ptr<SoundChannelMgr> SoundChannelMgr::create(int id, std::shared_ptr<platform::SoundChannel> channel) {
    std::shared_ptr<SoundChannelMgr> self(new SoundChannelMgr(id, std::move(channel)));
    if (self->channel_) {
        self->channel_->addEventListener(platform::Event::SOUND_COMPLETE,
                                         platform::Listener::weakMember(self, &SoundChannelMgr::onSoundComplete));
    }
    return self;
}

SoundChannelMgr::~SoundChannelMgr() {
    if (channel_) {
        channel_->removeEventListener(platform::Event::SOUND_COMPLETE, this, &SoundChannelMgr::onSoundComplete);
    }
}

void SoundChannelMgr::onSoundComplete(platform::Event&) {
    // Keeps the wrapper alive through the dispatch, since a listener may drop its last other
    // owner.
    auto protector = shared_from_this();
    SoundChannelMgrEvent e(SoundChannelMgrEvent::COMPLETE);
    dispatchEvent(e);
}

void SoundChannelMgr::stop() {
    auto protector = shared_from_this();
    if (channel_) {
        channel_->stop();
    }
    SoundChannelMgrEvent e(SoundChannelMgrEvent::STOP);
    dispatchEvent(e);
}

double SoundChannelMgr::getVolume() const {
    return channel_ ? channel_->soundTransform().volume : 0.0;
}

double SoundChannelMgr::getPosition() const {
    return channel_ ? channel_->position() : 0.0;
}

std::optional<platform::SoundTransform> SoundChannelMgr::getSoundTransform() const {
    // An empty result tells a missing channel apart from one whose volume is 0.
    if (!channel_) {
        return std::nullopt;
    }
    return channel_->soundTransform();
}

void SoundChannelMgr::setVolume(double fraction) {
    if (channel_) {
        // The current transform is read first so that its other settings survive the volume
        // change.
        auto t = channel_->soundTransform();
        t.volume = fraction;
        channel_->setSoundTransform(t);
    }
}

} // namespace app
