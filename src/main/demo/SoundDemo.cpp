/*
 * Registers the embedded sounds, starts a sound manager on the "main" files and, when it reports
 * completion, switches to the menu music and plays one effect.
 */
#include "main/demo/SoundDemo.h"

#include "app/EmbedSound.h"
#include "app/assets/Assets.h"
#include "app/tools/sound/MusicMgr.h"
#include "app/tools/sound/SoundMgrEvent.h"
#include "app/tools/sound/SoundMgrGetTimer.h"
#include "app/tools/sound/WSoundGetTimer.h"
#include "platform/core/Log.h"

namespace demo {

std::shared_ptr<app::SoundMgrGetTimer> SoundDemo::start() {
    app::Assets::registerAssets(std::make_shared<app::EmbedSound>());
    auto manager = std::make_shared<app::SoundMgrGetTimer>();
    // Both callbacks hold the manager weakly, since a strong pointer stored inside it would keep
    // it alive forever. The caller should therefore keep the returned pointer.
    std::weak_ptr<app::SoundMgrGetTimer> weak = manager;
    manager->addEventListener(app::SoundMgrEvent::COMPLETE, [weak](platform::Event&) {
        auto held = weak.lock();
        if (!held) {
            return;
        }
        app::MusicMgr::getInstance().switchToLoop("_music_menu1");
        if (auto sound = held->getSoundById("_volets_up_down")) {
            sound->play(0, 1);
        }
        platform::Log::info("sound demo: the menu music plays");
    });
    // Called after the listener is attached, so that an early COMPLETE is not missed.
    manager->init([weak] {
        if (auto held = weak.lock()) {
            held->addSoundFiles({"main"});
        }
    });
    return manager;
}

} // namespace demo
