#pragma once

#include "app/tools/sound/WSound.h"

namespace app {

// The sound the manager makes for every entry of the description.
class WSoundGetTimer final : public WSound {
public:
    static std::shared_ptr<WSoundGetTimer> create(platform::Sound sound, SoundDescription::Sound data,
                                                  const std::shared_ptr<SoundGroup>& group);

    std::shared_ptr<platform::SoundChannel> play(double startTimeMs = 0, int loops = 0, double pan = 0,
                                                 double volume = -1) override;
    void stop(const std::shared_ptr<SoundChannelMgr>& channel = nullptr) override;

private:
    using WSound::WSound;
};

} // namespace app
