/*
 * Builds a one-screen showcase of the toolkit on six named layers. The ToolkitDemo constructor
 * hands its base a DemoSkin, which registers StateSwatch and the renderer that colours it; init()
 * then reads the width and lays out background, header, cards and overlays from it. The free
 * helpers return pieces that belong to no layer yet, and the build methods position them and add
 * them to a layer by name. The toolkit resolves the constraints, but the ring around the live
 * swatch is worked out by hand from the measures of the skins card, so those two have to change
 * together.
 */
#include "main/demo/ToolkitDemo.h"

#include "ondrel/containers/Layer.h"
#include "ondrel/containers/UIGroup.h"
#include "ondrel/core/Overflow.h"
#include "ondrel/core/UIElement.h"
#include "ondrel/core/UIInteractiveState.h"
#include "ondrel/core/managers/LayerManager.h"
#include "ondrel/skins/base/BaseInteractiveSkinRenderer.h"
#include "ondrel/skins/base/BaseSkin.h"

#include "framework/events/ListenerMgr.h"
#include "platform/events/MouseEvent.h"
#include "platform/filters/DropShadowFilter.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace demo {

namespace {

using ondrel::UIElement;
using ondrel::UIGroup;
using ondrel::UIInteractiveState;
using platform::TextField;

// The app's six layers, bottom first.
const std::vector<std::string> kLayerNames = {"background", "content", "content-overlay",
                                              "foreground", "popup",   "overlay"};

// Colours are 0xRRGGBB without an alpha byte; opacity is passed separately, as in panel() and
// border().
constexpr std::uint32_t kNight = 0x141E38;
constexpr std::uint32_t kDeep = 0x1C2A4E;
constexpr std::uint32_t kCard = 0x22345C;
constexpr std::uint32_t kCardBorder = 0x35507F;
constexpr std::uint32_t kWell = 0x16223F;
constexpr std::uint32_t kInk = 0x0F1830;
constexpr std::uint32_t kText = 0xF4F6FB;
constexpr std::uint32_t kMuted = 0xA9B8D8;
constexpr std::uint32_t kCoral = 0xFF7A59;
constexpr std::uint32_t kGold = 0xFFC857;
constexpr std::uint32_t kBlue = 0x4D7CFE;
constexpr std::uint32_t kTeal = 0x2EC4B6;
constexpr std::uint32_t kViolet = 0xC77DFF;
constexpr std::uint32_t kSlate = 0x56627F;

// Page measures in pixels: kMargin is kept free at the left and right of the cards, kGap lies
// between two cards side by side. kCardPadding is also used where a card's inner size is computed
// by hand, so changing it moves the swatch ring too.
constexpr double kMargin = 32;
constexpr double kGap = 24;
constexpr double kCardPadding = 20;

// DemoSkin uses this one string both to define the class and to key its renderer, so the two
// cannot drift apart.
constexpr const char* kSwatchClass = "demo.toolkit::StateSwatch";

// Makes a label that sizes itself to its text, so callers can measure it as soon as it is
// returned. It ignores the mouse, which leaves the pointer events to the element underneath, such
// as the live swatch.
std::shared_ptr<TextField> text(std::string_view value, const char* font, double size, std::uint32_t colour,
                                bool bold = false) {
    auto field = std::make_shared<TextField>();
    field->setEmbedFonts(true);
    field->setDefaultTextFormat(platform::TextFormat(font, size, colour, bold));
    field->setAutoSize(platform::TextFieldAutoSize::Left);
    field->setSelectable(false);
    field->setMouseEnabled(false);
    field->setText(value);
    return field;
}

// Centres by measured size, so the text has to be set first. Rounding keeps the label on whole
// pixels: a label 17 high in a box of 72 gets (72 - 17) / 2 = 27.5, hence y = 28. A label wider
// than the box gets a negative x and sticks out equally on both sides.
void centreIn(TextField& field, double w, double h) {
    field.setX(std::round((w - field.DisplayObject::width()) / 2));
    field.setY(std::round((h - field.DisplayObject::height()) / 2));
}

std::shared_ptr<UIGroup> panel(double w, double h, std::uint32_t colour, double alpha, double radius) {
    auto group = std::make_shared<UIGroup>(w, h);
    group->setBackgroundColor(colour);
    group->setBackgroundAlpha(alpha);
    group->setCornerRadius(radius);
    return group;
}

void border(UIElement& element, std::uint32_t colour, double thickness, double alpha = 1) {
    element.setBorderColor(colour);
    element.setBorderThickness(thickness);
    element.setBorderAlpha(alpha);
}

// Positions through the left and top constraints rather than x and y, measured inside the padding
// of the parent.
void place(UIElement& element, double left, double top) {
    element.setLeft(left);
    element.setTop(top);
}

// A rounded box whose background comes from the skin, chosen by its interactive state and its
// variant. The live one follows the pointer.
class StateSwatch : public UIGroup {
public:
    // Shared with buildLayerOverlays(), which needs the height to find the top of the live swatch.
    static constexpr double kHeight = 72;

    // Width and height are fixed, so a changing caption never resizes the swatch. Only a live one
    // is switched to mouse input and button mode; the others are pictures of one state. live_ is
    // set before the body runs, so an updateEvents() call caused by a setter here already sees the
    // right value.
    StateSwatch(std::string caption, double width, std::uint32_t state, std::optional<std::string> variant, bool live)
        : UIGroup(width, kHeight), live_(live) {
        setInteractiveState(state);
        setSkinVariant(std::move(variant));
        label_ = text(caption, "Trebuchet MS", 13, labelColour(state), true);
        centreIn(*label_, width, kHeight);
        addChild(label_);
        if (live_) {
            setMouseEnabled(true);
            setButtonMode(true);
            setEnabled(true);
        }
    }

protected:
    // A still swatch returns before it adds any listener and so keeps the state its constructor
    // was given.
    void updateEvents() override {
        if (!live_) {
            return;
        }
        using platform::MouseEvent;
        // The listeners follow the enabled flag. show() is reached only through these handlers, so
        // a live swatch that gets disabled stops changing its caption and colours.
        if (enabled()) {
            framework::ListenerMgr::addListener(this, MouseEvent::ROLL_OVER, this, &StateSwatch::onOver, kGroup);
            framework::ListenerMgr::addListener(this, MouseEvent::ROLL_OUT, this, &StateSwatch::onOut, kGroup);
            framework::ListenerMgr::addListener(this, MouseEvent::MOUSE_DOWN, this, &StateSwatch::onDown, kGroup);
            framework::ListenerMgr::addListener(this, MouseEvent::MOUSE_UP, this, &StateSwatch::onUp, kGroup);
            framework::ListenerMgr::addListener(this, MouseEvent::CLICK, this, &StateSwatch::onClick, kGroup);
        } else {
            framework::ListenerMgr::removeAllOnTarget(this);
        }
    }

private:
    static constexpr const char* kGroup = "StateSwatch";

    // Dark ink is used only when HOVERED is set and PRESSED is not, because that is when the light
    // gold background is expected. The mask ignores the other bits: HOVERED with SELECTED still
    // gives ink, while HOVERED with PRESSED gives the light text.
    static std::uint32_t labelColour(std::uint32_t state) {
        return (state & (UIInteractiveState::HOVERED | UIInteractiveState::PRESSED)) == UIInteractiveState::HOVERED
                   ? kInk
                   : kText;
    }
    // Every pointer handler ends here, so state, caption and colour change together. The label is
    // centred last because its width depends on the new number: "state 10" is wider than "state
    // 2".
    void show(std::uint32_t state) {
        setInteractiveState(state);
        label_->setText("state " + std::to_string(state));
        label_->setTextColor(labelColour(state));
        centreIn(*label_, width(), kHeight);
    }
    void onOver(platform::Event&) { show(interactiveState() | UIInteractiveState::HOVERED); }
    // Leaving clears PRESSED as well as HOVERED. When the button is released outside, this swatch
    // gets no MOUSE_UP, and it would otherwise stay pressed.
    void onOut(platform::Event&) {
        show(interactiveState() & ~(UIInteractiveState::HOVERED | UIInteractiveState::PRESSED));
    }
    void onDown(platform::Event&) { show(interactiveState() | UIInteractiveState::PRESSED); }
    void onUp(platform::Event&) { show(interactiveState() & ~UIInteractiveState::PRESSED); }
    // XOR flips the selection and leaves the other bits alone. A full click goes from HOVERED to
    // HOVERED with PRESSED on the press, back to HOVERED on the release, then to HOVERED with
    // SELECTED; a second click takes SELECTED away again.
    void onClick(platform::Event&) { show(interactiveState() ^ UIInteractiveState::SELECTED); }

    bool live_;
    std::shared_ptr<TextField> label_;
};

// The default look of the interactive renderer in the demo's colours, with an outlined variant.
class SwatchRenderer : public ondrel::BaseInteractiveSkinRenderer {
protected:
    void initMetrics() override {
        // The base fills in its defaults first, so the values below replace them; called last, it
        // could overwrite the demo's colours.
        BaseInteractiveSkinRenderer::initMetrics();
        auto& m = editableMetrics();
        m.setNumericMetric("cornerRadius", 22);
        m.setNumericMetric("backgroundColor", kCoral);
        // The third argument is the state a value applies to. The calls without one give the
        // general value, here the coral background.
        m.setNumericMetric("backgroundColor", kGold, UIInteractiveState::HOVERED);
        m.setNumericMetric("backgroundColor", kBlue, UIInteractiveState::SELECTED);
        m.setNumericMetric("backgroundColor", 0xD9583D, UIInteractiveState::PRESSED);
        m.setNumericMetric("backgroundColor", kSlate, UIInteractiveState::DISABLED);
        const std::string outline = "outline";
        // The outline variant is given for state 0 only. It reuses the blue of SELECTED at 0.2
        // opacity, so it is the border that marks its shape.
        m.setNumericMetric("backgroundColor", kBlue, 0, outline);
        m.setNumericMetric("backgroundAlpha", 0.2, 0, outline);
        m.setNumericMetric("cornerRadius", 22, 0, outline);
        m.setNumericMetric("borderColor", 0x8FB0FF, 0, outline);
        m.setNumericMetric("borderThickness", 2, 0, outline);
        m.setNumericMetric("borderAlpha", 1, 0, outline);
    }
};

class DemoSkin : public ondrel::BaseSkin {
public:
    DemoSkin() {
        auto& registry = platform::ClassRegistry::instance();
        // The registry is one instance for the whole process while each skin makes its own
        // renderer. The check keeps a second DemoSkin from defining the class again.
        if (registry.find(kSwatchClass) == nullptr) {
            registry.define<StateSwatch, UIGroup>(kSwatchClass);
        }
        registerRenderer(kSwatchClass, std::make_shared<SwatchRenderer>());
    }
};

constexpr double kSwatchGap = 14;

// Six swatches fill the skins card up to a comfortable size.
double swatchWidth(double cardWidth) {
    return std::min(96.0, std::floor((cardWidth - 2 * kCardPadding - 5 * kSwatchGap) / 6));
}

// A titled card: the content goes below the title, inside the padding.
std::shared_ptr<UIGroup> card(std::string_view title, std::string_view hint, double w, double h) {
    auto group = panel(w, h, kCard, 1, 28);
    border(*group, kCardBorder, 2);
    group->setPadding(kCardPadding);
    group->addChild(text(title, "Trebuchet MS", 19, kText, true));
    auto line = text(hint, "Trebuchet MS", 13, kMuted);
    line->setY(27);
    group->addChild(line);
    return group;
}

} // namespace

std::shared_ptr<ToolkitDemo> ToolkitDemo::create() {
    return std::make_shared<ToolkitDemo>();
}

// DemoSkin is constructed as an argument to the base, so StateSwatch is registered before init()
// creates the first swatch.
ToolkitDemo::ToolkitDemo() : Application(kLayerNames, 132, 264, 768, 1024, std::make_shared<DemoSkin>()) {}

void ToolkitDemo::init(platform::Event* event) {
    // The base goes first, since the bounds read next and the layers filled below belong to it.
    // Without bounds the width falls back to 768.
    Application::init(event);
    width_ = boundsScaled() ? boundsScaled()->width : 768;
    buildBackground();
    buildHeader();
    // Two equal columns, in whole pixels: a width of 768 gives (768 - 64 - 24) / 2 = 340, so the
    // right column starts at 32 + 340 + 24 = 396. The rows are fixed: 124 to 360, 384 to 580 and
    // 604 to 804, with 24 between them.
    double half = std::floor((width_ - 2 * kMargin - kGap) / 2);
    buildPaddingCard(kMargin, 124, half, 236);
    buildConstraintCard(kMargin + half + kGap, 124, half, 236);
    double skinX = kMargin, skinY = 384, skinW = width_ - 2 * kMargin, skinH = 196;
    buildSkinCard(skinX, skinY, skinW, skinH);
    buildOverflowCard(kMargin, 604, half, 200, true);
    buildOverflowCard(kMargin + half + kGap, 604, half, 200, false);
    // Gets the very rectangle used for the skins card, because the ring is placed in page
    // coordinates on another layer and cannot be constrained to the swatch.
    buildLayerOverlays(skinX, skinY, skinW, skinH);
}

void ToolkitDemo::buildBackground() {
    using ondrel::LayerManager;
    // The name has to be one of kLayerNames, as the layer returned is used at once.
    auto layer = LayerManager::getInstance().getLayerByName("background");
    layer->setBackgroundColor(kNight);
    layer->setBackgroundAlpha(1);
    auto glow = panel(460, 460, kDeep, 0.9, 460);
    // Negative constraints push the shape past the edge: this one hangs 150 beyond the right side
    // and 170 above the top, so only part of it shows.
    glow->setRight(-150);
    glow->setTop(-170);
    LayerManager::addToLayer(glow, "background");
    auto low = panel(340, 340, kDeep, 0.7, 340);
    low->setLeft(-140);
    low->setBottom(40);
    LayerManager::addToLayer(low, "background");
}

void ToolkitDemo::buildHeader() {
    auto header = std::make_shared<UIGroup>(width_, 110);
    header->setPaddingLeft(kMargin);
    auto title = text("Ondrel", "Lady Copra", 46, kText);
    title->setY(22);
    header->addChild(title);
    auto caption =
        text("groups \u00b7 padding \u00b7 constraints \u00b7 skins \u00b7 layers", "Trebuchet MS", 16, kMuted);
    caption->setY(84);
    header->addChild(caption);
    auto accent = panel(56, 6, kCoral, 1, 6);
    // The accent starts 18 to the right of the title's measured width, so it follows a change of
    // the title's text or font.
    accent->setLeft(title->DisplayObject::width() + 18);
    accent->setTop(52);
    header->addChild(accent);
    ondrel::LayerManager::addToLayer(header, "content");
}

void ToolkitDemo::buildPaddingCard(double x, double y, double w, double h) {
    auto group = card("Groups & padding", "a group measures its children and padding", w, h);
    place(*group, x, y);

    // Neither this group nor the one inside it is given a size; both take it from their content.
    // The core is 150 by 44, the middle group adds 16 on each side for 182 by 76, and the outer
    // one adds 20 for 222 by 116, which fits the 300 inside a card of 340.
    auto outer = std::make_shared<UIGroup>();
    outer->setBackgroundColor(0x2B4170);
    outer->setBackgroundAlpha(1);
    outer->setCornerRadius(22);
    border(*outer, 0x4A6AA8, 1);
    outer->setPadding(20);
    auto outerLabel = text("padding 20", "Trebuchet MS", 11, kMuted);
    // Positions count from inside the padding, so a negative y lifts the label into the padding it
    // names: 17 up within a padding of 20, and 14 up within 16 for the middle group.
    outerLabel->setY(-17);
    outer->addChild(outerLabel);

    auto middle = std::make_shared<UIGroup>();
    middle->setBackgroundColor(kTeal);
    middle->setBackgroundAlpha(0.22);
    middle->setCornerRadius(16);
    border(*middle, kTeal, 1);
    middle->setPadding(16);
    auto middleLabel = text("padding 16", "Trebuchet MS", 10, 0x9FEDE6);
    middleLabel->setY(-14);
    middle->addChild(middleLabel);

    auto core = std::make_shared<UIElement>();
    core->setWidth(150);
    core->setHeight(44);
    core->setBackgroundColor(kCoral);
    core->setBackgroundAlpha(1);
    core->setCornerRadius(12);
    auto size = text("150 \u00d7 44", "Trebuchet MS", 15, kText, true);
    // The size is repeated by hand here and in the label, so both follow the core's width and
    // height above.
    centreIn(*size, 150, 44);
    core->addChild(size);

    middle->addChild(core);
    outer->addChild(middle);
    outer->setHorizontalCenter(0);
    outer->setBottom(2);
    group->addChild(outer);
    ondrel::LayerManager::addToLayer(group, "content");
}

void ToolkitDemo::buildConstraintCard(double x, double y, double w, double h) {
    auto group = card("Constraints", "left, right, top, bottom, centres", w, h);
    place(*group, x, y);
    double innerW = w - 2 * kCardPadding;
    auto well = panel(innerW, 132, kWell, 1, 16);
    well->setPadding(10);
    well->setHorizontalCenter(0);
    well->setBottom(0);

    struct Spot {
        const char* label;
        int column; // 0 left, 1 centre, 2 right
        int row;    // 0 top, 1 middle, 2 bottom
    };
    const std::array<Spot, 9> spots{{{"left top", 0, 0},
                                     {"centre top", 1, 0},
                                     {"right top", 2, 0},
                                     {"left middle", 0, 1},
                                     {"centre", 1, 1},
                                     {"right middle", 2, 1},
                                     {"left bottom", 0, 2},
                                     {"centre bottom", 1, 2},
                                     {"right bottom", 2, 2}}};
    const std::array<std::uint32_t, 3> colours{kBlue, kTeal, kViolet};
    // The 20 is the well's padding on both sides and the 12 leaves at least 6 between columns. An
    // inner width of 300 gives 89, capped at 88; an inner width of 266 gives 78, and below 84 the
    // labels switch to the smaller font.
    double boxW = std::min(88.0, std::floor((innerW - 20 - 12) / 3));
    for (const Spot& spot : spots) {
        auto box = panel(boxW, 30, colours[static_cast<std::size_t>(spot.row)], spot.column == 1 ? 1 : 0.85, 10);
        auto label = text(spot.label, "Trebuchet MS", boxW < 84 ? 9.5 : 11, kText, true);
        centreIn(*label, boxW, 30);
        box->addChild(label);
        // The column picks one horizontal constraint and the row one vertical constraint. No box
        // is given an x or y, so the nine positions come from the toolkit alone.
        switch (spot.column) {
        case 0:
            box->setLeft(0);
            break;
        case 1:
            box->setHorizontalCenter(0);
            break;
        default:
            box->setRight(0);
            break;
        }
        switch (spot.row) {
        case 0:
            box->setTop(0);
            break;
        case 1:
            box->setVerticalCenter(0);
            break;
        default:
            box->setBottom(0);
            break;
        }
        well->addChild(box);
    }
    group->addChild(well);
    ondrel::LayerManager::addToLayer(group, "content");
}

void ToolkitDemo::buildSkinCard(double x, double y, double w, double h) {
    auto group = card("Skins", "metrics follow the state bits and the variant (point at the first swatch)", w, h);
    place(*group, x, y);
    struct Sample {
        const char* caption;
        std::uint32_t state;
        const char* variant;
        bool live;
    };
    // The live sample has to stay first, since the ring in buildLayerOverlays() is drawn around
    // the first position.
    const std::array<Sample, 6> samples{{{"state 0", 0, nullptr, true},
                                         {"HOVERED", UIInteractiveState::HOVERED, nullptr, false},
                                         {"SELECTED", UIInteractiveState::SELECTED, nullptr, false},
                                         {"PRESSED", UIInteractiveState::PRESSED, nullptr, false},
                                         {"DISABLED", UIInteractiveState::DISABLED, nullptr, false},
                                         {"outline", 0, "outline", false}}};
    auto row = std::make_shared<UIGroup>();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        // An empty optional means no variant, which is not the same as a variant with an empty
        // name.
        std::optional<std::string> variant;
        if (s.variant != nullptr) {
            variant = s.variant;
        }
        auto swatch = std::make_shared<StateSwatch>(s.caption, swatchWidth(w), s.state, variant, s.live);
        swatch->setX(static_cast<double>(i) * (swatchWidth(w) + kSwatchGap));
        row->addChild(swatch);
    }
    row->setHorizontalCenter(0);
    // The same 6 is subtracted in buildLayerOverlays() to find the swatch; change both or the ring
    // slips off.
    row->setBottom(6);
    group->addChild(row);
    ondrel::LayerManager::addToLayer(group, "content");
}

void ToolkitDemo::buildOverflowCard(double x, double y, double w, double h, bool hidden) {
    auto group = card(hidden ? "overflow: hidden" : "overflow: visible",
                      hidden ? "clipped to the inner area" : "children reach past the box", w, h);
    place(*group, x, y);
    // Two cards share this method and differ in the overflow mode, so the same stripes appear once
    // clipped and once spilling over.
    auto viewport = panel(200, 96, kWell, 1, 14);
    border(*viewport, hidden ? kTeal : kGold, 2);
    viewport->setOverflow(hidden ? ondrel::Overflow::HIDDEN : ondrel::Overflow::VISIBLE);
    viewport->setHorizontalCenter(0);
    viewport->setBottom(4);

    auto stripes = std::make_shared<UIGroup>();
    const std::array<std::uint32_t, 5> colours{kCoral, kGold, kTeal, kBlue, kViolet};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // Each bar is 22 narrower and starts 11 further right than the one before, so all five
        // share one centre line: 0 + 270 / 2 and 44 + 182 / 2 are both 135.
        auto bar = panel(270 - static_cast<double>(i) * 22, 20, colours[i], hidden ? 1 : 0.9, 20);
        bar->setTop(static_cast<double>(i) * 27);
        bar->setLeft(static_cast<double>(i) * 11);
        stripes->addChild(bar);
    }
    // The stripes are 270 wide in a viewport of 200, so -35 lets them stick out 35 on each side.
    // From -10 they reach down to -10 + 108 + 20 = 118, which is 22 past the bottom of the 96 high
    // viewport.
    stripes->setLeft(-35);
    stripes->setTop(-10);
    viewport->addChild(stripes);
    group->addChild(viewport);
    ondrel::LayerManager::addToLayer(group, "content");
}

void ToolkitDemo::buildLayerOverlays(double skinX, double skinY, double skinW, double skinH) {
    using ondrel::LayerManager;

    // content-overlay: a ring over the live swatch of the skins card.
    double swatchW = swatchWidth(skinW);
    double rowWidth = 6 * swatchW + 5 * kSwatchGap;
    double innerW = skinW - 2 * kCardPadding, innerH = skinH - 2 * kCardPadding;
    // Repeats the toolkit's layout by hand. With a skins card at 32, 384 of 704 by 196, the row is
    // 6 * 96 + 5 * 14 = 646 wide, so x is 32 + 20 + (664 - 646) / 2 = 61 and y is 384 + 20 + 156 -
    // 6 - 72 = 482.
    double swatchX = skinX + kCardPadding + (innerW - rowWidth) / 2;
    double swatchY = skinY + kCardPadding + innerH - 6 - StateSwatch::kHeight;
    auto ring = std::make_shared<UIElement>();
    // The ring leaves 7 free on every side, hence 14 more in each size and 7 less in each
    // position.
    ring->setWidth(swatchW + 14);
    ring->setHeight(StateSwatch::kHeight + 14);
    ring->setBackgroundAlpha(0);
    border(*ring, kGold, 3, 0.9);
    ring->setCornerRadius(30);
    place(*ring, swatchX - 7, swatchY - 7);
    LayerManager::addToLayer(ring, "content-overlay");

    // overlay: the six layers, bottom to top.
    struct Chip {
        const char* name;
        std::uint32_t colour;
        std::uint32_t ink;
    };
    const std::array<Chip, 6> chips{{{"background", 0x3A4A72, kText},
                                     {"content", kBlue, kText},
                                     {"content-overlay", kTeal, kInk},
                                     {"foreground", kCoral, kText},
                                     {"popup", kGold, kInk},
                                     {"overlay", kViolet, kInk}}};
    auto legend = std::make_shared<UIGroup>();
    double x = 0;
    for (const Chip& c : chips) {
        auto label = text(c.name, "Trebuchet MS", 13, c.ink, true);
        // Each chip is as wide as its text, rounded up, plus 13 on both sides. A text of 58.3
        // makes a chip of 85, and the next one starts 8 further on, at 93.
        double w = std::ceil(label->DisplayObject::width()) + 26;
        auto chip = panel(w, 30, c.colour, 1, 30);
        centreIn(*label, w, 30);
        chip->addChild(label);
        chip->setX(x);
        chip->setTop(0);
        legend->addChild(chip);
        x += w + 8;
    }
    auto legendTitle = text("six layers, bottom to top", "Trebuchet MS", 12, kMuted);
    legendTitle->setY(-22);
    legend->addChild(legendTitle);
    legend->setHorizontalCenter(0);
    // Clears the action button, whose top edge is 36 + 72 = 108 above the bottom.
    legend->setBottom(134);
    LayerManager::addToLayer(legend, "overlay");

    // foreground: the app's main action button sits here.
    auto action = panel(300, 72, kCoral, 1, 72);
    border(*action, 0xFFB199, 2);
    auto play = text("JOUER", "Tandelle", 38, kText);
    centreIn(*play, 300, 72);
    action->addChild(play);
    action->setHorizontalCenter(0);
    action->setBottom(36);
    LayerManager::addToLayer(action, "foreground");

    // popup: stacked above everything of the content.
    auto popup = panel(220, 74, 0xF8F9FC, 1, 18);
    popup->setFilters({std::make_shared<platform::DropShadowFilter>(8, 90, 0x000000, 0.45, 22, 22)});
    auto heading = text("popup layer", "Trebuchet MS", 17, kInk, true);
    heading->setX(20);
    heading->setY(12);
    popup->addChild(heading);
    auto note = text("above content and foreground", "Trebuchet MS", 13, 0x5A6A8C);
    note->setX(20);
    note->setY(40);
    popup->addChild(note);
    popup->setRight(24);
    popup->setTop(16);
    // Added after the legend, yet drawn below it: the order of kLayerNames decides the stacking
    // between layers, not the order of these calls.
    LayerManager::addToLayer(popup, "popup");
}

} // namespace demo
