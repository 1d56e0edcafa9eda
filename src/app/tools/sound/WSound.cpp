/*
 * Keeps what the plays of one sound share: its own volume, its table of open channels and the fade
 * in force. attach ties the sound to its group, after which group events either reapply the volume
 * or stop the sound. Volume changes made here, fade steps included, go through setDVolume, which
 * multiplies in the group volumes and passes the result to the open channels. Channels enter the
 * table through addChannel and leave it through their own stop or complete events.
 */
#include "app/tools/sound/WSound.h"

#include "app/tools/sound/SoundChannelMgr.h"
#include "app/tools/sound/SoundChannelMgrEvent.h"
#include "app/tools/sound/SoundGroup.h"
#include "app/tools/sound/SoundGroupEvent.h"
#include "app/tools/sound/SoundMgrGetTimer.h"
#include "app/tools/sound/WSoundEvent.h"
#include "platform/display/Shape.h"

#include <cmath>

namespace app {

namespace {
// Fade steps add up in floating point; a target within this counts as reached.
constexpr double kReachedEpsilon = 1e-9;
} // namespace

// id_ is copied before data is moved because the class declares id_ ahead of data_; swapping those
// two members would read a moved-from string.
WSound::WSound(platform::Sound sound, SoundDescription::Sound data, const std::shared_ptr<SoundGroup>& group)
    : sound_(std::move(sound)), group_(group), id_(data.id), data_(std::move(data)) {}

WSound::~WSound() {
    // Listeners are removed by object and method here, since a shared pointer to this object can
    // no longer be made.
    if (ticker_) {
        ticker_->removeEventListener(platform::Event::ENTER_FRAME, this, &WSound::onFrame);
    }
    if (auto group = group_.lock()) {
        group->removeEventListener(SoundGroupEvent::UPDATE_VOLUME, this, &WSound::onGroupVolume);
        group->removeEventListener(SoundGroupEvent::STOP, this, &WSound::onGroupStop);
    }
}

void WSound::attach() {
    // shared_from_this needs an owning shared pointer, which is why this work cannot sit in the
    // constructor.
    auto self = std::static_pointer_cast<WSound>(shared_from_this());
    if (auto group = group_.lock()) {
        group->addSound(self);
        group->addEventListener(SoundGroupEvent::STOP, platform::Listener::weakMember(self, &WSound::onGroupStop));
        group->addEventListener(SoundGroupEvent::UPDATE_VOLUME,
                                platform::Listener::weakMember(self, &WSound::onGroupVolume));
    }
    setInitVolume(data_.volume);
}

std::shared_ptr<SoundChannelMgr> WSound::addChannel(std::shared_ptr<platform::SoundChannel> channel) {
    // Ids count up from 1, and the subclass sets the counter back to 0 when it stops everything.
    auto wrapper = SoundChannelMgr::create(++idChannel_, std::move(channel));
    std::weak_ptr<EventDispatcher> weakSelf = weak_from_this();
    // The listener is stored in the wrapper itself, so a strong pointer to it would form a cycle
    // and never free it.
    std::weak_ptr<SoundChannelMgr> weakWrapper = wrapper;
    const int id = wrapper->id();
    wrapper->addEventListener(SoundChannelMgrEvent::STOP, [this, weakSelf, id](platform::Event&) {
        if (weakSelf.lock()) {
            channels_.erase(id);
        }
    });
    wrapper->addEventListener(SoundChannelMgrEvent::COMPLETE, [this, weakSelf, weakWrapper, id](platform::Event&) {
        auto self = weakSelf.lock();
        auto held = weakWrapper.lock();
        if (!self || !held) {
            return;
        }
        // Erased before the event so that isPlaying() is already right for listeners; held keeps
        // the wrapper alive for them.
        channels_.erase(id);
        WSoundEvent e(WSoundEvent::COMPLETE, "", held);
        dispatchEvent(e);
    });
    channels_[id] = wrapper;
    return wrapper;
}

double WSound::getRealVol(double fraction) const {
    double v = fraction;
    // Own volume 0.5 in a group at 0.8 under a root at 0.5 gives 0.5 * 0.8 * 0.5 = 0.2.
    for (auto g = group_.lock(); g; g = g->getGroup()) {
        v *= g->getDVolume();
    }
    return v;
}

void WSound::setInitVolume(double percent) {
    initVolume_ = percent / 100;
    setDVolume(initVolume_);
}

int WSound::getInitVolume() const {
    // Rounded, not cut: 0.29 * 100 is slightly below 29 in floating point and would otherwise read
    // as 28.
    return static_cast<int>(std::lround(initVolume_ * 100));
}

int WSound::getVolume() const {
    return static_cast<int>(std::lround(volume_ * 100));
}

void WSound::setDVolume(double fraction) {
    volume_ = fraction;
    // volume_ keeps the own volume while the transform gets the product, which later plays start
    // from.
    sndTransform_.volume = getRealVol(fraction);
    // A wrapper may leave the table while we walk it (a stop from a listener).
    auto open = channels_;
    for (auto& [id, wrapper] : open) {
        wrapper->setVolume(sndTransform_.volume);
    }
}

void WSound::fadeIn(double speed, double finalVolume, double startVolume, double startTimeMs, int loops) {
    // Percentage points become a fraction per frame: speed 2 is 0.02, so going from 0 to 1 takes
    // 50 frames.
    speedFade_ = speed / 100;
    finalVol_ = finalVolume == -1 ? initVolume_ : finalVolume / 100;
    if (isPlaying()) {
        if (startVolume != -1) {
            setDVolume(startVolume / 100);
        }
    } else {
        // Set before play, which takes its starting volume from the transform; the other order
        // would let the sound start at its old level.
        setDVolume(startVolume != -1 ? startVolume / 100 : 0);
        play(startTimeMs, loops);
    }
    install(Effect::FadeIn);
}

void WSound::fadeOut(double speed, double finalVolume, double startVolume) {
    if (!isPlaying()) {
        if (auto* manager = SoundMgrGetTimer::getInstance()) {
            manager->displayWarning(id_, "fadeOut can't apply to a non playing sound.Please start sound before.");
        }
        return;
    }
    speedFade_ = speed / 100;
    finalVol_ = finalVolume / 100;
    if (startVolume != -1) {
        setDVolume(startVolume / 100);
    }
    install(Effect::FadeOut);
}

void WSound::stopEffects() {
    install(Effect::None);
}

void WSound::install(Effect effect) {
    // One per-frame function at a time: a new fade replaces the one in force, without its
    // "fading_complete".
    effect_ = effect;
    if (effect == Effect::None) {
        if (ticker_) {
            ticker_->removeEventListener(platform::Event::ENTER_FRAME, this, &WSound::onFrame);
        }
        return;
    }
    if (!ticker_) {
        // Made at the first fade and kept for later ones.
        ticker_ = std::make_shared<platform::Shape>();
    }
    auto self = std::static_pointer_cast<WSound>(shared_from_this());
    ticker_->addEventListener(platform::Event::ENTER_FRAME, platform::Listener::weakMember(self, &WSound::onFrame));
}

void WSound::onFrame(platform::Event&) {
    // A "fading_complete" listener may release the last reference, and members are still used
    // after the event.
    auto protector = shared_from_this();
    if (effect_ == Effect::FadeIn) {
        double v = volume_ + speedFade_;
        // From 0.99 with a step of 0.02 the sum 1.01 passes a target of 1, so the target itself is
        // set and the fade never overshoots.
        if (v >= finalVol_ - kReachedEpsilon) {
            setDVolume(finalVol_);
            // Ended before the event, so that a new fade started by a listener is not wiped out.
            stopEffects();
            WSoundEvent e(WSoundEvent::FADING_COMPLETE);
            dispatchEvent(e);
        } else {
            setDVolume(v);
        }
    } else if (effect_ == Effect::FadeOut) {
        double v = volume_ - speedFade_;
        if (v <= finalVol_ + kReachedEpsilon) {
            // Decided before the event, since a listener may start a fade that changes finalVol_.
            const bool toSilence = finalVol_ == 0;
            setDVolume(finalVol_);
            stopEffects();
            WSoundEvent e(WSoundEvent::FADING_COMPLETE);
            dispatchEvent(e);
            if (toSilence) {
                // The subclass's stop also puts the initial volume back, so the next play is not
                // silent.
                stop();
            }
        } else {
            setDVolume(v);
        }
    }
}

void WSound::onGroupVolume(platform::Event&) {
    // The own volume does not change; setting it again recomputes the product with the new group
    // volumes.
    setDVolume(volume_);
}

void WSound::onGroupStop(platform::Event&) {
    stop();
}

} // namespace app
