/*
 * Drives a UIScroller with simulated pointer, wheel and frame input and compares the move reports
 * it sends with worked-out offsets. The fixture's make() builds the scroller, runs one layout
 * frame and empties the report list, so that what follows comes from the test's own input. Pointer
 * moves report at once, while glides and spring-backs advance frame by frame until a report with
 * NaN marks the rest. Offsets have the opposite sign of the origin: a report of -20 goes with
 * scrollY 20.
 */
#include "ondrel/controls/UIScroller.h"

#include "ToolkitFixture.h"

#include "ondrel/controls/UIBitmap.h"

#include "framework/events/ListenerMgr.h"
#include "framework/tools/system/DeviceInfo.h"
#include "platform/display/Bitmap.h"
#include "platform/events/MouseEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace ondrel::testing {
namespace {

std::shared_ptr<platform::Sprite> filledSprite(double w, double h) {
    auto sprite = std::make_shared<platform::Sprite>();
    // The snapshot density test reads this colour back as 0x336699, so the two must change
    // together.
    sprite->graphics().beginFill(0x336699);
    sprite->graphics().drawRect(0, 0, w, h);
    sprite->graphics().endFill();
    return sprite;
}

// A 100 x 300 scroller at (0, 0) over a content of 100 x 1000, noting every move report.
class Scroller : public Toolkit {
protected:
    void make(bool touch, double contentHeight = 1000) {
        // The scroller picks its type from this static flag while it is constructed: touch when
        // set, standard otherwise. The flag goes back right after, so the rest of the test runs
        // with it off.
        framework::DeviceInfo::setAirMobile(touch);
        scroller = std::make_shared<UIScroller>();
        framework::DeviceInfo::setAirMobile(false);
        content = filledSprite(100, contentHeight);
        scroller->setScrollContent(content);
        scroller->setWidth(100);
        scroller->setHeight(300);
        scroller->setCallbackMoving([this](double x, double y, double sx, double sy) {
            reports.push_back({x, y, sx, sy});
        });
        stage().addChild(scroller);
        // Reports from the first layout are dropped, so index 0 in a test is the first report
        // after set-up.
        frame();
        reports.clear();
    }
    void TearDown() override {
        framework::DeviceInfo::setAirMobile(false);
        Toolkit::TearDown();
    }
    // The content offsets (minus the origin y) reported so far, NaN for the rest report.
    std::vector<double> offsets() const {
        std::vector<double> out;
        for (const auto& r : reports) {
            out.push_back(r.y);
        }
        return out;
    }
    void press(double x, double y) {
        stage().pointerMove(x, y);
        stage().pointerDown(x, y);
    }

    // Holds the callback's arguments in their order, since the braces in make() fill them by
    // position.
    struct Report {
        double x, y, speedX, speedY;
    };
    std::shared_ptr<UIScroller> scroller;
    std::shared_ptr<platform::Sprite> content;
    std::vector<Report> reports;
};

void expectOffsets(const std::vector<double>& got, const std::vector<double>& want) {
    // A failed ASSERT leaves just this function, which keeps got[i] in range; the calling test
    // goes on.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        // NaN is unequal to itself, so a near comparison would fail for the rest report.
        if (std::isnan(want[i])) {
            EXPECT_TRUE(std::isnan(got[i])) << "report " << i;
        } else {
            EXPECT_NEAR(got[i], want[i], 1e-9) << "report " << i;
        }
    }
}

TEST_F(Scroller, DragPastTheTopGivesThirtyPercentAndSpringsBackByHalves) {
    make(true);
    // The drag goes 10 px past the top and shows 3. Each frame after the release halves what is
    // left, down to 0.1875, where the next pull-back would be 0.09375 and the movement ends. Two
    // drag reports and six frames give the eight entries.
    press(50, 100);
    stage().pointerMove(50, 110);
    EXPECT_TRUE(scroller->isDragging());
    stage().pointerMove(50, 110); // the last move has no travel
    stage().pointerUp(50, 110);
    frame(6);
    // The step whose pull-back drops below 0.1 px still reports, then the movement rests.
    expectOffsets(offsets(), {3, 3, 1.5, 0.75, 0.375, 0.1875, 0.1875, NAN});
    EXPECT_FALSE(scroller->isMoving());
    EXPECT_NEAR(scroller->viewport().y, -0.1875, 1e-9);
}

TEST_F(Scroller, ReleaseInsideTheRangeWithoutTravelStartsNoGlide) {
    make(true);
    press(50, 200);
    stage().pointerMove(50, 180);
    stage().pointerMove(50, 180); // no speed and no correction: the movement rests at once
    stage().pointerUp(50, 180);
    frame(3);
    expectOffsets(offsets(), {-20, NAN});
    EXPECT_FALSE(scroller->isMoving());
    EXPECT_EQ(scroller->scrollY(), 20);
}

TEST_F(Scroller, ReleaseWithSpeedGlidesWithDecayingSteps) {
    make(true);
    press(50, 200);
    stage().pointerMove(50, 180); // speed -20
    stage().pointerUp(50, 180);
    frame(20);
    std::vector<double> got = offsets();
    ASSERT_GE(got.size(), 4u);
    // Each step is 0.65 of the one before: 20 * 0.65 = 13, then 13 * 0.65 = 8.45. The endless sum
    // is 20 * 0.65 / 0.35, about 37.1, and the glide stops a little short of it.
    EXPECT_NEAR(got[1] - got[0], -13, 1e-9);
    EXPECT_NEAR(got[2] - got[1], -8.45, 1e-9);
    EXPECT_TRUE(std::isnan(got.back()));
    // The glide adds a little under 1.86 times the launch speed.
    double glide = -(got[got.size() - 2] - got[0]);
    EXPECT_GT(glide, 20 * 1.8);
    EXPECT_LT(glide, 20 * 1.86);
    EXPECT_FALSE(scroller->isMoving());
}

TEST_F(Scroller, DragStartsOnTheDistanceMovedAndKeepsClicksFromTheContent) {
    struct Case {
        double dx, dy;
        bool drags;
    };
    // (0, 5) is still a click and (0, -6) a drag. (3, 3) is 4.24 px away and stays a click
    // although its two parts add up to 6.
    for (const Case& c : {Case{3, 3, false}, Case{0, 5, false}, Case{8, -8, true}, Case{0, -6, true}}) {
        make(true);
        int clicks = 0;
        content->addEventListener(platform::MouseEvent::CLICK,
                                  platform::Listener::function([&clicks](platform::Event&) { ++clicks; }));
        press(50, 150);
        stage().pointerMove(50 + c.dx, 150 + c.dy);
        EXPECT_EQ(scroller->isDragging(), c.drags) << c.dx << "," << c.dy;
        stage().pointerUp(50 + c.dx, 150 + c.dy);
        EXPECT_EQ(clicks, c.drags ? 0 : 1) << c.dx << "," << c.dy;
        EXPECT_TRUE(scroller->container()->mouseChildren());
        // Removal and one frame destroy the scroller, so that the next round has no second one
        // taking the same pointer events.
        stage().removeChildren();
        frame();
    }
}

TEST_F(Scroller, WheelStepsDecayByTheSlowDownFactor) {
    make(false);
    EXPECT_EQ(scroller->scrollType(), UIScroller::SCROLLTYPE_STANDARD);
    // A delta of -3 becomes a speed of -30. The factor acts before the first step, so the content
    // moves 30 * 0.65 = 19.5 first, then 12.675.
    stage().pointerWheel(50, 100, -3);
    EXPECT_EQ(scroller->speedY(), -30);
    frame(3);
    std::vector<double> got = offsets();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_NEAR(got[0], -19.5, 1e-9);
    EXPECT_NEAR(got[1] - got[0], -12.675, 1e-9);
    EXPECT_NEAR(got[2] - got[1], -8.23875, 1e-9);
    frame(20);
    EXPECT_TRUE(std::isnan(offsets().back()));
}

TEST_F(Scroller, ContentNoTallerThanTheViewportTakesNoWheelOrDrag) {
    for (bool touch : {false, true}) {
        make(touch, 200);
        EXPECT_FALSE(scroller->useScroll());
        EXPECT_FALSE(scroller->verticalBar()->visible());
        if (!touch) {
            EXPECT_FALSE(scroller->verticalThumb()->visible());
            EXPECT_FALSE(scroller->verticalTrack()->visible());
        }
        stage().pointerWheel(50, 100, -3);
        press(50, 100);
        // These 40 px would start a drag on taller content, so it is the height of 200 in a window
        // of 300 that stops it.
        stage().pointerMove(50, 60);
        stage().pointerUp(50, 60);
        frame(3);
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(scroller->viewport().y, 0);
        stage().removeChildren();
        frame();
    }
}

TEST_F(Scroller, ScrollTypeIgnoresUnknownAndCurrentValues) {
    make(true);
    auto bar = scroller->verticalBar();
    // Neither an unknown type nor the current one touches the bar object. A real change builds a
    // new bar, so a pointer fetched before it no longer names the scroller's bar.
    scroller->setScrollType(2);
    scroller->setScrollType(UIScroller::SCROLLTYPE_TOUCH);
    EXPECT_EQ(scroller->scrollType(), UIScroller::SCROLLTYPE_TOUCH);
    EXPECT_EQ(scroller->verticalBar(), bar);
    EXPECT_EQ(scroller->scrollBarSize(), 8);
    scroller->setScrollType(UIScroller::SCROLLTYPE_STANDARD);
    EXPECT_EQ(scroller->scrollBarSize(), 12);
    EXPECT_NE(scroller->verticalBar(), bar);
    EXPECT_TRUE(scroller->verticalThumb());
}

TEST_F(Scroller, WithBothPoliciesOffEveryLayoutPutsTheOriginBack) {
    make(true);
    scroller->setHorizontalScrollPolicy(false);
    scroller->setVerticalScrollPolicy(false);
    EXPECT_FALSE(scroller->verticalBar());
    scroller->setScrollY(200);
    EXPECT_EQ(scroller->scrollY(), 200);
    frame();
    EXPECT_EQ(scroller->scrollY(), 0);
    EXPECT_EQ(scroller->container()->scrollRect()->y, 0);
}

TEST_F(Scroller, SetScrollYBeyondTheEndHoldsUntilAReleaseSpringsBack) {
    make(true);
    scroller->setScrollY(900); // the end is at 700
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].y, -900);
    frame(3);
    EXPECT_EQ(scroller->scrollY(), 900);
    // At origin 900 only the top 100 px of the window lie on the area that takes presses.
    press(50, 50);
    stage().pointerMove(50, 60);
    stage().pointerMove(50, 60);
    stage().pointerUp(50, 60);
    frame(30);
    // The spring stops once its halving step is under 0.1 px, which can leave up to 0.2 px. From
    // about 200 px away that takes some ten halvings, well within 30 frames.
    EXPECT_NEAR(scroller->viewport().y, 700, 0.2);
    EXPECT_FALSE(scroller->isMoving());
}

TEST_F(Scroller, TheSnapshotStandsInForTheContentWhileMoving) {
    make(true);
    ASSERT_TRUE(scroller->snapshotImage()->bitmapData());
    EXPECT_EQ(scroller->snapshotImage()->bitmapData()->height(), 1000);
    press(50, 200);
    stage().pointerMove(50, 150);
    EXPECT_TRUE(scroller->snapshotImage()->visible());
    EXPECT_FALSE(content->visible());
    stage().pointerUp(50, 150);
    frame(20);
    EXPECT_FALSE(scroller->snapshotImage()->visible());
    EXPECT_TRUE(content->visible());
    scroller->setUseBitmapCache(false);
    EXPECT_FALSE(scroller->snapshotImage()->bitmapData());
}

TEST_F(Scroller, TheSnapshotHasThePixelsOfTheImageDensity) {
    // Half the design's pixels: the content drawn at half size, the snapshot shown at twice its size.
    UIBitmap::scaleFactor = 2;
    // The scale factor is static. The destructor puts it back on every way out, including the
    // early return of a failed ASSERT.
    struct Restore {
        ~Restore() { UIBitmap::scaleFactor = 1; }
    } restore;
    make(true);
    content->graphics().beginFill(0xCC2200);
    content->graphics().drawRect(0, 500, 100, 500);
    content->graphics().endFill();
    scroller->setWidth(90); // a new viewport size takes the snapshot again
    frame();
    const auto& pixels = scroller->snapshotImage()->bitmapData();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width(), 50);
    EXPECT_EQ(pixels->height(), 500);
    EXPECT_EQ(scroller->snapshotImage()->scaleX(), 2);
    EXPECT_EQ(scroller->snapshotImage()->scaleY(), 2);
    // Snapshot rows count double: row 200 is content y 400, still in the first colour, and row 300
    // is y 600, inside the rectangle painted from 500 down.
    EXPECT_EQ(pixels->getPixel(25, 200), 0x336699u);
    EXPECT_EQ(pixels->getPixel(25, 300), 0xCC2200u);
}

TEST_F(Scroller, TouchBarsStartHiddenShowOnTheNextMovementAndFadeAtRest) {
    make(true);
    EXPECT_TRUE(scroller->hideScroll());
    press(50, 200);
    stage().pointerMove(50, 150);
    EXPECT_EQ(scroller->verticalBar()->alpha(), 0); // drawn transparent after the layout at rest
    stage().pointerMove(50, 150);
    stage().pointerUp(50, 150);
    frame(); // the movement ends: the flag is cleared
    EXPECT_FALSE(scroller->hideScroll());
    // This is the first drag to begin with the flag cleared, so its bar is drawn opaque.
    press(50, 200);
    stage().pointerMove(50, 150);
    EXPECT_EQ(scroller->verticalBar()->alpha(), 1);
    stage().pointerMove(50, 150);
    stage().pointerUp(50, 150);
    frame();
    runtime->loop().advance(400);
    EXPECT_EQ(scroller->verticalBar()->alpha(), 0);
}

TEST_F(Scroller, ThumbDragMovesTheOriginInProportion) {
    make(false);
    auto thumb = scroller->verticalThumb();
    ASSERT_TRUE(thumb);
    // The window is 300 - 12 high, the thumb int(288 * 288 / 1000) = 82 long.
    EXPECT_EQ(thumb->height(), 82);
    EXPECT_EQ(scroller->verticalTrack()->x(), 100 - 12);
    // x 95 lies on the bar, which starts at 88, and y 10 on the thumb, which reaches from 0 to 82.
    // Pressing the thumb counts as dragging at once, without the distance a content drag needs.
    press(95, 10);
    EXPECT_TRUE(scroller->isDragging());
    stage().pointerMove(95, 110);
    EXPECT_EQ(thumb->y(), 100);
    EXPECT_NEAR(scroller->viewport().y, 100 * 1000.0 / 288, 1e-9);
    stage().pointerMove(95, 900); // held at the end of the bar
    EXPECT_EQ(thumb->y(), 288 - 82);
    // Proportion alone would give 206 * 1000 / 288 = 715.3, so the origin is also held at the end
    // of the content, 712.
    EXPECT_NEAR(scroller->viewport().y, 1000 - 288, 1e-9);
    stage().pointerUp(95, 900);
    EXPECT_FALSE(scroller->isDragging());
    stage().pointerMove(95, 10);
    EXPECT_NEAR(scroller->viewport().y, 1000 - 288, 1e-9);
}

TEST_F(Scroller, DestroyedScrollerTakesNoMoreInputAndLeavesTheStage) {
    make(false);
    // The listener sits on the stage, not on the scroller. Seeing it here gives the later check
    // its meaning: there was one to remove.
    EXPECT_TRUE(framework::ListenerMgr::gI().hasListener(&stage(), platform::MouseEvent::MOUSE_MOVE));
    stage().removeChildren();
    frame();
    EXPECT_FALSE(scroller->container());
    EXPECT_FALSE(framework::ListenerMgr::gI().hasListener(&stage(), platform::MouseEvent::MOUSE_MOVE));
    stage().pointerMove(95, 100);
    stage().pointerWheel(50, 100, -3);
    frame();
    EXPECT_TRUE(reports.empty());
}

TEST_F(Scroller, AFreedScrollerLeavesNoStageListenerBehind) {
    framework::DeviceInfo::setAirMobile(false);
    // This scroller never joins the stage, so no removal can trigger the clean-up; its destruction
    // alone has to take the listener away.
    auto loose = std::make_shared<UIScroller>();
    EXPECT_TRUE(framework::ListenerMgr::gI().hasListener(&stage(), platform::MouseEvent::MOUSE_MOVE));
    loose.reset();
    EXPECT_FALSE(framework::ListenerMgr::gI().hasListener(&stage(), platform::MouseEvent::MOUSE_MOVE));
    // A listener left behind would run here on a freed object.
    stage().pointerMove(10, 10);
    stage().pointerUp(10, 10);
}

} // namespace
} // namespace ondrel::testing
