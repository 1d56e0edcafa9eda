#pragma once

#include "app/tools/sound/SoundDescription.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundTransform.h"
#include "platform/events/EventDispatcher.h"

#include <map>
#include <memory>
#include <string>

namespace platform {
class Shape;
class SoundChannel;
} // namespace platform

namespace app {

class SoundChannelMgr;
class SoundGroup;

// One sound of the description: its audio, its own volume, its volume group and the channels it has
// open. Each play opens a channel (plays overlap); the effective volume (own volume times every
// group's up to the root) is applied to all of them whenever a volume changes; fades move the own
// volume one step per stage frame. Values are never clamped here: the mixer keeps gains in 0..1.
// Playing and stopping belong to the subclass.
class WSound : public platform::EventDispatcher {
public:
    ~WSound() override;

    // Start in ms; loops (0 and 1 both once); pan; volume as a fraction, -1 for the own volume. The
    // platform channel, or null when none could start.
    virtual std::shared_ptr<platform::SoundChannel> play(double startTimeMs = 0, int loops = 0, double pan = 0,
                                                         double volume = -1) = 0;
    // Null stops every channel; otherwise the open channel with that one's id.
    virtual void stop(const std::shared_ptr<SoundChannelMgr>& channel = nullptr) = 0;

    bool isPlaying() const { return !channels_.empty(); }
    int getNbChannels() const { return static_cast<int>(channels_.size()); }
    // True while a fade-out runs (it ends by stopping the sound when it goes down to 0).
    bool isFadingOut() const { return effect_ == Effect::FadeOut; }

    // Speeds in percentage points per frame; -1 stands for a value not given.
    void fadeIn(double speed = 2, double finalVolume = -1, double startVolume = -1, double startTimeMs = 0,
                int loops = 999999);
    void fadeOut(double speed = 2, double finalVolume = 0, double startVolume = -1);
    void stopEffects();

    void setInitVolume(double percent = 100);
    int getInitVolume() const;
    double getDInitVolume() const { return initVolume_; }
    void setVolume(double percent) { setDVolume(percent / 100); }
    void setDVolume(double fraction);
    int getVolume() const;
    double getDVolume() const { return volume_; }
    double getRealVol(double fraction) const;

    const platform::Sound& getSound() const { return sound_; }
    const platform::SoundTransform& getTransform() const { return sndTransform_; }
    std::shared_ptr<SoundGroup> getGroup() const { return group_.lock(); }
    const std::string& id() const { return id_; }
    const SoundDescription::Sound& data() const { return data_; }
    const std::map<int, std::shared_ptr<SoundChannelMgr>>& channels() const { return channels_; }

protected:
    WSound(platform::Sound sound, SoundDescription::Sound data, const std::shared_ptr<SoundGroup>& group);
    // Attaches the sound to its group; called once the sound is held by a shared pointer.
    void attach();

    // Records a new wrapper of `channel` under the next id and follows its end and stop.
    std::shared_ptr<SoundChannelMgr> addChannel(std::shared_ptr<platform::SoundChannel> channel);

    platform::Sound sound_;
    std::map<int, std::shared_ptr<SoundChannelMgr>> channels_;
    int idChannel_ = 0;
    platform::SoundTransform sndTransform_;
    double initVolume_ = 1;
    double volume_ = 1;
    std::weak_ptr<SoundGroup> group_;
    std::string id_;
    SoundDescription::Sound data_;

private:
    enum class Effect { None, FadeIn, FadeOut };

    void install(Effect effect);
    void onFrame(platform::Event& event);
    void onGroupVolume(platform::Event& event);
    void onGroupStop(platform::Event& event);

    double finalVol_ = 0;
    double speedFade_ = 0;
    Effect effect_ = Effect::None;
    // Gets the stage's frame ticks while a fade runs.
    std::shared_ptr<platform::Shape> ticker_;
};

} // namespace app
