#include "ondrel/controls/UIBitmap.h"

#include "ToolkitFixture.h"
#include "support/StandinSuite.h"

#include "framework/tools/system/DeviceInfo.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace ondrel::testing {
namespace {

std::string png(int width, int height, std::uint32_t colour) {
    auto bytes = platform::BitmapData(width, height, true, colour).encodePNG();
    return std::string(bytes.begin(), bytes.end());
}

// The opaque colour is read back by the sharing test to show that the pixels are still intact.
std::shared_ptr<platform::BitmapData> pixels(int w, int h) {
    return std::make_shared<platform::BitmapData>(w, h, true, 0xFF884422);
}

// The toolkit with one stand-in for the suite serving a 200 x 100 picture, a file that is no picture,
// and a record of the callbacks.
class Picture : public testsupport::StandinSuiteOver<Toolkit> {
protected:
    static void SetUpTestSuite() {
        // The second file has a picture's name but plain text inside, so the request succeeds and
        // only the decoding can fail.
        servedFiles().write("wide.png", png(200, 100, 0xFF2050A0));
        servedFiles().write("text.png", "not a picture");
        startStandin();
    }
    void SetUp() override {
        StandinSuiteOver::SetUp();
        // The screen density is static state; it is cleared before and after each test so that a
        // switch to high density does not reach the next one.
        framework::DeviceInfo::resetForTesting();
    }
    void TearDown() override {
        framework::DeviceInfo::resetForTesting();
        UIBitmap::useCacheLoader = false;
        Toolkit::TearDown();
    }

    // The callback captures the fixture, so it must not be called after the test has ended.
    UIBitmap::Callback record() {
        return [this](bool ready) { calls.push_back(ready ? "ready" : "failed"); };
    }
    // Waits for a call beyond those already recorded, so it must be entered before the expected
    // callback has run; otherwise it would wait for yet another one. The final advance lets the
    // loop run once more without moving the time on.
    void waitForCall() {
        std::size_t before = calls.size();
        EXPECT_TRUE(runtime->loop().runUntil([&] { return calls.size() > before; }));
        runtime->loop().advance(0);
    }

    std::vector<std::string> calls;
};

TEST_F(Picture, GivenPicturesShowAtOnceStretchedToAFixedSize) {
    auto given = std::make_shared<platform::Bitmap>(pixels(64, 32));
    // The 64 x 32 picture is stretched to 88 x 88 without keeping its proportions, and its pixel
    // data is shared with the given bitmap rather than copied.
    auto image = std::make_shared<UIBitmap>(UIBitmap::Source{given}, record(), 88, 88);
    EXPECT_EQ(joined(calls), "ready");
    EXPECT_TRUE(image->isLoaded);
    EXPECT_EQ(image->bitmapData(), given->bitmapData());
    EXPECT_DOUBLE_EQ(image->bitmap()->width(), 88);
    EXPECT_DOUBLE_EQ(image->bitmap()->height(), 88);
    EXPECT_TRUE(image->bitmap()->smoothing());

    // With no fixed size the picture sets the control's size, and the limits follow it: the
    // maximum width is 30 and the minimum height 20.
    auto natural = std::make_shared<UIBitmap>(UIBitmap::Source{pixels(30, 20)});
    EXPECT_DOUBLE_EQ(natural->width(), 30);
    EXPECT_DOUBLE_EQ(natural->height(), 20);
    EXPECT_DOUBLE_EQ(natural->maxWidth(), 30);
    EXPECT_DOUBLE_EQ(natural->minHeight(), 20);

    // The same object again only calls back.
    image->setSource(UIBitmap::Source{given});
    EXPECT_EQ(joined(calls), "ready ready");
}

TEST_F(Picture, AClassMustMakeABitmap) {
    int made = 0;
    // The factory counts its runs: setting the source must make exactly one bitmap.
    UIBitmap::BitmapClass good{[&]() -> std::shared_ptr<platform::DisplayObject> {
                                   ++made;
                                   return std::make_shared<platform::Bitmap>(pixels(5, 6));
                               },
                               &made};
    auto image = std::make_shared<UIBitmap>(UIBitmap::Source{good});
    EXPECT_EQ(made, 1);
    EXPECT_DOUBLE_EQ(image->width(), 5);
    // A factory is only judged by what it returns, so a sprite is refused when the source is set.
    // The error texts are compared exactly.
    UIBitmap::BitmapClass sprite{[] { return std::make_shared<platform::Sprite>(); }, nullptr};
    expectError([&] { image->setSource(UIBitmap::Source{sprite}); },
                "La paramètre source doit référencer une classe héritant de Bitmap.");
    expectError([&] { image->setSource(nlohmann::json(42)); },
                "Le paramètre source doit être une classe, une url ou une instance de Bitmap ou de BitmapData");
}

TEST_F(Picture, SharedPixelsSurviveTheEmptyingAndDestructionOfOneUser) {
    auto shared = pixels(40, 40);
    auto first = std::make_shared<UIBitmap>(UIBitmap::Source{shared}, record());
    auto second = std::make_shared<UIBitmap>(UIBitmap::Source{shared});
    stage().addChild(first);
    stage().addChild(second);
    frame();

    first->setSource(UIBitmap::Source{}); // no picture: no callback
    EXPECT_EQ(joined(calls), "ready");
    EXPECT_EQ(first->bitmapData(), nullptr);
    stage().removeChild(first.get()); // destroys it
    first.reset();

    // Emptying and destroying the first user must not dispose of pixels the second one still
    // shows; a disposed picture would have no surface.
    ASSERT_NE(shared->surface(), nullptr);
    EXPECT_EQ(second->bitmapData(), shared);
    EXPECT_EQ(shared->getPixel32(3, 3), 0xFF884422u);

    // Pixels nobody else holds go with the last user.
    std::weak_ptr<platform::BitmapData> own = [&] {
        // When the lambda returns, the control holds the only strong reference, so the weak
        // pointer expires as soon as the source is emptied.
        auto p = pixels(8, 8);
        second->setSource(UIBitmap::Source{p});
        return std::weak_ptr<platform::BitmapData>(p);
    }();
    second->setSource(UIBitmap::Source{});
    EXPECT_TRUE(own.expired());
}

TEST_F(Picture, AUrlLoadsOnceAndShowsAtHalfScaleOnAHighDensityScreen) {
    framework::DeviceInfo::isHDScreen(); // detection first, so that it does not undo the switch
    framework::DeviceInfo::setHDScreen(true);
    auto image = std::make_shared<UIBitmap>(UIBitmap::Source{servedUrl("wide.png")}, record());
    EXPECT_FALSE(image->isLoaded);
    waitForCall();
    EXPECT_EQ(joined(calls), "ready");
    EXPECT_TRUE(image->isLoaded);
    EXPECT_DOUBLE_EQ(image->width(), 200);
    EXPECT_DOUBLE_EQ(image->height(), 100);
    // The width and height stay in picture pixels, 200 x 100, and the scale of 0.5 makes it cover
    // 100 x 50 on the stage.
    EXPECT_DOUBLE_EQ(image->scaleX(), 0.5);

    image->setSource(UIBitmap::Source{servedUrl("wide.png")}); // loaded: only the callback
    EXPECT_EQ(joined(calls), "ready ready");
    EXPECT_EQ(standin().log("/wide.png").size(), 1u);

    // A fixed width of 100 takes the place of the half scale: the scale stays 1 and the bitmap
    // itself is stretched.
    auto fixed = std::make_shared<UIBitmap>(UIBitmap::Source{servedUrl("wide.png")}, record(), 100);
    waitForCall();
    EXPECT_DOUBLE_EQ(fixed->scaleX(), 1);
    EXPECT_DOUBLE_EQ(fixed->bitmap()->width(), 100);
}

TEST_F(Picture, FailedLoadsTellTheOwnerAndKeepThePictureShownBefore) {
    auto before = pixels(12, 12);
    auto image = std::make_shared<UIBitmap>(UIBitmap::Source{before}, record());
    struct Case {
        std::string source;
        bool asksServer;
    };
    const Case cases[] = {
        {servedUrl("missing.png"), true}, {servedUrl("text.png"), true},  {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},   {"images/relative.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        // Emptied for each case, so the count below covers this source alone.
        standin().clearLog();
        const std::size_t callsBefore = calls.size();
        image->setSource(UIBitmap::Source{c.source});
        EXPECT_EQ(calls.size(), callsBefore) << "no call inside the setter";
        waitForCall();
        EXPECT_EQ(calls.back(), "failed");
        EXPECT_FALSE(image->isLoaded);
        // A failed load clears the loaded flag but leaves the earlier pixels on show.
        EXPECT_EQ(image->bitmapData(), before);
        EXPECT_EQ(standin().log().size(), c.asksServer ? 1u : 0u);
    }
}

TEST_F(Picture, ANewSourceOrTheDestructionAbandonsALoad) {
    auto image = std::make_shared<UIBitmap>(UIBitmap::Source{servedUrl("wide.png")}, record());
    // Replaces the source while the load is still pending. The single "ready" comes from these
    // pixels, and the abandoned load must add neither a call nor its 200-pixel width.
    image->setSource(UIBitmap::Source{pixels(3, 3)});
    EXPECT_EQ(joined(calls), "ready");
    auto gone = std::make_shared<UIBitmap>(UIBitmap::Source{servedUrl("wide.png")}, record());
    gone.reset();
    // A later load of the same picture ends after the abandoned ones would have.
    bool witnessed = false;
    // Uses a callback of its own, so that the shared record would only grow if an abandoned load
    // still reported.
    auto witness = std::make_shared<UIBitmap>(UIBitmap::Source{servedUrl("wide.png")}, [&](bool) { witnessed = true; });
    EXPECT_TRUE(runtime->loop().runUntil([&] { return witnessed; }));
    runtime->loop().advance(0);
    EXPECT_EQ(joined(calls), "ready");
    EXPECT_DOUBLE_EQ(image->width(), 3);
}

} // namespace
} // namespace ondrel::testing
