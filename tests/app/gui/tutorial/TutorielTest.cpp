#include "app/gui/tutorial/Tutoriel.h"

#include "app/ShellFixture.h"
#include "app/assets/AssetPack.h"
#include "app/tools/FileLoaderProgressEvent.h"
#include "app/tools/PreloadImgMgr.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/core/Settings.h"
#include "platform/display/MovieClip.h"
#include "platform/net/HttpClient.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLVariables.h"
#include "platform/text/TextField.h"
#include "support/StandinSuite.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace apptest {
namespace {

// Steps of 39 and 50 frames: "step1" on 1, "deux" on 40, "step_end" on 90. The next button sits inside a holder,
// the guide spans x 100 to 300, and each step holds texts.
const char* kFixtureArt = R"({"format": 1, "art": "tutoriel", "symbols": {"tutoriel": {"size": [600, 400],
    "frames": 90, "labels": [["step1", 1], ["deux", 40], ["step_end", 90]],
    "children": [
      {"name": "repaire_position", "shape": [["fill", "#000000", 0], ["rect", 100, 0, 200, 4]]},
      {"name": "un", "frames": [1, 39], "clip": {"children": [
        {"name": "txt_cle", "text": {"text": "_TUTO_SUIVANT\r", "font": "Trebuchet MS", "width": 200, "height": 30}},
        {"name": "txt_brut", "y": 40, "text": {"text": "Plain words", "font": "Trebuchet MS", "width": 200, "height": 30}}]}},
      {"name": "deux", "frames": [40, 89], "clip": {"children": [
        {"name": "txt_absent", "text": {"text": "_NO_SUCH_KEY", "font": "Trebuchet MS", "width": 200, "height": 30}}]}},
      {"name": "boutons", "y": 300, "clip": {"children": [
        {"name": "bouton_suivant", "x": 400, "clip": {"graphics": [["fill", "#00FF00"], ["rect", 0, 0, 60, 60]]}}]}},
      {"name": "bouton_precedent", "y": 300, "clip": {"graphics": [["fill", "#FF0000"], ["rect", 0, 0, 60, 60]]}}
    ]}}})";

// The translations come from the stand-in, in English.
class TutorielTest : public testsupport::StandinSuiteOver<Shell> {
protected:
    void SetUp() override {
        StandinSuiteOver::SetUp();
        // mkdtemp writes the chosen name over the X characters, which takes a writable array and
        // not a string literal.
        char pattern[] = "/tmp/doz-tutoriel-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        platform::URLRequest request(standin().baseUrl() + "i18n/toXML.php");
        request.data = platform::URLVariables{{"lang", "us"}};
        framework::Translator::loadTranslationFile(request);
        // The translations load in the background; the loop runs until no transfer is left, and
        // only then is their arrival checked.
        ASSERT_TRUE(loop().runUntil([] { return platform::HttpClient::instance().activeTransfers() == 0; }, 10000));
        ASSERT_TRUE(framework::Translator::isComplete());
        app::PreloadImgMgr::resetForTesting();
    }
    // The tutorial is released before the base takes down what it stands on. The setting is erased
    // so that later tests do not look for files in a folder that is about to be deleted.
    void TearDown() override {
        tutorial.reset();
        StandinSuiteOver::TearDown();
        platform::Settings::instance().erase("files.app");
        app::PreloadImgMgr::resetForTesting();
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // The app's files are this test's folder from now on.
    void useFolder() { platform::Settings::instance().set("files.app", folder.string()); }
    // Makes a pack of two entries, its description and the given art, in a file named "tutoriel"
    // in the test's folder.
    void writePack(const std::string& art) {
        useFolder();
        auto bytes = app::AssetPack::write({{"pack.json", R"({"format": 1, "name": "tutoriel"})"}, {"art.json", art}});
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the tutorial can read it.
        std::ofstream(folder / "tutoriel", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The tutorial on the content layer, its file read and its first frame handled.
    void open(bool preload = false) { tutorial = onLayer(std::make_shared<app::Tutoriel>(7, 768, 1024, preload)); }
    // Valid only once the file is loaded; the tests check animation() for null before using this.
    platform::MovieClip& anim() { return *tutorial->animation(); }
    // The first descendant of that name, depth first, or null.
    static std::shared_ptr<platform::DisplayObject> named(const platform::DisplayObject& root, std::string_view name) {
        // Null for an object that cannot hold children, which ends the search there without
        // entering the loop.
        const auto* container = root.asContainer();
        for (int i = 0; container && i < container->numChildren(); ++i) {
            auto child = container->getChildAt(i);
            if (!child) {
                continue;
            }
            // A child is compared before its own descendants are searched, so a name nearer the
            // root on the same branch wins.
            if (child->name() == name) {
                return child;
            }
            if (auto deeper = named(*child, name)) {
                return deeper;
            }
        }
        return nullptr;
    }
    // Lets the animation play until it stops by itself.
    void playToStop() {
        // The limit is well above the 90 frames of the longest art here, so an animation that
        // never stops fails the check below instead of hanging the test.
        for (int i = 0; i < 200 && anim().isPlaying(); ++i) {
            frames(1);
        }
        ASSERT_FALSE(anim().isPlaying());
    }

    std::filesystem::path folder;
    // The tests keep their own share of the screen, so it lives until the teardown lets go of it.
    std::shared_ptr<app::Tutoriel> tutorial;
};

TEST_F(TutorielTest, StopsBeforeEachLabelAndGoesOnAndBackThroughItsButtons) {
    // Needed for the checks on playing(), which look for the sounds of the buttons.
    loadSounds();
    writePack(kFixtureArt);
    open();
    ASSERT_NE(tutorial->animation(), nullptr);
    EXPECT_EQ(tutorial->etape(), 1) << "the step given is not used";
    // Each stop is the frame before a label: 40 - 1 = 39 and 90 - 1 = 89. "step1" on frame 1 has
    // nothing before it and adds no stop.
    EXPECT_EQ(tutorial->stopFrames(), (std::set<int>{39, 89}));
    // The frame before "step_end", so 90 - 1 = 89; it is also the last stop.
    EXPECT_EQ(tutorial->exitFrame(), 89);
    // The middle of the 768 wide screen is 384 and the middle of the guide is (100 + 300) / 2 =
    // 200, so the animation is moved to 184.
    EXPECT_DOUBLE_EQ(anim().x(), 384 - 200) << "the guide is centred on the screen";
    EXPECT_EQ(tutorial->currentLabel(), "step1");
    ASSERT_TRUE(tutorial->nextHooked());
    ASSERT_TRUE(tutorial->previousHooked());
    ASSERT_NE(tutorial->closeButton(), nullptr);
    // The button lies inside the "boutons" holder, so it is found only by searching below the
    // first level.
    auto next = named(anim(), "bouton_suivant");
    auto previous = named(anim(), "bouton_precedent");
    ASSERT_TRUE(next && previous);

    // Next while the step plays does nothing but its sounds.
    frames(5);
    ASSERT_TRUE(anim().isPlaying());
    const int before = anim().currentFrame();
    tapOn(*next);
    EXPECT_GT(playing("_clic"), 0);
    EXPECT_GT(playing("_whip_1_joueur_gauche"), 0);
    EXPECT_EQ(tutorial->currentLabel(), "step1");
    frames(1);
    // One frame on from before the tap: the animation neither jumped to the next step nor stopped.
    EXPECT_EQ(anim().currentFrame(), before + 1);

    playToStop();
    EXPECT_EQ(anim().currentFrame(), 39);
    tapOn(*next);
    EXPECT_EQ(anim().currentFrame(), 40);
    EXPECT_EQ(tutorial->currentLabel(), "deux");
    // The step left by going forward is recorded as the predecessor, and it is what the previous
    // button returns to.
    EXPECT_EQ(tutorial->predecessorOf("deux"), "step1");
    playToStop();
    EXPECT_EQ(anim().currentFrame(), 89);

    // Back to the first step, also while it plays; the first step has nothing before it.
    tapOn(*previous);
    EXPECT_GT(playing("_whip_2_joueur_gauche"), 0);
    EXPECT_EQ(anim().currentFrame(), 1);
    EXPECT_EQ(tutorial->currentLabel(), "step1");
    // Three frames on from 1 make the 4 expected below. The second tap on previous must leave the
    // animation there and playing, not send it back to 1.
    frames(3);
    tapOn(*previous);
    EXPECT_EQ(anim().currentFrame(), 4);
    EXPECT_TRUE(anim().isPlaying());
    EXPECT_EQ(tutorial->currentLabel(), "step1");
    EXPECT_EQ(tutorial->predecessorOf("step1"), "");

    // Forward again: the predecessor first recorded stays.
    playToStop();
    tapOn(*next);
    // Going back did not disturb the record, and entering the step a second time does not change
    // it.
    EXPECT_EQ(tutorial->predecessorOf("deux"), "step1");
    playToStop();
    // From frame 89 this returns to the first step; the next tap comes while that step plays and
    // has nowhere further to go.
    tapOn(*previous);
    frames(2);
    tapOn(*previous);
    EXPECT_EQ(tutorial->currentLabel(), "step1") << "previous during the first step";
    playToStop();
    // After all the moves the first step still ends on its own stop.
    EXPECT_EQ(anim().currentFrame(), 39);
}

// A text that is a translation key is replaced by a label when its field appears, while other
// texts are left as they are. The work is repeated for fields that come with later frames, but not
// for those already handled.
TEST_F(TutorielTest, TranslatesTheKeysOfItsTextsOnceAndKeepsPlainTexts) {
    writePack(kFixtureArt);
    open();
    ASSERT_NE(tutorial->animation(), nullptr);
    auto key = std::dynamic_pointer_cast<ondrel::UIFTEText>(named(anim(), "txt_cle"));
    ASSERT_NE(key, nullptr) << "a field holding a key becomes a label";
    // The art holds "_TUTO_SUIVANT" followed by a carriage return; the key is found only if that
    // character is dropped first.
    EXPECT_EQ(key->text(), "NEXT") << "the carriage return is not part of the key";
    auto plain = std::dynamic_pointer_cast<platform::TextField>(named(anim(), "txt_brut"));
    ASSERT_NE(plain, nullptr) << "a field without a key stays as drawn";
    EXPECT_EQ(plain->text(), "Plain words");
    frames(3);
    // The same object after three more frames, so the field was not replaced again.
    EXPECT_EQ(named(anim(), "txt_cle"), key) << "handled once";

    // The second step's field comes with its frames: a key without a translation leaves it empty.
    playToStop();
    // Called directly rather than through the button, since only the change of frame matters here.
    tutorial->next();
    frames(1);
    auto missing = std::dynamic_pointer_cast<ondrel::UIFTEText>(named(anim(), "txt_absent"));
    ASSERT_NE(missing, nullptr);
    // Empty and not the raw key, so the player does not see "_NO_SUCH_KEY". The "?" would show up
    // if the label had no text at all.
    EXPECT_EQ(missing->text().value_or("?"), "");
    EXPECT_EQ(named(anim(), "un"), nullptr) << "the first step left with its labels";
}

// Steps of one frame wait where they start, and a timeline without "step_end" has no exit frame.
TEST_F(TutorielTest, AOneFrameStepWaitsOnItsOnlyFrame) {
    // Labels on 1, 3 and 4 of six frames: "b" covers only frame 3, which is both its start and the
    // frame before "c".
    writePack(R"({"format": 1, "art": "tutoriel", "symbols": {"tutoriel": {"size": [100, 100], "frames": 6,
        "labels": [["step1", 1], ["b", 3], ["c", 4]],
        "children": [{"name": "bouton_suivant", "clip": {"graphics": [["fill", "#00FF00"], ["rect", 0, 0, 9, 9]]}}]}}})");
    open();
    ASSERT_NE(tutorial->animation(), nullptr);
    // 3 - 1 = 2 ends "step1" and 4 - 1 = 3 ends "b"; nothing follows "c", so it adds no stop.
    EXPECT_EQ(tutorial->stopFrames(), (std::set<int>{2, 3}));
    EXPECT_EQ(tutorial->exitFrame(), -1);
    playToStop();
    EXPECT_EQ(anim().currentFrame(), 2);
    // Lands on a frame that is itself a stop, so the animation must not start playing, or it would
    // run straight on into "c".
    tutorial->next();
    EXPECT_EQ(anim().currentFrame(), 3);
    EXPECT_FALSE(anim().isPlaying()) << "step b is its own last frame";
    frames(3);
    EXPECT_EQ(anim().currentFrame(), 3);
    tutorial->next();
    EXPECT_EQ(tutorial->currentLabel(), "c");
    // The one-frame step is recorded as a predecessor like any other.
    EXPECT_EQ(tutorial->predecessorOf("c"), "b");
}

TEST_F(TutorielTest, TheLogoFillsWithTheLoadAndAMissingFileLeavesOnlyTheCloseButton) {
    // No file in the app's folder.
    useFolder();
    // Built here instead of through open(), which would already handle a frame; the loading view
    // has to be looked at before that.
    tutorial = std::make_shared<app::Tutoriel>(1, 768, 1024, true);
    ondrel::LayerManager::addToLayer(tutorial, "content");
    EXPECT_DOUBLE_EQ(tutorial->loadingMaskWidth(), 0);
    // Progress is sent by hand through the loader, so the mask can be checked at half and at full
    // width without a real file.
    tutorial->loader()->dispatchEvent(app::FileLoaderProgressEvent(app::FileLoaderProgressEvent::PROGRESS, 0.5));
    EXPECT_DOUBLE_EQ(tutorial->loadingMaskWidth(), app::Tutoriel::kLogoWidth / 2);
    tutorial->loader()->dispatchEvent(app::FileLoaderProgressEvent(app::FileLoaderProgressEvent::PROGRESS, 1));
    EXPECT_DOUBLE_EQ(tutorial->loadingMaskWidth(), app::Tutoriel::kLogoWidth);
    EXPECT_NE(tutorial->getChildByName("txtChargement"), nullptr);

    // These frames let the loader find that there is no file, which removes the loading view and
    // leaves the animation null.
    frames(2);
    EXPECT_EQ(tutorial->animation(), nullptr);
    EXPECT_DOUBLE_EQ(tutorial->loadingMaskWidth(), 0) << "the loading view is gone";
    EXPECT_EQ(tutorial->getChildByName("txtChargement"), nullptr);
    ASSERT_NE(tutorial->closeButton(), nullptr) << "the player can still leave";
    // The preload was asked for in the constructor, yet it does not start when the tutorial's file
    // is missing.
    EXPECT_EQ(app::PreloadImgMgr::currentIndex(), -1);
}

} // namespace
} // namespace apptest
