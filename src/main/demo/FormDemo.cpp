/*
 * Builds a sign-up form on the toolkit's named layers. The constructor hands the layer names and
 * FormSkin to Application; init() then fills the background layer and puts a heading and a card on
 * the content layer. The helpers nest: input() makes a control, inputBox() frames it and field()
 * sets a caption above it. Looks shared by a control type come from the skin's renderers, while
 * the rest is set on the single element. Last, init() schedules pointAtSend(), which moves the
 * pointer onto the send button.
 */
#include "main/demo/FormDemo.h"

#include "ondrel/containers/Layer.h"
#include "ondrel/containers/UIGroup.h"
#include "ondrel/containers/UIHGroup.h"
#include "ondrel/containers/UIVGroup.h"
#include "ondrel/controls/UIButton.h"
#include "ondrel/controls/UIText.h"
#include "ondrel/controls/UITextArea.h"
#include "ondrel/controls/UITextInput.h"
#include "ondrel/core/UIElementLeaf.h"
#include "ondrel/core/UIInteractiveState.h"
#include "ondrel/core/managers/LayerManager.h"
#include "ondrel/skins/base/BaseButtonSkinRenderer.h"
#include "ondrel/skins/base/BaseSkin.h"
#include "ondrel/skins/base/BaseTextInputSkinRenderer.h"
#include "ondrel/skins/base/BaseTextSkinRenderer.h"

#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/filters/DropShadowFilter.h"
#include "platform/tween/Tween.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace demo {

namespace {

using ondrel::UIButton;
using ondrel::UIElement;
using ondrel::UIInteractiveState;
using ondrel::UIText;

// init() finds "background" and "content" by these exact strings, so a name changed here must
// change there too.
const std::vector<std::string> kLayerNames = {"background", "content", "content-overlay",
                                              "foreground", "popup",   "overlay"};

constexpr std::uint32_t kNight = 0x141E38;
constexpr std::uint32_t kDeep = 0x1C2A4E;
constexpr std::uint32_t kPaper = 0xF7F8FC;
constexpr std::uint32_t kInk = 0x1B2440;
constexpr std::uint32_t kMuted = 0x6B7694;
constexpr std::uint32_t kLine = 0xD5DAE8;
constexpr std::uint32_t kCoral = 0xFF7A59;
constexpr std::uint32_t kSlate = 0x56627F;
constexpr std::uint32_t kText = 0xF4F6FB;

// The width shared by the input boxes and the button row. With the card's padding of 32 on both
// sides it comes to 584.
constexpr double kFormWidth = 520;
constexpr const char* kFont = "Trebuchet MS";

class FormTextRenderer : public ondrel::BaseTextSkinRenderer {
protected:
    void initMetrics() override {
        // The base fills in its metrics first, so that the values set after it are the ones that
        // remain. The other renderers keep the same order.
        BaseTextSkinRenderer::initMetrics();
        editableMetrics().setStringMetric("font", kFont);
        editableMetrics().setNumericMetric("fontSize", 15);
        editableMetrics().setNumericMetric("fontColor", kInk);
    }
};

// Inputs draw nothing themselves: the rounded box around each one does.
class FormInputRenderer : public ondrel::BaseTextInputSkinRenderer {
protected:
    void initMetrics() override {
        BaseTextInputSkinRenderer::initMetrics();
        editableMetrics().setStringMetric("font", kFont);
        editableMetrics().setNumericMetric("fontColor", kInk);
        editableMetrics().setNumericMetric("backgroundAlpha", 0);
    }
};

// Sets the four paddings for the default state, 0, of one variant; without a variant they go to
// the plain look. setPaddings(m, 26, 12, "quiet") gives 26 left and right and 12 above and below.
void setPaddings(ondrel::UISkinMetrics& m, double horizontal, double vertical,
                 const std::optional<std::string>& variant = std::nullopt) {
    for (const char* side : {"paddingLeft", "paddingRight"}) {
        m.setNumericMetric(side, horizontal, 0, variant);
    }
    for (const char* side : {"paddingTop", "paddingBottom"}) {
        m.setNumericMetric(side, vertical, 0, variant);
    }
}

class FormButtonRenderer : public ondrel::BaseButtonSkinRenderer {
protected:
    void initMetrics() override {
        BaseButtonSkinRenderer::initMetrics();
        auto& m = editableMetrics();
        // Metrics match their variant strictly: the quiet one repeats the shape.
        for (const std::optional<std::string>& variant :
             {std::optional<std::string>(), std::optional<std::string>("quiet")}) {
            m.setNumericMetric("cornerRadius", 44, 0, variant);
            m.setNumericMetric("backgroundAlpha", 1, 0, variant);
            setPaddings(m, 26, 12, variant);
        }
        // The plain button changes colour by state. The quiet colours need both a state and the
        // variant name, which is why 0 is spelled out for the default state.
        m.setNumericMetric("backgroundColor", kCoral);
        m.setNumericMetric("backgroundColor", 0xFF9A80, UIInteractiveState::HOVERED);
        m.setNumericMetric("backgroundColor", 0xD9583D, UIInteractiveState::PRESSED);
        m.setNumericMetric("backgroundColor", kSlate, 0, std::string("quiet"));
        m.setNumericMetric("backgroundColor", 0x6D7A99, UIInteractiveState::HOVERED, std::string("quiet"));
    }
};

// A warm note that reads over the card and over the night background alike.
class FormToolTipRenderer : public ondrel::BaseButtonSkinRenderer {
protected:
    void initMetrics() override {
        BaseButtonSkinRenderer::initMetrics();
        auto& m = editableMetrics();
        m.setNumericMetric("cornerRadius", 18);
        m.setNumericMetric("backgroundColor", 0xFFE3A1);
        m.setNumericMetric("backgroundAlpha", 1);
        m.setNumericMetric("borderColor", 0xE0B85C);
        m.setNumericMetric("borderThickness", 1);
        m.setNumericMetric("borderAlpha", 1);
        setPaddings(m, 14, 8);
    }
};

class FormSkin : public ondrel::BaseSkin {
public:
    FormSkin() {
        // The keys are class names with their package, joined by "::", and are plain strings: the
        // compiler does not notice a misspelt one. Tooltips get a renderer of their own, although
        // it derives from the button's base.
        registerRenderer("ondrel.controls::UIText", std::make_shared<FormTextRenderer>(), true);
        registerRenderer("ondrel.controls::UITextInput", std::make_shared<FormInputRenderer>(), true);
        registerRenderer("ondrel.controls::UIButton", std::make_shared<FormButtonRenderer>(), true);
        registerRenderer("ondrel.utils::ToolTip", std::make_shared<FormToolTipRenderer>());
        registerRenderer("ondrel.containers::UIGroup", std::make_shared<ondrel::BaseRootSkinRenderer>());
    }
};

// The list must not be empty, as its first point is read straight away. The loop visits that point
// again, which adds only an edge of no length. Callers repeat the first point at the end to close
// the shape.
void fillPolygon(platform::Graphics& g, std::uint32_t colour, std::initializer_list<platform::Point> points) {
    g.beginFill(colour, 1);
    g.moveTo(points.begin()->x, points.begin()->y);
    for (const platform::Point& p : points) {
        g.lineTo(p.x, p.y);
    }
    g.endFill();
}

// A small paper plane drawn as vectors, for the send button.
class PlaneIcon : public ondrel::UIElementLeaf {
public:
    PlaneIcon() {
        // The size is stated by hand to match the drawing, whose points lie within 18 by 18.
        // Change both together.
        setWidth(18);
        setHeight(18);
        auto shape = std::make_shared<platform::Shape>();
        fillPolygon(shape->graphics(), kText, {{0, 8}, {18, 0}, {11, 18}, {8.5, 10.5}, {0, 8}});
        // The lighter fold shares the corners (8.5, 10.5) and (18, 0) with the body and is drawn
        // second, so that it lies on top.
        fillPolygon(shape->graphics(), 0xFFD2C6, {{8.5, 10.5}, {18, 0}, {10, 12.5}, {8.5, 10.5}});
        _addChild(shape);
    }
};

std::shared_ptr<UIText> label(const std::string& text, double size, std::uint32_t colour, bool bold = false,
                              const char* font = kFont) {
    auto element = std::make_shared<UIText>(text, size, std::string(font));
    element->setFontColor(static_cast<double>(colour));
    element->setFontBold(bold);
    return element;
}

// A rounded, outlined box around an input, with room inside.
std::shared_ptr<ondrel::UIGroup> inputBox(const std::shared_ptr<ondrel::UITextInput>& input, bool focused = false) {
    auto group = std::make_shared<ondrel::UIGroup>();
    group->setBackgroundColor(0xFFFFFF);
    group->setBackgroundAlpha(1);
    // focused only selects the border when the box is built: coral and 2 thick instead of grey and
    // 1. It does not follow the real keyboard focus later.
    group->setBorderColor(focused ? kCoral : kLine);
    group->setBorderThickness(focused ? 2 : 1);
    group->setBorderAlpha(1);
    group->setCornerRadius(18);
    group->setPaddingLeft(12);
    group->setPaddingRight(12);
    group->setPaddingTop(4);
    group->setPaddingBottom(4);
    // The input fills what the side paddings leave: 520 - 12 - 12 = 496, so the whole box is
    // kFormWidth wide.
    input->setWidth(kFormWidth - 24);
    input->setEnabled(true);
    group->addChild(input);
    return group;
}

// Takes any element as the box, so the caption and its gap of 6 look the same above one-line
// inputs and the text area.
std::shared_ptr<ondrel::UIVGroup> field(const std::string& caption, const std::shared_ptr<UIElement>& box) {
    auto column = std::make_shared<ondrel::UIVGroup>();
    column->setHorizontalAlign("left");
    column->setVerticalAlign("top");
    column->setVerticalGap(6);
    column->addChild(label(caption, 13, kMuted, true));
    column->addChild(box);
    return column;
}

std::shared_ptr<ondrel::UITextInput> input(const std::string& text) {
    auto element = std::make_shared<ondrel::UITextInput>(text, 16);
    // With the box's paddings of 4 above and below, a one-line field comes to 42.
    element->setHeight(34);
    element->setVerticalAlignment(std::string("middle"));
    return element;
}

std::shared_ptr<UIButton> button(const std::string& caption, bool quiet) {
    auto element = std::make_shared<UIButton>(caption);
    element->uiText()->setFont(std::string(kFont));
    element->uiText()->setFontSize(16);
    element->uiText()->setFontBold(true);
    element->uiText()->setFontColor(static_cast<double>(kText));
    if (quiet) {
        // The name must match the variant in FormButtonRenderer, where the quiet shape and colours
        // are stored.
        element->setSkinVariant(std::string("quiet"));
    }
    return element;
}

} // namespace

std::shared_ptr<FormDemo> FormDemo::create() {
    return std::make_shared<FormDemo>();
}

// The skin goes to the base here, before init() creates the first control.
FormDemo::FormDemo() : Application(kLayerNames, 132, 264, 768, 1024, std::make_shared<FormSkin>()) {}

void FormDemo::init(platform::Event* event) {
    Application::init(event);
    using ondrel::LayerManager;

    // The layer is used at once, so it must exist when Application::init has returned.
    auto background = LayerManager::getInstance().getLayerByName("background");
    background->setBackgroundColor(kNight);
    background->setBackgroundAlpha(1);
    auto glow = std::make_shared<ondrel::UIGroup>(520, 520);
    glow->setBackgroundColor(kDeep);
    glow->setBackgroundAlpha(0.9);
    // A radius as large as the group itself rounds it into a disc. The negative right and top
    // distances push part of it past the upper right corner: on a width of 768 it spans 428 to
    // 948.
    glow->setCornerRadius(520);
    glow->setRight(-180);
    glow->setTop(-200);
    LayerManager::addToLayer(glow, "background");

    auto heading = std::make_shared<ondrel::UIVGroup>();
    heading->setVerticalGap(4);
    heading->addChild(label("Ondrel", 44, kText, false, "Lady Copra"));
    heading->addChild(label("stacks \u00b7 text \u00b7 inputs \u00b7 buttons \u00b7 tooltips", 16, 0xA9B8D8));
    heading->setHorizontalCenter(0);
    heading->setTop(56);
    LayerManager::addToLayer(heading, "content");

    // The card: a column of fields inside a padded, rounded group.
    auto card = std::make_shared<ondrel::UIVGroup>();
    card->setBackgroundColor(kPaper);
    card->setBackgroundAlpha(1);
    card->setCornerRadius(40);
    card->setPadding(32);
    card->setHorizontalAlign("left");
    card->setVerticalAlign("top");
    card->setVerticalGap(18);
    card->setFilters({std::make_shared<platform::DropShadowFilter>(10, 90, 0x000000, 0.35, 28, 28)});

    card->addChild(label("Create your account", 24, kInk, true));
    card->addChild(label("Every field below is a toolkit text input.", 14, kMuted));
    card->addChild(field("NICKNAME", inputBox(input("Ann Example"))));
    // The one box built with the focused border, to show that look next to the others.
    card->addChild(field("E-MAIL", inputBox(input("ann@example.org"), true)));
    auto password = input("hunter22");
    password->setPasswordMode(true);
    card->addChild(field("PASSWORD", inputBox(password)));
    // A text area passes through the same inputBox() because it is a kind of UITextInput. Its
    // height of 84 replaces the 34 that input() would set.
    auto message = std::make_shared<ondrel::UITextArea>(
        "Hello!\nI would like to join the league on Saturday. Long lines wrap inside the text area.", 15);
    message->setHeight(84);
    card->addChild(field("MESSAGE", inputBox(message)));

    // As wide as the fields above, so that with right alignment the send button ends flush with
    // their right edge.
    auto actions = std::make_shared<ondrel::UIHGroup>(kFormWidth, 58);
    actions->setHorizontalAlign("right");
    actions->setVerticalAlign("bottom");
    actions->setHorizontalGap(14);
    actions->addChild(button("Cancel", true));
    auto send = button("Send", false);
    send->setIcon(std::make_shared<PlaneIcon>());
    send->setIconAlignment(UIButton::ICON_RIGHT);
    send->setToolTip("Sends the form to the stand-in");
    actions->addChild(send);
    card->addChild(actions);

    card->setHorizontalCenter(0);
    card->setTop(190);
    LayerManager::addToLayer(card, "content");

    // Kept weakly, so the form adds no ownership of the button beyond the display tree. It must be
    // set before the delayed call below runs, because pointAtSend() reads it.
    send_ = send;
    // A few frames later, once everything is laid out, the pointer rests on the send button.
    platform::Tween::delayedCall(
        *this, 4, [this] { pointAtSend(); }, true);
}

void FormDemo::pointAtSend() {
    auto send = send_.lock();
    if (!send || stage() == nullptr) {
        return;
    }
    // The point is a share of the button's laid-out size, so this needs a finished layout. A
    // button of 120 by 40 gives (54, 24), which localToGlobal turns into the stage coordinates
    // that pointerMove is given.
    platform::Point spot = send->localToGlobal({send->width() * 0.45, send->height() * 0.6});
    stage()->pointerMove(spot.x, spot.y);
}

} // namespace demo
