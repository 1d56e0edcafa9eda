/*
 * Drives the sound manager through group volumes, channels, fades and the loading of descriptions
 * and file sets. All but the last two tests start with loadSounds, so their numbers come from the
 * shipped sound.xml: the menu loop has 80, its group 75, the punch 50. The manager takes volumes
 * in percent, while sounds and channels report fractions in which 1 is full. The last two tests
 * point the setting "files.app" at a temporary folder and must erase it again, because Settings is
 * shared by the whole process.
 */
#include "SoundFixture.h"

#include "app/AssetPackFixture.h"
#include "app/assets/AssetPack.h"
#include "app/assets/SoundAssetClass.h"
#include "app/tools/sound/SoundChannelMgr.h"
#include "app/tools/sound/WSoundEvent.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundMixer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using apptest::SoundFixture;

TEST_F(SoundFixture, BuildsTheGroupTreeAndOneSoundPerEmbeddedEntry) {
    loadSounds();
    auto root = manager->rootSoundGroup();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->id(), "general");
    // Without an argument getGroup gives a group's parent, so these two lines walk musics > main >
    // general.
    EXPECT_EQ(manager->getGroup("musics")->getGroup(), manager->getGroup("main"));
    EXPECT_EQ(manager->getGroup("main")->getGroup(), root);
    EXPECT_EQ(manager->getGroup("musics")->getInitVolume(), 75);

    // 36 effects and 2 loops are described; "_level_up" has no embedded sound.
    int made = 0;
    // Counts the embedded entries for which the manager made a sound: 35 effects and 2 loops make
    // 37.
    for (const auto& e : app::EmbedSound::entries()) {
        made += manager->getSoundById(e.id) != nullptr;
    }
    EXPECT_EQ(made, 37);
    EXPECT_EQ(manager->getSoundById("_level_up"), nullptr);
    EXPECT_EQ(manager->getSoundById("_nothing"), nullptr);
    // Two ids, one audio.
    EXPECT_EQ(sound("_bonus_arena")->getSound().sharedSamples(),
              sound("_ameliorations_arena")->getSound().sharedSamples());
    // The musics group holds its two loops, the effects group its effects.
    EXPECT_EQ(manager->getGroup("musics")->getChildren().size(), 2u);
    EXPECT_EQ(manager->getGroup("fxs")->getChildren().size(), 35u);

    // The file set's file is the generator's asset pack: checked whole and holding every sound by its id.
    auto pack = app::FileLoaderLite::getPack("sons");
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->name(), "sons");
    std::vector<std::string> ids;
    for (const auto& e : app::EmbedSound::entries()) {
        ids.emplace_back(e.id);
    }
    // The pack lists its names in sorted order, so the table's ids are sorted before the two are
    // compared.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(pack->names(), ids);
    // The embedded table answers first, so the pack's copies are never played and stay undecoded.
    for (const auto& id : ids) {
        auto cls = std::dynamic_pointer_cast<const app::SoundAssetClass>(pack->find(id));
        ASSERT_TRUE(cls) << id;
        EXPECT_FALSE(cls->decoded()) << id;
    }
}

TEST_F(SoundFixture, EffectiveVolumesMultiplyDownTheGroupTree) {
    loadSounds();
    auto menu = sound("_music_menu1");
    auto punch = sound("_punch_arena");
    // The own volume times that of each group above: 0.8 * 0.75 = 0.6 for the menu loop. The punch
    // keeps its 0.5 because the groups over it stand at 100.
    EXPECT_DOUBLE_EQ(menu->getTransform().volume, 0.8 * 0.75);
    EXPECT_DOUBLE_EQ(punch->getTransform().volume, 0.5);

    // The player's music volume replaces the group's 75.
    manager->setVolume("musics", 50);
    EXPECT_DOUBLE_EQ(menu->getTransform().volume, 0.4);

    // Silencing the effects reaches a channel already open, at once.
    ASSERT_TRUE(punch->play(0, 1));
    EXPECT_DOUBLE_EQ(channelVolume(*punch), 0.5);
    manager->setVolume("fxs", 0);
    EXPECT_DOUBLE_EQ(channelVolume(*punch), 0.0);
    manager->setVolume("general", 50);
    manager->setVolume("fxs", 100);
    // The same channel is still open: 0.5 of its own * 1.0 for fxs * 0.5 for general = 0.25. A
    // change at the root thus passes through the middle group to a playing channel.
    EXPECT_DOUBLE_EQ(channelVolume(*punch), 0.25);

    manager->setVolume("fxs", 33.4);
    // Groups hold whole percents. 33.4 would give 33 by rounding as well as by cutting off, so
    // this line does not settle which is used.
    EXPECT_EQ(manager->getGroup("fxs")->getVolume(), 33);
    // Unknown groups change nothing.
    manager->setVolume("nothing", 10);
    // Still in force are 50 for musics and 50 for general, set further up.
    EXPECT_DOUBLE_EQ(menu->getTransform().volume, 0.8 * 0.5 * 0.5);
}

TEST_F(SoundFixture, VolumesAreNotClampedInTheLogicOnlyInTheMixer) {
    loadSounds();
    auto clic = sound("_clic");
    manager->setVolume("fxs", 150);
    ASSERT_TRUE(clic->play(0, 1));
    // 1.0 * 1.5 is kept as it is, so lowering a group above later scales the real product: general
    // at 50 would give 0.75, not half of a value already cut to 1.
    EXPECT_DOUBLE_EQ(clic->getTransform().volume, 1.5);
    EXPECT_DOUBLE_EQ(channelVolume(*clic), 1.5);
    EXPECT_DOUBLE_EQ(clic->channels().begin()->second->channel()->soundTransform().clampedVolume(), 1.0);
}

TEST_F(SoundFixture, OverlappingPlaysGetChannelIdsThatRestartAfterStoppingAll) {
    loadSounds();
    auto music = sound("_music_menu1");
    ASSERT_TRUE(music->play(0, 1));
    ASSERT_TRUE(music->play(0, 1));
    // The channels are keyed by id, and a sound's first play gets 1.
    std::vector<int> ids;
    for (const auto& [id, c] : music->channels()) {
        ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 2}));
    // The manager counts open channels, not different sounds, so one sound played twice counts as
    // two.
    EXPECT_EQ(manager->getNbSounds(), 2);

    manager->stopAllSounds();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(manager->getNbSounds(), 0);
    ASSERT_TRUE(music->play(0, 1));
    EXPECT_EQ(music->channels().begin()->first, 1);

    // Stopping one channel leaves the other and does not restart the ids.
    auto first = music->channels().begin()->second;
    // This play gets id 2, because channel 1 is still open and the ids go on counting.
    music->play(0, 1);
    music->stop(first);
    ASSERT_EQ(music->getNbChannels(), 1);
    EXPECT_EQ(music->channels().begin()->first, 2);
    // A wrapper that is no longer open is ignored.
    music->stop(first);
    EXPECT_EQ(music->getNbChannels(), 1);
}

TEST_F(SoundFixture, AChannelThatPlaysToItsEndLeavesAndCompletesOnce) {
    loadSounds();
    auto clic = sound("_clic");
    int completes = 0;
    std::shared_ptr<app::SoundChannelMgr> completed;
    clic->addEventListener(app::WSoundEvent::COMPLETE, [&](platform::Event& e) {
        ++completes;
        // The event carries the wrapper of the channel that ended. Keeping it shows below that it
        // is the very one that was opened.
        completed = dynamic_cast<app::WSoundEvent&>(e).channel;
    });
    ASSERT_TRUE(clic->play(0, 1));
    // Taken now, since the wrapper leaves the sound's channels when playback ends.
    auto wrapper = clic->channels().begin()->second;
    // The 50 ms beyond the sound's length put its end well inside this step.
    advanceMs(clic->getSound().length() + 50);
    EXPECT_FALSE(clic->isPlaying());
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(completed, wrapper);
    // More time passes to show that the end is not reported a second time.
    advanceMs(500);
    EXPECT_EQ(completes, 1);
}

TEST_F(SoundFixture, APlayThatGetsNoChannelRecordsNothing) {
    loadSounds();
    // Fill the mixer's channels with another sound.
    auto filler = sound("_music_menu1");
    // play returns null once the mixer has no channel left, which ends the loop. No time passes in
    // between, so none of the filler's channels can run out and free a place.
    while (filler->play(0, 1)) {
    }
    auto clic = sound("_clic");
    EXPECT_EQ(clic->play(0, 1), nullptr);
    EXPECT_FALSE(clic->isPlaying());
    EXPECT_EQ(clic->getNbChannels(), 0);
    // Once channels are free again the sound plays.
    filler->stop();
    EXPECT_TRUE(clic->play(0, 1));
}

// Fades rise by the speed in points per frame: 40 frames up to 80 %, 50 up to 100 %.
TEST_F(SoundFixture, AFadeInOfASilentLoopReachesItsInitialVolumeInItsFrames) {
    loadSounds();
    struct Case {
        const char* id;
        int frames;
    };
    // The frame counts follow from the speed of 2 points: 80 / 2 = 40 and 100 / 2 = 50.
    for (const Case& c : {Case{"_music_menu1", 40}, Case{"_fight_theme1", 50}}) {
        SCOPED_TRACE(c.id);
        auto music = sound(c.id);
        int done = 0;
        music->addEventListener(app::WSoundEvent::FADING_COMPLETE, [&](platform::Event&) { ++done; });
        // With these arguments the fade rises by 2 points a frame from 0 to the sound's initial
        // volume. It also starts the sound, which was not playing.
        music->fadeIn(2, -1, 0);
        ASSERT_TRUE(music->isPlaying());
        EXPECT_DOUBLE_EQ(music->getDVolume(), 0);
        frames(1);
        EXPECT_NEAR(music->getDVolume(), 0.02, 1e-12);
        // For the menu loop this makes 1 + 38 = 39 steps, or 0.78, so the fade must still be
        // running. The 40th step brings 0.80 and the event.
        frames(c.frames - 2);
        EXPECT_EQ(done, 0);
        frames(1);
        EXPECT_EQ(done, 1);
        EXPECT_DOUBLE_EQ(music->getDVolume(), music->getDInitVolume());
        // getRealVol turns an own volume into the one after the groups, which is what the channel
        // must play at.
        EXPECT_DOUBLE_EQ(channelVolume(*music), music->getRealVol(music->getDInitVolume()));
        // Further frames must neither raise the volume event again nor find a fade still running.
        frames(5);
        EXPECT_EQ(done, 1);
        music->stop();
    }
}

TEST_F(SoundFixture, AFadeOutToSilenceStopsTheSoundAndRestoresItsOwnVolume) {
    loadSounds();
    auto music = sound("_music_menu1");
    // A sound that does not play is not faded.
    music->fadeOut();
    frames(3);
    EXPECT_DOUBLE_EQ(music->getDVolume(), 0.8);
    EXPECT_FALSE(music->isPlaying());

    ASSERT_TRUE(music->play(0, 999999));
    // The platform channel is held apart from its wrapper, because the wrapper is gone from the
    // sound after the fade and the test still has to see that playback stopped.
    auto channel = music->channels().begin()->second->channel();
    music->fadeOut();
    // From 0.80, 39 steps of 0.02 leave 0.02. The 40th reaches 0, stops the sound and puts its own
    // volume back to 0.8.
    frames(39);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_NEAR(music->getDVolume(), 0.02, 1e-9);
    frames(1);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FALSE(channel->playing());
    EXPECT_DOUBLE_EQ(music->getDVolume(), 0.8);
    // The next play is at full own volume.
    music->play(0, 1);
    // 0.8 of its own * 0.75 for the group. Without the restored volume this play would be silent.
    EXPECT_DOUBLE_EQ(channelVolume(*music), 0.6);
}

TEST_F(SoundFixture, AGroupChangeDuringAFadeReachesTheNextStepAndEveryChannel) {
    loadSounds();
    auto music = sound("_fight_theme1");
    music->fadeIn(2, -1, 0);
    frames(10);
    // Ten steps bring the own volume to 0.20, which the group scales to 0.15.
    EXPECT_NEAR(channelVolume(*music), 0.2 * 0.75, 1e-9);
    manager->setVolume("musics", 50);
    // No frame has passed since the change, so the channel must have been updated by setVolume
    // itself and not by the next fade step.
    EXPECT_NEAR(channelVolume(*music), 0.2 * 0.5, 1e-9);
    frames(1);
    // The fade counts on from the own volume, 0.20 + 0.02 = 0.22, and applies the new group factor
    // afterwards. Stepping the already scaled volume would give another result.
    EXPECT_NEAR(channelVolume(*music), 0.22 * 0.5, 1e-9);
}

TEST_F(SoundFixture, ADescriptionThatDoesNotParseLeavesTheManagerEmpty) {
    // The process id in the name keeps test processes running side by side out of one another's
    // folders.
    auto folder = std::filesystem::temp_directory_path() / ("doz-sound-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // init reads it.
    std::ofstream(folder / "sound.xml") << "<sounds><files></sounds>";
    platform::Settings::instance().set("files.app", folder.string());
    manager = std::make_shared<app::SoundMgrGetTimer>();
    manager->init([this] { ready = true; });
    // loadSounds finishes in two frames, so after three a callback that has not come was really
    // withheld.
    frames(3);
    platform::Settings::instance().erase("files.app");
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(ready);
    EXPECT_FALSE(manager->rootSoundGroup());
    // With no tree to change the call has no effect, and it must not create the group either.
    manager->setVolume("musics", 10);
    EXPECT_EQ(manager->getGroup("musics"), nullptr);
}

TEST_F(SoundFixture, TheQualityPicksTheFileOfAFileSetAndAFileSetWithNoneFails) {
    auto folder = std::filesystem::temp_directory_path() / ("doz-sound-q-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Display files that are not pictures are asset packs: these two hold only their manifests.
    std::ofstream(folder / "hi", std::ios::binary)
        << apptest::PackParts::bytes({{"pack.json", apptest::PackParts::manifest("hi")}});
    std::ofstream(folder / "lo", std::ios::binary)
        << apptest::PackParts::bytes({{"pack.json", apptest::PackParts::manifest("lo")}});
    platform::Settings::instance().set("files.app", folder.string());
    manager = std::make_shared<app::SoundMgrGetTimer>();
    std::vector<std::string> events;
    manager->addEventListener(app::SoundMgrEvent::COMPLETE, [&](platform::Event&) { events.push_back("complete"); });
    manager->addEventListener(app::SoundMgrEvent::ERROR, [&](platform::Event& e) {
        events.push_back("error: " + dynamic_cast<app::SoundMgrEvent&>(e).description);
    });
    // This description is handed over as text, so init and sound.xml take no part. Each file set
    // names its files by quality, and "neither" names none.
    ASSERT_TRUE(manager->readDescription(R"(<sounds><files>
        <both hifi="hi" lofi="lo"><fxs><_clic volume="100"/></fxs></both>
        <neither><fxs/></neither>
      </files><groups><fxs volume="100"/></groups></sounds>)"));

    struct Case {
        const char* type;
        const char* loaded;
        const char* notLoaded;
    };
    // "hifi" picks the file of that name, while the empty type picks the lofi one.
    for (const Case& c : {Case{"hifi", "hi", "lo"}, Case{"", "lo", "hi"}}) {
        SCOPED_TRACE(c.type);
        // Forgets what the previous pass loaded. Otherwise "hi" would still be there in the second
        // pass and the check for the file not loaded would fail.
        app::FileLoaderLite::resetForTesting();
        manager->addSoundFiles({"both"}, c.type);
        frames(2);
        EXPECT_TRUE(app::FileLoaderLite::getPack(c.loaded));
        EXPECT_FALSE(app::FileLoaderLite::getContent(c.notLoaded));
    }
    // The two packs hold just a manifest, so this sound comes from the embedded table registered
    // in SetUp.
    EXPECT_TRUE(manager->getSoundById("_clic"));
    manager->addSoundFiles({"neither"});
    frames(2);
    platform::Settings::instance().erase("files.app");
    std::filesystem::remove_all(folder);
    // The full order matters: one completion for each pass, then the error with no completion
    // beside it. The French message is compared literally.
    EXPECT_EQ(events, (std::vector<std::string>{"complete", "complete",
                                                "error: spécifier au moins un fichier à charger pour l'id neither"}));
}

} // namespace
