#include "app/tools/sound/WSoundGetTimer.h"

#include "app/tools/sound/SoundChannelMgr.h"
#include "app/tools/sound/SoundMgrGetTimer.h"
#include "platform/audio/SoundChannel.h"
#include "platform/core/Error.h"

namespace app {

std::shared_ptr<WSoundGetTimer> WSoundGetTimer::create(platform::Sound sound, SoundDescription::Sound data,
                                                       const std::shared_ptr<SoundGroup>& group) {
    std::shared_ptr<WSoundGetTimer> self(new WSoundGetTimer(std::move(sound), std::move(data), group));
    self->attach();
    return self;
}

std::shared_ptr<platform::SoundChannel> WSoundGetTimer::play(double startTimeMs, int loops, double pan, double volume) {
    const bool volumeGiven = volume != -1;
    platform::SoundTransform settings = volumeGiven ? platform::SoundTransform(getRealVol(volume), 0) : sndTransform_;
    settings.pan = pan;
    std::shared_ptr<platform::SoundChannel> channel;
    try {
        channel = sound_.play(startTimeMs, loops, settings);
    } catch (const platform::Error&) {
        channel = nullptr;
    }
    // NOTE: a play that gets no channel (all busy, no output) is a failed play: a wrapper without a
    // channel would never end and would keep the sound "playing" for good.
    if (!channel) {
        if (auto* manager = SoundMgrGetTimer::getInstance()) {
            manager->displayError(id_,
                                  "impossible de déclencher la lecture : nombre maximum de channels utilisés atteint");
        }
        return nullptr;
    }
    if (volumeGiven) {
        volume_ = volume;
    }
    addChannel(channel);
    return channel;
}

void WSoundGetTimer::stop(const std::shared_ptr<SoundChannelMgr>& channel) {
    auto protector = shared_from_this();
    if (channel) {
        // A wrapper that closed before a stop of all may share its id with a newer one.
        auto it = channels_.find(channel->id());
        if (it != channels_.end() && it->second == channel) {
            auto wrapper = it->second;
            wrapper->stop();
        }
        return;
    }
    // Each wrapper leaves the table through its "stop".
    auto open = channels_;
    for (auto& [id, wrapper] : open) {
        wrapper->stop();
    }
    idChannel_ = 0;
    stopEffects();
    setVolume(getInitVolume());
}

} // namespace app
