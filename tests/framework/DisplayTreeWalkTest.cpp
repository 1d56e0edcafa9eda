/*
 * Tests the RecursiveTools walks over display trees and the helpers that switch something on each
 * node they reach. Most tests share a fixture with a five-node tree and a trace, to which a
 * callback appends the name of each visited node, so the order of visits can be compared as a
 * list. The others build small trees for timelines, fonts and bitmap smoothing. The last group
 * adds a button and a Loader, which the "NoButtons" walk treats differently from the plain one.
 * Loader content appears only after the fake-clock loop has been advanced.
 */
#include "framework/tools/RecursiveTools.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ClipModel.h"
#include "platform/display/Loader.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/text/TextField.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using framework::RecursiveTools;
using platform::DisplayObject;
using platform::Sprite;

// T needs a default constructor and setName. The name is what identifies a node in the traces.
template <class T> std::shared_ptr<T> named(const std::string& name) {
    auto object = std::make_shared<T>();
    object->setName(name);
    return object;
}

// The tree of the walks: root > (a > a1), (b > b1).
struct Tree : testing::Test {
    std::shared_ptr<Sprite> root = named<Sprite>("root");
    std::shared_ptr<Sprite> a = named<Sprite>("a");
    std::shared_ptr<Sprite> b = named<Sprite>("b");
    std::shared_ptr<platform::Shape> a1 = named<platform::Shape>("a1");
    std::shared_ptr<platform::TextField> b1 = named<platform::TextField>("b1");
    // Grows with each walk and is not emptied by the tracer, so a test that walks twice clears it
    // in between.
    std::vector<std::string> trace;

    // The order of the addChild calls fixes the child indexes, and with them the traces expected
    // below: a comes before b.
    void SetUp() override {
        root->addChild(a);
        root->addChild(b);
        a->addChild(a1);
        b->addChild(b1);
    }
    // The returned callback writes to this fixture's trace, so it must not outlive the test. The
    // tag is the argument the walk hands on, and putting it before the name shows that it arrived
    // at each node.
    auto tracer() {
        return [this](DisplayObject& node, const std::string& tag) { trace.push_back(tag + node.name()); };
    }
};

using DisplayTreeWalk = Tree;

TEST_F(DisplayTreeWalk, VisitsNodeThenDescendantsDepthFirstInChildOrder) {
    RecursiveTools::doOnAllChildren(root.get(), std::string(">"), tracer());
    EXPECT_EQ(trace, (std::vector<std::string>{">root", ">a", ">a1", ">b", ">b1"}));
    // The start node is counted too: root, its two children and one child under each make 5. A
    // single leaf therefore counts as 1, and null as 0.
    EXPECT_EQ(RecursiveTools::recursiveCount(root.get()), 5);

    trace.clear();
    RecursiveTools::doOnAllChildren(a1.get(), std::string(">"), tracer());
    EXPECT_EQ(trace, std::vector<std::string>{">a1"});
    EXPECT_EQ(RecursiveTools::recursiveCount(a1.get()), 1);
    EXPECT_EQ(RecursiveTools::recursiveCount(nullptr), 0);
}

TEST_F(DisplayTreeWalk, ArgumentReachesEveryCallAndMayBeWritten) {
    int visits = 0;
    // The callback takes the argument by reference. If the walk copied it on the way down,
    // increments made in deeper nodes would be lost and `visits` would stay below 5.
    RecursiveTools::doOnAllChildren(root.get(), visits, [](DisplayObject&, int& n) { ++n; });
    EXPECT_EQ(visits, 5);
}

TEST_F(DisplayTreeWalk, ReadsChildCountAgainAfterEveryChild) {
    // A child added while the walk is under way is visited.
    RecursiveTools::doOnAllChildren(root.get(), 0, [&](DisplayObject& node, int) {
        trace.push_back(node.name());
        if (&node == a.get()) {
            // Goes to index 2 of root while the walk is still at index 0. A child count read once
            // at the start would have been 2 and would have missed it.
            root->addChild(named<platform::Shape>("late"));
        }
    });
    EXPECT_EQ(trace, (std::vector<std::string>{"root", "a", "a1", "b", "b1", "late"}));

    // Removing the visited node hands its index to the next sibling, which the walk then steps over;
    // the removed node's own subtree is still walked, and nothing is touched after it is freed.
    trace.clear();
    std::weak_ptr<Sprite> watchA = a;
    // Drops the fixture's own reference, so the tree alone holds this node. When the callback then
    // removes it from root, the walk must still be able to reach a1 below it.
    a.reset();
    RecursiveTools::doOnAllChildren(root.get(), 0, [&](DisplayObject& node, int) {
        trace.push_back(node.name());
        if (node.name() == "a") {
            root->removeChild(&node);
        }
    });
    // Root holds a, b and late. Removing a at index 0 moves b to 0 and late to 1, so the next
    // index read is late, and neither b nor b1 is visited.
    EXPECT_EQ(trace, (std::vector<std::string>{"root", "a", "a1", "late"}));
    EXPECT_TRUE(watchA.expired());
}

TEST_F(DisplayTreeWalk, ParentWalkGoesUpToAndIncludingTheStage) {
    auto stage = std::make_shared<platform::Stage>(100, 100);
    stage->setName("stage");
    stage->addChild(root);
    // The climb begins with the node itself, not with its parent. Sibling branches such as b are
    // never on the path.
    RecursiveTools::doOnAllParents(a1.get(), std::string("^"), tracer());
    EXPECT_EQ(trace, (std::vector<std::string>{"^a1", "^a", "^root", "^stage"}));

    // Off the stage it ends at the topmost ancestor.
    stage->removeChild(root.get());
    trace.clear();
    RecursiveTools::doOnAllParents(b1.get(), std::string("^"), tracer());
    EXPECT_EQ(trace, (std::vector<std::string>{"^b1", "^b", "^root"}));
}

TEST_F(DisplayTreeWalk, MouseSwitchesLeaveTheStageAlone) {
    auto stage = std::make_shared<platform::Stage>(100, 100);
    stage->addChild(root);
    struct Case {
        const char* name;
        void (*apply)(DisplayObject*);
        // Expected mouseChildren of the containers after the call. Only recursiveSetMouseOff
        // clears it; the other two clear mouseEnabled alone.
        bool containersPassInput;
    };
    const Case cases[] = {
        {"recursiveSetMouseOff", RecursiveTools::recursiveSetMouseOff, false},
        {"recursiveSetMouseEnabledOff", RecursiveTools::recursiveSetMouseEnabledOff, true},
        {"recursiveSetMouseEnabledOffNoButtons", RecursiveTools::recursiveSetMouseEnabledOffNoButtons, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<platform::InteractiveObject*> interactive{stage.get(), root.get(), a.get(), b1.get()};
        for (auto* node : interactive) {
            node->setMouseEnabled(true);
        }
        // All cases work on the same nodes, so the switches are set back first. Without this, the
        // mouseChildren left false by the first case would fail the next two, which expect it to
        // be true.
        for (Sprite* s : {root.get(), a.get(), b.get()}) {
            s->setMouseChildren(true);
        }
        // Started from the stage itself, so the stage is among the nodes walked and has to be
        // passed over explicitly.
        c.apply(stage.get());
        EXPECT_TRUE(stage->mouseEnabled());
        EXPECT_TRUE(stage->mouseChildren());
        EXPECT_FALSE(root->mouseEnabled());
        EXPECT_FALSE(a->mouseEnabled());
        EXPECT_FALSE(b1->mouseEnabled());
        EXPECT_EQ(root->mouseChildren(), c.containersPassInput);
        EXPECT_EQ(b->mouseChildren(), c.containersPassInput);
    }
}

TEST_F(DisplayTreeWalk, ParentsMouseEnabledOffSparesTheNodeAndTheStage) {
    auto stage = std::make_shared<platform::Stage>(100, 100);
    stage->addChild(root);
    // The path is b1, b, root, stage. The first and last are spared, which leaves b and root
    // switched off. The node `a` is not an ancestor of b1 and keeps its setting, and mouseChildren
    // is not touched.
    RecursiveTools::setParentsMouseEnabledOff(b1.get());
    EXPECT_TRUE(b1->mouseEnabled());
    EXPECT_FALSE(b->mouseEnabled());
    EXPECT_FALSE(root->mouseEnabled());
    EXPECT_TRUE(stage->mouseEnabled());
    EXPECT_TRUE(a->mouseEnabled());
    EXPECT_TRUE(b->mouseChildren());
}

// Three frames give the clip a timeline to run. It is already playing when it is returned, as the
// test below asserts before it stops anything.
std::shared_ptr<platform::MovieClip> playingClip(const std::string& name) {
    auto model = std::make_shared<platform::ClipModel>();
    model->totalFrames = 3;
    auto clip = std::make_shared<platform::MovieClip>(model);
    clip->setName(name);
    return clip;
}

TEST(DisplayTreeTimelines, StopAndPlayReachEveryClipOfTheTree) {
    auto top = playingClip("top");
    auto inner = playingClip("inner");
    auto holder = std::make_shared<Sprite>();
    // A plain Sprite sits between the two clips, so the walk must pass through nodes that have no
    // timeline to reach the inner one.
    top->addChild(holder);
    holder->addChild(inner);
    ASSERT_TRUE(top->isPlaying() && inner->isPlaying());

    RecursiveTools::recursiveStop(top.get());
    EXPECT_FALSE(top->isPlaying());
    EXPECT_FALSE(inner->isPlaying());
    RecursiveTools::recursivePlay(top.get());
    EXPECT_TRUE(top->isPlaying());
    EXPECT_TRUE(inner->isPlaying());
}

TEST_F(DisplayTreeWalk, RemovesEveryTextFieldEvenSideBySide) {
    auto second = named<platform::TextField>("second");
    auto third = named<platform::TextField>("third");
    // Puts two text fields next to each other in b. When b1 is removed, `second` slides into its
    // index, and a loop that simply stepped forward would miss it.
    b->addChild(second);
    root->addChild(third);
    auto shape = named<platform::Shape>("shape");
    b->addChild(shape);

    RecursiveTools::recursiveRemoveTextField(root.get());
    EXPECT_EQ(b1->parent(), nullptr);
    EXPECT_EQ(second->parent(), nullptr);
    EXPECT_EQ(third->parent(), nullptr);
    EXPECT_EQ(shape->parent(), b.get());
    // Eight nodes before the call, less the three text fields.
    EXPECT_EQ(RecursiveTools::recursiveCount(root.get()), 5); // root, a, a1, b, shape
}

TEST(DisplayTreeFonts, SuffixGoesOnceOnEveryTextField) {
    struct Case {
        const char* font; // null: two runs of different fonts, so the whole text names none
        const char* suffix;
        const char* expected;
    };
    // The suffix counts as present when it is found after the first character, not only at the
    // end: "Ca--2bin" stays as it is, while a font named just "--2" still gets one and becomes
    // "--2--2". With mixed fonts there is no single name to extend, so the fallback "Lobster" is
    // used with the suffix added.
    const Case cases[] = {
        {"Cabin", "--2", "Cabin--2"},    {"Cabin--2", "--2", "Cabin--2"}, {"--2", "--2", "--2--2"},
        {"Ca--2bin", "--2", "Ca--2bin"}, {nullptr, "--2", "Lobster--2"},  {"Cabin", "_hd", "Cabin_hd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font ? c.font : "(mixed)");
        auto holder = std::make_shared<Sprite>();
        auto field = std::make_shared<platform::TextField>();
        holder->addChild(field);
        field->setText("Bonjour");
        if (c.font != nullptr) {
            field->setTextFormat(platform::TextFormat(std::string(c.font), 14.0));
        } else {
            // "Bonjour" has 7 characters, so the ranges 0 to 3 and 3 to 7 cover the whole text
            // with two different fonts.
            field->setTextFormat(platform::TextFormat(std::string("Cabin")), 0, 3);
            field->setTextFormat(platform::TextFormat(std::string("Bebas Neue")), 3, 7);
        }
        RecursiveTools::recursiveSetTextFieldFontSuffix(holder.get(), "Lobster", c.suffix);
        EXPECT_TRUE(field->embedFonts());
        // The font is read in three places: over the whole text, on its first character and in the
        // default format. The new name must reach all of them.
        EXPECT_EQ(field->getTextFormat().font.value_or("(none)"), c.expected);
        EXPECT_EQ(field->getTextFormat(0, 1).font.value_or("(none)"), c.expected);
        EXPECT_EQ(field->defaultTextFormat().font.value_or("(none)"), c.expected);
        if (c.font != nullptr) {
            EXPECT_EQ(field->getTextFormat().size, 14.0); // the rest of the format stays
        }
    }
}

TEST(DisplayTreeFonts, DefaultSuffixIsTheDoubleDashTwo) {
    auto field = std::make_shared<platform::TextField>();
    field->setText("x");
    field->setTextFormat(platform::TextFormat(std::string("Cabin")));
    // The text field itself is the start node here, so the walk has to handle its root and not
    // just children.
    RecursiveTools::recursiveSetTextFieldFontSuffix(field.get(), "Lobster");
    EXPECT_EQ(field->getTextFormat().font, "Cabin--2");
}

TEST(DisplayTreeSmoothing, EveryBitmapSmoothsAndSnapsAlways) {
    auto data = std::make_shared<platform::BitmapData>(4, 4);
    auto holder = std::make_shared<Sprite>();
    auto nested = std::make_shared<Sprite>();
    auto first = std::make_shared<platform::Bitmap>(data, platform::PixelSnapping::Never, false);
    auto second = std::make_shared<platform::Bitmap>(data, platform::PixelSnapping::Auto, false);
    holder->addChild(first);
    holder->addChild(nested);
    nested->addChild(second);
    // Both bitmaps show the same BitmapData but start with different snapping, Never and Auto. The
    // second lies one level deeper, so the call must go down the tree to reach it.
    RecursiveTools::recursiveSetBitmapSmoothingAndSnappingTrue(holder.get());
    for (const auto& bitmap : {first, second}) {
        EXPECT_TRUE(bitmap->smoothing());
        EXPECT_EQ(bitmap->pixelSnapping(), platform::PixelSnapping::Always);
    }
}

// The platform has no simple button yet; a stand-in registered under its class name plays one.
class StandInButton : public platform::InteractiveObject {};

std::shared_ptr<DisplayObject> makeSimpleButton() {
    auto& registry = platform::ClassRegistry::instance();
    const char* name = "platform.display::SimpleButton";
    // The registry is a single shared instance, so the class may already be there when this is
    // called again. The check keeps it from being defined twice.
    if (registry.find(name) == nullptr) {
        registry.define<StandInButton, platform::InteractiveObject>(name).factory();
    }
    return registry.create<DisplayObject>(name);
}

struct LoaderTree : Tree {
    // Runs on a fake clock, so time passes only when a test calls advance().
    platform::Loop loop{std::make_shared<platform::FakeClock>()};
};

using DisplayTreeNoButtons = LoaderTree;

TEST_F(DisplayTreeNoButtons, SkipsButtonsAndStaysOutOfUnfinishedLoaders) {
    auto button = makeSimpleButton();
    button->setName("button");
    a->addChild(button);
    auto loader = named<platform::Loader>("loader");
    // Nothing loaded yet: what lies below is not entered.
    loader->addChild(named<platform::Shape>("inLoader"));
    root->addChild(loader);

    RecursiveTools::doOnAllChildren(root.get(), std::string(), tracer());
    EXPECT_EQ(trace, (std::vector<std::string>{"root", "a", "a1", "button", "b", "b1", "loader", "inLoader"}));

    trace.clear();
    // The two walks differ in two places. The button is left out altogether, whereas the loader is
    // visited but not entered, so "inLoader" is missing while "loader" stays.
    RecursiveTools::doOnAllChildrenNoButtons(root.get(), std::string(), tracer());
    EXPECT_EQ(trace, (std::vector<std::string>{"root", "a", "a1", "b", "b1", "loader"}));

    auto asInteractive = std::dynamic_pointer_cast<platform::InteractiveObject>(button);
    // The variant that spares buttons has to run first. Once recursiveSetMouseEnabledOff has
    // cleared the button's flag, nothing would show that the other one had left it alone.
    RecursiveTools::recursiveSetMouseEnabledOffNoButtons(root.get());
    EXPECT_TRUE(asInteractive->mouseEnabled());
    EXPECT_FALSE(a->mouseEnabled());
    RecursiveTools::recursiveSetMouseEnabledOff(root.get());
    EXPECT_FALSE(asInteractive->mouseEnabled());
}

TEST_F(DisplayTreeNoButtons, LoaderIsAccessibleOnceItsBytesAreAllIn) {
    auto loader = std::make_shared<platform::Loader>();
    EXPECT_FALSE(RecursiveTools::isAccessible(loader.get()));

    auto png = platform::BitmapData(3, 2, true, 0xFF00FF00).encodePNG();
    loader->loadBytes(png);
    // Accessible as soon as loadBytes returns, since all the bytes are there at once. The content
    // itself is checked only after the loop has advanced.
    EXPECT_TRUE(RecursiveTools::isAccessible(loader.get()));
    loop.advance(1);
    ASSERT_NE(loader->content(), nullptr);
    // The loaded picture gets a name so that the trace can show that the walk now goes into the
    // loader.
    loader->content()->setName("picture");
    loader->setName("loader");
    RecursiveTools::doOnAllChildrenNoButtons(loader.get(), std::string(), tracer());
    EXPECT_EQ(trace, (std::vector<std::string>{"loader", "picture"}));

    // Unloading takes the loader back to the state it had before any bytes arrived. An object that
    // is not a loader, such as root, is accessible without loading anything.
    loader->unload();
    EXPECT_FALSE(RecursiveTools::isAccessible(loader.get()));
    EXPECT_TRUE(RecursiveTools::isAccessible(root.get()));
}

} // namespace
