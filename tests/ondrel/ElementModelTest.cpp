/*
 * Drives single elements and small trees through property changes, drawing, moves between parents
 * and destruction, and compares what they answer afterwards. The probes take their measure from
 * naturalWidth and naturalHeight, log their drawing steps to a trace, and count in destroyed how
 * many times cleanup ran. A test that looks at drawing puts the probe on the stage, invalidates it
 * through a setter, calls frame() and then reads takeTrace(). Reading the trace also empties it,
 * so earlier steps are discarded first where only later ones matter. Leaving the stage normally
 * destroys an element, so tests that move elements switch that off around the move.
 */
#include "ToolkitFixture.h"

#include "ondrel/containers/Layer.h"
#include "ondrel/core/InvalidationTypes.h"
#include "ondrel/core/UIElementLeaf.h"
#include "ondrel/core/UIElementWithPadding.h"
#include "ondrel/core/UIInteractiveState.h"

#include "framework/events/ListenerMgr.h"
#include "platform/core/Error.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

#include <cmath>
#include <limits>
#include <utility>

namespace ondrel::testing {
namespace {

// Stands for a size, bound or constraint that is not set. NaN is unequal to itself, so the tests
// look for it with std::isnan and never with EXPECT_EQ.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

using ElementModel = Toolkit;

TEST_F(ElementModel, ANewElementIsInvisibleDisabledUnqueuedAndSizedZero) {
    auto element = std::make_shared<ElementProbe>("e");
    EXPECT_EQ(element->width(), 0);
    EXPECT_EQ(element->height(), 0);
    EXPECT_TRUE(element->visible());
    // The qualified call goes past the element's own visible() to the platform's flag. The first
    // answers what was asked for, the second what is shown, and the two differ until the first
    // drawing.
    EXPECT_FALSE(element->DisplayObject::visible()) << "nothing shows before the first drawing";
    EXPECT_FALSE(element->enabled());
    EXPECT_EQ(element->interactiveState(), UIInteractiveState::DEFAULT);
    EXPECT_TRUE(element->cleanOnRemove());
    EXPECT_FALSE(element->mouseEnabled());
    EXPECT_FALSE(element->mouseChildren());
    EXPECT_FALSE(UIElementRenderer::isQueued(*element));
    // Constraints start as NaN rather than 0 because 0 is a real distance from an edge or from the
    // centre.
    EXPECT_TRUE(std::isnan(element->left()));
    EXPECT_TRUE(std::isnan(element->horizontalCenter()));

    auto next = std::make_shared<ElementProbe>("f");
    // The ids follow each other only while no other element is made between these two. The static
    // counter holds the next id to give: with ids 7 and 8 it stands at 9.
    EXPECT_EQ(next->uniqueID(), element->uniqueID() + 1);
    EXPECT_EQ(UIElement::uniqueIDCount, next->uniqueID() + 1);

    // An element that nothing invalidates is never drawn, so it never shows.
    takeTrace();
    stage().addChild(element);
    frame();
    EXPECT_FALSE(element->DisplayObject::visible());
    EXPECT_EQ(takeTrace(), "");
}

// One row of the size table. The same numbers serve both axes, so a rule kept for the width alone
// fails the row. NaN leaves an explicit size or a bound unset; in measured it means a measure
// without a result.
struct SizeCase {
    const char* what;
    double explicitWidth;
    double measured;
    double minWidth;
    double maxWidth;
    double expected;
};

class SizeModel : public ElementModel, public ::testing::WithParamInterface<SizeCase> {};

// The min is set before the max, and no row has a max below its min, so neither bound corrects the
// other here. The explicit size goes in last, on top of both bounds.
TEST_P(SizeModel, EffectiveWidthFollowsThePrecedenceOfTheSizeModel) {
    const SizeCase& c = GetParam();
    auto element = std::make_shared<ElementProbe>("e");
    element->naturalWidth = c.measured;
    element->naturalHeight = c.measured;
    element->setMinWidth(c.minWidth);
    element->setMaxWidth(c.maxWidth);
    element->setWidth(c.explicitWidth);
    element->setMinHeight(c.minWidth);
    element->setMaxHeight(c.maxWidth);
    element->setHeight(c.explicitWidth);
    EXPECT_EQ(element->width(), c.expected) << c.what;
    EXPECT_EQ(element->height(), c.expected) << c.what;
}

// Read from the rows, an explicit size wins outright, then a NaN measure gives 0, then the bounds
// limit the measure. Measured 50 with max 40 gives 40 and measured 10 with min 20 gives 20, but an
// explicit 100 stays 100 even though the min is 120.
INSTANTIATE_TEST_SUITE_P(Table, SizeModel,
                         ::testing::Values(SizeCase{"explicit wins over measured", 100, 50, NaN, NaN, 100},
                                           SizeCase{"explicit wins over the bounds", 100, 50, 120, 130, 100},
                                           SizeCase{"measured at or above max gives max", NaN, 50, NaN, 40, 40},
                                           SizeCase{"measured equal to max gives max", NaN, 40, NaN, 40, 40},
                                           SizeCase{"measured at or below min gives min", NaN, 10, 20, NaN, 20},
                                           SizeCase{"measured within the bounds", NaN, 30, 20, 40, 30},
                                           SizeCase{"measured alone", NaN, 30, NaN, NaN, 30},
                                           SizeCase{"a NaN measure gives 0 even with a min", NaN, NaN, 20, NaN, 0},
                                           SizeCase{"nothing at all gives 0", NaN, 0, NaN, NaN, 0}));

TEST_F(ElementModel, SizeSettersIgnoreNegativeValuesAndNaNDropsTheExplicitSize) {
    auto element = std::make_shared<ElementProbe>("e");
    element->naturalWidth = 30;
    element->setWidth(100);
    EXPECT_EQ(element->width(), 100);
    // A negative width is refused and leaves 100 in place, while NaN removes the explicit width
    // and lets the measured 30 through again.
    element->setWidth(-5);
    EXPECT_EQ(element->width(), 100);
    element->setWidth(NaN);
    EXPECT_EQ(element->width(), 30);

    auto bounded = std::make_shared<ElementProbe>("b");
    // The bound that is set second gives way. With min 20 in place a max of 10 becomes 20, and
    // with max 10 in place a min of 20 becomes 10, so the order of the two setters decides the
    // result.
    bounded->setMinWidth(20);
    bounded->setMaxWidth(10);
    EXPECT_EQ(bounded->maxWidth(), 20) << "a max below the min is stored as the min";
    auto other = std::make_shared<ElementProbe>("o");
    other->setMaxHeight(10);
    other->setMinHeight(20);
    EXPECT_EQ(other->minHeight(), 10) << "a min above the max is stored as the max";
    // Dropping the max does not bring back the min of 20 once asked for: the corrected 10 is what
    // was stored, and the refused -1 leaves it there.
    other->setMaxHeight(NaN);
    EXPECT_TRUE(std::isnan(other->maxHeight()));
    other->setMinHeight(-1);
    EXPECT_EQ(other->minHeight(), 10);
}

TEST_F(ElementModel, PaddingIsTakenOnlyWithSupportAndNeverReturnsToNaN) {
    auto plain = std::make_shared<ElementProbe>("plain");
    plain->setPaddingLeft(5);
    EXPECT_TRUE(std::isnan(plain->paddingLeft()));
    // A refused padding must not cost a drawing either, so the probe stays out of the queue.
    EXPECT_FALSE(UIElementRenderer::isQueued(*plain));

    auto group = std::make_shared<UIGroup>();
    EXPECT_EQ(group->paddingLeft(), 0) << "a group starts with paddings of 0";
    group->setPaddingLeft(5);
    EXPECT_EQ(group->paddingLeft(), 5);
    // NaN is refused here just like a negative value, unlike in setWidth, where it clears the
    // value. Once a padding holds a number it cannot be unset.
    group->setPaddingLeft(NaN);
    EXPECT_EQ(group->paddingLeft(), 5);
    group->setPaddingLeft(-2);
    EXPECT_EQ(group->paddingLeft(), 5);
    group->setPadding(7);
    EXPECT_EQ(group->paddingLeft(), 7);
    EXPECT_EQ(group->paddingRight(), 7);
    EXPECT_EQ(group->paddingTop(), 7);
    EXPECT_EQ(group->paddingBottom(), 7);

    // An unset padding reads the skin: the root renderer has no padding metric.
    auto padded = std::make_shared<UIElementWithPadding>();
    EXPECT_EQ(padded->paddingTop(), 0);
}

TEST_F(ElementModel, StyleValuesFallBackToTheSkinAndTakeColourNames) {
    auto element = std::make_shared<ElementProbe>("e");
    // The root renderer holds no metric, so every style value reads 0.
    EXPECT_EQ(element->backgroundColor(), 0);
    EXPECT_EQ(element->backgroundAlpha(), 0);
    EXPECT_EQ(element->borderThickness(), 0u);

    // A colour may come as a name, a # string or a number, and it reads back as one number. A name
    // may begin with a capital, as Navy does below.
    element->setBackgroundColor("red");
    EXPECT_EQ(element->backgroundColor(), 0xFF0000);
    element->setBackgroundColor(std::nullopt);
    EXPECT_EQ(element->backgroundColor(), 0) << "null returns the value to the skin's";
    element->setBackgroundColor("#00ff80");
    EXPECT_EQ(element->backgroundColor(), 0x00FF80);
    element->setBorderColor("Navy");
    EXPECT_EQ(element->borderColor(), 0x000080);
    element->setBackgroundColor(0x123456);
    EXPECT_EQ(element->backgroundColor(), 0x123456);
    element->setBackgroundAlpha(0.5);
    EXPECT_EQ(element->backgroundAlpha(), 0.5);
    // The radius is cut, not rounded: 12.7 reads back as 12, where rounding would give 13.
    element->setCornerRadius(12.7);
    EXPECT_EQ(element->cornerRadius(), 12u);
    // Unlike the size setters, this one does not refuse a negative value: -1 wraps around to 2 to
    // the power 32 minus 1.
    element->setBorderThickness(-1);
    EXPECT_EQ(element->borderThickness(), 4294967295u) << "stored as a 32-bit unsigned value";
    element->setBorderThickness(std::nullopt);
    EXPECT_EQ(element->borderThickness(), 0u);
}

TEST_F(ElementModel, WithoutASkinRendererStyleValuesReadNaNAndIntegersZero) {
    // A skin with no registration at all: no element has a renderer.
    renderer.reset();
    class EmptySkin : public UIAbstractSkin {};
    // An assignment builds the new renderer before it releases the old one, so the reset above
    // keeps the two from existing at once. The elements are made after the swap.
    renderer = std::make_unique<UIElementRenderer>(runtime->stagePtr(), std::make_shared<EmptySkin>());
    auto element = std::make_shared<ElementProbe>("e");
    // Colours and alphas come back as floating values and can say NaN for no answer. The radius
    // and the thickness are unsigned, which has no NaN, so they read 0 and look the same as a real
    // 0.
    EXPECT_TRUE(std::isnan(element->backgroundColor()));
    EXPECT_TRUE(std::isnan(element->borderAlpha()));
    EXPECT_EQ(element->cornerRadius(), 0u);
    EXPECT_EQ(element->borderThickness(), 0u);
    auto group = std::make_shared<UIElementWithPadding>();
    EXPECT_TRUE(std::isnan(group->paddingLeft()));
}

TEST_F(ElementModel, EnablingClearsTheDisabledBitOnly) {
    auto element = std::make_shared<ElementProbe>("e");
    element->setEnabled(false);
    EXPECT_FALSE(UIElementRenderer::isQueued(*element)) << "a new element already answers false";
    element->setEnabled(true);
    EXPECT_TRUE(element->enabled());
    EXPECT_EQ(element->interactiveState(), 0u);
    // HOVERED is set first so that disabling has to add its bit to the state; replacing the state
    // would lose the hover.
    element->setInteractiveStateBit(UIInteractiveState::HOVERED);
    element->setEnabled(false);
    EXPECT_EQ(element->interactiveState(), UIInteractiveState::HOVERED | UIInteractiveState::DISABLED);
}

TEST_F(ElementModel, StyleAncestorIgnoresTheElementItself) {
    auto element = std::make_shared<ElementProbe>("e");
    auto other = std::make_shared<ElementProbe>("o");
    // Naming the element as its own ancestor raises no error; the request is dropped and the
    // ancestor stays null.
    element->setStyleAncestor(element);
    EXPECT_EQ(element->styleAncestor(), nullptr);
    element->setStyleAncestor(other);
    EXPECT_EQ(element->styleAncestor(), other);
}

TEST_F(ElementModel, VisibilityRequestedBeforeTheFirstDrawingIsAppliedByIt) {
    auto hidden = std::make_shared<ElementProbe>("hidden");
    auto shown = std::make_shared<ElementProbe>("shown");
    stage().addChild(hidden);
    stage().addChild(shown);
    hidden->setVisible(false);
    // The widths serve to invalidate both probes. Without that, shown would not be drawn and would
    // stay as invisible as hidden, and the test could not tell them apart.
    hidden->setWidth(10);
    shown->setWidth(10);
    EXPECT_FALSE(shown->DisplayObject::visible());
    frame();
    EXPECT_FALSE(hidden->visible());
    EXPECT_FALSE(hidden->DisplayObject::visible());
    EXPECT_TRUE(shown->DisplayObject::visible());
    shown->setVisible(false);
    EXPECT_FALSE(shown->DisplayObject::visible()) << "after the first drawing visibility is the platform's";
}

TEST_F(ElementModel, AGroupsChildSeesTheGroupAsParentAndCountsItsDepthFromTheLayer) {
    auto layer = std::make_shared<Layer>("content");
    stage().addChild(layer);
    auto group = std::make_shared<UIGroup>();
    auto child = std::make_shared<ElementProbe>("child");
    group->addChild(child);
    layer->addChild(group);
    EXPECT_EQ(child->parent(), group.get());
    // The element's parent() skips the group's inner container and answers the group, while the
    // platform's own parent is that container, recognised here by its name.
    EXPECT_EQ(child->DisplayObject::parent()->name(), UIGroup::CHILD_CONTAINER_NAME);
    EXPECT_EQ(group->parent(), layer.get());
    EXPECT_EQ(group->depth(), 0);
    EXPECT_EQ(child->depth(), 1);

    // A plain container between two elements counts as one level, and so does the inner container
    // that the walk reaches through it.
    auto plain = std::make_shared<platform::Sprite>();
    auto deep = std::make_shared<ElementProbe>("deep");
    plain->addChild(deep);
    group->addChild(plain);
    // Going up from deep there are three steps to the group, which has depth 0: plain, the inner
    // container, the group. For child the inner container was skipped, since an element's own
    // parent() passes over it, but plain is no element.
    EXPECT_EQ(deep->depth(), 3);

    auto loose = std::make_shared<ElementProbe>("loose");
    stage().addChild(loose);
    // Depth 0 is also the answer without a layer above, so it does not prove that the parent is a
    // layer.
    EXPECT_EQ(loose->depth(), 0);
    EXPECT_EQ(loose->toString(), "ondrel.core::UIElement : depth=0, name : loose");
}

TEST_F(ElementModel, LeavingTheStageDestroysOnceAndTheElementNeverDrawsAgain) {
    auto element = std::make_shared<ElementProbe>("e");
    stage().addChild(element);
    // Checked before the removal, so that the missing listener afterwards shows cleanup took it
    // away.
    EXPECT_TRUE(framework::ListenerMgr::gI().hasAnyListener(element.get()));
    // The new width queues the element, which gives the removal a pending drawing to cancel.
    element->setWidth(5);
    stage().removeChild(element);
    EXPECT_EQ(element->destroyed, 1);
    EXPECT_TRUE(element->isDestroying());
    EXPECT_FALSE(framework::ListenerMgr::gI().hasAnyListener(element.get()));
    EXPECT_FALSE(UIElementRenderer::isQueued(*element));

    // Returning to the stage does not revive the element: the new width leads to no drawing, and
    // the second removal leaves the count at 1.
    stage().addChild(element);
    element->setWidth(50);
    frame();
    EXPECT_EQ(takeTrace(), "") << "a destroyed element is never drawn";
    stage().removeChild(element);
    EXPECT_EQ(element->destroyed, 1);
}

// Two layers on the stage, for elements that move between them.
class ElementModelLayers : public Toolkit {
protected:
    // The base SetUp has to run first because stage() is used right after it. The popup layer is
    // added second and so lies above content.
    void SetUp() override {
        Toolkit::SetUp();
        content = std::make_shared<Layer>("content");
        popup = std::make_shared<Layer>("popup");
        stage().addChild(content);
        stage().addChild(popup);
    }
    std::shared_ptr<Layer> content;
    std::shared_ptr<Layer> popup;
};

TEST_F(ElementModelLayers, DisabledCleanOnRemoveLetsASubtreeMoveToAnotherLayer) {
    auto group = std::make_shared<GroupProbe>("group");
    auto child = std::make_shared<ElementProbe>("child");
    group->addChild(child);
    content->addChild(group);
    // Draws what building the tree has queued and drops its trace, so the trace compared at the
    // end holds only what the move and the new width cause.
    frame();
    takeTrace();

    // The flag must be off before the move and on again after it. Adding the group to another
    // layer takes it off the first one, and a removal with the flag on destroys. Both calls reach
    // the child as well, as its own flag shows.
    group->disableCleanOnRemove();
    EXPECT_FALSE(child->cleanOnRemove());
    popup->addChild(group);
    EXPECT_EQ(group->destroyed, 0);
    EXPECT_EQ(child->destroyed, 0);
    group->enableCleanOnRemove();
    EXPECT_TRUE(child->cleanOnRemove());
    child->setWidth(20);
    // The order of steps is part of the check: the child's own steps come first, then the popup
    // layer's paint, then the group, which takes its size after its child is done.
    frame();
    // The child is drawn for the first time: nothing had invalidated it before.
    EXPECT_EQ(takeTrace(), "layout:child events:child paint:child paint:popup size:group layout:group paint:group");
}

TEST_F(ElementModelLayers, AnElementMovedOnByARemovedListenerStaysAliveOnItsNewLayer) {
    auto element = std::make_shared<ElementProbe>("e");
    content->addChild(element);
    bool moved = false;
    element->addEventListener(platform::Event::REMOVED, [&](platform::Event&) {
        // std::exchange hands back the old value while setting moved, so the move runs once. A
        // further REMOVED that reaches this listener, for instance from the move itself, does
        // nothing.
        if (!std::exchange(moved, true)) {
            element->disableCleanOnRemove();
            popup->addChild(element);
            // The flag is on again by the time the outer removeChild goes on, so the element
            // outlives the rest of that call without the flag's protection.
            element->enableCleanOnRemove();
        }
    });
    content->removeChild(element);
    EXPECT_EQ(element->parent(), popup.get());
    EXPECT_EQ(element->stage(), &stage());
    EXPECT_EQ(element->destroyed, 0);
    EXPECT_FALSE(element->isDestroying());
}

TEST_F(ElementModel, ExplicitDestroyOnStageOnlyMarksAndCleansUpAtRemoval) {
    auto element = std::make_shared<ElementProbe>("e");
    stage().addChild(element);
    element->setWidth(5);
    // The width above had queued a drawing, yet the mark alone is enough to stop it in the next
    // frame. The cleanup and the release of the listeners wait until the element leaves the stage.
    element->destroy();
    EXPECT_EQ(element->destroyed, 0);
    frame();
    EXPECT_EQ(takeTrace(), "");
    stage().removeChild(element);
    EXPECT_EQ(element->destroyed, 1);
    EXPECT_FALSE(framework::ListenerMgr::gI().hasAnyListener(element.get()));
}

TEST_F(ElementModel, ExplicitDestroyOffStageCleansUpAtOnce) {
    // No removal event would ever reach an element that is on no stage.
    auto element = std::make_shared<ElementProbe>("row");
    auto list = std::make_shared<UIGroup>();
    list->addChild(element);
    // Having a parent does not delay the cleanup. What counts is the stage, and the list holding
    // this row is on none.
    element->destroy();
    EXPECT_EQ(element->destroyed, 1);
    list->removeChild(element);
    // Neither leaving the list nor a second destroy, here with true, may run the cleanup again.
    element->destroy(true);
    EXPECT_EQ(element->destroyed, 1);
}

TEST_F(ElementModel, DestroySelfAndChildrenCleansTheDetachedRootOnly) {
    auto root = std::make_shared<Probe<UIGroup>>("root");
    auto child = std::make_shared<ElementProbe>("child");
    root->addChild(child);
    // The call takes a raw pointer and root keeps the ownership, so the group can still be read,
    // and passed in a second time, after its destruction.
    UIElement::destroySelfAndChildren(root.get());
    EXPECT_EQ(root->destroyed, 1);
    EXPECT_TRUE(root->isDestroying());
    EXPECT_EQ(child->destroyed, 0) << "a child has a parent";
    UIElement::destroySelfAndChildren(root.get());
    EXPECT_EQ(root->destroyed, 1);
}

TEST_F(ElementModel, ALeafRefusesChildrenButPlacesItsOwnParts) {
    // A leaf takes its parts through _addChild, called from within a subclass, while the public
    // addChild throws. Label opens that inner way to the test.
    class Label : public UIElementLeaf {
    public:
        void addPart(std::shared_ptr<platform::DisplayObject> part) { _addChild(std::move(part)); }
        std::shared_ptr<platform::DisplayObject> part(int i) const { return _getChildAt(i); }
    };
    auto label = std::make_shared<Label>();
    auto part = std::make_shared<platform::Shape>();
    // Written as try and catch rather than EXPECT_THROW because the message text is checked too.
    // FAIL() returns from the test, so a missing exception ends it there.
    try {
        label->addChild(part);
        FAIL() << "a leaf took a child";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "Cet objet n'accepte pas d'enfant.");
    }
    EXPECT_THROW(label->addChildAt(part, 0), platform::Error);
    label->addPart(part);
    // The public lookup hides the part that _getChildAt finds at the same index, although
    // numChildren() counts it. A loop up to numChildren() over a leaf must therefore expect null
    // from getChildAt().
    EXPECT_EQ(label->getChildAt(0), nullptr);
    EXPECT_EQ(label->part(0), part);
    EXPECT_EQ(label->numChildren(), 1) << "the platform's count still counts the parts";
    try {
        label->removeAllChildren();
        FAIL() << "a leaf gave up a part";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "Fonction interdite.");
    }
    EXPECT_THROW(label->removeChild(part), platform::Error);
    EXPECT_THROW(label->removeChildren(), platform::Error);
    EXPECT_EQ(label->getChildByName("x"), nullptr);
}

// Notes the calls in order of arrival as action and element name, so one string comparison covers
// both their number and their order.
class RecordingToolTips : public UIElement::ToolTipRegistry {
public:
    void addTooltip(UIElement& element) override { calls.push_back("add:" + element.name()); }
    void removeTooltip(UIElement& element) override { calls.push_back("remove:" + element.name()); }
    std::vector<std::string> calls;
};

TEST_F(ElementModel, ATooltipSwitchesPointerInputOnAndIsRegisteredUntilTheElementIsCleanedUp) {
    RecordingToolTips toolTips;
    // The registry is shared by the whole class and points here to a local object. It has to be
    // set back to null before the test ends, or later elements would call an object that is gone.
    UIElement::setToolTipRegistry(&toolTips);
    auto element = std::make_shared<ElementProbe>("tip");
    element->setToolTip("Bonjour");
    EXPECT_TRUE(element->mouseEnabled());
    EXPECT_EQ(element->toolTip(), "Bonjour");
    stage().addChild(element);
    stage().removeChild(element);
    UIElement::setToolTipRegistry(nullptr);
    // The element is added twice before its single removal, so a registry must accept an element
    // it already knows.
    EXPECT_EQ(joined(toolTips.calls), "add:tip add:tip remove:tip");
}

} // namespace
} // namespace ondrel::testing
