/*
 * Gives each sound test a fresh headless runtime with the embedded sounds registered, and helpers
 * to load sounds and move time. SetUp leaves the manager unset: a test calls loadSounds for the
 * described sounds, or makes its own manager. The clock is fake, so loading, fades and playback
 * progress when a test calls frames or advanceMs.
 */
#pragma once

#include "app/EmbedSound.h"
#include "app/assets/Assets.h"
#include "app/tools/FileLoaderLite.h"
#include "app/tools/sound/MusicMgr.h"
#include "app/tools/sound/SoundChannelMgr.h"
#include "app/tools/sound/SoundGroup.h"
#include "app/tools/sound/SoundMgrEvent.h"
#include "app/tools/sound/SoundMgrGetTimer.h"
#include "app/tools/sound/WSoundGetTimer.h"
#include "platform/core/Settings.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "platform/window/Runtime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace apptest {

// A headless runtime (fake clock, null audio output at the stage's 30 frames a second) with the
// game's sound manager loaded from assets/sound.xml and the embedded sounds.
struct SoundFixture : testing::Test {
    std::unique_ptr<platform::Runtime> runtime;
    std::shared_ptr<app::SoundMgrGetTimer> manager;
    bool ready = false;
    int completes = 0;
    int errors = 0;

    void SetUp() override {
        platform::RuntimeOptions options;
        options.headless = true;
        options.clock = std::make_shared<platform::FakeClock>();
        runtime = std::make_unique<platform::Runtime>(options);
        // These three keep process-wide state that outlives a test, so they are reset here and
        // again in TearDown.
        app::Assets::resetForTesting();
        app::Assets::registerAssets(std::make_shared<app::EmbedSound>());
        app::FileLoaderLite::resetForTesting();
        app::MusicMgr::resetForTesting();
    }

    void TearDown() override {
        app::MusicMgr::resetForTesting();
        // The manager and the singletons let go of their sounds while the runtime still exists;
        // the runtime goes last.
        manager.reset();
        app::Assets::resetForTesting();
        app::FileLoaderLite::resetForTesting();
        runtime.reset();
    }

    // What start-up does: the description, then the file set "main".
    void loadSounds() {
        manager = std::make_shared<app::SoundMgrGetTimer>();
        // The listeners are attached before init so that no event can be missed in the counts.
        manager->addEventListener(app::SoundMgrEvent::COMPLETE, [this](platform::Event&) { ++completes; });
        manager->addEventListener(app::SoundMgrEvent::ERROR, [this](platform::Event&) { ++errors; });
        manager->init([this] {
            ready = true;
            // File sets are added from inside the callback because the description has been read
            // by then.
            manager->addSoundFiles({"main"});
        });
        // Two frames cover both steps, the description and the file set. A failing ASSERT below
        // leaves just this helper, not the calling test.
        frames(2);
        ASSERT_TRUE(ready);
        ASSERT_EQ(completes, 1);
    }

    void frames(int n) { runtime->loop().advanceFrames(n); }
    void advanceMs(double ms) { runtime->loop().advance(ms); }

    std::shared_ptr<app::WSoundGetTimer> sound(const std::string& id) {
        auto s = manager->getSoundById(id);
        // ASSERT cannot be used in a function that returns a value, so a missing sound is reported
        // by its id and null is still returned.
        EXPECT_TRUE(s) << id;
        return s;
    }
    // The volume the sound's first open channel plays at.
    static double channelVolume(const app::WSound& s) {
        // -1 means that no channel is open, which keeps that case apart from an open channel at
        // volume 0.
        return s.channels().empty() ? -1 : s.channels().begin()->second->getVolume();
    }
};

} // namespace apptest
