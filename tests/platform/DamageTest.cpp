/*
 * Changes a small scene one step at a time and checks that the areas reported by the damage
 * tracker suffice to bring the last frame up to date. The fixture draws the scene once into a
 * surface that keeps its pixels; step() then collects the damage, redraws those areas over it, and
 * draws the same scene whole into a second surface for differingPixels() to compare. Collecting
 * uses up the pending damage, so a test either calls step() or collects and draws by itself. Other
 * tests bound the size of the damage, or expect none, and the last one runs whole runtimes with
 * and without drawing on demand.
 */
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/filters/GlowFilter.h"
#include "platform/geom/ColorTransform.h"
#include "platform/render/DamageTracker.h"
#include "platform/render/Renderer.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "platform/window/Runtime.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;

// A busy little stage drawn twice after each change: once by redrawing only the damaged areas over
// the last frame, once whole into a fresh surface. The two must be the same pixels.
struct Damage : testing::Test {
    // The size limits in the tests rest on these: the stage has 240 x 180 = 43200 pixels, so half
    // of it is 21600.
    static constexpr int kW = 240, kH = 180;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(kW, kH);
    // Keeps its pixels from step to step, so damage that was missed once stays visible as a
    // difference. The other surface is redrawn whole before it is compared.
    cairo_surface_t* partial = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    cairo_surface_t* full = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    DamageTracker tracker;
    Renderer renderer;

    // Null until SetUp fills them. The panel and its label below are built by their initialisers,
    // which works because sprite() is static and needs no finished fixture.
    std::shared_ptr<Sprite> mover, faded, glowing, glowingChild, masked, maskShape, scroller, scrolled, cached,
        cachedChild, tinted;
    // A wide glowed panel with a small label in it.
    std::shared_ptr<Sprite> panel = sprite(0x404040, 20, 130, 200, 40), label = sprite(0xFFFFFF, 10, 10, 12, 12);

    // Builds one object for each way a change can reach the screen: plain, faded, filtered,
    // masked, scrolled, cached and tinted. The tests rely on these positions and sizes in their
    // arithmetic.
    void SetUp() override {
        stage->setColor(0x203040);
        mover = sprite(0xFF0000, 10, 10, 30, 20);
        faded = sprite(0x00FF00, 60, 10, 30, 30);
        glowing = sprite(0x0000FF, 110, 10, 20, 20);
        glowing->setFilters({std::make_shared<GlowFilter>(0xFFFF00, 1, 8, 8)});
        glowingChild = sprite(0xFFFFFF, 4, 4, 8, 8);
        glowing->addChild(glowingChild);
        panel->setFilters({std::make_shared<GlowFilter>(0xFFFF00, 1, 8, 8)});
        panel->addChild(label);
        masked = sprite(0xFFFFFF, 150, 10, 60, 40);
        maskShape = sprite(0x000000, 150, 10, 20, 20);
        // The mask is also a child of the stage, added below, so it can be moved on its own
        // without touching the object it masks.
        masked->setMask(maskShape);
        scroller = std::make_shared<Sprite>();
        scroller->setX(10);
        scroller->setY(80);
        scroller->setScrollRect(Rectangle{0, 0, 60, 40});
        scrolled = sprite(0xFF00FF, 0, 0, 30, 30);
        scroller->addChild(scrolled);
        cached = std::make_shared<Sprite>();
        cached->setX(100);
        cached->setY(80);
        cached->setRotation(20);
        cached->setCacheAsBitmap(true);
        cachedChild = sprite(0x00FFFF, 0, 0, 40, 25);
        cached->addChild(cachedChild);
        cached->addChild(sprite(0x808080, 30, 20, 20, 20));
        tinted = sprite(0xC0C0C0, 170, 100, 40, 40);
        // The order here is the drawing order, bottom first. Inner objects such as the label or
        // the scrolled box are left out, since they already hang below their own parents.
        for (auto* s : {&mover, &faded, &glowing, &masked, &maskShape, &scroller, &cached, &tinted, &panel}) {
            stage->addChild(*s);
        }
        // This first collect uses up the damage of building the scene, and the whole drawing after
        // it gives the partial surface a correct base. Without both, the first step of a test
        // would count the setup as its own change.
        EXPECT_EQ(tracker.collect(*stage).size(), 1u) << "the first frame is drawn whole";
        renderer.renderStage(*stage, partial);
    }

    // Cairo surfaces are plain C handles, so the fixture owns them and has to release them by
    // hand.
    void TearDown() override {
        cairo_surface_destroy(partial);
        cairo_surface_destroy(full);
    }

    // The outline is centred on the edge of the box, so its 1.5 pixels reach 0.75 beyond it: a box
    // 30 wide at x = 10 inks from 9.25 to 40.75. Damage that covered just the box would leave
    // traces of the outline behind.
    static std::shared_ptr<Sprite> sprite(std::uint32_t color, double x, double y, double w, double h) {
        auto s = std::make_shared<Sprite>();
        s->graphics().lineStyle(1.5, 0x000000);
        s->graphics().beginFill(color);
        s->graphics().drawRoundRect(0, 0, w, h, 6);
        s->setX(x);
        s->setY(y);
        return s;
    }

    // Redraws what changed; returns the damaged pixel count.
    double step() {
        // Collected once per step, because a second call would find the changes already handed
        // over.
        std::vector<Rectangle> areas = tracker.collect(*stage);
        // A plain sum of the areas, so pixels shared by two of them would count twice. That is
        // good enough for the comparisons with zero and with half the stage.
        double pixels = 0;
        for (const auto& a : areas) {
            pixels += a.width * a.height;
        }
        // With no areas the partial surface is left as it was. If the tracker overlooked a visible
        // change, the comparison with the whole drawing then shows it.
        if (!areas.empty()) {
            renderer.renderStage(*stage, partial, areas);
        }
        // Drawn without a list of areas, so this result does not depend on the tracker.
        renderer.renderStage(*stage, full);
        return pixels;
    }

    // Counts the pixels in which a surface differs from the whole drawing, taking the partial
    // surface when none is given. The whole drawing must be up to date first, and a surface passed
    // in must have the same size and 32-bit pixels.
    int differingPixels(cairo_surface_t* drawn = nullptr) {
        drawn = drawn != nullptr ? drawn : partial;
        // Cairo may still hold back drawing; both surfaces must be flushed before their memory is
        // read directly.
        cairo_surface_flush(drawn);
        cairo_surface_flush(full);
        int bad = 0;
        for (int y = 0; y < kH; ++y) {
            // The stride counts bytes, so the row is found on the byte pointer before the cast.
            // Comparing whole words checks the colour and alpha channels together.
            auto* p = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(drawn) +
                                                             y * cairo_image_surface_get_stride(drawn));
            auto* f = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(full) +
                                                             y * cairo_image_surface_get_stride(full));
            for (int x = 0; x < kW; ++x) {
                bad += p[x] != f[x] ? 1 : 0;
            }
        }
        return bad;
    }
};

// The changes run in list order on one scene, so each starts from the pixels and the tree the
// previous ones left. A new entry has to fit that state: the mover, for example, is gone after
// "remove".
TEST_F(Damage, PartialRedrawsGiveTheSamePixelsAsAWholeOne) {
    struct Change {
        std::string name;
        std::function<void(Damage&)> apply;
    };
    // The lambdas take the fixture as an argument and capture nothing, so the table does not
    // depend on the test object.
    const std::vector<Change> changes = {
        {"move", [](Damage& d) { d.mover->setX(d.mover->x() + 23.5); }},
        {"alpha", [](Damage& d) { d.faded->setAlpha(0.4); }},
        {"hide", [](Damage& d) { d.faded->setVisible(false); }},
        {"remove", [](Damage& d) { d.stage->removeChild(d.mover); }},
        {"filter", [](Damage& d) { d.glowing->setFilters({std::make_shared<GlowFilter>(0xFF8000, 1, 16, 16)}); }},
        {"filtered object moves", [](Damage& d) { d.glowing->setY(40); }},
        {"mask moves", [](Damage& d) { d.maskShape->setX(185); }},
        {"scrollRect content", [](Damage& d) { d.scrolled->setX(45); }},
        {"scroll",
         [](Damage& d) {
             // The window stays 60 x 40 while its content shifts 20 left and 5 up. The scrolled
             // box, moved to x = 45 just before, spanned 45 to 75 and was cut at 60; now it shows
             // whole at 25 to 55.
             d.scroller->setScrollRect(Rectangle{20, 5, 60, 40});
         }},
        {"cacheAsBitmap subtree", [](Damage& d) { d.cachedChild->setY(8); }},
        {"cached object moves", [](Damage& d) { d.cached->setX(112.3); }},
        {"colour transform",
         [](Damage& d) {
             d.tinted->setColorTransform(ColorTransform{0.5, 1, 0.2, 1, 40, 0, 0, 0});
         }},
        {"graphics", [](Damage& d) { d.tinted->graphics().drawCircle(0, 0, 12); }},
        {"order", [](Damage& d) { d.stage->setChildIndex(d.tinted.get(), 0); }},
        // Drawn before, a mask kept the transform of the sibling drawn before it.
        {"masked after a moved sibling", [](Damage& d) { d.glowing->setX(100); }},
        {"add", [](Damage& d) { d.stage->addChild(sprite(0x123456, 200, 150, 30, 20)); }},
        {"under a filter", [](Damage& d) { d.glowingChild->setX(9); }},
        {"under a filter, its drawing", [](Damage& d) { d.label->graphics().drawCircle(20, 6, 5); }},
        {"under a filter, removed", [](Damage& d) { d.glowing->removeChild(d.glowingChild); }},
        {"under a filter, added", [](Damage& d) { d.panel->addChild(sprite(0x00FF00, 150, 20, 10, 10)); }},
    };
    for (const auto& change : changes) {
        change.apply(*this);
        // Has to come before the pixel comparison, since it draws both surfaces.
        double damaged = step();
        EXPECT_GT(damaged, 0) << change.name;
        // The limit is 21600 pixels. It keeps the test from passing with a tracker that simply
        // reports the whole stage.
        EXPECT_LT(damaged, kW * kH * 0.5) << change.name << ": a small change redraws a small area";
        EXPECT_EQ(differingPixels(), 0) << change.name;
    }
}

TEST_F(Damage, ChangesThatShowNowhereMarkNothing) {
    auto loose = sprite(0x00FF00, 0, 0, 10, 10);
    loose->setX(50); // never on the stage
    // A child of a detached parent: it has a parent, yet no path to the stage, so moving it must
    // not count either.
    auto inside = sprite(0x00FF00, 0, 0, 10, 10);
    loose->addChild(inside);
    inside->setY(4);
    EXPECT_TRUE(tracker.collect(*stage).empty());

    // Beyond the stage's edge, and under a scrollRect's hidden part.
    mover->setX(kW + 100);
    // Uses up the damage of the mover leaving its visible place. The next move, from x = 340 to
    // 380, then lies wholly outside the 240 wide stage.
    step();
    mover->setX(kW + 140);
    scrolled->setY(200);
    // The box leaves the 40 high window here, which does damage its old place. From y = 200 to 240
    // it is hidden before and after, so the collect that follows must be empty.
    step();
    scrolled->setY(240);
    EXPECT_TRUE(tracker.collect(*stage).empty());

    // An object made and destroyed off the stage changes nothing either.
    auto before = DisplayObject::renderGeneration();
    { auto gone = sprite(0x0000FF, 0, 0, 5, 5); }
    // The sprite was drawn on, placed and destroyed within its own scope. An unchanged counter
    // shows that none of this was taken for a change to be rendered.
    EXPECT_EQ(DisplayObject::renderGeneration(), before);
}

TEST_F(Damage, OneChangedObjectDamagesOnlyItsOldAndNewPlace) {
    mover->setX(100);
    std::vector<Rectangle> areas = tracker.collect(*stage);
    ASSERT_FALSE(areas.empty());
    // The empty start must add nothing to the union. If the point (0, 0) counted, the height would
    // reach at least 30.75 and break the limit of 30 below.
    Rectangle all;
    for (const auto& a : areas) {
        all = all.united(a);
    }
    // From the old place at x = 10 to the new one at 100 + 30, a few pixels of margin around.
    EXPECT_LE(all.x, 10 - 0.75);
    // The new right edge is 100 + 30, and half the outline adds 0.75.
    EXPECT_GE(all.right(), 130 + 0.75);
    // Of the 10 spare pixels the outline takes 1.5, which leaves 8.5 for margins, or 4.25 above
    // and below.
    EXPECT_LE(all.height, 20 + 10);
}

// Below a filter a change reaches only as far as the filter spreads it, not over the whole filtered object.
TEST_F(Damage, AChangeUnderAFilterDamagesItsPlaceGrownByTheFiltersSpread) {
    // Must be above zero, or the limits below would say nothing about the filter.
    const int spread = influenceOf(panel->filters());
    ASSERT_GT(spread, 0);
    // The second change starts where the first one ends: the label sits at x = 30 when it is
    // removed, so just its 12 pixel place is damaged, well inside the limit meant for the move.
    for (const auto& change :
         std::vector<std::function<void()>>{[&] { label->setX(30); }, [&] { panel->removeChild(label); }}) {
        change();
        std::vector<Rectangle> areas = tracker.collect(*stage);
        // The old and new places, 10 to 22 and 30 to 42, must come back as one area once the
        // spread is added around them.
        ASSERT_EQ(areas.size(), 1u);
        // The label's 12 x 12 (from x = 30 to 42 of the panel, or where it was), the spread and the margins on each
        // side; the panel is 200 wide.
        EXPECT_LE(areas[0].width, 32 + 2.0 * (spread + 3));
        // The lower limit matters as much as the upper one: with less than the spread on both
        // sides, old glow would stay on the surface.
        EXPECT_GE(areas[0].width, 12 + 2.0 * spread);
        EXPECT_LE(areas[0].height, 12 + 2.0 * (spread + 3));
        // Drawn by hand with the areas already collected; step() would collect again and find
        // nothing to redraw.
        renderer.renderStage(*stage, partial, areas);
        renderer.renderStage(*stage, full);
        EXPECT_EQ(differingPixels(), 0);
    }
}

// Layout and skin passes set and draw again what they had: only a real difference may damage.
TEST_F(Damage, DoingTheSameAgainMarksNothing) {
    // Everything between beginRedraw and endRedraw is judged as one change. With the first colour
    // and a width of 30 it repeats exactly what sprite() drew for the faded box, although clear()
    // empties the drawing in between.
    auto redraw = [](Sprite& s, std::uint32_t color, double w) {
        s.graphics().beginRedraw();
        s.graphics().clear();
        s.graphics().lineStyle(1.5, 0x000000);
        s.graphics().beginFill(color);
        s.graphics().drawRoundRect(0, 0, w, 30, 6);
        s.graphics().endRedraw();
    };
    auto bitmap = std::make_shared<BitmapData>(4, 4, false, 0xFF8000);
    auto bitmapFill = [&] {
        tinted->graphics().beginRedraw();
        tinted->graphics().clear();
        tinted->graphics().beginBitmapFill(bitmap);
        tinted->graphics().drawRect(0, 0, 40, 40);
        tinted->graphics().endRedraw();
    };
    // Gives the tinted square its bitmap fill and uses up that damage, so that it cannot be
    // counted against the first case below.
    bitmapFill();
    step();
    struct Case {
        const char* what;
        std::function<void()> change;
        bool damages;
    };
    // The order matters: "another width" repeats the colour of the case before it, so the step
    // from 30 to 36 is the single difference.
    const std::vector<Case> cases = {
        {"the same box drawn again", [&] { redraw(*faded, 0x00FF00, 30); }, false},
        {"the same scrollRect set again",
         [&] {
             scroller->setScrollRect(Rectangle{0, 0, 60, 40});
         },
         false},
        {"no scrollRect set again", [&] { mover->setScrollRect(std::nullopt); }, false},
        {"nested redraws of the same box",
         [&] {
             // The inner pair ends while the outer one is still open. The result matches the
             // drawing from before the outer pair, so no damage may come from the clear in the
             // middle.
             faded->graphics().beginRedraw();
             redraw(*faded, 0x00FF00, 30);
             faded->graphics().endRedraw();
         },
         false},
        {"another colour", [&] { redraw(*faded, 0x0080FF, 30); }, true},
        {"another width", [&] { redraw(*faded, 0x0080FF, 36); }, true},
        {"another scrollRect",
         [&] {
             scroller->setScrollRect(Rectangle{0, 0, 50, 40});
         },
         true},
        // Its pixels may have changed under the same pointer.
        {"a bitmap fill drawn again",
         [&] {
             // The drawing commands stay identical and just the 16 pixels of the bitmap change, so
             // comparing commands could not reveal this. The comparison below would catch the old
             // colour left on screen.
             bitmap->fillRect(Rectangle{0, 0, 4, 4}, 0xFF0080FF);
             bitmapFill();
         },
         true},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_EQ(step() > 0, c.damages) << c.what;
        EXPECT_EQ(differingPixels(), 0) << c.what;
    }
}

// A headless runtime that draws on demand leaves the frames nobody reads undrawn; the damage of all of them is
// drawn at the next read, and gives the same pixels as a whole drawing.
TEST_F(Damage, FramesDrawnOnDemandAddUpTheirDamageUntilRead) {
    // The same frames run in both modes, so drawing each frame serves as the yardstick for drawing
    // on demand.
    for (const bool onDemand : {false, true}) {
        RuntimeOptions options;
        options.width = kW;
        options.height = kH;
        // Time comes from the fake clock, so the frames do not depend on how fast the test runs.
        options.clock = std::make_shared<FakeClock>();
        options.drawOnDemand = onDemand;
        Runtime runtime(options);
        auto& onStage = runtime.stage();
        onStage.setColor(0x203040);
        auto a = sprite(0xFF0000, 10, 10, 30, 20), b = sprite(0x00FF00, 60, 40, 30, 30),
             c = sprite(0x0000FF, 150, 100, 40, 40);
        onStage.addChild(a);
        onStage.addChild(b);
        onStage.addChild(c);
        // Draws the starting scene, and the count taken next is the base that the expectations
        // subtract.
        runtime.frame();
        const auto drawn = runtime.framesRendered();
        // Each frame its own change, over other places of the stage.
        const std::vector<std::function<void()>> frames = {
            [&] { a->setX(100); },
            [&] { a->setY(120); },
            [&] { onStage.removeChild(b); },
            [&] { c->setAlpha(0.5); },
            [&] { onStage.addChild(sprite(0xFFFFFF, 180, 10, 20, 20)); },
        };
        for (const auto& change : frames) {
            change();
            runtime.loop().advanceFrames(1);
        }
        // After five frames the eager runtime has drawn five times and the one on demand not at
        // all.
        EXPECT_EQ(runtime.framesRendered() - drawn, onDemand ? 0u : frames.size()) << onDemand;
        // On demand, this read draws the damage of five frames in one go, so the count rises by
        // one. The eager runtime is already up to date and draws nothing more.
        cairo_surface_t* shown = runtime.frame();
        EXPECT_EQ(runtime.framesRendered() - drawn, onDemand ? 1u : frames.size()) << onDemand;
        // The fixture's own renderer draws the runtime's stage, so the yardstick shares no state
        // with the runtime's drawing.
        renderer.renderStage(onStage, full);
        EXPECT_EQ(differingPixels(shown), 0) << onDemand;
        // Read again unchanged: nothing to draw.
        runtime.frame();
        EXPECT_EQ(runtime.framesRendered() - drawn, onDemand ? 1u : frames.size()) << onDemand;
    }
}

} // namespace
