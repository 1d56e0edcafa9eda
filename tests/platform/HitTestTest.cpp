/*
 * Checks which display object a stage reports under a point, and which mouse and touch events
 * follow when the pointer moves, presses and releases. The tests build small trees of drawn boxes
 * on a fresh 400 by 400 stage and query it directly or drive it with pointer calls. Listeners
 * write every delivery they hear into one shared log, so a whole sequence, including its order, is
 * compared as a list of strings. The log only grows, so a test with several gestures clears it
 * between them.
 */
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/TouchEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;

// The coordinates go into the drawing, not into the sprite's position: the sprite itself stays at
// its default place. Under parents that are not moved or scaled, drawn coordinates are therefore
// also stage coordinates.
std::shared_ptr<Sprite> box(const std::string& name, double x, double y, double w, double h, double alpha = 1) {
    auto s = std::make_shared<Sprite>();
    s->setName(name);
    s->graphics().beginFill(0x336699, alpha);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

struct Pointer : testing::Test {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(400, 400);
    std::vector<std::string> log;

    // An empty string means that the stage gave no hit at all. Tests that expect a fall-through
    // name the stage "stage", so that a hit on the bare stage reads differently from no hit.
    std::string hitName(double x, double y) {
        InteractiveObject* hit = stage->hitTarget(x, y);
        return hit ? hit->name() : "";
    }

    // Each entry reads type@listener<target: "mouseOver@group<left" means that group heard an
    // event aimed at left. The listeners keep a reference to the node and the bare type pointer,
    // so both must live for as long as events can reach the node. A target that is no
    // DisplayObject is logged as "?".
    void record(DisplayObject& node, std::initializer_list<const char*> types) {
        for (const char* type : types) {
            node.addEventListener(type, [this, &node, type](Event& e) {
                if (e.currentTarget() == &node) {
                    auto* target = dynamic_cast<DisplayObject*>(e.target());
                    log.push_back(std::string(type) + "@" + node.name() + "<" + (target ? target->name() : "?"));
                }
            });
        }
    }
};

TEST_F(Pointer, TransparentFillsStillHitButEmptyAreasDoNot) {
    stage->setName("stage");
    // The last argument is the fill's alpha. The box covers 0 to 100 even though nothing of it can
    // be seen; x 150 lies outside every drawing, so the stage itself answers there.
    stage->addChild(box("ghost", 0, 0, 100, 100, 0));
    EXPECT_EQ(hitName(50, 50), "ghost");
    EXPECT_EQ(hitName(150, 50), "stage");
}

TEST_F(Pointer, TheHitGoesToTheNearestMouseEnabledAncestorWithinAChainOfMouseChildren) {
    stage->setName("stage");
    auto panel = box("panel", 0, 0, 300, 300);
    auto button = std::make_shared<Sprite>();
    button->setName("button");
    auto face = std::make_shared<Shape>(); // shapes take no input: the sprite holding it gets the hit
    face->graphics().beginFill(0xFF0000);
    face->graphics().drawRect(10, 10, 50, 50);
    button->addChild(face);
    panel->addChild(button);
    stage->addChild(panel);

    struct Case {
        bool buttonEnabled;
        bool panelMouseChildren;
        std::string expected;
    };
    // The point (20, 20) lies in both the panel's fill and the face's square, 10 to 60. With the
    // button disabled the hit climbs to the panel; with the panel's mouseChildren off the panel
    // takes it although the button is still enabled.
    for (const Case& c : {Case{true, true, "button"}, Case{false, true, "panel"}, Case{true, false, "panel"}}) {
        button->setMouseEnabled(c.buttonEnabled);
        panel->setMouseChildren(c.panelMouseChildren);
        EXPECT_EQ(hitName(20, 20), c.expected) << c.buttonEnabled << c.panelMouseChildren;
    }
}

TEST_F(Pointer, AContainerWithBothSwitchesOffLetsThePointerThroughToWhatLiesBelow) {
    stage->setName("stage");
    auto below = box("below", 0, 0, 200, 200);
    auto overlay = box("overlay", 0, 0, 200, 200);
    // The child covers only the upper left quarter, so (50, 50) lies in the child, the overlay and
    // the box below at once, and the answer shows which of them takes input.
    overlay->addChild(box("overlayChild", 0, 0, 100, 100));
    stage->addChild(below);
    stage->addChild(overlay);
    EXPECT_EQ(hitName(50, 50), "overlayChild");
    overlay->setMouseEnabled(false);
    // This switch alone would make the overlay itself the target, as it does for the panel in the
    // previous test. Only with mouseEnabled off as well does the search go on to the sibling
    // underneath.
    overlay->setMouseChildren(false);
    EXPECT_EQ(hitName(50, 50), "below");
}

TEST_F(Pointer, AnInvisibleHitAreaStillHitsAndReplacesTheSpritesOwnShape) {
    stage->setName("stage");
    auto button = box("button", 0, 0, 20, 20);
    auto area = box("area", 100, 100, 50, 50);
    area->setVisible(false);
    stage->addChild(button);
    stage->addChild(area);
    // The area's drawing, 100 to 150 both ways, now stands in for the button's 0 to 20 square. A
    // hit inside it is reported as the button, not as the area.
    button->setHitArea(area);
    EXPECT_EQ(hitName(120, 120), "button");
    EXPECT_EQ(hitName(10, 10), "stage"); // its own drawing no longer counts
}

TEST_F(Pointer, ScrollRectClipsHits) {
    stage->setName("stage");
    auto list = std::make_shared<Sprite>();
    list->setName("list");
    list->addChild(box("row0", 0, 0, 100, 50));
    list->addChild(box("row1", 0, 50, 100, 50));
    list->addChild(box("row2", 0, 100, 100, 50));
    list->setY(100);
    // A local y shows at stage y 100 + (y - 50). Stage y 120 is thus local 70, in row1; 160 is
    // local 110, in row2 but past the rectangle's end at 100; 60 is local 10, in row0 but above
    // its start at 50.
    list->setScrollRect(Rectangle{0, 50, 100, 50}); // only row1 shows, at stage y 100..150
    stage->addChild(list);
    EXPECT_EQ(hitName(10, 120), "row1");
    EXPECT_EQ(hitName(10, 160), "stage"); // row2 lies here but is clipped away
    EXPECT_EQ(hitName(10, 60), "stage");
}

TEST_F(Pointer, HiddenObjectsAndMasksDecideHits) {
    stage->setName("stage");
    auto hidden = box("hidden", 0, 0, 100, 100);
    hidden->setVisible(false);
    stage->addChild(hidden);
    EXPECT_EQ(hitName(50, 50), "stage");

    auto masked = box("masked", 200, 0, 100, 100);
    auto mask = std::make_shared<Shape>();
    mask->graphics().beginFill(0);
    mask->graphics().drawRect(200, 0, 50, 100);
    stage->addChild(mask);
    stage->addChild(masked);
    // The mask covers x 200 to 250 of a box that spans 200 to 300. So 220 lies in both and hits,
    // while 280 lies in the box only and falls through to the stage.
    masked->setMask(mask);
    EXPECT_EQ(hitName(220, 50), "masked");
    EXPECT_EQ(hitName(280, 50), "stage");
}

TEST_F(Pointer, OverOutBubbleWhileRollOverAndRollOutGoToEachAncestorEnteredOrLeft) {
    stage->setName("stage");
    auto group = box("group", 0, 0, 300, 100);
    auto left = box("left", 0, 0, 100, 100);
    auto right = box("right", 200, 0, 100, 100);
    group->addChild(left);
    group->addChild(right);
    stage->addChild(group);
    // The stage gets no listeners here, so events that bubble on to it leave no entry in the log.
    for (auto* node : {group.get(), left.get(), right.get()}) {
        record(*node, {MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT, MouseEvent::ROLL_OVER, MouseEvent::ROLL_OUT});
    }

    stage->pointerMove(50, 50);
    // The over event has one target and bubbles from left up to group. The roll events are
    // separate deliveries, each aimed at its own listener, and run from the outermost object
    // entered to the innermost.
    EXPECT_EQ(log, (std::vector<std::string>{"mouseOver@left<left", "mouseOver@group<left", "rollOver@group<group",
                                             "rollOver@left<left"}));
    log.clear();
    stage->pointerMove(250, 50); // within the group: it gets over/out bubbled, but no roll events
    EXPECT_EQ(log,
              (std::vector<std::string>{"mouseOut@left<left", "mouseOut@group<left", "rollOut@left<left",
                                        "mouseOver@right<right", "mouseOver@group<right", "rollOver@right<right"}));
    log.clear();
    // x 350 is past the group's own 300 wide fill, so right and group are both left at once.
    // Roll-outs run from the inside out, the reverse of the order on entering.
    stage->pointerMove(350, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"mouseOut@right<right", "mouseOut@group<right", "rollOut@right<right",
                                             "rollOut@group<group"}));
}

TEST_F(Pointer, ClickNeedsPressAndReleaseOnTheSameObjectAndTouchTwinsFollow) {
    stage->setName("stage");
    auto a = box("a", 0, 0, 100, 100);
    auto b = box("b", 200, 0, 100, 100);
    stage->addChild(a);
    stage->addChild(b);
    for (auto* node : {a.get(), b.get()}) {
        record(*node, {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK, MouseEvent::RELEASE_OUTSIDE,
                       TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_END, TouchEvent::TOUCH_TAP});
    }
    stage->pointerMove(50, 50);
    stage->pointerDown(50, 50);
    stage->pointerUp(50, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"mouseDown@a<a", "touchBegin@a<a", "mouseUp@a<a", "touchEnd@a<a",
                                             "click@a<a", "touchTap@a<a"}));
    log.clear();
    stage->pointerDown(50, 50);
    stage->pointerMove(250, 50);
    stage->pointerUp(250, 50);
    // The release goes to whatever lies under the pointer, here b, and a learns of it only through
    // releaseOutside. Neither object gets a click or a tap, since the press and the release had
    // different targets.
    EXPECT_EQ(log, (std::vector<std::string>{"mouseDown@a<a", "touchBegin@a<a", "mouseUp@b<b", "touchEnd@b<b",
                                             "releaseOutside@a<a"}));
}

TEST_F(Pointer, LocalCoordinatesOfMouseEventsFollowTheTargetsTransform) {
    auto target = box("target", 0, 0, 100, 100);
    target->setX(100);
    target->setY(100);
    target->setScaleX(2);
    stage->addChild(target);
    MouseEvent seen("none");
    // The event is copied so that its fields can be read after the dispatch has ended. The cast
    // relies on mouseDown being delivered as a MouseEvent.
    target->addEventListener(MouseEvent::MOUSE_DOWN, [&](Event& e) { seen = static_cast<MouseEvent&>(e); });
    stage->pointerDown(160, 130);
    // The box starts at x 100 and is drawn twice as wide: (160 - 100) / 2 = 30. Its height is not
    // scaled, so y is simply 130 - 100 = 30.
    EXPECT_DOUBLE_EQ(seen.localX, 30);
    EXPECT_DOUBLE_EQ(seen.localY, 30);
    EXPECT_DOUBLE_EQ(seen.stageX, 160);
    EXPECT_NEAR(target->mouseX(), 30, 1e-9);
}

TEST_F(Pointer, AnObjectRemovedWhilePressedGetsNoLaterEvents) {
    auto a = box("a", 0, 0, 100, 100);
    stage->addChild(a);
    record(*a, {MouseEvent::MOUSE_UP, MouseEvent::CLICK, MouseEvent::RELEASE_OUTSIDE});
    // The listener holds a by reference and runs inside pointerDown, so the pointer must still be
    // set then; the reset may only come after that call.
    a->addEventListener(MouseEvent::MOUSE_DOWN, [&](Event&) { stage->removeChild(a); });
    stage->pointerDown(50, 50);
    a.reset(); // freed while the stage remembers it as pressed
    stage->pointerUp(50, 50);
    EXPECT_TRUE(log.empty());
}

} // namespace
