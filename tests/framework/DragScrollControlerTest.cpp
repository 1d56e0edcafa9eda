/*
 * Tests a content dragged under a mask by the pointer, its paged variant, and the layout that
 * spreads items over pages. The fixtures build on Drag, which owns a stage with a fake clock: a
 * test moves the pointer, advances the loop with frame() and compares positions. In the plain and
 * paged tests the content's x lies between maxPos at 50 and minPos at mask width - content width -
 * 50. The paged tests also follow the glide after a release, frame by frame, and the page reports
 * sent to a callback.
 */
#include "framework/tools/gui/DragScrollControler.h"
#include "framework/events/ListenerMgr.h"
#include "framework/tools/gui/DragScrollControler_PerPage.h"
#include "framework/tools/gui/Positioner.h"

#include "platform/display/Bitmap.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "platform/window/Runtime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using framework::DragScrollControler;
using framework::DragScrollControler_PerPage;
using framework::Positioner;

// The drawn rectangle gives the shape its size; the colour has no bearing on a test.
std::shared_ptr<platform::Shape> box(double w, double h) {
    auto shape = std::make_shared<platform::Shape>();
    shape->graphics().beginFill(0x336699);
    shape->graphics().drawRect(0, 0, w, h);
    return shape;
}

// A sprite, because a test adds a background to the content as its child.
std::shared_ptr<platform::Sprite> filledSprite(double w, double h) {
    auto sprite = std::make_shared<platform::Sprite>();
    sprite->graphics().beginFill(0x993366);
    sprite->graphics().drawRect(0, 0, w, h);
    return sprite;
}

// A headless stage on a fake clock holding a scroll area: a content of the given size under a mask.
struct Drag : testing::Test {
    // Declared first and so destroyed last: the display objects below go before the runtime they
    // were shown on.
    std::unique_ptr<platform::Runtime> runtime;
    std::shared_ptr<platform::Sprite> area = std::make_shared<platform::Sprite>();
    std::shared_ptr<platform::Sprite> content;
    std::shared_ptr<platform::Shape> mask;

    void SetUp() override {
        platform::RuntimeOptions options;
        options.clock = std::make_shared<platform::FakeClock>();
        runtime = std::make_unique<platform::Runtime>(options);
        runtime->stage().addChild(area);
    }
    // Runs while a controller held by a derived fixture still exists; that one is destroyed later,
    // with the fixture.
    void TearDown() override { runtime->stage().removeChildren(); }

    // Adds a new content and mask on each call, so a test that loops has to empty the area in
    // between.
    void makeArea(double contentW, double contentH, double maskW, double maskH) {
        content = filledSprite(contentW, contentH);
        mask = box(maskW, maskH);
        area->addChild(mask);
        area->addChild(content);
    }
    void frame(int count = 1) { runtime->loop().advanceFrames(count); }
    platform::Stage& stage() { return runtime->stage(); }

    // Press at (x0, 150), then one pointer position per frame (offsets from the press), then release.
    void drag(double x0, const std::vector<double>& offsets) {
        stage().pointerMove(x0, 150);
        stage().pointerDown(x0, 150);
        // One frame per position makes the last difference the speed at release: {-10, -12, -20}
        // ends at -8 a frame.
        for (double dx : offsets) {
            stage().pointerMove(x0 + dx, 150);
            frame();
        }
        // No frame follows the release, so the caller finds the content where the last drag frame
        // left it. An empty list has no back(); the release then happens at the press point.
        stage().pointerUp(x0 + (offsets.empty() ? 0 : offsets.back()), 150);
    }
};

// The width is locked, so a sideways drag leaves x in the middle. The height stays free, as 1000
// exceeds the mask's 300.
TEST_F(Drag, NarrowContentIsCentredAndLocked) {
    makeArea(100, 1000, 400, 300);
    DragScrollControler controller(content, mask);
    ASSERT_TRUE(controller.minPos && controller.maxPos);
    // min 250 (-100 - 50 + 400) lies above max 50: both become their middle.
    EXPECT_EQ(controller.minPos->x, 150);
    EXPECT_EQ(controller.maxPos->x, 150);
    EXPECT_TRUE(controller.constX());
    EXPECT_FALSE(controller.constY());
    EXPECT_EQ(content->x(), 150);
    EXPECT_EQ(content->y(), 13);
    drag(200, {-50, -100, -140});
    EXPECT_EQ(content->x(), 150);
    EXPECT_EQ(content->y(), 13); // dragging sideways only
}

// Content 700 under mask 400 gives the range -350 to 50. The move to 130 asks for 80 and is held
// at 50; one pixel back then gives 49 at once, so the 30 pixels beyond the bound need not be
// undone first.
TEST_F(Drag, DraggingPastABoundDiscardsThePointersExtraTravel) {
    makeArea(700, 100, 400, 300);
    DragScrollControler controller(content, mask);
    EXPECT_EQ(controller.maxPos->x, 50);
    EXPECT_EQ(controller.minPos->x, -350);
    stage().pointerMove(100, 150);
    stage().pointerDown(100, 150);
    stage().pointerMove(130, 150);
    frame();
    EXPECT_EQ(content->x(), 50);
    EXPECT_TRUE(controller.hasMouseMoved);
    stage().pointerMove(129, 150);
    frame();
    EXPECT_EQ(content->x(), 49);
    stage().pointerUp(129, 150);
    stage().pointerMove(700, 150);
    stage().pointerDown(700, 150);
    // The same at the other end: 49 - 500 = -451 is held at -350, and 10 pixels back give -340.
    stage().pointerMove(200, 150);
    frame();
    EXPECT_EQ(content->x(), -350);
    stage().pointerMove(210, 150);
    frame();
    EXPECT_EQ(content->x(), -340);
    stage().pointerUp(210, 150);
    frame();
    EXPECT_FALSE(controller.hasMouseMoved);
}

TEST_F(Drag, BackgroundTravelsNinetyPercent) {
    makeArea(1000, 100, 400, 300);
    // 200 wider than the content: measured with it, minPos would be -1200 - 50 + 400 = -850.
    auto background = box(1200, 100);
    content->addChild(background);
    DragScrollControler controller(content, mask, background);
    EXPECT_EQ(content->getChildIndex(background.get()), 0);
    EXPECT_EQ(controller.minPos->x, -650); // measured without the wider background
    // The content goes from 50 to -50. The background sits at 5 inside it, thus at -45 in the
    // area, nine tenths of the content's own position.
    drag(100, {-100});
    EXPECT_EQ(content->x(), -50);
    EXPECT_EQ(background->x(), 5);
}

// The mouseUp listener hangs on the stage, not on the content, so it has to go even when the
// content no longer leads to a stage. The first block relies on destroy(), the second on the
// destructor.
TEST_F(Drag, ReleaseListenerLeavesTheStageAlsoAfterTheTargetLeftIt) {
    makeArea(1000, 100, 400, 300);
    auto& registry = framework::ListenerMgr::gI();
    {
        DragScrollControler controller(content, mask, nullptr, "dragTest");
        EXPECT_TRUE(registry.hasListener(runtime->stagePtr(), "mouseUp"));
        area->removeChild(content);
        controller.destroy();
        EXPECT_FALSE(registry.hasListener(runtime->stagePtr(), "mouseUp"));
        EXPECT_FALSE(registry.hasAnyListener(content));
    }
    {
        area->addChild(content);
        DragScrollControler dropped(content, mask);
        area->removeChild(content);
    }
    EXPECT_FALSE(registry.hasListener(runtime->stagePtr(), "mouseUp"));
    stage().pointerUp(0, 0); // nothing of the controllers is called
}

// A paged area: pages of 300 across a content of 1500 (page k at 50 - 300 k), the height locked.
struct Paged : Drag {
    std::unique_ptr<DragScrollControler_PerPage> controller;
    std::vector<std::tuple<int, int, int, int>> reports;

    // The constructor's last argument holds the initialization back until manualInit(), so that
    // page width and callback are in place for the first report. The frame after it brings the
    // second report.
    void makePaged(double contentW) {
        makeArea(contentW, 100, 300, 300);
        controller = std::make_unique<DragScrollControler_PerPage>(content, mask, nullptr, "", false);
        controller->pageWidth = 300;
        controller->onPageCallback = [this](int px, int py, int lx, int ly) { reports.emplace_back(px, py, lx, ly); };
        controller->manualInit();
        frame();
    }
    // The positions frame by frame until the content rests.
    std::vector<double> glide() {
        std::vector<double> xs;
        // The cap turns a glide that never rests into a failed comparison instead of a test that
        // hangs.
        for (int i = 0; i < 100 && !controller->stabilized(); ++i) {
            frame();
            xs.push_back(content->x());
        }
        return xs;
    }
};

// minPos is -1500 - 50 + 300 = -1250 here. A report holds the page in x and y, then the last page
// in x and y.
TEST_F(Paged, InitReportsAndTheFirstFrameReportsAgain) {
    makePaged(1500);
    using R = std::tuple<int, int, int, int>;
    // The last page: -floor((-1250 - 50) / 300) = 5.
    EXPECT_EQ(reports, (std::vector<R>{{0, 0, 5, 0}, {0, 0, 5, 0}}));
    EXPECT_TRUE(controller->stabilized());
    EXPECT_EQ(content->x(), 50);
}

// A slow release goes to the nearer page, and an exact half, 150 of 300, counts as the next one. A
// last step of 8 pixels already decides by its direction: 20 pixels of travel are then enough for
// page 1, and a flick back at -280 returns to page 0.
TEST_F(Paged, ReleaseSnapsToAPage) {
    struct Case {
        const char* what;
        std::vector<double> pointer; // offsets from a press at 700
        double page;
    };
    const std::vector<Case> cases = {
        {"slow drag to d = -140: back to page 0", {-40, -100, -136, -140}, 50},
        {"slow drag to d = -150, an exact half: on to page 1", {-40, -100, -146, -150}, -250},
        {"flick at -8 from d = -20: page 1", {-10, -12, -20}, -250},
        {"flick at +8 from d = -280: page 0", {-100, -200, -288, -280}, 50},
        {"flick at -60 from d = -460: page 2", {-100, -200, -300, -400, -460}, -550},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makePaged(1500);
        drag(700, c.pointer);
        glide();
        EXPECT_EQ(content->x(), c.page);
        // Turns the resting position back into a page number, such as (50 + 550) / 300 = 2.
        EXPECT_EQ(std::get<0>(reports.back()), static_cast<int>((50 - c.page) / 300));
        area->removeChildren();
        reports.clear();
    }
}

// The way from -90 back to 50 is 140: two steps of 60 and a last one of 20, shortened so that the
// page is not overshot.
TEST_F(Paged, GlideCoversSixtyPixelsAFrameAndLandsExactly) {
    makePaged(1500);
    drag(700, {-40, -100, -136, -140}); // content at -90
    EXPECT_EQ(content->x(), -90);
    EXPECT_EQ(glide(), (std::vector<double>{-30, 30, 50}));
}

// Two pixels do not count as a drag. The content follows to 48, but the release starts no glide,
// so it is still there five frames later.
TEST_F(Paged, SmallPressMovesWithoutAGlide) {
    makePaged(1500);
    drag(700, {-2});
    EXPECT_FALSE(controller->hasMouseMoved);
    frame(5);
    EXPECT_EQ(content->x(), 48);
}

// Page 2 lies at 50 - 600 = -550, past the bound of -700 - 50 + 300 = -450. The flick reaches it
// from -430 in two steps of 60, and minPos moves along.
TEST_F(Paged, LandingBeyondTheEndLowersMinPos) {
    makePaged(700); // min -450: the third page (-550) lies beyond it
    EXPECT_EQ(controller->minPos->x, -450);
    drag(700, {-200, -400, -460, -480}); // flick at -20 to -430
    EXPECT_EQ(glide(), (std::vector<double>{-490, -550}));
    EXPECT_EQ(controller->minPos->x, -550);
    EXPECT_EQ(reports.back(), std::make_tuple(2, 0, 2, 0));
    drag(100, {-100, -200, -210}); // against the new end: it stays reachable
    glide();
    EXPECT_EQ(content->x(), -550);
}

// The art's page container: "mcSize", one page of 400 x 250, and "mcThumbs", the controller's target.
struct Thumbs : Drag {
    std::shared_ptr<platform::Sprite> thumbs = std::make_shared<platform::Sprite>();
    std::shared_ptr<platform::Shape> size;
    std::vector<std::shared_ptr<platform::DisplayObjectContainer>> items;

    // Two children per item let a test tell a rasterized item, left with a single bitmap, from an
    // untouched one.
    void makeContainer(double w, double h, int count) {
        size = box(w, h);
        size->setName("mcSize");
        thumbs->setName("mcThumbs");
        thumbs->setX(30);
        area->addChild(size);
        area->addChild(thumbs);
        for (int i = 0; i < count; ++i) {
            auto item = std::make_shared<platform::Sprite>();
            item->addChild(box(100, 100));
            item->addChild(box(20, 20));
            items.push_back(item);
        }
    }
    std::vector<std::pair<double, double>> places() const {
        std::vector<std::pair<double, double>> out;
        for (const auto& item : items) {
            out.emplace_back(item->x(), item->y());
        }
        return out;
    }
};

// A page of 400 x 250 takes four items across and two rows 105 apart, as a third row would end at
// 310. Items 0 to 7 fill page 0 and item 8 starts page 1 at x = 400.
TEST_F(Thumbs, PortraitRowsFillPagesSideBySide) {
    makeContainer(400, 250, 12);
    DragScrollControler_PerPage controller(thumbs, size, nullptr, "", false);
    int clicks = 0;
    std::vector<std::tuple<int, int, int, int>> reports;
    Positioner::initPageScroll_portrait(
        controller, *area, items, [&clicks](platform::Event&) { ++clicks; },
        [&reports](int a, int b, int c, int d) { reports.emplace_back(a, b, c, d); });
    std::vector<std::pair<double, double>> expected = {{0, 0},     {100, 0},   {200, 0}, {300, 0}, {0, 105}, {100, 105},
                                                       {200, 105}, {300, 105}, {400, 0}, {500, 0}, {600, 0}, {700, 0}};
    EXPECT_EQ(places(), expected);
    EXPECT_EQ(controller.pageWidth, 400);
    EXPECT_EQ(controller.POSMARGIN_W, -10);
    EXPECT_EQ(controller.targetClick, area);
    EXPECT_FALSE(size->visible());
    EXPECT_EQ(thumbs->y(), controller.maxPos->y);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(std::get<0>(reports.back()), 0);
    for (const auto& item : items) {
        ASSERT_EQ(item->numChildren(), 1);
        EXPECT_NE(std::dynamic_pointer_cast<platform::Bitmap>(item->getChildAt(0)), nullptr);
        EXPECT_TRUE(std::static_pointer_cast<platform::Sprite>(item)->buttonMode());
    }
    // Dispatched straight to the item, so no pointer position is involved.
    items[3]->dispatchEvent(platform::Event("click"));
    EXPECT_EQ(clicks, 1);
    // Laying out again replaces each item's click listener.
    Positioner::initPageScroll_portrait(controller, *area, items, [&clicks](platform::Event&) { clicks += 10; });
    items[3]->dispatchEvent(platform::Event("click"));
    EXPECT_EQ(clicks, 11);
    // The click listeners refer to the local counter, so their group is dropped before the counter
    // goes out of scope.
    framework::ListenerMgr::destroyGroup(Positioner::LISTENER_GROUP);
}

// Here the items run down first, two to a column at y 5 and 110, and the next column starts 300
// further on. The last argument switches rasterizing off.
TEST_F(Thumbs, LandscapeColumnsWithABlankBetweenPages) {
    makeContainer(300, 250, 6);
    DragScrollControler_PerPage controller(thumbs, size, nullptr, "", false);
    Positioner::initPageScroll_landscape(controller, *area, items, {}, {}, false);
    std::vector<std::pair<double, double>> expected = {{0, 5}, {0, 110}, {300, 5}, {300, 110}, {600, 5}, {600, 110}};
    EXPECT_EQ(places(), expected);
    EXPECT_EQ(controller.pageWidth, 300);
    EXPECT_EQ(controller.POSMARGIN_W, 100);
    EXPECT_EQ(items[0]->numChildren(), 2); // not rasterized
}

} // namespace
