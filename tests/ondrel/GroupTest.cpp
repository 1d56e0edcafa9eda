/*
 * Checks how a group derives its size from its children, places them by their constraints, clips
 * them and passes child operations and pointer input through. Tests that need a drawn result put
 * the group on the fixture's layer and call frame(), because sizes, positions and clipping are
 * settled by the drawing and not by the setters. Children live in an inner container inside the
 * paddings, so their coordinates start at the inner area's corner. Measuring and placing feed each
 * other, as far and centred children are placed from the size that they helped to produce. The
 * last tests leave the object tree and look at pixels and at the runtime's frame counters.
 */
#include "ToolkitFixture.h"

#include "ondrel/containers/Layer.h"
#include "ondrel/core/InvalidationTypes.h"
#include "ondrel/core/Overflow.h"
#include "ondrel/core/UIElementLeaf.h"

#include "framework/tools/RecursiveTools.h"

#include "platform/core/Error.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

#include <cairo.h>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace ondrel::testing {
namespace {

class Group : public Toolkit {
protected:
    // The explicit size makes the layer cover 768 x 1024 whatever a test puts on it. The base
    // SetUp must come first because the layer goes onto stage() at the end.
    void SetUp() override {
        Toolkit::SetUp();
        layer = std::make_shared<Layer>("content");
        layer->setWidth(768);
        layer->setHeight(1024);
        stage().addChild(layer);
    }
    // With both sizes explicit, the probe's own measure plays no part, so the numbers in the tests
    // follow from w and h alone.
    std::shared_ptr<ElementProbe> box(double w, double h) {
        auto child = std::make_shared<ElementProbe>("box");
        child->setWidth(w);
        child->setHeight(h);
        return child;
    }
    // A white box in a group that clips it, on the layer.
    std::pair<std::shared_ptr<UIGroup>, std::shared_ptr<ElementProbe>> clippedBox(double size, double w, double h) {
        // Both objects are returned because the callers change the box and the group separately
        // after the first frame.
        auto group = std::make_shared<UIGroup>(size, size);
        group->setOverflow(Overflow::HIDDEN);
        auto inner = box(w, h);
        inner->setBackgroundColor("white");
        // The fixture's skin gives an alpha of 0, so without this line the white box would take up
        // room but show nothing.
        inner->setBackgroundAlpha(1);
        group->addChild(inner);
        layer->addChild(group);
        return {group, inner};
    }
    std::shared_ptr<Layer> layer;
};

TEST_F(Group, AnEmptyGroupMeasuresItsPaddings) {
    auto group = std::make_shared<UIGroup>();
    layer->addChild(group);
    frame();
    EXPECT_EQ(group->width(), 0);
    EXPECT_EQ(group->height(), 0);
    group->setPadding(10);
    // Asks for a new measure in the next frame. With no children the result is the paddings alone,
    // 10 + 10 = 20 on each axis.
    group->invalidate(InvalidationTypes::SIZE);
    frame();
    EXPECT_EQ(group->width(), 20);
    EXPECT_EQ(group->height(), 20);
}

// place sets up the child before it joins the group. The expected width and height are the child's
// share only; the test adds the paddings itself, 3 + 4 = 7 across and 5 + 6 = 11 down.
struct MeasureCase {
    const char* what;
    std::function<void(ElementProbe&)> place;
    double width;
    double height;
};

class Measure : public Group, public ::testing::WithParamInterface<MeasureCase> {};

TEST_P(Measure, TheGroupMeasuresItsChildrenPlusItsPaddings) {
    const MeasureCase& c = GetParam();
    auto group = std::make_shared<UIGroup>();
    // The two sums, 7 and 11, differ on purpose of the check: paddings taken from the wrong axis
    // would change both results.
    group->setPaddingLeft(3);
    group->setPaddingRight(4);
    group->setPaddingTop(5);
    group->setPaddingBottom(6);
    auto child = std::make_shared<ElementProbe>("child");
    c.place(*child);
    group->addChild(child);
    layer->addChild(group);
    frame();
    EXPECT_EQ(group->width(), c.width + 7) << c.what;
    EXPECT_EQ(group->height(), c.height + 11) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, Measure,
                         ::testing::Values(MeasureCase{"left plus width, fraction dropped",
                                                       [](ElementProbe& e) {
                                                           // 10 + 90.6 = 100.6 is cut to 100 and 2 + 20.9 =
                                                           // 22.9 to 22. Rounding would give 101 and 23.
                                                           e.setLeft(10);
                                                           e.setTop(2);
                                                           e.setWidth(90.6);
                                                           e.setHeight(20.9);
                                                       },
                                                       100, 22},
                                           MeasureCase{"position plus size without constraints",
                                                       [](ElementProbe& e) {
                                                           // Without constraints the child's own position
                                                           // counts towards the extent: 5 + 10 = 15 and 7 + 10
                                                           // = 17.
                                                           e.setX(5);
                                                           e.setY(7);
                                                           e.setWidth(10);
                                                           e.setHeight(10);
                                                       },
                                                       15, 17},
                                           MeasureCase{"wholly at negative coordinates adds nothing",
                                                       [](ElementProbe& e) {
                                                           // The far edge lies at -50 + 30 = -20, before the
                                                           // origin, so the share stops at 0 instead of going
                                                           // negative and the group keeps just its paddings.
                                                           e.setLeft(-50);
                                                           e.setTop(-50);
                                                           e.setWidth(30);
                                                           e.setHeight(30);
                                                       },
                                                       0, 0},
                                           MeasureCase{"scaled extent",
                                                       [](ElementProbe& e) {
                                                           // The scaled size is what counts: 200 x 0.5 = 100
                                                           // and 100 x 0.5 = 50.
                                                           e.setWidth(200);
                                                           e.setHeight(100);
                                                           e.setScaleX(0.5);
                                                           e.setScaleY(0.5);
                                                       },
                                                       100, 50},
                                           MeasureCase{"far edges: the size plus the distance kept",
                                                       [](ElementProbe& e) {
                                                           // 50 + 10 = 60 and 40 + 8 = 48. In an inner area of
                                                           // exactly that size the child starts at 0 and still
                                                           // keeps its distance from the far edges.
                                                           e.setRight(10);
                                                           e.setBottom(8);
                                                           e.setWidth(50);
                                                           e.setHeight(40);
                                                       },
                                                       60, 48},
                                           MeasureCase{"centred with offsets: room on both sides",
                                                       [](ElementProbe& e) {
                                                           // An offset shifts the child to one side, and
                                                           // centring needs the same room on the other, so it
                                                           // counts twice and without its sign: 50 + 2 x 5 = 60
                                                           // and 40 + 2 x 4 = 48.
                                                           e.setHorizontalCenter(-5);
                                                           e.setVerticalCenter(4);
                                                           e.setWidth(50);
                                                           e.setHeight(40);
                                                       },
                                                       60, 48},
                                           MeasureCase{"a measured child",
                                                       [](ElementProbe& e) {
                                                           // No explicit size is set here, so the child's own
                                                           // measure supplies the extent.
                                                           e.naturalWidth = 33;
                                                           e.naturalHeight = 44;
                                                       },
                                                       33, 44}));

TEST_F(Group, AGroupMeasuredFromFarOrCentredChildrenKeepsItsSizeOnEveryPass) {
    auto group = std::make_shared<UIGroup>();
    group->setPadding(5);
    auto right = box(50, 20);
    right->setRight(10);
    right->setTop(0);
    auto bottom = box(20, 30);
    bottom->setLeft(0);
    bottom->setBottom(15);
    auto centred = box(40, 40);
    centred->setHorizontalCenter(3);
    centred->setVerticalCenter(-2);
    group->addChild(right);
    group->addChild(bottom);
    group->addChild(centred);
    layer->addChild(group);
    frame();
    // The largest need on each axis decides, not the sum. Across, the children need 50 + 10 = 60,
    // 20 and 40 + 2 x 3 = 46; down, 20, 30 + 15 = 45 and 40 + 2 x 2 = 44. With paddings of 5 on
    // each side, 60 becomes 70 and 45 becomes 55.
    const double width = group->width(), height = group->height();
    EXPECT_EQ(width, 70);
    EXPECT_EQ(height, 55);
    // The children are placed from the group's size, and the size comes from the children. If the
    // measure read the placed positions back, each pass could shift the result a little, which
    // repeating both passes would bring out.
    for (int pass = 0; pass < 5; ++pass) {
        group->invalidate(InvalidationTypes::SIZE | InvalidationTypes::LAYOUT);
        frame();
        EXPECT_EQ(group->width(), width) << "pass " << pass;
        EXPECT_EQ(group->height(), height) << "pass " << pass;
    }
    // Positions are relative to the inner area of 60 x 45, so the padding of 5 does not appear in
    // them: 60 - 10 - 50 = 0 across and 45 - 15 - 30 = 0 down. The centred child lies at 10 + 3 =
    // 13.
    EXPECT_EQ(right->x(), 0);
    EXPECT_EQ(bottom->y(), 0);
    EXPECT_EQ(centred->x(), (60 - 40) / 2.0 + 3);
    EXPECT_GE(right->x(), 0) << "every child inside the inner area";
}

// x and y are the expected position inside the paddings. The child starts at 7, 9 before constrain
// runs, so an axis without a constraint must still read 7 or 9.
struct PlaceCase {
    const char* what;
    std::function<void(ElementProbe&)> constrain;
    double x;
    double y;
};

class Place : public Group, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(Place, AChildIsPlacedByItsConstraintsInsideThePaddings) {
    const PlaceCase& c = GetParam();
    auto group = std::make_shared<UIGroup>(300, 200);
    group->setPadding(10); // inner area 280 x 180
    auto child = box(80, 40);
    child->setX(7);
    child->setY(9);
    c.constrain(*child);
    // Read after constrain, since one row changes the width, and compared after the frame to show
    // that placing left the size alone.
    const double width = child->width(), height = child->height();
    group->addChild(child);
    layer->addChild(group);
    frame();
    EXPECT_DOUBLE_EQ(child->x(), c.x) << c.what;
    EXPECT_DOUBLE_EQ(child->y(), c.y) << c.what;
    EXPECT_EQ(child->width(), width) << "the group never resizes a child";
    EXPECT_EQ(child->height(), height);
}

// The rows assume an inner area of 280 x 180 and, but for the scaled row, a child of 80 x 40. The
// axes rank their constraints differently: across, the centre wins over left and left over right;
// down, top and bottom both win over the centre. Code that treats the axes alike would fail here.
INSTANTIATE_TEST_SUITE_P(Table, Place,
                         ::testing::Values(PlaceCase{"none: the owner's position stays", [](ElementProbe&) {}, 7, 9},
                                           PlaceCase{"left and top",
                                                     [](ElementProbe& e) {
                                                         e.setLeft(4);
                                                         e.setTop(6);
                                                     },
                                                     4, 6},
                                           PlaceCase{"right and bottom",
                                                     [](ElementProbe& e) {
                                                         // 280 - 80 - 20 = 180 and 180 - 40 - 30 = 110.
                                                         e.setRight(20);
                                                         e.setBottom(30);
                                                     },
                                                     180, 110},
                                           PlaceCase{"left wins over right",
                                                     [](ElementProbe& e) {
                                                         e.setLeft(4);
                                                         e.setRight(20);
                                                     },
                                                     4, 9},
                                           PlaceCase{"the horizontal centre wins over left",
                                                     [](ElementProbe& e) {
                                                         // (280 - 80) / 2 = 100. The left edge is set last
                                                         // and still loses, so the rank of the constraint
                                                         // decides and not the order of the calls.
                                                         e.setHorizontalCenter(0);
                                                         e.setLeft(4);
                                                     },
                                                     100, 9},
                                           PlaceCase{"top wins over the vertical centre",
                                                     [](ElementProbe& e) {
                                                         e.setVerticalCenter(0);
                                                         e.setTop(6);
                                                     },
                                                     7, 6},
                                           PlaceCase{"bottom wins over the vertical centre",
                                                     [](ElementProbe& e) {
                                                         // A bottom of 0 counts as set and gives 180 - 40 - 0
                                                         // = 140; a test for zero instead of NaN would leave
                                                         // the child centred at 70.
                                                         e.setVerticalCenter(0);
                                                         e.setBottom(0);
                                                     },
                                                     7, 140},
                                           PlaceCase{"centred with offsets, fractions kept",
                                                     [](ElementProbe& e) {
                                                         // (280 - 80) / 2 - 10.5 = 89.5 and (180 - 40) / 2 +
                                                         // 0.25 = 70.25. The measure of a group drops
                                                         // fractions, but placing keeps them.
                                                         e.setHorizontalCenter(-10.5);
                                                         e.setVerticalCenter(0.25);
                                                     },
                                                     89.5, 70.25},
                                           PlaceCase{"a scaled child is centred by its scaled extent",
                                                     [](ElementProbe& e) {
                                                         // The scaled width is 200 x 0.5 = 100, so x is (280
                                                         // - 100) / 2 = 90; the unscaled width would give 40.
                                                         // centerThis() centres both axes, hence y = (180 -
                                                         // 40) / 2 = 70.
                                                         e.setWidth(200);
                                                         e.setScaleX(0.5);
                                                         e.centerThis();
                                                     },
                                                     90, 70}));

TEST_F(Group, PlainDisplayObjectsAreNeitherMeasuredNorPlaced) {
    auto group = std::make_shared<UIGroup>();
    auto shape = std::make_shared<platform::Shape>();
    // Drawn far larger than the empty group, so that the shape would show in the group's size if
    // it were measured.
    shape->graphics().beginFill(0xFF0000);
    shape->graphics().drawRect(0, 0, 500, 500);
    shape->setX(3);
    group->addChild(shape);
    layer->addChild(group);
    frame();
    EXPECT_EQ(group->width(), 0);
    EXPECT_EQ(shape->x(), 3);
}

TEST_F(Group, ChildOperationsWorkOnTheInnerContainer) {
    auto group = std::make_shared<UIGroup>();
    auto a = box(1, 1), b = box(1, 1), c = box(1, 1);
    a->setName("a");
    group->addChild(a);
    group->addChild(b);
    // The new child goes below the other two, which makes the order c, a, b and moves b to index
    // 2.
    group->addChildAt(c, -1);
    EXPECT_EQ(group->getChildAt(0), c) << "index -1 is the bottom";
    EXPECT_EQ(group->numChildren(), 3);
    EXPECT_EQ(group->getChildIndex(b.get()), 2);
    EXPECT_EQ(group->getChildByName("a"), a);
    EXPECT_TRUE(group->contains(a.get()));
    // The qualified calls go past the group's redirection and show its real child list, which user
    // children never enter.
    EXPECT_EQ(group->Sprite::numChildren(), 2) << "its own children: the inner container and the hit area";
    EXPECT_EQ(group->Sprite::getChildAt(0)->name(), UIGroup::CHILD_CONTAINER_NAME);
    group->removeChild(b);
    EXPECT_EQ(group->numChildren(), 2);
    group->removeAllChildren();
    EXPECT_EQ(group->numChildren(), 0);
    // Emptying a group that is already empty is accepted, while asking for index 0 in it is an
    // error.
    group->removeChildren();
    EXPECT_THROW(group->removeChildAt(0), platform::Error) << "fails as the platform's container fails";
}

TEST_F(Group, APlatformReferenceReachesTheSameChildrenAsTheToolkitType) {
    auto group = std::make_shared<UIGroup>();
    auto a = box(1, 1), b = box(1, 1);
    a->setName("a");
    group->addChild(a);
    // Through this reference only virtual overrides can reach the group's inner container. If the
    // group merely hid the platform's methods, b would land beside that container and the counts
    // would differ.
    platform::DisplayObjectContainer& plain = *group;
    plain.addChild(b);
    EXPECT_EQ(group->numChildren(), 2) << "added through the platform type, it lands in the inner container";
    EXPECT_EQ(plain.numChildren(), 2);
    EXPECT_EQ(plain.getChildAt(0), a);
    EXPECT_EQ(plain.getChildByName("a"), a);
    EXPECT_EQ(plain.getChildIndex(b.get()), 1);
    EXPECT_TRUE(plain.contains(b.get()));
    // Not qualified this time, so the call is free to reach the element's override, and it must
    // skip the inner container even for a caller that knows just the platform type.
    const platform::DisplayObject& child = *b;
    EXPECT_EQ(child.parent(), group.get());
    // The framework's walks go through the same operations: the group and its two children.
    EXPECT_EQ(framework::RecursiveTools::recursiveCount(group.get()), 3);
    plain.removeChild(a);
    EXPECT_EQ(group->numChildren(), 1);
    EXPECT_EQ(a->parent(), nullptr);

    // A leaf refuses children and shows none, whatever type the caller holds.
    auto leaf = std::make_shared<UIElementLeaf>();
    // The refusal has to hold for callers that know nothing of leaves. The walk below then counts
    // 1, the leaf itself.
    platform::DisplayObjectContainer& plainLeaf = *leaf;
    expectError([&] { plainLeaf.addChild(std::make_shared<platform::Sprite>()); }, "Cet objet n'accepte pas d'enfant.");
    EXPECT_EQ(framework::RecursiveTools::recursiveCount(leaf.get()), 1);
}

TEST_F(Group, TheHitAreaCoversTheWholeBoxWhenTheGroupTakesInput) {
    auto group = std::make_shared<UIGroup>(200, 100);
    group->setX(50);
    group->setY(50);
    // Elements start without pointer input, so the group would not be a target until this is
    // switched on.
    group->setMouseEnabled(true);
    layer->addChild(group);
    frame();
    // The group covers x from 50 to 250 and y from 50 to 150. The point 60, 60 lies inside it and
    // 300, 60 lies to its right. As the group has no children, the hit comes from its hit area
    // alone, which works although it is not visible.
    EXPECT_EQ(stage().hitTarget(60, 60), group.get()) << "even where no child is drawn";
    EXPECT_NE(stage().hitTarget(300, 60), group.get());
    EXPECT_FALSE(group->hitAreaShape()->visible());
}

TEST_F(Group, ChildrenTakeInputInsideGroupsAndGroupsThatTakeNoneLetThePointerThrough) {
    auto lower = std::make_shared<Layer>("lower");
    // Index 0 puts this layer beneath the fixture's one, so the pointer meets the group and its
    // layer before it gets to below.
    stage().addChildAt(lower, 0);
    lower->setWidth(768);
    lower->setHeight(1024);
    auto below = box(100, 100);
    below->setName("below");
    below->setMouseEnabled(true);
    lower->addChild(below);

    auto group = std::make_shared<UIGroup>(300, 300);
    auto button = box(50, 50);
    button->setName("button");
    button->setLeft(20);
    button->setTop(20);
    button->setMouseEnabled(true);
    group->addChild(button);
    layer->addChild(group);
    frame();
    // The button covers 20 to 70 on both axes and below covers 0 to 100. So 30, 30 lies on both,
    // while 90, 90 misses the button but is still inside the group and over below.
    EXPECT_EQ(stage().hitTarget(30, 30), button.get());
    EXPECT_EQ(stage().hitTarget(90, 90), below.get()) << "the upper layer and the group take no input themselves";
    // No frame() follows: switching input on counts for the very next hit test. The button keeps
    // its own area because it lies above the group's hit area.
    group->setMouseEnabled(true);
    EXPECT_EQ(stage().hitTarget(90, 90), group.get());
    EXPECT_EQ(stage().hitTarget(30, 30), button.get());
}

TEST_F(Group, OverflowHiddenClipsTheChildrenToTheInnerArea) {
    // The child of 300 x 300 is larger than the group on purpose of the test, yet without a mode
    // set the group does not clip it.
    auto group = std::make_shared<UIGroup>(100, 100);
    group->setPadding(5);
    group->addChild(box(300, 300));
    layer->addChild(group);
    frame();
    EXPECT_FALSE(group->childContainer().scrollRect().has_value());
    group->setOverflow(Overflow::HIDDEN);
    // The mode takes effect when the group is drawn, so each change needs a frame before
    // scrollRect() is read.
    frame();
    // ASSERT rather than EXPECT, because the next line dereferences the optional. The rectangle
    // measures 100 - 2 x 5 = 90 and starts at 0, 0 in the container's own coordinates; the padding
    // shows in the container's position instead.
    ASSERT_TRUE(group->childContainer().scrollRect().has_value());
    EXPECT_EQ(*group->childContainer().scrollRect(), (platform::Rectangle{0, 0, 90, 90}));
    EXPECT_EQ(group->childContainer().x(), 5);
    EXPECT_EQ(group->childContainer().y(), 5);
    group->setOverflow("scroll");
    frame();
    EXPECT_TRUE(group->childContainer().scrollRect().has_value()) << "an unknown mode keeps the clipping";
    group->setOverflow(Overflow::VISIBLE);
    frame();
    EXPECT_FALSE(group->childContainer().scrollRect().has_value());
}

TEST_F(Group, ClippedContentShowsOnlyInsideTheGroup) {
    // Black behind a white box makes the clipped part tell itself apart by its pixels.
    stage().setColor(0x000000);
    clippedBox(100, 300, 300);
    frame();
    runtime->renderNow();
    cairo_surface_t* shot = runtime->frame();
    // Cairo may still hold drawing back, so the surface must be flushed before its memory is read
    // directly.
    cairo_surface_flush(shot);
    auto at = [&](int x, int y) {
        // Rows are stepped by the stride in bytes, since cairo may pad them beyond the width times
        // 4. The cast assumes four bytes to a pixel.
        return *reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(shot) +
                                                       y * cairo_image_surface_get_stride(shot) + x * 4);
    };
    // The point 50, 50 lies inside the group of 100 x 100. The point 150, 50 lies within the box
    // of 300 x 300 but beyond the group's edge, so the stage's black must show there.
    EXPECT_EQ(at(50, 50), 0xFFFFFFFFu);
    EXPECT_EQ(at(150, 50), 0xFF000000u);
}

// Invalidation draws every element again; only what looks different may reach the screen.
TEST_F(Group, ElementsDrawnAgainUnchangedDamageNothing) {
    layer->setBackgroundColor("black");
    layer->setBackgroundAlpha(1);
    // The lambdas below capture these two names by reference, which the language allows for
    // structured bindings only from C++20 on.
    auto [clipped, inner] = clippedBox(200, 300, 100);
    // Brings the first picture to the screen before any counter is read, so the cases measure
    // changes alone.
    frame();
    const std::uint32_t all = InvalidationTypes::STYLE | InvalidationTypes::LAYOUT | InvalidationTypes::SIZE;
    // change makes one alteration; frames and wholeFrames say by how much the runtime's two
    // counters must grow, the second counting only frames rendered in full.
    struct Case {
        const char* what;
        std::function<void()> change;
        int frames;
        int wholeFrames;
    };
    // The cases run in this order on one tree, each starting from what the one before left. The
    // first two redo work without altering the picture and must render nothing. The colours differ
    // from the white and black set up earlier; repeating a colour already in place would not test
    // a change.
    const std::vector<Case> cases = {
        {"the layer and all below it invalidated", [&] { layer->invalidateTree(all); }, 0, 0},
        {"the clipping group laid out again", [&] { clipped->invalidate(InvalidationTypes::LAYOUT); }, 0, 0},
        {"a box of another colour", [&] { inner->setBackgroundColor("red"); }, 1, 0},
        {"the layer's own colour", [&] { layer->setBackgroundColor("navy"); }, 1, 1},
    };
    for (const auto& c : cases) {
        // The counters keep running across the cases, so both are read before the change and
        // compared by their difference after the frame.
        const auto frames = runtime->framesRendered(), whole = runtime->fullFramesRendered();
        c.change();
        frame();
        EXPECT_EQ(runtime->framesRendered() - frames, static_cast<std::uint64_t>(c.frames)) << c.what;
        EXPECT_EQ(runtime->fullFramesRendered() - whole, static_cast<std::uint64_t>(c.wholeFrames)) << c.what;
    }
}

} // namespace
} // namespace ondrel::testing
