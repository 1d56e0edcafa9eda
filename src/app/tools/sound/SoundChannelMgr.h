#pragma once

#include "platform/audio/SoundTransform.h"
#include "platform/events/EventDispatcher.h"

#include <memory>
#include <optional>

namespace platform {
class SoundChannel;
}

namespace app {

// One play of a sound: the platform channel (or none) under the id its sound gave it. Sends
// "complete" when the channel played to its end and "stop" when it is stopped.
class SoundChannelMgr : public platform::EventDispatcher {
public:
    static std::shared_ptr<SoundChannelMgr> create(int id, std::shared_ptr<platform::SoundChannel> channel);
    ~SoundChannelMgr() override;

    int id() const { return id_; }
    const std::shared_ptr<platform::SoundChannel>& channel() const { return channel_; }

    // Stops the platform channel if there is one, then sends "stop".
    void stop();
    // 0 without a platform channel.
    double getVolume() const;
    // Milliseconds; 0 without a platform channel.
    double getPosition() const;
    std::optional<platform::SoundTransform> getSoundTransform() const;
    // The value goes to the platform as it is; the mixer keeps it within 0..1.
    void setVolume(double fraction);

private:
    SoundChannelMgr(int id, std::shared_ptr<platform::SoundChannel> channel);
    void onSoundComplete(platform::Event& event);

    int id_;
    std::shared_ptr<platform::SoundChannel> channel_;
};

} // namespace app
