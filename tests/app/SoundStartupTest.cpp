#include "app/Vandro.h"

#include "app/WholeAppFixture.h"
#include "app/tools/sound/SoundMgrGetTimer.h"
#include "app/tools/sound/WSoundGetTimer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using SoundStartup = apptest::WholeApp;

TEST_F(SoundStartup, TheFirstIntakeLoadsTheSoundsOnceThenTheVolumesAndTheMenuMusicFollow) {
    launch();
    settle();
    auto player = std::make_shared<apptest::LoggedInPlayer>();
    app->setPlayerInfos(player);
    // Nothing asks for the volumes before the sounds are there.
    app->onSuspend();
    app->onSuspendEnd();
    EXPECT_EQ(player->trace, "onEnergyEndTime reloadCreditInfos ");
    player->trace.clear();

    app->startSounds();
    auto* manager = app->soundManager().get();
    ASSERT_TRUE(manager);
    EXPECT_EQ(app::SoundMgrGetTimer::getInstance(), manager);
    // A second intake while the first load runs makes no second manager.
    app->startSounds();
    EXPECT_EQ(app->soundManager().get(), manager);
    for (int i = 0; i < 50 && !app->soundLoaded(); ++i) {
        advance(100);
    }
    ASSERT_TRUE(app->soundLoaded());
    EXPECT_EQ(player->trace, "soundChange ");
    auto music = manager->getSoundById("_music_menu1");
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->isPlaying());

    // A later intake only applies the volumes again and keeps the music.
    app->startSounds();
    EXPECT_EQ(player->trace, "soundChange soundChange ");
    EXPECT_EQ(app->soundManager().get(), manager);
    app->onSuspend();
    EXPECT_EQ(player->trace, "soundChange soundChange soundMute ");
}

} // namespace
