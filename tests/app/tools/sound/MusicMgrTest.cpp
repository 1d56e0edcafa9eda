/*
 * Tests how the music manager starts, cross-fades and keeps its loops, using a menu theme and a
 * fight theme. A switch raises the requested loop and lowers the other by 0.02 per frame, and the
 * tests step frames and compare volumes. What is heard on a channel is the loop's own volume
 * scaled by that of the "musics" group.
 */
#include "SoundFixture.h"

#include "platform/core/Error.h"

namespace {

using apptest::SoundFixture;

struct MusicMgrTest : SoundFixture {
    std::shared_ptr<app::WSoundGetTimer> menu, fight;
    void SetUp() override {
        SoundFixture::SetUp();
        // The sounds must be loaded before they can be looked up by name.
        loadSounds();
        menu = sound("_music_menu1");
        fight = sound("_fight_theme1");
    }
    app::MusicMgr& music() { return app::MusicMgr::getInstance(); }
};

TEST_F(MusicMgrTest, StartsTheRequestedLoopFromSilenceWhenNothingPlays) {
    music().switchToLoop("_music_menu1");
    EXPECT_TRUE(menu->isPlaying());
    EXPECT_FALSE(fight->isPlaying());
    EXPECT_DOUBLE_EQ(menu->getDVolume(), 0);
    // From 0 the menu loop needs 0.8 / 0.02 = 40 frames to reach its full volume.
    frames(40);
    EXPECT_DOUBLE_EQ(menu->getDVolume(), 0.8);
    EXPECT_DOUBLE_EQ(channelVolume(*menu), 0.6);

    // The loop that already plays is neither restarted nor faded.
    auto channel = menu->channels().begin()->second;
    music().switchToLoop("_music_menu1");
    EXPECT_EQ(menu->channels().begin()->second, channel);
    EXPECT_DOUBLE_EQ(menu->getDVolume(), 0.8);
}

TEST_F(MusicMgrTest, CrossFadesBetweenTheTwoLoops) {
    music().switchToLoop("_music_menu1");
    frames(40);
    music().switchToLoop("_fight_theme1");
    frames(1);
    EXPECT_NEAR(menu->getDVolume(), 0.78, 1e-9);
    EXPECT_NEAR(fight->getDVolume(), 0.02, 1e-9);
    // After 40 frames in all the menu loop has come down from 0.8 to 0 and stops; its volume is
    // then put back to 0.8. The fight loop rises to 1.0 and needs 50.
    frames(39);
    EXPECT_FALSE(menu->isPlaying());
    EXPECT_DOUBLE_EQ(menu->getDVolume(), 0.8);
    frames(10);
    EXPECT_DOUBLE_EQ(fight->getDVolume(), 1.0);
}

TEST_F(MusicMgrTest, SwitchingBackToALoopThatIsFadingOutBringsItBack) {
    music().switchToLoop("_music_menu1");
    frames(40);
    music().switchToLoop("_fight_theme1");
    frames(10); // the menu loop is at 0.6 on its way down, the duel loop at 0.2
    music().switchToLoop("_music_menu1");
    // Both fades turn round where they are: 0.6 becomes 0.62 and 0.2 becomes 0.18, without a jump.
    frames(1);
    EXPECT_NEAR(menu->getDVolume(), 0.62, 1e-9);
    EXPECT_NEAR(fight->getDVolume(), 0.18, 1e-9);
    frames(60);
    EXPECT_TRUE(menu->isPlaying());
    EXPECT_DOUBLE_EQ(menu->getDVolume(), 0.8);
    EXPECT_FALSE(fight->isPlaying());
}

TEST_F(MusicMgrTest, UnknownSoundsAndSoundsOutsideTheMusicsChangeNothing) {
    music().switchToLoop("_music_menu1");
    frames(40);
    // The first id is not known at all; the second is a real sound that is not in the music group.
    // Neither may disturb the loop that plays.
    for (const char* id : {"_nothing", "_clic"}) {
        SCOPED_TRACE(id);
        music().switchToLoop(id);
        frames(5);
        EXPECT_TRUE(menu->isPlaying());
        EXPECT_DOUBLE_EQ(menu->getDVolume(), 0.8);
        EXPECT_FALSE(sound("_clic")->isPlaying());
    }
}

TEST_F(MusicMgrTest, WithTheMusicAtZeroTheFadesRunSilentlyAndRaisingItIsHeardAtOnce) {
    manager->setVolume("musics", 0);
    music().switchToLoop("_fight_theme1");
    frames(20);
    EXPECT_DOUBLE_EQ(channelVolume(*fight), 0);
    // The fade went on unheard for 20 frames, so 20 × 0.02 = 0.4 is audible as soon as the group
    // is back at full volume.
    manager->setVolume("musics", 100);
    EXPECT_NEAR(channelVolume(*fight), 0.4, 1e-9);
}

TEST_F(MusicMgrTest, IsASingleton) {
    // Makes sure the one instance exists, so that constructing another has to throw.
    music();
    try {
        app::MusicMgr second;
        ADD_FAILURE() << "a second instance was made";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "singleton");
    }
    EXPECT_EQ(music().group(), manager->getGroup("musics"));
}

} // namespace
