#include "app/tools/sound/MusicMgr.h"

#include "app/tools/sound/SoundGroup.h"
#include "app/tools/sound/SoundMgrGetTimer.h"
#include "app/tools/sound/WSoundGetTimer.h"
#include "framework/tools/ErrorThrower.h"
#include "platform/core/Error.h"

#include <algorithm>
#include <string>

namespace app {

namespace {
std::unique_ptr<MusicMgr>& current() {
    static std::unique_ptr<MusicMgr> instance;
    return instance;
}
bool constructed = false;
} // namespace

MusicMgr& MusicMgr::getInstance() {
    if (!current()) {
        current() = std::make_unique<MusicMgr>();
    }
    return *current();
}

MusicMgr::MusicMgr() {
    if (constructed) {
        throw platform::Error("singleton");
    }
    constructed = true;
    auto* manager = SoundMgrGetTimer::getInstance();
    group_ = manager != nullptr ? manager->getGroup("musics") : nullptr;
    if (!group_) {
        framework::ErrorThrower::myThrow("MusicMgr::new musics group not created");
    }
}

MusicMgr::~MusicMgr() {
    constructed = false;
}

void MusicMgr::resetForTesting() {
    current().reset();
}

void MusicMgr::switchToLoop(std::string_view soundId) {
    auto* manager = SoundMgrGetTimer::getInstance();
    std::shared_ptr<WSoundGetTimer> sound = manager != nullptr ? manager->getSoundById(soundId) : nullptr;
    if (!sound) {
        framework::ErrorThrower::myThrow("MusicMgr::switchToLoop cant find sound  " + std::string(soundId));
        return;
    }
    // NOTE: a loop that is fading out is on its way to silence, so it counts as not playing: it is
    // taken back up from where it is. Ignoring it would leave the loop that replaced it playing
    // (the duel theme in the menus after a quick duel).
    const bool fadingOut = sound->isFadingOut();
    if (sound->isPlaying() && !fadingOut) {
        return;
    }
    const auto& children = group_ ? group_->getChildren() : std::vector<SoundGroup::Child>();
    bool music =
        std::any_of(children.begin(), children.end(), [&](const SoundGroup::Child& c) { return c.sound == sound; });
    if (!music) {
        framework::ErrorThrower::myThrow("MusicMgr::switchToLoop not a music (not in group)  " + std::string(soundId));
        return;
    }
    for (const auto& child : children) {
        if (child.sound && child.sound != sound && child.sound->isPlaying()) {
            child.sound->fadeOut();
        }
    }
    if (fadingOut) {
        sound->fadeIn(2, -1, -1);
    } else {
        sound->fadeIn(2, -1, 0);
    }
}

} // namespace app
