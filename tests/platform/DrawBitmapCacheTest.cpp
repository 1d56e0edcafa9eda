/*
 * Checks when the renderer reuses the pixels of a cached or filtered object and when it must draw
 * them anew. A test draws a frame, changes something, draws again with the same renderer and reads
 * its counters for layers drawn, reused or filtered in part; the kept layers live in that
 * renderer, so a new one starts with none. Pixels read back from the frame show that reuse did not
 * leave an old place, colour or mask on screen.
 */
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/filters/BlurFilter.h"
#include "platform/filters/DropShadowFilter.h"
#include "platform/filters/GlowFilter.h"
#include "platform/render/Renderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace {

using namespace platform;

// The place goes into the drawing, not into the shape's own position, which stays at 0. A later
// setX therefore adds to the x given here.
std::shared_ptr<Shape> rect(std::uint32_t color, double x, double y, double w, double h) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(color);
    s->graphics().drawRect(x, y, w, h);
    return s;
}

// A stage with a cached card (two children) inside a holder, drawn frame by frame; each frame's
// renderer stats tell whether the card's pixels were reused.
struct CachedCard : testing::Test {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(200, 120);
    std::shared_ptr<Sprite> holder = std::make_shared<Sprite>();
    std::shared_ptr<Sprite> card = std::make_shared<Sprite>();
    std::shared_ptr<Shape> face = rect(0x2050A0, 0, 0, 40, 30);
    std::shared_ptr<Shape> badge = rect(0xFFCC00, 5, 5, 10, 10);
    // Drawn over frame after frame, so something left behind at an old place would stay readable.
    BitmapData frame{200, 120, false};
    Renderer renderer;

    // The card sits one level below the stage so that a parent can move as well. The closing draw
    // fills the cache, and each test starts with a kept layer.
    void SetUp() override {
        stage->setColor(0xFFFFFF);
        card->addChild(face);
        card->addChild(badge);
        card->setX(20);
        card->setY(20);
        card->setCacheAsBitmap(true);
        holder->addChild(card);
        stage->addChild(holder);
        draw();
    }

    // Draws one frame and tells whether the card's layer was drawn anew.
    bool draw() {
        // The counters add up over frames, so they are reset to describe this one alone.
        renderer.resetStats();
        renderer.renderStage(*stage, frame.surface());
        // The renderer wrote straight to the surface, so the bitmap is told before its pixels are
        // read.
        frame.markChanged();
        // The card is the one object here that gets a layer, so a frame either reuses it or draws
        // it, and the sum must be 1.
        EXPECT_EQ(renderer.stats().cacheHits + renderer.stats().layersRendered, 1u);
        return renderer.stats().layersRendered == 1;
    }
    std::uint32_t at(int x, int y) const { return frame.getPixel32(x, y); }
};

TEST_F(CachedCard, KeepsItsPixelsUntilTheSubtreeChanges) {
    // This is (1, 20) within the card: on the face and clear of the badge, which starts at 5.
    EXPECT_EQ(at(21, 40), 0xFF2050A0u);
    EXPECT_FALSE(draw()) << "nothing changed";

    struct Step {
        const char* what;
        std::function<void(CachedCard&)> change;
        bool redraws;
    };
    // The first five changes affect just how the finished layer is put on the stage; the others
    // alter what is in it. The steps build on one another: the child removed at index 2 is the one
    // added just before, after face and badge.
    const Step steps[] = {
        {"the card moves", [](CachedCard& t) { t.card->setX(60); }, false},
        {"the holder moves", [](CachedCard& t) { t.holder->setY(10); }, false},
        {"the card fades", [](CachedCard& t) { t.card->setAlpha(0.5); }, false},
        {"the card is tinted", [](CachedCard& t) { t.card->setColorTransform(ColorTransform::tint(0xFF0000)); }, false},
        {"the card hides and shows", [](CachedCard& t) { t.card->setVisible(false), t.card->setVisible(true); }, false},
        {"a child's drawing changes", [](CachedCard& t) { t.badge->graphics().drawCircle(30, 20, 4); }, true},
        {"a child moves", [](CachedCard& t) { t.badge->setX(2); }, true},
        {"a child is added", [](CachedCard& t) { t.card->addChild(rect(0, 0, 0, 2, 2)); }, true},
        {"a child is removed", [](CachedCard& t) { t.card->removeChildAt(2); }, true},
        {"the card turns", [](CachedCard& t) { t.card->setRotation(10); }, true},
        {"the card turns back", [](CachedCard& t) { t.card->setRotation(0); }, true},
        {"the card gets a filter", [](CachedCard& t) { t.card->setFilters({std::make_shared<GlowFilter>()}); }, true},
    };
    for (const auto& step : steps) {
        step.change(*this);
        EXPECT_EQ(draw(), step.redraws) << step.what;
        // A second frame without a change must be a hit, which shows that the layer drawn anew was
        // kept as well.
        EXPECT_FALSE(draw()) << step.what << ", then nothing";
    }
}

TEST_F(CachedCard, ReusedPixelsShowTheCurrentPlaceAndColour) {
    // 60.4 rounds to 60, so the card's left edge fills column 60 and leaves column 59 white. The
    // holder moves the top edge from 20 to 30.
    card->setX(60.4); // a reused layer lands on the nearest whole pixel
    holder->setY(10);
    ASSERT_FALSE(draw());
    EXPECT_EQ(at(60, 30), 0xFF2050A0u);
    EXPECT_EQ(at(59, 30), 0xFFFFFFFFu);
    EXPECT_EQ(at(21, 40), 0xFFFFFFFFu); // nothing left where it was

    // Fading happens when the kept layer is laid over the white stage: the red channel becomes
    // about (32 + 255) / 2 = 143, with 2 to spare for rounding.
    card->setAlpha(0.5);
    ASSERT_FALSE(draw());
    std::uint32_t faded = at(90, 50);
    EXPECT_NEAR(static_cast<int>((faded >> 16) & 0xFF), (0x20 + 0xFF) / 2, 2);

    ColorTransform tint = ColorTransform::tint(0xFF0000);
    card->setAlpha(1);
    card->setColorTransform(tint);
    ASSERT_FALSE(draw());
    EXPECT_EQ(at(90, 50), 0xFFFF0000u);
    // With the card at (60, 30) this is (8, 8) within it, inside the badge at 5 to 15.
    EXPECT_EQ(at(68, 38), 0xFFFF0000u); // the badge is tinted with the rest
}

TEST_F(CachedCard, AGlowIsKeptLikeACache) {
    // With caching turned off, the filter alone is the reason for a layer.
    card->setCacheAsBitmap(false);
    card->setFilters({std::make_shared<GlowFilter>(0x00FF00, 1, 8, 8, 2)});
    EXPECT_TRUE(draw());
    EXPECT_FALSE(draw());
    // Two pixels left of the card's edge at x = 20. The white stage has equal red and green, so
    // more green than red can come only from the glow.
    std::uint32_t halo = at(18, 35);
    EXPECT_GT((halo >> 8) & 0xFF, (halo >> 16) & 0xFF); // green shows beside the card
    card->setX(21);
    EXPECT_FALSE(draw());
}

// A filtered layer that changes again filters only the part the change reaches, and shows what filtering it whole
// shows.
TEST_F(CachedCard, AFilteredLayerChangedAgainIsFilteredOnlyWhereTheChangeReaches) {
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<BitmapFilter>> filters;
    };
    const Case cases[] = {
        {"glow", {std::make_shared<GlowFilter>(0x00FF00, 1, 8, 8, 2)}},
        {"inner glow", {std::make_shared<GlowFilter>(0x00FF00, 1, 6, 6, 2, 2, true)}},
        {"glow then shadow",
         {std::make_shared<GlowFilter>(0x00FF00, 1, 4, 4, 2), std::make_shared<DropShadowFilter>()}},
        {"blur", {std::make_shared<BlurFilter>(5, 3, 3)}},
    };
    // A new renderer has no kept layers and must filter everything, which makes it the yardstick.
    // It stops at the first difference, so one fault does not print thousands of lines.
    const auto sameAsWhole = [this] {
        BitmapData whole(200, 120, false);
        Renderer fresh;
        fresh.renderStage(*stage, whole.surface());
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 200; ++x) {
                if (whole.getPixel32(x, y) != at(x, y)) {
                    ADD_FAILURE() << "differs at " << x << ", " << y;
                    return;
                }
            }
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        card->setCacheAsBitmap(false);
        card->setFilters(c.filters);
        // Draws the card with the new filter first, so the changes below meet a filtered layer
        // that already exists.
        renderer.renderStage(*stage, frame.surface());
        const std::uint32_t colours[] = {0xFF0000, 0x00FFFF, 0x112233};
        for (std::size_t k = 0; k < std::size(colours); ++k) {
            // Both the colour and the place change: the badge's left edge goes from 5 to 8 and
            // then 11. The part to be filtered must cover its old place as well as the new one.
            badge->graphics().clear();
            badge->graphics().beginFill(colours[k]);
            badge->graphics().drawRect(5, 5, 10, 10);
            badge->setX(static_cast<double>(k) * 3);
            renderer.resetStats();
            renderer.renderStage(*stage, frame.surface());
            frame.markChanged();
            // The first change filters the layer whole and keeps its plain pixels; the later ones filter a part.
            EXPECT_EQ(renderer.stats().layersRendered, k == 0 ? 1u : 0u) << k;
            EXPECT_EQ(renderer.stats().layersRefiltered, k == 0 ? 0u : 1u) << k;
            sameAsWhole();
        }
        // Unchanged, the layer is kept whole.
        renderer.resetStats();
        renderer.renderStage(*stage, frame.surface());
        EXPECT_EQ(renderer.stats().cacheHits, 1u);
        // Takes the filter off, so the next case does not go on from this one's filtered layer.
        card->setFilters({});
    }
}

TEST(BitmapCache, AHugeObjectKeepsOnlyWhatTheStageShows) {
    auto stage = std::make_shared<Stage>(200, 100);
    stage->setColor(0xFFFFFF);
    // 6000 pixels of alternating stripes, far beyond what a layer holds whole.
    auto band = std::make_shared<Shape>();
    // Even stripes are blue and odd ones red, each 100 wide, so a pixel's colour tells which
    // stripe is on screen.
    for (int i = 0; i < 60; ++i) {
        band->graphics().beginFill(i % 2 ? 0xFF0000 : 0x0000FF);
        band->graphics().drawRect(i * 100, 0, 100, 50);
    }
    band->setCacheAsBitmap(true);
    stage->addChild(band);
    BitmapData frame(200, 100, false);
    Renderer renderer;
    renderer.renderStage(*stage, frame.surface());
    EXPECT_EQ(renderer.stats().layersRendered, 1u);

    // Scrolling by whole stripes brings in pixels that the layer never held.
    renderer.resetStats();
    band->setX(-300);
    renderer.renderStage(*stage, frame.surface());
    frame.markChanged();
    // Unlike the small card, this object cannot simply be moved from its kept pixels, so a plain
    // move costs a new layer.
    EXPECT_EQ(renderer.stats().layersRendered, 1u);
    EXPECT_EQ(frame.getPixel32(150, 20), 0xFF0000FFu); // stripe 4 (blue) spans 100..200 after the move
    // After the move this pixel is x = 350 of the band, in stripe 3, which is odd and so red.
    EXPECT_EQ(frame.getPixel32(50, 20), 0xFFFF0000u);
}

TEST(BitmapCache, AMaskThatMovesOnItsOwnRedrawsTheLayer) {
    auto stage = std::make_shared<Stage>(100, 100);
    auto picture = rect(0x000000, 0, 0, 100, 100);
    picture->setCacheAsBitmap(true);
    // The mask is a sibling of the picture, not its child, so moving it changes nothing in the
    // cached subtree. The layer must depend on the mask's place all the same.
    auto mask = rect(0, 0, 0, 30, 30);
    stage->addChild(picture);
    stage->addChild(mask);
    picture->setMask(mask);
    BitmapData frame(100, 100, false);
    Renderer renderer;
    renderer.renderStage(*stage, frame.surface());
    renderer.resetStats();
    mask->setX(50);
    renderer.renderStage(*stage, frame.surface());
    frame.markChanged();
    EXPECT_EQ(renderer.stats().layersRendered, 1u);
    // The mask now covers 50 to 80, so the picture shows at x = 60 and the corner it showed before
    // is bare stage. A reused layer would give the opposite.
    EXPECT_EQ(frame.getPixel32(60, 10), 0xFF000000u);
    EXPECT_EQ(frame.getPixel32(10, 10), 0xFFFFFFFFu);
}

} // namespace
