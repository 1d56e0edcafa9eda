/*
 * Looks each sound up by id in the current manager and skips an unknown one silently. The observer
 * is told before the lookup, so it hears ids that play nothing too.
 */
#include "app/gui/game/GameSound.h"

#include "app/tools/sound/SoundMgrGetTimer.h"
#include "app/tools/sound/WSoundGetTimer.h"

#include <utility>

namespace app {

namespace {
GameSound::Observer& observer() {
    static GameSound::Observer o;
    return o;
}
} // namespace

void GameSound::play(std::string_view id, int loops) {
    if (observer()) {
        observer()(std::string(id), loops, false);
    }
    auto* sounds = SoundMgrGetTimer::getInstance();
    if (auto sound = sounds != nullptr ? sounds->getSoundById(id) : nullptr) {
        sound->play(0, loops);
    }
}

void GameSound::stop(std::string_view id) {
    if (observer()) {
        observer()(std::string(id), 0, true);
    }
    auto* sounds = SoundMgrGetTimer::getInstance();
    if (auto sound = sounds != nullptr ? sounds->getSoundById(id) : nullptr) {
        sound->stop();
    }
}

// An empty function turns the reporting off, since play and stop test it before calling.
void GameSound::setObserver(Observer o) {
    observer() = std::move(o);
}

} // namespace app
