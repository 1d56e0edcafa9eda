/*
 * Checks the pools that reuse clips and bitmaps, and the store that hands out copies of bitmap
 * data. A clip is taken by symbol name, marked in use, and becomes free again through a release or
 * through a reset once it has left the stage. Pooled bitmaps follow the same cycle but are also
 * cleared and redrawn from a source object at each take. Both managers keep static state, so the
 * tests reset them around their work.
 */
#include "app/AssetsFixture.h"

#include "app/core/BitmapMgr.h"
#include "app/core/ClipPoolMgr.h"
#include "platform/core/Error.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

namespace {

using app::ClipPoolMgr;

// The pools are static and would carry clips and their in-use marks from one test to the next, so
// they are reset before and after each one.
class ClipPoolMgrTest : public apptest::AssetsFixture {
protected:
    void SetUp() override {
        AssetsFixture::SetUp();
        ClipPoolMgr::resetForTesting();
    }
    void TearDown() override {
        ClipPoolMgr::resetForTesting();
        AssetsFixture::TearDown();
    }

    // A filled square of the colour, side px wide.
    static std::shared_ptr<platform::Shape> square(double side, std::uint32_t colour) {
        auto shape = std::make_shared<platform::Shape>();
        shape->graphics().beginFill(colour);
        shape->graphics().drawRect(0, 0, side, side);
        return shape;
    }
};

TEST_F(ClipPoolMgrTest, TwoTakesGiveTwoInstancesAndAReleasedOneComesBackFirst) {
    auto first = ClipPoolMgr::getClips("clipPointAttente");
    auto second = ClipPoolMgr::getClips("clipPointAttente");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    // The releases are made in reverse on purpose: first still comes back first, so the pool goes
    // by the order of creation, not of release.
    ClipPoolMgr::releaseClips(second);
    ClipPoolMgr::releaseClips(first);
    EXPECT_EQ(ClipPoolMgr::getClips("clipPointAttente"), first); // the oldest free one
    EXPECT_EQ(ClipPoolMgr::getClips("clipPointAttente"), second);
    EXPECT_EQ(ClipPoolMgr::pool("clipPointAttente").size(), 2u);

    // Releasing null is allowed and does nothing; an unknown symbol gives null and leaves its pool
    // empty.
    ClipPoolMgr::releaseClips(nullptr);
    EXPECT_EQ(ClipPoolMgr::getClips("noSuchSymbol"), nullptr);
    EXPECT_TRUE(ClipPoolMgr::pool("noSuchSymbol").empty());
}

TEST_F(ClipPoolMgrTest, PreloadRunsOncePerRunAndSkipsUnknownNames) {
    // The list works as a count: naming a symbol twice makes two free instances, and a name
    // without a symbol is skipped.
    ClipPoolMgr::preloadClip({"fxDegat", "fxDegat", "noSuchSymbol"});
    EXPECT_TRUE(ClipPoolMgr::preloaded());
    ASSERT_EQ(ClipPoolMgr::pool("fxDegat").size(), 2u);
    EXPECT_FALSE(ClipPoolMgr::inUse(ClipPoolMgr::pool("fxDegat")[0].get()));
    // A later preload adds nothing, so the pool stays at two instead of growing to three.
    ClipPoolMgr::preloadClip({"fxDegat"});
    EXPECT_EQ(ClipPoolMgr::pool("fxDegat").size(), 2u);
    EXPECT_EQ(ClipPoolMgr::getClips("fxDegat"), ClipPoolMgr::pool("fxDegat")[0]);
}

TEST_F(ClipPoolMgrTest, ResetFreesWhatLeftTheScreenAndKeepsWhatIsStillShown) {
    auto stage = std::make_shared<platform::Stage>(100, 100);
    auto shown = ClipPoolMgr::getClips("fxDegat");
    auto removed = ClipPoolMgr::getClips("fxDegat");
    // Both clips are in use, but only this one is on the stage, and that is what reset() goes by.
    stage->addChild(shown);
    ClipPoolMgr::reset();
    EXPECT_TRUE(ClipPoolMgr::inUse(shown.get()));
    EXPECT_FALSE(ClipPoolMgr::inUse(removed.get()));
    // The next user gets the free one, never the one on screen.
    EXPECT_EQ(ClipPoolMgr::getClips("fxDegat"), removed);
    stage->removeChild(shown);
}

TEST_F(ClipPoolMgrTest, APooledBitmapIsClearedToItsNewSizeBeforeItIsDrawnAgain) {
    auto big = square(40, 0xFF0000);
    auto bitmap = ClipPoolMgr::getBitmap("card", big.get());
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->bitmapData()->width(), 40);
    auto other = ClipPoolMgr::getBitmap("card", big.get()); // the first is in use
    EXPECT_NE(other, bitmap);
    EXPECT_EQ(ClipPoolMgr::bitmapPool("card").size(), 2u);
    ClipPoolMgr::releaseBitmap(bitmap);

    auto small = square(10, 0x0000FF);
    auto again = ClipPoolMgr::getBitmap("card", small.get());
    // The Bitmap object is the same, but its data now measures 10 by 10 instead of 40 by 40 and
    // shows the new source.
    EXPECT_EQ(again, bitmap);
    ASSERT_EQ(again->bitmapData()->width(), 10);
    EXPECT_EQ(again->bitmapData()->height(), 10);
    EXPECT_EQ(again->bitmapData()->getPixel(5, 5), 0x0000FFu);

    // At the same size the old picture is cleared, not drawn over: a half-transparent picture shows alone.
    ClipPoolMgr::releaseBitmap(again);
    auto half = std::make_shared<platform::Shape>();
    half->graphics().beginFill(0x00FF00, 0.5);
    half->graphics().drawRect(0, 0, 10, 10);
    auto third = ClipPoolMgr::getBitmap("card", half.get());
    EXPECT_EQ(third, bitmap);
    std::uint32_t pixel = third->bitmapData()->getPixel32(5, 5);
    // The low byte is blue. Drawing half-transparent green over the old opaque blue would leave
    // about half the blue and full alpha; on a cleared bitmap, blue is 0 and alpha about 128.
    EXPECT_EQ(pixel & 0xFF, 0u) << std::hex << pixel; // nothing of the blue square left
    EXPECT_NEAR(static_cast<double>(pixel >> 24), 128, 2);

    // There is no picture to size or draw from, so a null source throws instead of giving an empty
    // bitmap.
    EXPECT_THROW(ClipPoolMgr::getBitmap("card", nullptr), platform::Error);
}

TEST(BitmapMgrTest, EveryGetGivesItsOwnCopyAndASecondSetReplacesTheFirst) {
    app::BitmapMgr::resetForTesting();
    EXPECT_EQ(app::BitmapMgr::getBD("cards_bg", 1), nullptr);
    platform::BitmapData red(4, 4, true, 0xFFFF0000);
    app::BitmapMgr::setBD("cards_bg", 1, &red);
    // An entry is found by name and number together; matching only one of them gives null.
    EXPECT_EQ(app::BitmapMgr::getBD("cards_bg", 2), nullptr);
    EXPECT_EQ(app::BitmapMgr::getBD("shibi", 1), nullptr);

    auto one = app::BitmapMgr::getBD("cards_bg", 1);
    auto two = app::BitmapMgr::getBD("cards_bg", 1);
    ASSERT_TRUE(one && two);
    EXPECT_NE(one, two);
    // Disposing of one copy must not harm the stored pixels, which the read after the next line
    // confirms. Together the two lines show that data is copied on the way in and on the way out.
    one->dispose();
    red.fillRect(red.rect(), 0xFF00FF00); // the caller's own pixels change: the stored copy does not
    EXPECT_EQ(app::BitmapMgr::getBD("cards_bg", 1)->getPixel32(1, 1), 0xFFFF0000u);

    platform::BitmapData blue(2, 2, true, 0xFF0000FF);
    app::BitmapMgr::setBD("cards_bg", 1, &blue);
    // The width went from 4 to 2, so the second set replaced the entry.
    EXPECT_EQ(app::BitmapMgr::getBD("cards_bg", 1)->width(), 2);
    app::BitmapMgr::resetForTesting();
}

} // namespace
