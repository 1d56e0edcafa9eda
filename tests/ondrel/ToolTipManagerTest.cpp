/*
 * Drives the tooltip manager through a headless stage: elements with tooltip values go into the
 * "content" layer, the pointer is moved or a mouse-over is dispatched, and the box reported by the
 * manager is checked for class, text, parent and place. The fixture owns the runtime and the
 * application root, and the tests build their elements through one helper that also runs a frame.
 * Expected box positions are in the root's logical 768 x 1024 space, whatever the size of the
 * stage.
 */
#include "ondrel/core/managers/ToolTipManager.h"
#include "ToolkitFixture.h"

#include "ondrel/containers/Layer.h"
#include "ondrel/controls/UIText.h"
#include "ondrel/core/Application.h"
#include "ondrel/core/OndrelClasses.h"
#include "ondrel/core/managers/LayerManager.h"
#include "ondrel/utils/ToolTip.h"

#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/MouseEvent.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "platform/window/Runtime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ondrel {
namespace {

// A tooltip class of the app's own, given the element's value as its data.
class DataTip : public UIElement {
public:
    DataTip() {
        setWidth(80);
        setHeight(20);
    }
    std::string data;
};

class ToolTips : public ::testing::Test {
protected:
    void SetUp() override { start(768, 1024); }
    // A test may call this again for another stage size, although SetUp has already started one.
    // The old tree then goes first, in the same order as in TearDown: children off the stage, the
    // root released, and the runtime last, since the stage belongs to it.
    void start(int width, int height) {
        if (runtime) {
            runtime->stage().removeChildren();
            root.reset();
            runtime.reset();
        }
        registerOndrelClasses();
        auto& registry = platform::ClassRegistry::instance();
        // The registry is one shared instance that outlives a single test, so the class is defined
        // only the first time through.
        if (registry.find("tests.tips::DataTip") == nullptr) {
            registry.define<DataTip, UIElement>("tests.tips::DataTip")
                .factory()
                .property(
                    "data", [](const DataTip& t) { return t.data; },
                    [](DataTip& t, const std::string& v) { t.data = v; });
        }
        runtime = testing::headlessRuntime(width, height);
        // The logical size stays 768 x 1024 while the stage takes the given size; a 1536 x 2048
        // stage therefore draws the root at a scale of 2.
        root = std::make_shared<Application>(std::vector<std::string>{"content"}, 132, 264, 768, 1024);
        runtime->stage().addChild(root);
    }
    void TearDown() override {
        runtime->stage().removeChildren();
        root.reset();
        runtime.reset();
    }

    std::shared_ptr<UIElement> target(double x, double y, nlohmann::json tip, std::string tipClass = "") {
        auto element = testing::sizedElement(60, 30);
        element->setX(x);
        element->setY(y);
        element->setToolTipClass(std::move(tipClass));
        element->setToolTip(std::move(tip));
        LayerManager::addToLayer(element, "content");
        frame();
        return element;
    }
    void frame() { runtime->loop().advanceFrames(1); }
    std::shared_ptr<UIElement> shown() { return ToolTipManager::gI().shown(); }
    std::string shownText() {
        auto* box = dynamic_cast<ToolTip*>(shown().get());
        return box != nullptr && box->uiText() ? box->uiText()->text().value_or("") : "<none>";
    }

    std::unique_ptr<platform::Runtime> runtime;
    std::shared_ptr<Application> root;
};

TEST_F(ToolTips, TheDefaultBoxShowsOnTopOfTheRootWhileThePointerIsOver) {
    auto element = target(100, 100, "Hello");
    runtime->stage().pointerMove(110, 110);
    ASSERT_TRUE(shown());
    EXPECT_EQ(shownText(), "Hello");
    EXPECT_EQ(shown()->DisplayObject::parent(), root.get());
    EXPECT_EQ(root->getChildIndex(shown().get()), root->numChildren() - 1);
    EXPECT_FALSE(shown()->mouseEnabled());
    // Below and to the right of the pointer, away from the edges.
    EXPECT_EQ(shown()->x(), 110 + 30);
    EXPECT_EQ(shown()->y(), 110 + std::trunc(shown()->height() / 2));

    // Held weakly, so that the test itself does not keep the box alive once the pointer has left.
    std::weak_ptr<UIElement> box = shown();
    runtime->stage().pointerMove(600, 600);
    EXPECT_FALSE(shown());
    EXPECT_EQ(root->getChildIndex(box.lock().get()), -1);
}

struct EdgeCase {
    const char* label;
    double x, y;
    bool left, above;
};

TEST_F(ToolTips, NearTheRightOrBottomEdgeTheBoxOpensLeftOfOrAboveThePointer) {
    const std::vector<EdgeCase> cases = {
        {"inside", 300, 300, false, false},
        {"right edge", 700, 300, true, false},
        {"bottom edge", 300, 980, false, true},
        {"corner", 700, 980, true, true},
    };
    for (const auto& c : cases) {
        auto element = target(c.x, c.y, "A tooltip text");
        // The pointer lands 5 units inside the 60 x 30 element. For "right edge" that is x = 705:
        // a box opening at 735 has only 33 units left before 768, so it is expected at 705 -
        // trunc(width + 30) instead.
        double px = c.x + 5, py = c.y + 5;
        runtime->stage().pointerMove(px, py);
        auto tip = shown();
        ASSERT_TRUE(tip) << c.label;
        double tw = tip->width(), th = tip->height();
        EXPECT_EQ(tip->x(), c.left ? px - std::trunc(tw + 30) : px + 30) << c.label;
        EXPECT_EQ(tip->y(), c.above ? py - std::trunc(th) : py + std::trunc(th / 2)) << c.label;
        // Leaving the element hides its box, and removing the element keeps it from lying under
        // the pointer in the next case.
        runtime->stage().pointerMove(0, 0);
        element->DisplayObject::parent()->removeChild(element.get());
    }
}

TEST_F(ToolTips, OnAScaledStageTheEdgesAreThoseOfTheLogicalScreen) {
    start(1536, 2048); // the root is drawn at twice its size
    // Makes the root's content wider than the logical screen. Were the edge taken from the root's
    // own width, 2000, the box would open to the right and the check below would fail.
    auto decoration = std::make_shared<platform::Sprite>();
    decoration->graphics().beginFill(0, 1);
    decoration->graphics().drawRect(0, 0, 2000, 10); // art reaching far past the screen
    root->addChildAt(decoration, 0);
    auto element = target(700, 300, "A tooltip text");
    // Pointer positions are in stage units, so logical 705, 305 is sent as 1410, 610, while the
    // box position is compared in logical units.
    runtime->stage().pointerMove(705 * 2, 305 * 2);
    auto tip = shown();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->x(), 705 - std::trunc(tip->width() + 30));
}

TEST_F(ToolTips, MovingToAnotherElementUpdatesTheBoxStillShown) {
    auto first = target(100, 100, "First");
    auto second = target(300, 100, 42);
    runtime->stage().pointerMove(110, 110);
    auto box = shown();
    // Dispatched directly, without moving the pointer off the first element, so the first box is
    // still up. The same box must then take the new value, and the number 42 is shown as the text
    // "42".
    platform::MouseEvent over(platform::MouseEvent::MOUSE_OVER);
    second->dispatchEvent(over);
    EXPECT_EQ(shown(), box);
    EXPECT_EQ(shownText(), "42");
}

TEST_F(ToolTips, AnElementWithATooltipClassGetsThatClassWithItsValueAsData) {
    // The dotted name finds the class registered above as "tests.tips::DataTip".
    auto element = target(100, 100, "payload", "tests.tips.DataTip");
    runtime->stage().pointerMove(110, 110);
    auto* tip = dynamic_cast<DataTip*>(shown().get());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->data, "payload");
}

TEST_F(ToolTips, AnEmptyValueShowsNothingAndLetsTheEventGoOn) {
    int seenAbove = 0;
    auto layer = LayerManager::getInstance().getLayerByName("content");
    // The layer is an ancestor of the element, so this count shows whether the event bubbled past
    // the element or was stopped there.
    layer->addEventListener(platform::MouseEvent::MOUSE_OVER, [&](platform::Event&) { ++seenAbove; });
    auto over = [&](UIElement& element) {
        seenAbove = 0;
        platform::MouseEvent event(platform::MouseEvent::MOUSE_OVER);
        element.dispatchEvent(event);
    };
    for (const nlohmann::json& empty :
         {nlohmann::json(), nlohmann::json(""), nlohmann::json(0), nlohmann::json(false)}) {
        auto element = target(100, 100, empty);
        over(*element);
        EXPECT_FALSE(shown()) << empty.dump();
        EXPECT_EQ(seenAbove, 1) << empty.dump();
        element->DisplayObject::parent()->removeChild(element.get());
    }
    // A shown tooltip stops the event at the element.
    auto element = target(100, 100, "stop");
    over(*element);
    EXPECT_TRUE(shown());
    EXPECT_EQ(seenAbove, 0);
}

} // namespace
} // namespace ondrel
