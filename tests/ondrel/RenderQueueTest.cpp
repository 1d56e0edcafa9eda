/*
 * Follows a change from setter to drawing: it raises flags on an element, may raise some on its
 * ancestors, and queues the element for the next frame, which runs size, layout, events, paint and
 * update in that order. Probe elements write the phases they run to a trace, and takeTrace() hands
 * it over and empties it, so tests call it after their preparation to see later work alone. Tree
 * supplies three nested groups for the rules on climbing; the other tests queue single probes or
 * siblings. The queue is one per process and is reached through static calls.
 */
#include "ToolkitFixture.h"

#include "ondrel/containers/Layer.h"
#include "ondrel/core/InvalidationTypes.h"
#include "ondrel/core/UIInteractiveState.h"

#include "framework/events/ListenerMgr.h"
#include "platform/core/Error.h"
#include "platform/display/Sprite.h"

#include <functional>

namespace ondrel::testing {
namespace {

constexpr std::uint32_t STYLE = InvalidationTypes::STYLE;
constexpr std::uint32_t LAYOUT = InvalidationTypes::LAYOUT;
constexpr std::uint32_t SIZE = InvalidationTypes::SIZE;
constexpr std::uint32_t EVENTS = InvalidationTypes::EVENTS;

// Rebuilds a mask from single queries, so one comparison shows missing and surplus flags alike. A
// flag outside these four would go unnoticed.
std::uint32_t pendingOf(const GroupProbe& e) {
    std::uint32_t flags = 0;
    for (std::uint32_t flag : {STYLE, LAYOUT, SIZE, EVENTS}) {
        if (e.pending(flag)) {
            flags |= flag;
        }
    }
    return flags;
}

// grandparent > parent > child, all groups, drawn once so that no flag is pending.
class Tree : public Toolkit {
protected:
    void SetUp() override {
        // Must come first, as the lines below use the base fixture's stage.
        Toolkit::SetUp();
        layer = std::make_shared<Layer>("content");
        stage().addChild(layer);
        grandparent = std::make_shared<GroupProbe>("grandparent");
        parent = std::make_shared<GroupProbe>("parent");
        child = std::make_shared<GroupProbe>("child");
        parent->addChild(child);
        grandparent->addChild(parent);
        layer->addChild(grandparent);
        // Building the tree raises flags itself. This frame works them off and the next line drops
        // its trace, so each test starts from a quiet tree.
        frame();
        takeTrace();
    }
    std::shared_ptr<Layer> layer;
    std::shared_ptr<GroupProbe> grandparent, parent, child;
};

// One row of the table: apply runs on the child, and the three masks are the complete sets
// expected afterwards on child, parent and grandparent, with 0 for no flag.
struct FlagCase {
    const char* change;
    std::function<void(GroupProbe&)> apply;
    std::uint32_t own;
    std::uint32_t parent;
    std::uint32_t grandparent;
};

class Flags : public Tree, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(Flags, AChangeRaisesItsFlagsAndClimbsAsFarAsItsRuleSays) {
    const FlagCase& c = GetParam();
    // A flag left over from the preparation would be taken for an effect of the change, so the
    // test stops here if there is one.
    ASSERT_EQ(pendingOf(*child) | pendingOf(*parent) | pendingOf(*grandparent), 0u);
    c.apply(*child);
    EXPECT_EQ(pendingOf(*child), c.own) << c.change;
    EXPECT_EQ(pendingOf(*parent), c.parent) << c.change;
    EXPECT_EQ(pendingOf(*grandparent), c.grandparent) << c.change;
    // An element is queued for its own flags only. Setting horizontalCenter leaves the child out
    // of the queue although both ancestors get LAYOUT.
    EXPECT_EQ(UIElementRenderer::isQueued(*child), c.own != 0) << c.change;
}

// The rows fall into groups. A size change marks child and parent with SIZE and LAYOUT and stops
// there. A constraint such as left marks the child with SIZE and both ancestors with LAYOUT.
// scaleX leaves the child unmarked but gives both ancestors SIZE and LAYOUT. Colours, alphas,
// corner radius, state and skin variant stay on the child as STYLE.
INSTANTIATE_TEST_SUITE_P(
    Table, Flags,
    ::
        testing::
            Values(
                FlagCase{"width", [](GroupProbe& e) { e.setWidth(50); }, SIZE | LAYOUT, SIZE | LAYOUT, 0},
                FlagCase{"height", [](GroupProbe& e) { e.setHeight(50); }, SIZE | LAYOUT, SIZE | LAYOUT, 0},
                FlagCase{"minWidth", [](GroupProbe& e) { e.setMinWidth(5); }, SIZE | LAYOUT, SIZE | LAYOUT, 0},
                FlagCase{"maxHeight", [](GroupProbe& e) { e.setMaxHeight(5); }, SIZE | LAYOUT, SIZE | LAYOUT, 0},
                FlagCase{"left", [](GroupProbe& e) { e.setLeft(5); }, SIZE, LAYOUT, LAYOUT},
                FlagCase{"bottom", [](GroupProbe& e) { e.setBottom(5); }, SIZE, LAYOUT, LAYOUT},
                FlagCase{"horizontalCenter", [](GroupProbe& e) { e.setHorizontalCenter(0); }, 0, LAYOUT, LAYOUT},
                FlagCase{"verticalCenter", [](GroupProbe& e) { e.setVerticalCenter(3); }, 0, LAYOUT, LAYOUT},
                FlagCase{"paddingLeft", [](GroupProbe& e) { e.setPaddingLeft(3); }, LAYOUT, LAYOUT, 0},
                FlagCase{"scaleX", [](GroupProbe& e) { e.setScaleX(2); }, 0, SIZE | LAYOUT, SIZE | LAYOUT},
                FlagCase{"backgroundColor", [](GroupProbe& e) { e.setBackgroundColor("blue"); }, STYLE, 0, 0},
                FlagCase{"backgroundAlpha", [](GroupProbe& e) { e.setBackgroundAlpha(0.5); }, STYLE, 0, 0},
                FlagCase{"borderColor", [](GroupProbe& e) { e.setBorderColor(1); }, STYLE, 0, 0},
                FlagCase{"borderAlpha", [](GroupProbe& e) { e.setBorderAlpha(1); }, STYLE, 0, 0},
                FlagCase{"cornerRadius", [](GroupProbe& e) { e.setCornerRadius(4); }, STYLE, 0, 0},
                FlagCase{"borderThickness", [](GroupProbe& e) { e.setBorderThickness(2); }, SIZE, SIZE | LAYOUT,
                         LAYOUT},
                FlagCase{"state bit", [](GroupProbe& e) { e.setInteractiveStateBit(UIInteractiveState::HOVERED); },
                         STYLE, 0, 0},
                FlagCase{"enabled", [](GroupProbe& e) { e.setEnabled(true); }, STYLE | EVENTS, 0, 0},
                FlagCase{"skinVariant", [](GroupProbe& e) { e.setSkinVariant("big"); }, STYLE, 0, 0},
                FlagCase{"styleAncestor", [](GroupProbe& e) { e.setStyleAncestor(std::make_shared<UIGroup>()); },
                         STYLE | SIZE | LAYOUT, SIZE | LAYOUT, 0},
                FlagCase{
                    "animate",
                    [](GroupProbe& e) {
                        // The target sprite is not in the tree, so the LAYOUT flag comes from the
                        // call itself and not from a changed child.
                        e.animate({UIAnimationCommand(UIAnimationCommand::TO, std::make_shared<platform::Sprite>(), 0.1,
                                                      {.properties = {{"x", 1}}})});
                    },
                    LAYOUT, 0, 0},
                FlagCase{"a child added", [](GroupProbe& e) { e.addChild(std::make_shared<platform::Sprite>()); },
                         SIZE | LAYOUT, SIZE | LAYOUT, 0},
                FlagCase{"overflow", [](GroupProbe& e) { e.setOverflow("hidden"); }, SIZE | LAYOUT, 0, 0},
                FlagCase{"overflow already held", [](GroupProbe& e) { e.setOverflow("visible"); }, 0, 0, 0},
                FlagCase{"overflow null", [](GroupProbe& e) { e.setOverflow(std::nullopt); }, 0, 0, 0}));

TEST_F(Tree, AConstraintChangeReachesTheGrandparentOnlyWhenTheParentLayoutWasNew) {
    // With LAYOUT already pending on the parent, the climb from the child ends there. In the
    // table's "left" row the parent is clean and the grandparent is marked too.
    parent->invalidate(LAYOUT);
    child->setLeft(4);
    EXPECT_EQ(pendingOf(*parent), LAYOUT);
    EXPECT_EQ(pendingOf(*grandparent), 0u);
}

TEST_F(Tree, AChildWidthChangeRedrawsChildThenParentInOnePassButNotTheGrandparent) {
    child->setWidth(40);
    frame();
    // The child has a width of its own, so no size entry appears for it. The parent has none: it
    // measures itself again from the child and ends at 40.
    EXPECT_EQ(takeTrace(), "layout:child paint:child size:parent layout:parent paint:parent");
    EXPECT_EQ(parent->width(), 40);
    EXPECT_EQ(pendingOf(*grandparent), 0u);
}

TEST_F(Tree, ChildrenAreDrawnBeforeTheirParentsWhateverTheQueueOrder) {
    // Queued from the top down and drawn from the bottom up, which shows that depth decides and
    // not the order of the calls.
    grandparent->setBackgroundColor(1);
    parent->setBackgroundColor(2);
    child->setBackgroundColor(3);
    frame();
    EXPECT_EQ(takeTrace(), "paint:child paint:parent paint:grandparent");
}

TEST_F(Toolkit, AWidthSetThreeTimesBeforeTheFrameIsDrawnOnceWithTheLastValue) {
    auto element = std::make_shared<ElementProbe>("e");
    stage().addChild(element);
    element->setWidth(10);
    frame();
    takeTrace();
    element->setWidth(20);
    element->setWidth(30);
    element->setWidth(40);
    // Further changes to a queued element add no second entry.
    EXPECT_EQ(UIElementRenderer::queuedCount(), 1u);
    frame();
    EXPECT_EQ(takeTrace(), "layout:e paint:e");
    EXPECT_EQ(skin->root->lastWidth, 40);
    frame();
    EXPECT_EQ(takeTrace(), "") << "nothing pending, nothing drawn";
}

TEST_F(Toolkit, TheFirstDrawingRunsEveryPhaseAndShowsTheElement) {
    auto element = std::make_shared<ElementProbe>("e");
    // No width is set, so the size phase has to measure and takes this value. Tests that call
    // setWidth get no size entry in their trace.
    element->naturalWidth = 12;
    stage().addChild(element);
    element->setLeft(3);
    frame();
    EXPECT_EQ(takeTrace(), "size:e layout:e events:e paint:e");
    EXPECT_EQ(skin->root->lastWidth, 12);
    // The qualified call reads the display object's own flag, past whatever a derived class
    // declares under the same name.
    EXPECT_TRUE(element->DisplayObject::visible());
}

TEST_F(Toolkit, StyleRepaintsOnlyAndEnabledAlsoUpdatesEvents) {
    auto element = std::make_shared<ElementProbe>("e");
    stage().addChild(element);
    element->setWidth(10);
    frame();
    takeTrace();
    element->setBackgroundColor("red");
    frame();
    EXPECT_EQ(takeTrace(), "paint:e");
    element->setEnabled(true);
    frame();
    EXPECT_EQ(takeTrace(), "events:e paint:e");
    // Marks the ancestors but not the element itself, so the explicit LAYOUT on the next line is
    // what gets it drawn.
    element->setHorizontalCenter(0);
    element->invalidate(LAYOUT);
    frame();
    EXPECT_EQ(takeTrace(), "layout:e") << "a layout change alone never repaints";
}

TEST_F(Toolkit, RemovalDuringAPassMakesItSkipNoOtherElement) {
    auto layer = std::make_shared<Layer>("content");
    stage().addChild(layer);
    auto a = std::make_shared<ElementProbe>("a");
    auto b = std::make_shared<ElementProbe>("b");
    auto c = std::make_shared<ElementProbe>("c");
    auto d = std::make_shared<ElementProbe>("d");
    for (const auto& e : {a, b, c, d}) {
        e->setWidth(10);
        layer->addChild(e);
    }
    frame();
    takeTrace();
    // a takes b out before b's turn; c takes itself out while it draws.
    a->onLayout = [&](double, double) { layer->removeChild(b); };
    // Removing the element being drawn shortens the queue under the running pass; d must still get
    // its turn.
    c->onLayout = [&](double, double) { layer->removeChild(c); };
    for (const auto& e : {a, b, c, d}) {
        e->invalidate(LAYOUT);
    }
    frame();
    // The layer, invalidated by the removals, joins the pass at its end.
    EXPECT_EQ(takeTrace(), "layout:a layout:c layout:d paint:content");
    // Removal destroys an element exactly once, even though this test still holds a pointer to it.
    EXPECT_EQ(b->destroyed, 1);
    EXPECT_EQ(c->destroyed, 1);
    EXPECT_EQ(UIElementRenderer::queuedCount(), 0u);
}

TEST_F(Toolkit, AnElementQueuedDuringThePassIsDrawnInTheSamePass) {
    auto layer = std::make_shared<Layer>("content");
    stage().addChild(layer);
    auto shallow = std::make_shared<ElementProbe>("shallow");
    // The group puts deep one level below shallow. With both queued from the start, deep would be
    // drawn first.
    auto group = std::make_shared<UIGroup>();
    auto deep = std::make_shared<ElementProbe>("deep");
    group->addChild(deep);
    layer->addChild(shallow);
    layer->addChild(group);
    shallow->setWidth(10);
    deep->setWidth(10);
    frame();
    takeTrace();
    // The shallow element queues the deep one while it draws; the deep one, drawn after it in the
    // same pass, queues the shallow one again, which is drawn a second time in that pass.
    shallow->onLayout = [&](double, double) { deep->setBackgroundColor(5); };
    deep->onUpdate = [&] { shallow->setBackgroundColor(6); };
    shallow->invalidate(LAYOUT);
    frame();
    // shallow had already left the queue when deep queued it again. Its second turn has STYLE
    // alone pending, so onLayout does not run again and the two do not keep queuing each other.
    EXPECT_EQ(takeTrace(), "layout:shallow paint:deep paint:shallow");
    EXPECT_EQ(UIElementRenderer::queuedCount(), 0u);
}

TEST_F(Toolkit, AFlagRaisedForAnEarlierPhaseWaitsForTheNextInvalidation) {
    auto element = std::make_shared<ElementProbe>("e");
    stage().addChild(element);
    element->setWidth(10);
    frame();
    takeTrace();
    int layouts = 0;
    element->onLayout = [&](double, double) {
        // The counter limits this to the first layout, so a later one would not raise the flags
        // again.
        if (layouts++ == 0) {
            element->invalidate(SIZE | LAYOUT);
        }
    };
    element->invalidate(LAYOUT);
    frame();
    EXPECT_EQ(takeTrace(), "layout:e");
    // The size phase had passed when SIZE was raised, so the flag stays pending while the element
    // leaves the queue, and the next frame does nothing.
    EXPECT_TRUE(element->pending(SIZE));
    EXPECT_FALSE(element->pending(LAYOUT)) << "a layout raised during the element's own layout is absorbed";
    EXPECT_FALSE(UIElementRenderer::isQueued(*element));
    frame();
    EXPECT_EQ(takeTrace(), "");
    // Any change that queues the element will do: the SIZE left behind is worked off in the same
    // turn as the paint. The set width keeps it out of the trace.
    element->setBackgroundColor(3);
    frame();
    EXPECT_EQ(takeTrace(), "paint:e");
    EXPECT_FALSE(element->pending(SIZE));
}

TEST_F(Toolkit, AnElementThatStaysQueuedIsUpdatedEveryFrame) {
    auto scroller = std::make_shared<ElementProbe>("s");
    scroller->traceUpdates = true;
    // Makes the element stay queued after its turn. The phases run once, in the first frame, and
    // the update runs in all three.
    scroller->removeAfter = false;
    stage().addChild(scroller);
    scroller->setWidth(10);
    frame(3);
    EXPECT_EQ(takeTrace(), "layout:s events:s paint:s update:s update:s update:s");
    // Takes effect at the end of the next turn: one more update runs, then the element drops out
    // and the second frame is silent.
    scroller->removeAfter = true;
    frame(2);
    EXPECT_EQ(takeTrace(), "update:s");
    EXPECT_FALSE(UIElementRenderer::isQueued(*scroller));
}

TEST_F(Toolkit, PauseHoldsTheQueueUntilResume) {
    auto element = std::make_shared<ElementProbe>("e");
    stage().addChild(element);
    // Setters go on raising flags and queuing during a pause; the frames just leave the queue
    // alone. After resume both widths come out as a single drawing.
    UIElementRenderer::pause();
    element->setWidth(10);
    element->setWidth(12);
    frame(2);
    EXPECT_EQ(takeTrace(), "");
    UIElementRenderer::resume();
    frame();
    EXPECT_EQ(takeTrace(), "layout:e events:e paint:e");
}

TEST_F(Toolkit, RenderElementDrawsAtOnceAndLeavesTheQueueAsItWas) {
    auto label = std::make_shared<ElementProbe>("label");
    label->naturalWidth = 42;
    label->traceUpdates = true;
    label->setLeft(0);
    // The label is on no stage and no frame has run, yet its width can be read right after this
    // call.
    UIElementRenderer::renderElement(*label);
    EXPECT_EQ(takeTrace(), "size:label layout:label events:label paint:label update:label");
    EXPECT_EQ(label->width(), 42);
    // The entry made by the earlier change survives, so the next frame visits the label again with
    // no flag left.
    EXPECT_TRUE(UIElementRenderer::isQueued(*label));
    frame();
    EXPECT_EQ(takeTrace(), "update:label") << "nothing pending: only the update runs";
}

TEST_F(Toolkit, AnElementRemovedBeforeTheFrameIsNotDrawnAndWaitsForItsNextInvalidation) {
    auto element = std::make_shared<ElementProbe>("e");
    // Otherwise the removal would destroy the element and it could not be drawn later.
    element->setCleanOnRemove(false);
    stage().addChild(element);
    element->setWidth(10);
    stage().removeChild(element);
    // This frame drops the element from the queue undrawn, with its flags still raised. Adding it
    // back does not queue it.
    frame();
    EXPECT_EQ(takeTrace(), "");
    stage().addChild(element);
    frame();
    EXPECT_EQ(takeTrace(), "");
    element->setWidth(11);
    frame();
    // The events phase, still pending from the start, runs along with the new width.
    EXPECT_EQ(takeTrace(), "layout:e events:e paint:e");
}

TEST_F(Toolkit, ADestroyedElementIsNeverDrawnNorUpdated) {
    auto element = std::make_shared<ElementProbe>("e");
    element->traceUpdates = true;
    stage().addChild(element);
    element->setWidth(10);
    element->destroy();
    frame();
    EXPECT_EQ(takeTrace(), "");
    EXPECT_FALSE(UIElementRenderer::isQueued(*element));
    // Drawing a destroyed element directly is a call without effect, just as the frame passes it
    // over.
    UIElementRenderer::renderElement(*element);
    EXPECT_EQ(takeTrace(), "");
}

TEST_F(Toolkit, AnElementFreedWhileQueuedLeavesTheQueue) {
    {
        // The block's end frees the last pointer while the element is queued. The count drops at
        // once, before any frame, so the queue neither owns its elements nor keeps an entry for a
        // freed one.
        auto element = std::make_shared<ElementProbe>("gone");
        element->setWidth(10);
        EXPECT_EQ(UIElementRenderer::queuedCount(), 1u);
    }
    EXPECT_EQ(UIElementRenderer::queuedCount(), 0u);
    frame();
    EXPECT_EQ(takeTrace(), "");
}

TEST_F(Toolkit, TheRenderQueueIsASingleInstanceThatNeedsAStageAndASkin) {
    auto stagePtr = runtime->stagePtr();
    // The fixture's renderer exists here, yet the message is the one about the stage: that check
    // comes before the one for a second instance.
    expectError([] { UIElementRenderer(nullptr, std::make_shared<BaseSkin>()); },
                "Le paramètre stage ne peut être null.");
    expectError([&] { UIElementRenderer(stagePtr, std::make_shared<BaseSkin>()); },
                "Cette classe ne peut être instanciée qu'une seule fois.");
    // Gives up the single instance, so the null skin is the one thing wrong in the next call.
    renderer.reset();
    expectError([&] { UIElementRenderer(stagePtr, nullptr); }, "Le paramètre skin ne doit pas être nul.");
    expectError([] { UIElementRenderer::pause(); }, "Cette classe doit être instanciée avant d'être utilisable.");
    // Neither the destroyed renderer nor the failed constructions may leave a frame listener on
    // the stage.
    EXPECT_FALSE(framework::ListenerMgr::gI().hasListener(stagePtr, platform::Event::ENTER_FRAME));
    // Succeeds because a failed construction does not count as the single instance, and gives the
    // fixture a working renderer again.
    renderer = std::make_unique<UIElementRenderer>(stagePtr, skin);
    EXPECT_TRUE(framework::ListenerMgr::gI().hasListener(stagePtr, platform::Event::ENTER_FRAME));
}

} // namespace
} // namespace ondrel::testing
