/*
 * Tests how styles are found and painted, from the metric tables up to pixels on the stage. A
 * renderer holds metrics whose entries carry a state and a variant, and a lookup takes the entry
 * that scores best. A skin maps registered class names to renderers and answers for an element's
 * class or its nearest ancestor with one. Elements with no value of their own read the metric for
 * their present state through that skin. The last test draws elements and reads the colours back.
 */
#include "ToolkitFixture.h"

#include "ondrel/core/UIInteractiveState.h"
#include "ondrel/skins/UISkinMetrics.h"
#include "ondrel/skins/base/BaseButtonSkinRenderer.h"
#include "ondrel/skins/base/BaseCheckerSkinRenderer.h"
#include "ondrel/skins/base/BaseInteractiveSkinRenderer.h"
#include "ondrel/skins/base/BaseStackGroupSkinRenderer.h"
#include "ondrel/skins/base/BaseTextInputSkinRenderer.h"

#include "platform/core/Error.h"
#include "platform/reflect/ClassRegistry.h"

#include <cairo.h>

namespace ondrel::testing {
namespace {

using State = UIInteractiveState;

// Two toolkit-like classes that the default skin does not name, registered as a base and a
// derived class, and a third class that nobody registers.
class StackProbe : public UIGroup {};
class VStackProbe : public StackProbe {};
class Unregistered : public VStackProbe {};

// The class registry is one shared instance, so a second call must not define the names again.
// Looking for the first name is enough because both are defined together.
void registerProbeClasses() {
    auto& registry = platform::ClassRegistry::instance();
    if (registry.find("test.ondrel::StackProbe") == nullptr) {
        registry.define<StackProbe, UIGroup>("test.ondrel::StackProbe").factory();
        registry.define<VStackProbe, StackProbe>("test.ondrel::VStackProbe").factory();
    }
}

// BaseSkin brings default renderers along, so a new TestSkin already has one for UIElement. The
// using line makes registerRenderer callable from the tests.
class TestSkin : public BaseSkin {
public:
    using UIAbstractSkin::registerRenderer;
};

struct MetricCase {
    std::uint32_t state;
    std::optional<std::string> variant;
    double expected;
};

class InteractiveBackground : public ::testing::TestWithParam<MetricCase> {};

// A match can come from a shared state bit or from having no variant on both sides. With "big" the
// second way is closed, so state 0 finds nothing while HOVERED still finds its entry. An expected
// 0 means no match, though a metric holding black would read the same.
TEST_P(InteractiveBackground, TheBestMatchingStateAndVariantWins) {
    BaseInteractiveSkinRenderer renderer;
    const MetricCase& c = GetParam();
    EXPECT_EQ(renderer.metrics().getNumericMetric("backgroundColor", c.state, c.variant), c.expected)
        << "state " << c.state << " variant " << c.variant.value_or("(none)");
}

// SELECTED | HOVERED shares one bit with the blue entry and one with the yellow, and yellow wins
// as the earlier one. PRESSED has no colour of its own and falls back to red.
INSTANTIATE_TEST_SUITE_P(
    Table, InteractiveBackground,
    ::testing::Values(MetricCase{0, std::nullopt, 0xFF0000},
                      MetricCase{State::DEFAULT, std::nullopt, 0xFF0000}, // a new element
                      MetricCase{State::HOVERED, std::nullopt, 0xFFFF00},
                      MetricCase{State::SELECTED, std::nullopt, 0x0000FF},
                      MetricCase{State::SELECTED | State::HOVERED, std::nullopt, 0xFFFF00}, // a tie: first added
                      MetricCase{State::PRESSED, std::nullopt, 0xFF0000},
                      MetricCase{0, std::string("big"), 0},                     // no entry has that variant
                      MetricCase{State::HOVERED, std::string("big"), 0xFFFF00}, // a shared bit still matches
                      MetricCase{State::SELECTED | State::DEFAULT, std::string("big"), 0x0000FF}));

TEST(UISkinMetricsTest, SettingTheSameStateAndVariantReplacesOtherwiseAdds) {
    UISkinMetrics metrics;
    // State and variant together are the key. Two plain calls leave one entry worth 2; HOVERED and
    // "big" then add their own, so three entries stand side by side.
    metrics.setNumericMetric("gap", 1);
    metrics.setNumericMetric("gap", 2);
    EXPECT_EQ(metrics.numericEntryCount("gap"), 1u);
    EXPECT_EQ(metrics.getNumericMetric("gap"), 2);
    metrics.setNumericMetric("gap", 3, State::HOVERED);
    EXPECT_EQ(metrics.numericEntryCount("gap"), 2u);
    metrics.setNumericMetric("gap", 4, 0, "big");
    EXPECT_EQ(metrics.numericEntryCount("gap"), 3u);
    EXPECT_EQ(metrics.getNumericMetric("gap", 0, "big"), 4);
    // The plain entry matches too, but HOVERED also shares a state bit and so beats its 2.
    EXPECT_EQ(metrics.getNumericMetric("gap", State::HOVERED), 3);

    // An unknown name throws nothing, so a caller that must tell 0 from absent has to ask the has
    // method.
    EXPECT_EQ(metrics.getNumericMetric("never"), 0);
    EXPECT_EQ(metrics.getStringMetric("never"), std::nullopt);
    EXPECT_FALSE(metrics.getBooleanMetric("never"));
    // Numbers and strings are kept apart: "gap" exists as a number and still counts as missing
    // here.
    EXPECT_FALSE(metrics.hasStringMetric("gap"));
    metrics.setBooleanMetric("bold", true, State::SELECTED);
    EXPECT_TRUE(metrics.getBooleanMetric("bold", State::SELECTED));
    EXPECT_TRUE(metrics.getBooleanMetric("bold", State::HOVERED)) << "no variant on either side scores 1";
    EXPECT_FALSE(metrics.getBooleanMetric("bold", State::HOVERED, "big")) << "a score of 0 never matches";
    expectError([&] { metrics.setStringMetric("font", std::nullopt); }, "metric cannot be null");
    EXPECT_FALSE(metrics.hasStringMetric("font"));
}

TEST(SkinRenderersTest, TheDefaultRenderersHoldTheirMetricsAndTheirBases) {
    BaseButtonSkinRenderer button;
    EXPECT_EQ(button.metrics().getNumericMetric("paddingLeft"), 20);
    EXPECT_EQ(button.metrics().getNumericMetric("paddingBottom"), 20);
    EXPECT_EQ(button.metrics().getNumericMetric("cornerRadius"), 5);
    EXPECT_EQ(button.metrics().getNumericMetric("backgroundColor", State::HOVERED), 0xFFFF00);

    BaseCheckerSkinRenderer checker;
    EXPECT_EQ(checker.metrics().getNumericMetric("borderThickness"), 1);
    EXPECT_EQ(checker.metrics().getNumericMetric("borderAlpha"), 1);
    EXPECT_EQ(checker.metrics().getNumericMetric("backgroundAlpha"), 1);

    BaseStackGroupSkinRenderer stack;
    EXPECT_EQ(stack.metrics().getNumericMetric("horizontalGap"), 6);
    EXPECT_EQ(stack.metrics().getStringMetric("verticalAlign"), "middle");
    EXPECT_EQ(stack.metrics().getStringMetric("horizontalAlign"), "center");

    BaseTextInputSkinRenderer input;
    EXPECT_EQ(input.metrics().getNumericMetric("backgroundColor"), 0xD3D3D3);
    EXPECT_EQ(input.metrics().getNumericMetric("backgroundAlpha"), 1);
    EXPECT_EQ(input.metrics().getNumericMetric("fontSize"), 12);
    EXPECT_EQ(input.metrics().getStringMetric("font"), "_sans");
    EXPECT_FALSE(input.metrics().hasNumericMetric("fontColor")) << "fontColor reads 0: black";

    // The root class can be built, but its draw throws, so a renderer for real elements has to
    // override it.
    UIAbstractSkinRenderer bare;
    auto element = std::make_shared<UIElement>();
    expectError([&] { bare.draw(*element, 1, 1); }, "La classe UIAbstractSkinRenderer doit être dérivée.");
}

using SkinRegistry = Toolkit;

TEST_F(SkinRegistry, ADerivedClassFindsItsAncestorsRendererAndKeepsTheAnswer) {
    registerProbeClasses();
    TestSkin skin;
    auto stackRenderer = std::make_shared<BaseStackGroupSkinRenderer>();
    // Registered under the base before any lookup: once a derived class has been looked up, its
    // stored answer stands and a plain registration for it is refused.
    skin.registerRenderer("test.ondrel::StackProbe", stackRenderer);

    auto vstack = std::make_shared<VStackProbe>();
    EXPECT_EQ(skin.findRenderer(*vstack), stackRenderer.get());
    // The answer is stored under the derived class, which now counts as registered.
    expectError([&] { skin.registerRenderer("test.ondrel::VStackProbe", std::make_shared<BaseRootSkinRenderer>()); },
                "Un renderer a déjà été has already been specified for class 'test.ondrel::VStackProbe'");

    // A class nobody registered is looked up as its nearest registered ancestor.
    auto unregistered = std::make_shared<Unregistered>();
    EXPECT_EQ(skin.findRenderer(*unregistered), stackRenderer.get());

    auto group = std::make_shared<UIGroup>();
    const UISkinMetrics* metrics = skin.getMetricsForElement(*group);
    ASSERT_NE(metrics, nullptr);
    EXPECT_FALSE(metrics->hasNumericMetric("backgroundColor")) << "groups get the bare root renderer";
}

TEST_F(SkinRegistry, RegistrationRefusesBadRenderersAndClassesButSkipsUnknownNames) {
    TestSkin skin;
    expectError([&] { skin.registerRenderer("ondrel.core::UIElement", nullptr); }, "Renderer cannot be null");
    expectError([&] { skin.registerRenderer("platform.display::Sprite", std::make_shared<BaseRootSkinRenderer>()); },
                "'platform.display::Sprite' n'hérite pas de UIElement");
    expectError([&] { skin.registerRenderer("ondrel.core::UIElement", std::make_shared<BaseRootSkinRenderer>()); },
                "Un renderer a déjà été has already been specified for class 'ondrel.core::UIElement'");
    skin.registerRenderer("ondrel.controls::UINothing", std::make_shared<BaseRootSkinRenderer>());

    auto replacement = std::make_shared<BaseInteractiveSkinRenderer>();
    // The dotted name reaches the same class as the form with two colons. The last argument allows
    // replacing a renderer, which the plain registration above was refused.
    skin.registerRenderer("ondrel.core.UIElement", replacement, true);
    auto element = std::make_shared<UIElement>();
    EXPECT_EQ(skin.findRenderer(*element), replacement.get());
}

TEST_F(SkinRegistry, AnElementsStyleFollowsItsStateThroughTheSkin) {
    // Assigning straight over the old renderer would build the new one while the old still lives
    // and destroy the old one afterwards. The static lookups below take no renderer argument, so
    // the two must not overlap.
    renderer.reset();
    auto interactive = std::make_shared<TestSkin>();
    interactive->registerRenderer("ondrel.core::UIElement", std::make_shared<BaseInteractiveSkinRenderer>(), true);
    renderer = std::make_unique<UIElementRenderer>(runtime->stagePtr(), interactive);
    auto button = std::make_shared<ElementProbe>("b");
    EXPECT_EQ(button->backgroundColor(), 0xFF0000);
    // Adds a bit and keeps the others, whereas setInteractiveState below replaces the whole state.
    // Had HOVERED stayed on beside SELECTED, yellow would win the tie and not blue.
    button->setInteractiveStateBit(State::HOVERED);
    EXPECT_EQ(button->backgroundColor(), 0xFFFF00);
    button->setInteractiveState(State::SELECTED);
    EXPECT_EQ(button->backgroundColor(), 0x0000FF);
    button->setSkinVariant("big");
    EXPECT_EQ(button->backgroundColor(), 0x0000FF);
    button->setInteractiveState(0);
    EXPECT_EQ(button->backgroundColor(), 0) << "a variant no entry carries finds nothing";
    EXPECT_EQ(button->cornerRadius(), 0u);
    button->setSkinVariant(std::nullopt);
    EXPECT_EQ(button->cornerRadius(), 5u);
    EXPECT_DOUBLE_EQ(UIElementRenderer::getNumericSkinMetricForElement(*button, "backgroundAlpha"), 1);
    EXPECT_TRUE(UIElementRenderer::hasNumericSkinMetricsForElement(*button, "backgroundColor"));
    EXPECT_FALSE(UIElementRenderer::hasStringSkinMetricsForElement(*button, "font"));
    EXPECT_FALSE(UIElementRenderer::hasBooleanSkinMetricForElement(*button, "bold"));
    EXPECT_EQ(UIElementRenderer::getStringSkinMetricForElement(*button, "font"), std::nullopt);
    EXPECT_FALSE(UIElementRenderer::getBooleanSkinMetricForElement(*button, "bold"));
}

// The colour of a stage pixel as 0xAARRGGBB (premultiplied, as Cairo holds it).
std::uint32_t pixel(cairo_surface_t* surface, int x, int y) {
    // Cairo requires a flush before the pixel memory is read directly, or pending drawing may be
    // missing.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // The stride is the row length in bytes and can be more than width * 4, so rows are stepped by
    // it.
    int stride = cairo_image_surface_get_stride(surface);
    // Cairo stores a 32-bit pixel as a native-endian integer, so reading it whole gives the same
    // value on any machine. x and y must lie inside the surface.
    return *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
}

TEST_F(SkinRegistry, TheRootRendererPaintsTheBackgroundAndTheBorder) {
    // Black gives uncovered pixels a known value, 0xFF000000, which the cut corner and the bare
    // box are compared with.
    stage().setColor(0x000000);
    auto box = std::make_shared<ElementProbe>("box");
    box->setX(10);
    box->setY(10);
    box->setWidth(100);
    box->setHeight(60);
    box->setBackgroundColor("red");
    box->setBackgroundAlpha(1);
    box->setBorderColor("blue");
    box->setBorderAlpha(1);
    box->setBorderThickness(4);
    stage().addChild(box);

    auto rounded = std::make_shared<ElementProbe>("rounded");
    rounded->setX(200);
    rounded->setY(10);
    rounded->setWidth(100);
    rounded->setHeight(60);
    rounded->setBackgroundColor("lime");
    rounded->setBackgroundAlpha(1);
    rounded->setCornerRadius(10);
    stage().addChild(rounded);

    auto bare = std::make_shared<ElementProbe>("bare");
    bare->setX(400);
    bare->setWidth(100);
    bare->setHeight(100);
    stage().addChild(bare);

    frame();
    runtime->renderNow();
    cairo_surface_t* shot = runtime->frame();
    EXPECT_EQ(pixel(shot, 60, 40), 0xFFFF0000u) << "the fill";
    EXPECT_EQ(pixel(shot, 10, 40), 0xFF0000FFu) << "the border on the edge";
    EXPECT_EQ(pixel(shot, 250, 40), 0xFF00FF00u);
    // A corner radius of 10 rounds each corner with a radius of 5 pixels.
    EXPECT_EQ(pixel(shot, 200, 10), 0xFF000000u) << "the very corner is cut";
    EXPECT_EQ(pixel(shot, 202, 14), 0xFF00FF00u) << "5 pixels in, the fill is reached";
    EXPECT_EQ(pixel(shot, 450, 50), 0xFF000000u) << "no style: a transparent box";
}

} // namespace
} // namespace ondrel::testing
