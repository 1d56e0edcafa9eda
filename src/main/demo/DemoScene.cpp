/*
 * Builds a 768 by 1024 scene once and then keeps it moving. create() makes the object and calls
 * build(), whose steps add their own children in drawing order, so the backdrop comes first.
 * Afterwards the frame listener turns the orbit and follows a drag, pointer listeners scroll the
 * list and redraw the button, and the comet's tween restarts itself. The handlers and the drawing
 * code share state through members such as scrollY_, dragging_ and hovered_, so a handler sets its
 * flag before it draws.
 */
#include "main/demo/DemoScene.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/events/MouseEvent.h"
#include "platform/filters/GlowFilter.h"
#include "platform/geom/Matrix.h"
#include "platform/text/ElementFormat.h"
#include "platform/text/FontDescription.h"
#include "platform/text/GraphicElement.h"
#include "platform/text/GroupElement.h"
#include "platform/text/SpaceJustifier.h"
#include "platform/text/TextBlock.h"
#include "platform/text/TextElement.h"
#include "platform/text/TextField.h"
#include "platform/text/TextLine.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace demo {

using namespace platform;

namespace {

constexpr double kWidth = 768;
constexpr double kScrollTop = 610;
constexpr double kScrollHeight = 300;
constexpr double kScrollWidth = 340;
// 24 rows of 44 make 1056 units of content. The window shows 300 of them, which leaves 756 to
// scroll.
constexpr int kRows = 24;
constexpr double kRowHeight = 44;

std::uint32_t rowColor(int i) {
    // A hue walk, so that scrolling shows the rows moving.
    double h = i / static_cast<double>(kRows);
    // The cosine keeps each value between 0 and 255, so no channel spills into its neighbour's
    // bits. The phases lie a third of a turn apart: row 0 gives 255, 63, 63 (a red) and row 12
    // gives 0, 191, 191 (a cyan).
    auto channel = [h](double phase) {
        return static_cast<std::uint32_t>(127.5 + 127.5 * std::cos(2 * std::numbers::pi * (h + phase)));
    };
    return (channel(0) << 16) | (channel(1.0 / 3) << 8) | channel(2.0 / 3);
}

} // namespace

std::shared_ptr<DemoScene> DemoScene::create() {
    // The constructor is private and out of reach of make_shared, hence the plain new. build() is
    // a separate step so that a shared_ptr already owns the scene when it runs.
    std::shared_ptr<DemoScene> scene(new DemoScene());
    scene->build();
    return scene;
}

void DemoScene::build() {
    setName("demo");
    buildBackdrop();
    buildShapes();
    buildBitmap();
    buildOrbit();
    buildScrollArea();
    buildButton();
    buildTitle();
    buildInput();
    buildParagraph();
    buildTweened();
    // Added last, because onEnterFrame dereferences orbit_ and moon_, and scroller_ through
    // scrollBy(); the steps above must have filled them.
    addEventListener(Event::ENTER_FRAME, this, &DemoScene::onEnterFrame);
}

void DemoScene::buildBackdrop() {
    auto sky = std::make_shared<Shape>();
    // Turned by a quarter, the gradient runs from top to bottom. Ratios count from 0 to 255, so
    // the middle colour sits at 150 / 255 of 1024, about 602 units down.
    sky->graphics().beginGradientFill(GradientType::Linear, {0x1B2A49, 0x46659B, 0xE8B86D}, {1, 1, 1}, {0, 150, 255},
                                      Matrix::gradientBox(kWidth, 1024, std::numbers::pi / 2));
    sky->graphics().drawRect(0, 0, kWidth, 1024);
    sky->graphics().endFill();
    // A banner with a darker band, rounded, with a thin light border.
    sky->graphics().lineStyle(2, 0xFFFFFF, 0.6);
    sky->graphics().beginFill(0x0E1626, 0.55);
    sky->graphics().drawRoundRect(24, 24, kWidth - 48, 72, 24);
    sky->graphics().endFill();
    addChild(sky);
}

void DemoScene::buildShapes() {
    auto shapes = std::make_shared<Shape>();
    shapes->setName("shapes");
    Graphics& g = shapes->graphics();

    g.lineStyle(4, 0x222222, 1, false, LineScaleMode::Normal, CapsStyle::Round, JointStyle::Round);
    g.beginFill(0xE94F37);
    g.drawCircle(100, 190, 60);
    g.endFill();

    g.lineStyle(3, 0xFFFFFF, 0.9, false, LineScaleMode::Normal, CapsStyle::Square, JointStyle::Miter);
    // The gradient box has the place and size of the square drawn next. With another offset the
    // bright centre would leave the middle of the square.
    g.beginGradientFill(GradientType::Radial, {0xFFF6A5, 0xF4A261, 0x9B2226}, {1, 1, 1}, {0, 128, 255},
                        Matrix::gradientBox(130, 130, 0, 190, 125));
    g.drawRoundRect(190, 125, 130, 130, 30);
    g.endFill();

    // Without arguments this turns the outline off, so the ellipse is fill only.
    g.lineStyle();
    g.beginFill(0x2A9D8F, 0.85);
    g.drawEllipse(350, 140, 170, 100);
    g.endFill();

    // A star of straight edges and a wave of quadratic and cubic curves.
    g.lineStyle(2, 0x0B132B);
    g.beginFill(0xFFD166);
    // Corners alternate between radius 62 and 26 in steps of 36 degrees, starting at the top tip
    // (635, 128). i = 10 lands on the angle and radius of i = 0 again, so the outline is closed by
    // a drawn edge.
    for (int i = 0; i <= 10; ++i) {
        double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        double radius = (i % 2 == 0) ? 62 : 26;
        double px = 635 + radius * std::cos(angle), py = 190 + radius * std::sin(angle);
        if (i == 0) {
            g.moveTo(px, py);
        } else {
            g.lineTo(px, py);
        }
    }
    g.endFill();

    g.lineStyle(6, 0xFFFFFF, 0.8, false, LineScaleMode::Normal, CapsStyle::Round);
    // The fill has ended, so the wave is a bare line. The second control point (340, 360) mirrors
    // the first (140, 240) through the joint (240, 300), which lets the curve pass there without a
    // kink.
    g.moveTo(40, 300);
    g.curveTo(140, 240, 240, 300);
    g.curveTo(340, 360, 440, 300);
    g.cubicCurveTo(500, 250, 620, 360, 728, 290);
    addChild(shapes);
}

void DemoScene::buildBitmap() {
    // A small computed picture, scaled up with smoothing and turned, to show bitmap sampling.
    auto data = std::make_shared<BitmapData>(64, 64, true, 0);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // v stays between -3 and 3 and each channel between 8 and 248, so the shifted bytes
            // below cannot overlap. At (0, 0) v is 0 and the channels are 128, 237 and 37.
            double v = std::sin(x * 0.2) + std::sin(y * 0.15) + std::sin((x + y) * 0.1);
            auto r = static_cast<std::uint32_t>(128 + 120 * std::sin(v));
            auto gch = static_cast<std::uint32_t>(128 + 120 * std::sin(v + 2));
            auto b = static_cast<std::uint32_t>(128 + 120 * std::sin(v + 4));
            // Squares of 8 by 8 pixels alternate between opaque and partly clear: (0, 0) is
            // opaque, (8, 0) gets alpha 0xB0 and lets the backdrop through.
            bool checker = ((x / 8) + (y / 8)) % 2 == 0;
            std::uint32_t a = checker ? 0xFF : 0xB0;
            data->setPixel32(x, y, (a << 24) | (r << 16) | (gch << 8) | b);
        }
    }
    auto picture = std::make_shared<Bitmap>(data, PixelSnapping::Never, true);
    picture->setName("picture");
    picture->setX(80);
    picture->setY(380);
    // 64 pixels become 160 units a side. Scale and rotation both work from the bitmap's own
    // origin, its top left corner, which stays at (80, 380).
    picture->setScaleX(2.5);
    picture->setScaleY(2.5);
    picture->setRotation(-12);
    addChild(picture);
}

void DemoScene::buildOrbit() {
    // Nested transforms: the arm turns, the moon turns on the arm, and the moon's ring turns on the moon.
    orbit_ = std::make_shared<Sprite>();
    orbit_->setName("orbit");
    orbit_->setX(590);
    orbit_->setY(590);
    // Drawn around (0, 0), so that the rotation set in onEnterFrame turns the disc on its centre
    // and sweeps the arm round it.
    orbit_->graphics().lineStyle(2, 0xFFFFFF, 0.5);
    orbit_->graphics().beginFill(0x3A86FF);
    orbit_->graphics().drawCircle(0, 0, 38);
    orbit_->graphics().endFill();
    orbit_->graphics().moveTo(0, 0);
    orbit_->graphics().lineTo(100, 0);

    moon_ = std::make_shared<Sprite>();
    // The arm ends at x = 100, so the moon stays on its tip while the arm turns.
    moon_->setX(100);
    moon_->setScaleX(1.3);
    moon_->setScaleY(0.8);
    moon_->graphics().beginFill(0xF72585);
    moon_->graphics().drawRect(-22, -22, 44, 44);
    moon_->graphics().endFill();
    auto ring = std::make_shared<Shape>();
    // The moon's uneven scale reaches its child too: the ring's centre ends up 34 * 1.3 = 44.2
    // from the moon's centre, and its circle shows as an oval 26 wide and 16 high.
    ring->setX(34);
    ring->setAlpha(0.8);
    ring->graphics().beginFill(0xFFBE0B);
    ring->graphics().drawCircle(0, 0, 10);
    ring->graphics().endFill();
    moon_->addChild(ring);
    orbit_->addChild(moon_);
    addChild(orbit_);
}

void DemoScene::buildScrollArea() {
    auto frame = std::make_shared<Shape>();
    frame->graphics().lineStyle(3, 0xFFFFFF, 0.8);
    frame->graphics().beginFill(0x101820, 0.6);
    frame->graphics().drawRoundRect(36, kScrollTop - 6, kScrollWidth + 12, kScrollHeight + 12, 14);
    frame->graphics().endFill();
    addChild(frame);

    scroller_ = std::make_shared<Sprite>();
    scroller_->setName("scroller");
    scroller_->setX(42);
    scroller_->setY(kScrollTop);
    // All rows are drawn once into one sprite; scrolling only moves the clip rectangle over them.
    // Each row leaves 4 units free above and below: row 1 covers 48 to 84.
    for (int i = 0; i < kRows; ++i) {
        auto& g = scroller_->graphics();
        g.beginFill(rowColor(i), 0.9);
        g.drawRoundRect(6, i * kRowHeight + 4, kScrollWidth - 12, kRowHeight - 8, 12);
        g.endFill();
        g.beginFill(0xFFFFFF, 0.85);
        g.drawCircle(28, i * kRowHeight + kRowHeight / 2, 10);
        g.endFill();
    }
    contentHeight_ = kRows * kRowHeight;
    scroller_->setScrollRect(Rectangle{0, 0, kScrollWidth, kScrollHeight});
    // A positive delta moves towards the start of the list: 3 becomes scrollBy(-60). The cast
    // relies on MOUSE_WHEEL events being MouseEvent objects.
    scroller_->addEventListener(MouseEvent::MOUSE_WHEEL,
                                [this](Event& e) { scrollBy(-static_cast<MouseEvent&>(e).delta * 20.0); });
    // A press only notes where the drag starts, in stage coordinates. onEnterFrame does the moving
    // and finds the release by polling, which also catches a release outside the scroller.
    scroller_->addEventListener(MouseEvent::MOUSE_DOWN, [this](Event&) {
        dragging_ = true;
        dragFromY_ = stage() ? stage()->pointer().y : 0;
    });
    addChild(scroller_);
}

void DemoScene::scrollBy(double dy) {
    // contentHeight_ must be set by now and be at least kScrollHeight, since std::clamp needs a
    // lower bound that is not above the upper one. The range is 0 to 756: from 740, a step of 60
    // stops at 756. When the position does not change, the clip is left alone.
    double next = std::clamp(scrollY_ + dy, 0.0, contentHeight_ - kScrollHeight);
    if (next != scrollY_) {
        scrollY_ = next;
        scroller_->setScrollRect(Rectangle{0, scrollY_, kScrollWidth, kScrollHeight});
    }
}

void DemoScene::buildButton() {
    button_ = std::make_shared<Sprite>();
    button_->setName("button");
    button_->setX(440);
    button_->setY(770);
    button_->setButtonMode(true);
    // hovered_ is set before drawing because drawButton() reads it for the strength of the
    // outline.
    button_->addEventListener(MouseEvent::ROLL_OVER, [this](Event&) {
        hovered_ = true;
        drawButton(0x52B788, pressed_ ? 4 : 0);
    });
    // Leaving also cancels the press, so coming back with the pointer still down shows the raised
    // face.
    button_->addEventListener(MouseEvent::ROLL_OUT, [this](Event&) {
        hovered_ = false;
        pressed_ = false;
        drawButton(0x2D6A4F, 0);
    });
    button_->addEventListener(MouseEvent::MOUSE_DOWN, [this](Event&) {
        pressed_ = true;
        drawButton(0x1B4332, 4);
    });
    button_->addEventListener(MouseEvent::MOUSE_UP, [this](Event&) {
        pressed_ = false;
        drawButton(hovered_ ? 0x52B788 : 0x2D6A4F, 0);
    });
    button_->addEventListener(MouseEvent::CLICK, [this](Event&) {
        ++clicks_;
        auto& g = tally_->graphics();
        // The dots fill two rows of ten, and every 21st click wipes them and starts again, while
        // clicks_ itself keeps counting. Click 13 gives i = 12, so its dot goes to (62, 36).
        int i = (clicks_ - 1) % 20;
        if (i == 0) {
            g.clear();
        }
        g.beginFill(0xFFFFFF);
        g.drawCircle(10 + (i % 10) * 26, 10 + (i / 10) * 26, 9);
        g.endFill();
    });
    // Draws the resting face, since the listeners draw only when an event arrives.
    drawButton(0x2D6A4F, 0);
    // A soft halo that brightens while the pointer is over the button.
    button_->setFilters({std::make_shared<GlowFilter>(0xFFD166, 0.8, 18, 18, 2, 2)});
    button_->addEventListener(MouseEvent::ROLL_OVER, [this](Event&) {
        button_->setFilters({std::make_shared<GlowFilter>(0xFFF3B0, 1.0, 24, 24, 3, 2)});
    });
    button_->addEventListener(MouseEvent::ROLL_OUT, [this](Event&) {
        button_->setFilters({std::make_shared<GlowFilter>(0xFFD166, 0.8, 18, 18, 2, 2)});
    });
    addChild(button_);

    // The click handler above reads this member when a click arrives, not when it is attached, so
    // making the sprite here is early enough.
    tally_ = std::make_shared<Sprite>();
    tally_->setName("tally");
    tally_->setX(48);
    tally_->setY(940);
    tally_->setMouseEnabled(false);
    addChild(tally_);
}

void DemoScene::buildTitle() {
    auto title = std::make_shared<TextField>();
    title->setName("title");
    title->setEmbedFonts(true);
    // The format comes before the text because it governs text that is set after it. The same
    // order holds for the other fields.
    title->setDefaultTextFormat(TextFormat("Lady Copra", 40, 0xFFF6E0));
    title->setAutoSize(TextFieldAutoSize::Left);
    title->setSelectable(false);
    title->setText("Platform demo");
    title->setX(48);
    title->setY(34);
    addChild(title);

    auto caption = std::make_shared<TextField>();
    caption->setEmbedFonts(true);
    caption->setDefaultTextFormat(TextFormat("Trebuchet MS", 16, 0xC9D6F0));
    caption->setAutoSize(TextFieldAutoSize::Left);
    caption->setSelectable(false);
    caption->setText("shapes \u00b7 gradients \u00b7 bitmaps \u00b7 text \u00b7 filters \u00b7 tweens");
    caption->setX(400);
    caption->setY(52);
    addChild(caption);
}

void DemoScene::buildInput() {
    auto label = std::make_shared<TextField>();
    label->setEmbedFonts(true);
    label->setDefaultTextFormat(TextFormat("Trebuchet MS", 15, 0xFFFFFF, true));
    label->setAutoSize(TextFieldAutoSize::Left);
    label->setSelectable(false);
    label->setText("Your name");
    label->setX(440);
    label->setY(940);
    addChild(label);

    auto field = std::make_shared<TextField>();
    field->setName("input");
    field->setEmbedFonts(true);
    field->setType(TextFieldType::Input);
    field->setDefaultTextFormat(TextFormat("Trebuchet MS", 20, 0x102030));
    field->setBackground(true);
    field->setBackgroundColor(0xF8F4E8);
    field->setBorder(true);
    field->setBorderColor(0xFFD166);
    field->setMaxChars(24);
    // Unlike the labels, the input has a fixed size, so its box does not change while someone
    // types. Its left edge and width match the paragraph's column, 440 and 290.
    field->setWidth(290);
    field->setHeight(34);
    field->setText("Type here");
    field->setX(440);
    field->setY(962);
    addChild(field);
}

void DemoScene::buildParagraph() {
    // A rich paragraph of the line engine, with a little gem drawn inline between the words.
    auto body =
        std::make_shared<ElementFormat>(std::make_shared<FontDescription>("Trebuchet MS", FontWeight::Normal,
                                                                          FontPosture::Normal, FontLookup::EmbeddedCFF),
                                        17, 0xFFFFFF);
    auto strong =
        std::make_shared<ElementFormat>(std::make_shared<FontDescription>("Trebuchet MS", FontWeight::Bold,
                                                                          FontPosture::Normal, FontLookup::EmbeddedCFF),
                                        17, 0xFFD166);
    auto gem = std::make_shared<Shape>();
    gem->graphics().lineStyle(1.5, 0xFFFFFF);
    gem->graphics().beginGradientFill(GradientType::Linear, {0x9BF6FF, 0x3A86FF}, {1, 1}, {0, 255},
                                      Matrix::gradientBox(18, 18, std::numbers::pi / 2));
    gem->graphics().moveTo(9, 0);
    gem->graphics().lineTo(18, 7);
    gem->graphics().lineTo(9, 18);
    gem->graphics().lineTo(0, 7);
    gem->graphics().endFill();
    // The gem is 18 wide but is given 22, which leaves 4 units of room beside it in the line.
    auto content = std::make_shared<GroupElement>(std::vector<std::shared_ptr<ContentElement>>{
        std::make_shared<TextElement>("Collect ", body), std::make_shared<TextElement>("gems", strong),
        std::make_shared<GraphicElement>(gem, 22, 18, body),
        std::make_shared<TextElement>(" to open boosters, build a deck of your strongest cards and challenge "
                                      "your friends to a duel. Lines are laid out one at a time, justified "
                                      "between the words, with the picture riding on the baseline.",
                                      body)});
    TextBlock block(content, std::make_shared<SpaceJustifier>("en", LineJustification::AllButLast));
    auto paragraph = std::make_shared<Sprite>();
    paragraph->setName("paragraph");
    paragraph->setX(440);
    paragraph->setY(316);
    double y = 0;
    // Each call continues after the line passed in, and null ends the loop. A line's y is its
    // baseline, so y first grows by the ascent and afterwards by the rest of the height plus a gap
    // of 3. With an ascent of 13 and a height of 17, the baselines fall at 13 and 33.
    for (auto line = block.createTextLine(nullptr, 290); line; line = block.createTextLine(line, 290)) {
        y += line->totalAscent();
        line->setY(y);
        y += line->totalHeight() - line->totalAscent() + 3;
        paragraph->addChild(line);
    }
    // This waits until the loop is done, as the block makes no more lines afterwards. The finished
    // lines live on as children of the paragraph.
    block.releaseLineCreationData();
    addChild(paragraph);
}

void DemoScene::buildTweened() {
    comet_ = std::make_shared<Sprite>();
    comet_->setName("comet");
    // The box is shifted by half its size, so the gradient is centred on (0, 0) like the circle.
    // The alpha falls to 0 at the rim, which gives a soft edge.
    comet_->graphics().beginGradientFill(GradientType::Radial, {0xFFFFFF, 0xFFD166, 0xFF7B00}, {1, 0.9, 0},
                                         {0, 90, 255}, Matrix::gradientBox(28, 28, 0, -14, -14));
    comet_->graphics().drawCircle(0, 0, 14);
    comet_->graphics().endFill();
    // This is also where the way back ends in bounce(), so each leg covers the same 648 units.
    comet_->setX(60);
    comet_->setY(108);
    addChild(comet_);
    bounce(true);
}

void DemoScene::bounce(bool outward) {
    // Back and forth along the banner, overshooting a little at each end.
    std::weak_ptr<Sprite> weak = comet_;
    Tween::to(comet_, 1.6,
              {.properties = {{"x", outward ? 708.0 : 60.0}, {"rotation", outward ? 180.0 : 0.0}},
               .ease = Easing::backInOut(),
               .onComplete = [this, weak, outward] {
                   // The callback holds the comet weakly and so does not keep it alive by itself.
                   // While the comet exists, each finished leg starts the next one in the other
                   // direction; once it is gone, the chain ends.
                   if (weak.lock()) {
                       bounce(!outward);
                   }
               }});
}

// Redraws the whole button for one state. offset moves the face, its gradient and the play mark
// together; at 4, half of the shadow's drop of 8 still shows.
void DemoScene::drawButton(std::uint32_t color, double offset) {
    auto& g = button_->graphics();
    g.clear();
    // The shadow stays put while the face sinks into it when pressed.
    g.beginFill(0x000000, 0.35);
    g.drawRoundRect(6, 8, 280, 72, 36);
    g.endFill();
    g.lineStyle(3, 0xFFFFFF, hovered_ ? 1.0 : 0.6);
    // The OR lightens the top of the face without a carry from one channel into the next, which an
    // addition could cause. The pressed colour 0x1B4332 becomes 0x3B6332.
    g.beginGradientFill(GradientType::Linear, {color | 0x202020, color}, {1, 1}, {0, 255},
                        Matrix::gradientBox(280, 72, std::numbers::pi / 2, 0, offset));
    g.drawRoundRect(0, offset, 280, 72, 36);
    g.endFill();
    // A play mark on the face.
    g.lineStyle();
    g.beginFill(0xFFFFFF, 0.95);
    g.moveTo(124, 20 + offset);
    g.lineTo(164, 36 + offset);
    g.lineTo(124, 52 + offset);
    g.endFill();
}

void DemoScene::onEnterFrame(Event&) {
    // The moon's turn adds to that of the arm: 2 - 5 makes 3 degrees backwards per frame as seen
    // in the scene. The arm needs 180 frames for a full circle.
    orbit_->setRotation(orbit_->rotation() + 2);
    moon_->setRotation(moon_->rotation() - 5);
    if (dragging_) {
        Stage* s = stage();
        if (s == nullptr || !s->isPointerDown()) {
            dragging_ = false;
        } else {
            double y = s->pointer().y;
            // The content follows the pointer: moving up from 700 to 690 scrolls on by 10. The
            // start point is renewed each frame, so after a pull past the end of the list, moving
            // back scrolls at once.
            scrollBy(dragFromY_ - y);
            dragFromY_ = y;
        }
    }
}

} // namespace demo
