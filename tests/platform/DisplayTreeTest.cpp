/*
 * Checks the tree of display objects: which events a subtree hears when it joins or leaves the
 * stage, how child lists behave, and how positions and bounds carry through nested transforms. The
 * tree tests share a fixture with a chain of three named sprites whose listeners write to one log,
 * so order and content of the log show who was told, when, and whether the stage was still in
 * reach. The geometry tests build small trees of their own and compare with numbers worked out by
 * hand.
 */
#include "platform/core/Error.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace platform;

// The name is what identifies a node in the log lines, so it should be unique within a test.
std::shared_ptr<Sprite> named(const std::string& name) {
    auto s = std::make_shared<Sprite>();
    s->setName(name);
    return s;
}

// The chain branch, twig, leaf starts off the stage, so each test decides when it goes on. The log
// grows through the whole test and has to be cleared before the part that is to be checked.
struct StageTree : testing::Test {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(768, 1024);
    std::shared_ptr<Sprite> branch = named("branch");
    std::shared_ptr<Sprite> twig = named("twig");
    std::shared_ptr<Sprite> leaf = named("leaf");
    std::vector<std::string> log;

    void SetUp() override {
        branch->addChild(twig);
        twig->addChild(leaf);
        // The listeners keep raw pointers: a shared pointer held by a node's own listener would
        // keep that node alive for good. The fixture owns the nodes and outlives the events it
        // sends.
        for (auto* node : {branch.get(), twig.get(), leaf.get()}) {
            for (const char* type : {Event::ADDED_TO_STAGE, Event::REMOVED_FROM_STAGE}) {
                // An entry reads like "addedToStage:twig+stage". The stage is looked up while the
                // event is being delivered, and the "(bubbled)" suffix would expose an event that
                // reached a node from one of its descendants.
                node->addEventListener(type, [this, node, type](Event& e) {
                    // Record whether the node still sees the stage and its parent when told.
                    log.push_back(std::string(type) + ":" + node->name() + (node->stage() ? "+stage" : "-stage") +
                                  (e.target() == node ? "" : "(bubbled)"));
                });
            }
        }
    }
};

TEST_F(StageTree, AddedAndRemovedFromStageReachEveryNodeOfTheSubtree) {
    // One call on the top of the chain must reach all three nodes, parents before children.
    stage->addChild(branch);
    EXPECT_EQ(log, (std::vector<std::string>{"addedToStage:branch+stage", "addedToStage:twig+stage",
                                             "addedToStage:leaf+stage"}));
    EXPECT_EQ(leaf->stage(), stage.get());

    log.clear();
    stage->removeChild(branch);
    // Told before the subtree is detached, so that listeners can still reach the stage.
    EXPECT_EQ(log, (std::vector<std::string>{"removedFromStage:branch+stage", "removedFromStage:twig+stage",
                                             "removedFromStage:leaf+stage"}));
    EXPECT_EQ(leaf->stage(), nullptr);
    EXPECT_EQ(branch->parent(), nullptr);
}

TEST_F(StageTree, MovingInsideTheStageOrOffStageSendsNoStageEvents) {
    auto other = named("other");
    // The branch gets a parent but neither of the two is on the stage, so there is nothing to
    // tell.
    other->addChild(branch); // off stage: nothing
    EXPECT_TRUE(log.empty());
    // Brings the branch onto the stage through its parent; these events are not what is tested, so
    // they are cleared.
    stage->addChild(other);
    log.clear();
    // The branch is on the stage before and after, yet the move counts as leaving and joining. The
    // first and last entries show that the removal comes before the adding.
    stage->addChild(branch); // re-parenting on stage: removed then added again
    EXPECT_EQ(log.front(), "removedFromStage:branch+stage");
    EXPECT_EQ(log.back(), "addedToStage:leaf+stage");
    EXPECT_EQ(branch->parent(), stage.get());
    // Adding to a new parent also takes the child out of the old one, with no call to removeChild.
    EXPECT_EQ(other->numChildren(), 0);
}

// A listener changes the tree while a removal is still under way. The nested move must win, and
// the outer removal must not detach the branch from its new parent when it resumes.
TEST_F(StageTree, ASubtreeMovedOnByARemovedListenerHearsOnlyTheMovesStageEvents) {
    auto other = named("other");
    stage->addChild(other);
    stage->addChild(branch);
    bool moved = false;
    branch->addEventListener(Event::REMOVED, [&](Event& e) {
        // The target check skips events from below the branch. The flag is set before addChild
        // runs, so a removal event sent by the move itself cannot start a second move.
        if (e.target() == branch.get() && !std::exchange(moved, true)) {
            other->addChild(branch);
        }
    });
    log.clear();
    stage->removeChild(branch);
    // The move takes the subtree off the stage and back on; the removal it interrupted sends nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"removedFromStage:branch+stage", "removedFromStage:twig+stage",
                                             "removedFromStage:leaf+stage", "addedToStage:branch+stage",
                                             "addedToStage:twig+stage", "addedToStage:leaf+stage"}));
    EXPECT_EQ(branch->parent(), other.get());
    EXPECT_EQ(leaf->stage(), stage.get());
    // An index of -1 means it is no child here: the branch belongs to the other sprite and the
    // stage has no leftover entry for it.
    EXPECT_EQ(stage->getChildIndex(branch.get()), -1);
}

// Names the event whose listener throws, and whether the operation under test is an add or a
// remove.
struct ThrowingCase {
    const char* type;
    bool adding;
};

class StageTreeThrowing : public StageTree, public testing::WithParamInterface<ThrowingCase> {};

TEST_P(StageTreeThrowing, AThrowingListenerLeavesTheTreeWholeAndTheErrorGoesOn) {
    const ThrowingCase& c = GetParam();
    // A removal needs the branch on the stage first. The log is cleared so that it holds just the
    // events of the operation under test.
    if (!c.adding) {
        stage->addChild(branch);
        log.clear();
    }
    // Registered after the preparation above, so the error can arise only in the operation being
    // checked.
    branch->addEventListener(c.type, [](Event&) { throw std::runtime_error("broken"); });
    // The error must reach the caller, but not before the tree is finished; the expectations below
    // look at the state it leaves.
    EXPECT_THROW(c.adding ? stage->addChild(branch) : stage->removeChild(branch), std::runtime_error);
    // Every node still hears its stage event and ends where the operation puts it.
    const char* stageEvent = c.adding ? "addedToStage" : "removedFromStage";
    EXPECT_EQ(log, (std::vector<std::string>{std::string(stageEvent) + ":branch+stage",
                                             std::string(stageEvent) + ":twig+stage",
                                             std::string(stageEvent) + ":leaf+stage"}));
    // The operation is not rolled back: after a failed listener an added branch stays added, and a
    // removed one stays removed.
    EXPECT_EQ(branch->parent(), c.adding ? stage.get() : nullptr);
    EXPECT_EQ(leaf->stage(), c.adding ? stage.get() : nullptr);
    EXPECT_EQ(stage->getChildIndex(branch.get()), c.adding ? 0 : -1);
}

// Each of the four events is paired with the operation that sends it; with the other one the
// listener would not throw.
INSTANTIATE_TEST_SUITE_P(Listeners, StageTreeThrowing,
                         testing::Values(ThrowingCase{Event::ADDED, true}, ThrowingCase{Event::REMOVED, false},
                                         ThrowingCase{Event::ADDED_TO_STAGE, true},
                                         ThrowingCase{Event::REMOVED_FROM_STAGE, false}),
                         [](const testing::TestParamInfo<ThrowingCase>& param) {
                             // GoogleTest needs a distinct name for each case, and no event type
                             // occurs twice in the list.
                             return std::string(param.param.type);
                         });

TEST_F(StageTree, ChildOperationsByIndexAndByName) {
    auto a = named("a"), b = named("b"), c = named("c");
    stage->addChild(a);
    stage->addChild(c);
    // Inserting at 1 pushes c up to index 2, giving [a, b, c].
    stage->addChildAt(b, 1);
    EXPECT_EQ(stage->getChildAt(1), b);
    EXPECT_EQ(stage->getChildByName("c"), c);
    EXPECT_EQ(stage->getChildByName("nobody"), nullptr);
    // The others close up behind the moved child: [a, b, c] becomes [b, c, a].
    stage->setChildIndex(a.get(), 2);
    EXPECT_EQ(stage->getChildIndex(a.get()), 2);
    // Swapping exchanges the two ends and leaves c in the middle.
    stage->swapChildren(a.get(), b.get());
    EXPECT_EQ(stage->getChildIndex(b.get()), 2);
    // [a, c, b] after the moves.
    EXPECT_EQ(stage->removeChildAt(1), c);
    EXPECT_TRUE(stage->contains(a.get()));
    EXPECT_TRUE(stage->contains(stage.get())); // a container contains itself
    EXPECT_FALSE(stage->contains(c.get()));
    stage->removeChildren();
    EXPECT_EQ(stage->numChildren(), 0);
}

// The branch holds just the twig throughout. The calls cover a node that is no child, indexes past
// the end, loops in the tree and a null child.
TEST_F(StageTree, BadChildOperationsRaiseErrors) {
    auto stranger = named("stranger");
    EXPECT_THROW(branch->removeChild(stranger.get()), Error);
    EXPECT_THROW(branch->getChildAt(5), Error);
    EXPECT_THROW(branch->addChildAt(stranger, 7), Error);
    EXPECT_THROW(leaf->addChild(branch), Error); // a node cannot hold its own ancestor
    EXPECT_THROW(branch->addChild(branch), Error);
    EXPECT_THROW(branch->addChild(nullptr), Error);
    // Still the twig alone, so the refused calls left nothing half done.
    EXPECT_EQ(branch->numChildren(), 1);
}

TEST(Geometry, BoundsAndCoordinatesUnderRotationAndScale) {
    auto stage = std::make_shared<Stage>(768, 1024);
    auto outer = std::make_shared<Sprite>();
    auto inner = std::make_shared<Shape>();
    stage->addChild(outer);
    inner->graphics().beginFill(0);
    inner->graphics().drawRect(0, 0, 100, 50);
    outer->addChild(inner);
    outer->setX(200);
    outer->setY(100);
    outer->setRotation(90);
    // The 100 x 50 rectangle becomes 200 x 50 in the outer sprite, before the outer one turns and
    // moves it.
    inner->setScaleX(2);

    // Inner's (0,0)..(200,50) in outer space, turned a quarter: x' = -y, y' = x, then moved.
    Rectangle b = inner->getBounds(stage.get());
    // Turned, x' runs from -50 to 0 and y' from 0 to 200. Adding (200, 100) gives 150 to 200
    // across and 100 to 300 down.
    EXPECT_DOUBLE_EQ(b.x, 150);
    EXPECT_DOUBLE_EQ(b.y, 100);
    EXPECT_DOUBLE_EQ(b.width, 50);
    EXPECT_DOUBLE_EQ(b.height, 200);

    // The point goes from (100, 0) to (200, 0) by the scale, to (0, 200) by the turn and to (200,
    // 300) by the move. The way back must undo these steps in reverse order.
    Point g = inner->localToGlobal({100, 0});
    EXPECT_NEAR(g.x, 200, 1e-9);
    EXPECT_NEAR(g.y, 300, 1e-9);
    Point back = inner->globalToLocal(g);
    EXPECT_NEAR(back.x, 100, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);

    // Measured in the outer sprite, its own turn and place do not count, just the doubled width.
    Rectangle inOuter = inner->getBounds(outer.get());
    EXPECT_DOUBLE_EQ(inOuter.width, 200);
    EXPECT_DOUBLE_EQ(inOuter.height, 50);
    // The target may also lie below the measured object. The content is 200 wide in the outer
    // sprite, and the inner scale of 2 is divided out again, leaving 100.
    Rectangle ofOuterInInner = outer->getBounds(inner.get());
    EXPECT_DOUBLE_EQ(ofOuterInInner.width, 100);
}

TEST(Geometry, WidthAndHeightAreBoundsTimesScaleAndSettingThemScales) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(0);
    // Drawn away from the origin on purpose: the width is 40, the extent of the content, not 50,
    // its distance from the origin.
    s->graphics().drawRect(10, 10, 40, 20);
    EXPECT_DOUBLE_EQ(s->width(), 40);
    // Setting a width picks the scale that gives it: 80 / 40 = 2.
    s->setWidth(80);
    EXPECT_DOUBLE_EQ(s->scaleX(), 2);
    EXPECT_DOUBLE_EQ(s->width(), 80);
    // The doubled side now stands upright, so the width comes from the unscaled height of 20.
    s->setRotation(90);
    // Turned, the width is the former height.
    EXPECT_NEAR(s->width(), 20, 1e-9);
    // Lines widen the bounds by half their thickness, getRect leaves them out.
    auto line = std::make_shared<Shape>();
    // A thickness of 10 adds 5 on both sides, so 100 becomes 110.
    line->graphics().lineStyle(10, 0);
    line->graphics().drawRect(0, 0, 100, 100);
    EXPECT_NEAR(line->getBounds(line.get()).width, 110, 1e-9);
    EXPECT_NEAR(line->getRect(line.get()).width, 100, 1e-9);
}

TEST(Geometry, ScrollRectShiftsTheOriginAndClipsTheBounds) {
    auto clip = std::make_shared<Sprite>();
    auto content = std::make_shared<Shape>();
    content->graphics().beginFill(0);
    content->graphics().drawRect(0, 0, 100, 1000);
    clip->addChild(content);
    clip->setX(10);
    // The window starts at y = 200 of the content, so that row lands on the sprite's own origin.
    // The point at y = 250 therefore shows at 50, while x takes the sprite's offset of 10.
    clip->setScrollRect(Rectangle{0, 200, 100, 300});
    Point g = content->localToGlobal({0, 250});
    EXPECT_DOUBLE_EQ(g.x, 10);
    EXPECT_DOUBLE_EQ(g.y, 50);
    Rectangle b = clip->getBounds(nullptr);
    // The content is 1000 high, but bounds and height report the 300 that the window lets through.
    EXPECT_DOUBLE_EQ(b.height, 300);
    EXPECT_DOUBLE_EQ(clip->height(), 300);
}

// A container's bounds take each child straight into the target space: boxing the child's box again
// would make turned content grow at every level.
TEST(Geometry, NestedTurnsMeasureTheContentNotTheBoxesOfBoxes) {
    auto outer = std::make_shared<Sprite>();
    auto inner = std::make_shared<Sprite>();
    auto square = std::make_shared<Shape>();
    square->graphics().beginFill(0);
    square->graphics().drawRect(-50, -50, 100, 100);
    inner->addChild(square);
    outer->addChild(inner);
    // The two turns cancel out, so in the holder the square stands upright again.
    inner->setRotation(-45);
    outer->setRotation(45);
    auto holder = std::make_shared<Sprite>();
    holder->addChild(outer);

    // Boxing in stages would go wrong here: the square turned by 45 degrees has a box about 141.4
    // wide, and turning that box again gives one 200 wide.
    EXPECT_NEAR(outer->width(), 100, 1e-9);
    EXPECT_NEAR(outer->height(), 100, 1e-9);
    Rectangle inHolder = outer->getBounds(holder.get());
    EXPECT_NEAR(inHolder.width, 100, 1e-9);
    EXPECT_NEAR(inHolder.x, -50, 1e-9);
    EXPECT_NEAR(holder->width(), 100, 1e-9);
    // In its own space the outer sprite holds a square turned by -45 degrees.
    EXPECT_NEAR(outer->getBounds(outer.get()).width, 100 * std::sqrt(2.0), 1e-9);
}

TEST(Geometry, KeptBoundsFollowEveryChangeBelow) {
    auto root = std::make_shared<Sprite>();
    auto mid = std::make_shared<Sprite>();
    auto leaf = std::make_shared<Shape>();
    leaf->graphics().beginFill(0);
    leaf->graphics().drawRect(0, 0, 10, 10);
    mid->addChild(leaf);
    root->addChild(mid);
    // Asks the root each time, so a box kept from the previous question must be dropped by
    // whatever changed in between.
    auto right = [&] { return root->getBounds(root.get()).right(); };
    EXPECT_DOUBLE_EQ(right(), 10);
    leaf->setX(30); // a move two levels down
    EXPECT_DOUBLE_EQ(right(), 40);
    // Drawing adds to what is there, so the content is now 20 wide: 30 + 20 = 50.
    leaf->graphics().drawRect(0, 0, 20, 10); // new content
    EXPECT_DOUBLE_EQ(right(), 50);
    mid->setScaleX(2);
    EXPECT_DOUBLE_EQ(right(), 100);
    // Width is not the same as the right edge: the leaf starts at 30 x 2 = 60 and ends at 100.
    EXPECT_DOUBLE_EQ(root->width(), 40);
    auto mask = std::make_shared<Shape>();
    mask->graphics().beginFill(0);
    mask->graphics().drawRect(0, 0, 500, 10);
    // Still an ordinary child at this point, so its 500 pixels count, doubled by the parent's
    // scale.
    mid->addChild(mask);
    EXPECT_DOUBLE_EQ(right(), 1000);
    leaf->setMask(mask); // a mask is left out of its parent's bounds
    EXPECT_DOUBLE_EQ(right(), 100);
    // Once released, the former mask counts again without having moved or changed itself, so
    // setting a mask has to refresh the bounds too.
    leaf->setMask(nullptr);
    EXPECT_DOUBLE_EQ(right(), 1000);
    mid->removeChild(mask);
    EXPECT_DOUBLE_EQ(right(), 100);
}

} // namespace
