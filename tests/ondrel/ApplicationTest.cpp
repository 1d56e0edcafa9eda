/*
 * Starts an application root on a headless stage and checks its scaling, its start and resize
 * events, and the stack of named layers it creates. Adding the root to the stage triggers its
 * init, which builds the render queue and the layers and then sends COMPLETE; on a mobile device
 * that waits for a resize. The root, the layer manager, the device flags and the device profile
 * are process-wide, so the base fixture takes them down after a test. A derived fixture launches
 * the root beforehand for tests that deal with layers alone.
 */
#include "ToolkitFixture.h"

#include "ondrel/containers/Layer.h"
#include "ondrel/core/Application.h"
#include "ondrel/core/managers/LayerManager.h"

#include "framework/tools/system/DeviceInfo.h"
#include "platform/core/Error.h"
#include "platform/device/DeviceProfile.h"
#include "platform/display/Sprite.h"

#include <functional>

namespace ondrel::testing {
namespace {

// The order is the stacking order, bottom first, and tests rely on the positions: "popup" is at
// index 4, with four layers below it.
const std::vector<std::string> kLayers = {"background", "content", "content-overlay", "foreground", "popup", "overlay"};

// The design size is 768 by 1024, the size that the expected scales and widths below are worked
// out from.
class TestApplication : public Application {
public:
    TestApplication() : Application(kLayers, 132, 264, 768, 1024) {}
    // Served through loaderURL, so a test can change the address between two isLocal calls.
    std::string url = "file:///usr/bin/dozuzezo";

protected:
    std::string loaderURL() const override { return url; }
};

// A headless stage with no toolkit yet: the root makes the render queue itself.
class Root : public ::testing::Test {
protected:
    void SetUp() override { start(768, 1024); }
    // The root leaves the stage before the runtime that owns the stage goes. Some tests never
    // launch a root or never add it, hence the two checks.
    void TearDown() override {
        if (app) {
            if (app->parent() != nullptr) {
                app->parent()->removeChild(app.get());
            }
            app.reset();
        }
        runtime.reset();
        // Tests may have set the mobile flag or a simulator profile, and both would otherwise
        // carry over into the next test.
        framework::DeviceInfo::setAirMobile(false);
        platform::DeviceProfile::reload();
        framework::DeviceInfo::resetForTesting();
    }
    // Tests call this again to replace the 768 by 1024 stage from SetUp. The old root and runtime
    // are released first, because make_unique would otherwise build the new runtime while the old
    // one still exists.
    void start(int width, int height) {
        app.reset();
        runtime.reset();
        platform::RuntimeOptions options;
        options.headless = true;
        options.width = width;
        options.height = height;
        options.clock = std::make_shared<platform::FakeClock>();
        runtime = std::make_unique<platform::Runtime>(options);
    }
    std::shared_ptr<TestApplication> launch() {
        app = std::make_shared<TestApplication>();
        // The listener goes on before the root is added, since COMPLETE can be sent from inside
        // addChild.
        app->addEventListener(platform::Event::COMPLETE, [this](platform::Event&) { ++completes; });
        runtime->stage().addChild(app);
        return app;
    }
    std::vector<std::string> layerNames() {
        std::vector<std::string> names;
        for (const auto& layer : LayerManager::getLayers()) {
            names.push_back(layer->name());
        }
        return names;
    }

    std::unique_ptr<platform::Runtime> runtime;
    std::shared_ptr<TestApplication> app;
    int completes = 0;
};

// One stage size with the expected results. The scale is the stage height divided by 1024,
// boundsWidth is the stage width divided by that scale, and scaledWidth is the same width without
// its fraction.
struct ScaleCase {
    int stageWidth;
    int stageHeight;
    double scale;
    double boundsWidth;
    double scaledWidth;
};

class StageScaling : public Root, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(StageScaling, TheDesignHeightFillsTheStageAndTheWidthFollowsItsProportions) {
    const ScaleCase& c = GetParam();
    // The parameter is known only now, so the stage made in SetUp is replaced before the launch.
    start(c.stageWidth, c.stageHeight);
    launch();
    EXPECT_DOUBLE_EQ(app->getScale(), c.scale);
    EXPECT_DOUBLE_EQ(app->scaleX(), c.scale);
    EXPECT_DOUBLE_EQ(app->scaleY(), c.scale);
    ASSERT_TRUE(app->bounds().has_value());
    EXPECT_NEAR(app->bounds()->width, c.boundsWidth, 1e-9);
    EXPECT_EQ(app->bounds()->height, 1024);
    // The scaled width is whole: 576.9 becomes 576 and 1365.33 becomes 1365. The layers take this
    // width, not the fractional one.
    EXPECT_EQ(app->boundsScaled()->width, c.scaledWidth);
    EXPECT_EQ(app->boundsScaled()->height, 1024);
    for (const auto& layer : LayerManager::getLayers()) {
        EXPECT_EQ(layer->width(), c.scaledWidth);
        EXPECT_EQ(layer->height(), 1024);
    }
}

// The uneven widths are written as a difference from the design width. At 640 by 1136 the scale is
// 1136 / 1024 = 1.109375, the design would be 852 wide, 212 more than the stage, and 768 - 212 /
// 1.109375 is about 576.9. At 2048 by 1536 the design takes 1152, which leaves 896 to add.
INSTANTIATE_TEST_SUITE_P(Table, StageScaling,
                         ::testing::Values(ScaleCase{1536, 2048, 2, 768, 768},
                                           ScaleCase{640, 1136, 1.109375, 768 - 212 / 1.109375, 576},
                                           ScaleCase{1080, 1920, 1.875, 576, 576},
                                           ScaleCase{2048, 1536, 1.5, 768 + 896 / 1.5, 1365},
                                           ScaleCase{768, 1024, 1, 768, 768}));

// The constructor registers the instance, while bounds, layers and queue come with the init. Until
// then getLayers gives an empty list, but calls that need the manager raise an error.
TEST_F(Root, BeforeInitThereAreNoBoundsAndTheScaleIsOne) {
    app = std::make_shared<TestApplication>();
    EXPECT_EQ(Application::instance(), app.get());
    EXPECT_EQ(app->getScale(), 1);
    EXPECT_FALSE(app->bounds().has_value());
    EXPECT_FALSE(app->boundsScaled().has_value());
    EXPECT_EQ(LayerManager::getLayers().size(), 0u);
    EXPECT_EQ(UIElementRenderer::instance(), nullptr);
    expectError([] { LayerManager::addToLayer(std::make_shared<platform::Sprite>(), "content"); },
                "Vous devez instancier la classe au moins une fois avant de vous en servir.");
    expectError([] { LayerManager::invalidateAll(); },
                "Vous devez instancier la classe au moins une fois avant de vous en servir.");
}

TEST_F(Root, ARootThatBuildsChildrenInItsConstructorStillStartsOnTheStage) {
    class Decorated : public Application {
    public:
        // The child is added before the root has a stage, so events about that child must not be
        // taken for the root's own arrival or stop its init.
        Decorated() : Application(kLayers, 132, 264, 768, 1024) { addChild(std::make_shared<platform::Sprite>()); }
    };
    auto decorated = std::make_shared<Decorated>();
    runtime->stage().addChild(decorated);
    EXPECT_EQ(LayerManager::getLayers().size(), kLayers.size());
    // This root is not held in app, so TearDown would not take it off the stage.
    runtime->stage().removeChild(decorated);
}

TEST_F(Root, WithoutUseScaleTheLogicalScreenIsTheDesignSize) {
    start(1536, 2048);
    app = std::make_shared<TestApplication>();
    // This has to be set before addChild, because the init that reads it runs there. On this stage
    // the scale would otherwise be 2.
    app->useScale = false;
    runtime->stage().addChild(app);
    EXPECT_EQ(app->getScale(), 1);
    EXPECT_EQ(app->scaleX(), 1);
    EXPECT_EQ(app->boundsScaled()->width, 768);
}

TEST_F(Root, InitCreatesTheQueueAndTheNamedLayersBottomFirstThenAnnouncesIt) {
    launch();
    EXPECT_EQ(completes, 1);
    EXPECT_NE(UIElementRenderer::instance(), nullptr);
    EXPECT_EQ(layerNames(), kLayers);
    EXPECT_EQ(runtime->stage().scaleMode(), platform::StageScaleMode::NoScale);
    EXPECT_EQ(runtime->stage().align(), platform::StageAlign::TopLeft);
    for (const auto& layer : LayerManager::getLayers()) {
        EXPECT_TRUE(layer->enabled());
        // A layer lets the mouse through to what lies below it, while its children still receive
        // input.
        EXPECT_FALSE(layer->mouseEnabled());
        EXPECT_TRUE(layer->mouseChildren());
    }
    auto& manager = LayerManager::getInstance();
    EXPECT_EQ(manager.parent(), app.get());
    EXPECT_EQ(manager.getLayerAt(4)->name(), "popup");
    EXPECT_EQ(manager.getLayerByName("nope"), nullptr);
}

// Turning the stage changes the width from 768 to 2048 / 1.5, cut to 1365. COMPLETE belongs to the
// init and is not sent again.
TEST_F(Root, AResizeReplacesTheBoundsAndResizesEveryLayer) {
    start(1536, 2048);
    launch();
    auto before = app->boundsScaled();
    runtime->stage().setSize(2048, 1536);
    EXPECT_EQ(app->boundsScaled()->width, 1365);
    EXPECT_EQ(before->width, 768) << "a copy read earlier keeps its value";
    for (const auto& layer : LayerManager::getLayers()) {
        EXPECT_EQ(layer->width(), 1365);
    }
    EXPECT_EQ(completes, 1);
}

TEST_F(Root, OnAMobileDeviceInitWaitsForTheFirstRealStageSize) {
    // The flag is set before the root is added, since the choice to start at once or to wait is
    // made at that point.
    framework::DeviceInfo::setAirMobile(true);
    start(1536, 2048);
    launch();
    EXPECT_EQ(completes, 0) << "a mobile root waits for a resize even when the size is final";
    EXPECT_EQ(UIElementRenderer::instance(), nullptr);
    // Neither 99 by 99 nor 198 by 198 counts as a real size, so the root goes on waiting. The
    // first real size starts it, and later ones are plain resizes.
    runtime->stage().setSize(99, 99);
    runtime->stage().setSize(198, 198);
    EXPECT_EQ(completes, 0);
    runtime->stage().setSize(1536, 2048);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(app->boundsScaled()->width, 768);
    runtime->stage().setSize(2048, 1536);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(app->boundsScaled()->width, 1365);
}

TEST_F(Root, IsLocalAsksTheSimulatorOnMobileAndTheLoopbackAddressElsewhere) {
    app = std::make_shared<TestApplication>();
    expectError([&] { (void)app->isLocal(); },
                "Application.instance.isLocal ne peut pas être appelée avant que l'application n'ait été ajouté au "
                "Stage.");
    runtime->stage().addChild(app);
    EXPECT_FALSE(app->isLocal());
    app->url = "http://localhost/game/app.swf";
    EXPECT_TRUE(app->isLocal());
    app->url = "http://127.0.0.1/app.swf";
    EXPECT_TRUE(app->isLocal());
    app->url = "http://localhost:8080/app.swf";
    EXPECT_FALSE(app->isLocal());

    // The address still has the port that gave false above, so the true below comes from the
    // simulator flag.
    framework::DeviceInfo::setAirMobile(true);
    platform::DeviceProfile profile = platform::DeviceProfile::machine();
    profile.simulator = true;
    platform::DeviceProfile::setCurrent(profile);
    EXPECT_TRUE(app->isLocal());
}

TEST_F(Root, TheRootAndTheLayerManagerAreSingleInstances) {
    launch();
    expectError([] { TestApplication second; }, "Cette classe ne peut être instanciée qu'une seule fois.");
    // With false as the last argument a further Application may exist beside the first and does
    // not take over instance().
    Application secondary({}, 132, 264, 900, 650, nullptr, false);
    EXPECT_EQ(Application::instance(), app.get());
    // The two messages differ in their closing full stop, and both are checked as they stand.
    expectError([&] { LayerManager::create(*app); }, "Cette classe ne peut être instanciée qu'une seule fois");
}

class Layers : public Root {
protected:
    void SetUp() override {
        Root::SetUp();
        launch();
    }
    // The flags come in stacking order, so the expected lists below can be read against kLayers.
    std::vector<bool> states() {
        std::vector<bool> enabled;
        for (const auto& layer : LayerManager::getLayers()) {
            enabled.push_back(layer->enabled());
        }
        return enabled;
    }
};

TEST_F(Layers, EnableLowerLayersStopsAtTheNamedLayer) {
    // The named layer and those above it keep their state: "popup" at index 4 leaves two true
    // after four false.
    LayerManager::enableLowerLayers("popup", false);
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false, true, true}));
    EXPECT_FALSE(LayerManager::getInstance().getLayerByName("content")->mouseChildren());
    LayerManager::enableAllLayers(true);
    LayerManager::enableLowerLayers("nope", false);
    EXPECT_EQ(states(), (std::vector<bool>(6, false))) << "no layer of that name: all are set";
    // From all off, the five others are switched on and "overlay" keeps its false; the named layer
    // is left alone, not set to the opposite.
    LayerManager::enableOtherLayers("overlay", true);
    EXPECT_EQ(states(), (std::vector<bool>{true, true, true, true, true, false}));
}

// Saved states form a stack. The first push holds three false and three true, the second six
// false; the pops return them in reverse order, and a pop on the empty stack changes nothing.
TEST_F(Layers, PushAndPopRestoreTheLayersStates) {
    LayerManager::popLayerStatus();
    EXPECT_EQ(states(), std::vector<bool>(6, true)) << "a pop with nothing pushed changes nothing";
    LayerManager::enableLowerLayers("foreground", false);
    const auto saved = states();
    LayerManager::pushLayerStatus();
    LayerManager::enableAllLayers(false);
    LayerManager::pushLayerStatus();
    LayerManager::enableAllLayers(true);
    LayerManager::popLayerStatus();
    EXPECT_EQ(states(), std::vector<bool>(6, false));
    LayerManager::popLayerStatus();
    EXPECT_EQ(states(), saved);
    LayerManager::popLayerStatus();
    EXPECT_EQ(states(), saved);
}

TEST_F(Layers, ChildrenGoInAndOutOfLayersByName) {
    auto a = std::make_shared<UIGroup>(), b = std::make_shared<UIGroup>(), c = std::make_shared<UIGroup>();
    LayerManager::addToLayer(a, "content");
    LayerManager::addToLayer(b, "content");
    // The order is now c, a, b. After b is removed by pointer and index 0 takes out c, a is the
    // one child left.
    LayerManager::addAtToLayer(c, 0, "content");
    auto content = LayerManager::getInstance().getLayerByName("content");
    EXPECT_EQ(content->getChildAt(0), c);
    EXPECT_EQ(a->parent(), content.get());
    LayerManager::removeFromLayer(b.get(), "content");
    EXPECT_TRUE(b->isDestroying()) << "leaving the stage cleans it up";
    LayerManager::removeAtFromLayer(0, "content");
    EXPECT_EQ(content->numChildren(), 1);
    LayerManager::removeAllFromLayer("content");
    EXPECT_EQ(content->numChildren(), 0);

    expectError([&] { LayerManager::addToLayer(a, "nope"); }, "Le calque 'nope' n'existe pas.");
    // Layer names are matched with their case, so "Content" is unknown.
    expectError([&] { LayerManager::removeAllFromLayer("Content"); }, "Le calque 'Content' n'existe pas.");
}

TEST_F(Layers, OnlyNamedLayersOfNewNamesGoIntoTheManager) {
    // Names are trimmed before the checks: two spaces count as no name, and " popup " collides
    // with "popup".
    expectError([] { LayerManager::addLayer("  "); },
                "Le paramètre child doit être nommé (grâce à la propriété 'name')");
    expectError([] { LayerManager::addLayer("content"); }, "Un calque portant le nom 'content' existe déjà.");
    expectError([] { LayerManager::addLayer(" popup "); }, "Un calque portant le nom 'popup' existe déjà.");
    auto& manager = LayerManager::getInstance();
    expectError([&] { manager.addChild(std::make_shared<UIGroup>()); },
                "Le paramètre child doit être une instance de zumrak.containers.Layer");
    // Child access inherited from the group is closed on the manager, so callers have to use the
    // layer functions, even for an index that exists.
    expectError([&] { (void)manager.getChildAt(0); }, "Fonction protégée. Utilisez LayerManager.getLayerAt().");
    expectError([&] { (void)manager.getChildByName("content"); },
                "Fonction protégée. Utilisez LayerManager.getLayerByName().");
    LayerManager::addLayerAt("under", 0);
    LayerManager::addLayer("debug");
    EXPECT_EQ(layerNames().front(), "under");
    EXPECT_EQ(layerNames().back(), "debug");
    manager.setMouseEnabled(true);
    // The setter is ignored, so the manager itself cannot start catching input meant for what is
    // inside its layers.
    EXPECT_FALSE(manager.mouseEnabled());
}

TEST_F(Layers, ALayerKeepsItsNameAndItsOwnInputOff) {
    auto layer = LayerManager::getInstance().getLayerByName("popup");
    // The manager finds layers by name, so a rename after creation is ignored; otherwise later
    // lookups of "popup" would fail.
    layer->setName("other");
    layer->setMouseEnabled(true);
    EXPECT_EQ(layer->name(), "popup");
    EXPECT_FALSE(layer->mouseEnabled());
    // Disabling works through the children: mouseChildren goes off, while the layer's own mouse
    // input was off already.
    layer->setEnabled(false);
    EXPECT_FALSE(layer->mouseChildren());
    EXPECT_FALSE(layer->enabled());
}

} // namespace
} // namespace ondrel::testing
