/*
 * Checks how a bitmap receives paint from other objects: `draw` with a display subtree or another
 * bitmap, and `copyPixels` with a rectangle of pixels. One test compares a composed scene with a
 * stored picture; the others paint small targets and read single pixels back through `getPixel32`.
 * The table-driven tests build a fresh target for each case, so no case sees what an earlier one
 * painted. Colours are written 0xAARRGGBB, and `channel` takes one part out where rounding has to
 * be allowed for.
 */
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <numbers>

namespace {

using namespace platform;

std::shared_ptr<Shape> rect(std::uint32_t color, double x, double y, double w, double h, double alpha = 1) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(color, alpha);
    s->graphics().drawRect(x, y, w, h);
    return s;
}

// Shift 24 gives alpha, 16 red, 8 green and 0 blue: channel(0xFF807F00, 16) is 0x80, or 128.
int channel(std::uint32_t argb, int shift) {
    return static_cast<int>((argb >> shift) & 0xFF);
}

// A small scene: a gradient panel, a turned arm holding a bitmap, a tinted and a half-transparent
// square. The root's own placement and colour must not count when it is drawn.
std::shared_ptr<Sprite> makeScene() {
    auto root = std::make_shared<Sprite>();
    root->setX(500);
    root->setRotation(90);
    root->setAlpha(0.1);
    auto panel = std::make_shared<Shape>();
    panel->graphics().beginGradientFill(GradientType::Linear, {0xFFCC00, 0x00AA66}, {1, 1}, {0, 255},
                                        Matrix::gradientBox(80, 50));
    panel->graphics().drawRoundRect(0, 0, 80, 50, 14);
    root->addChild(panel);

    auto pixels = std::make_shared<BitmapData>(4, 4, true, 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            pixels->setPixel32(x, y, ((x + y) % 2) ? 0xFFFFFFFF : 0xFF202080);
        }
    }
    auto arm = std::make_shared<Sprite>();
    arm->setX(55);
    arm->setY(10);
    arm->setRotation(-20);
    auto picture = std::make_shared<Bitmap>(pixels);
    // Scaled by 5, the 4x4 checkerboard covers 20x20 units and turns with the arm, so the
    // reference picture also depends on nested placement being combined correctly.
    picture->setScaleX(5);
    picture->setScaleY(5);
    arm->addChild(picture);
    root->addChild(arm);

    auto tinted = rect(0x000000, 10, 30, 20, 20);
    // The square is filled with black, so the magenta comes from the tint alone: a tint sets the
    // colour, where a plain multiplier would leave black as it is.
    ColorTransform magenta = ColorTransform::tint(0xFF00FF);
    tinted->setColorTransform(magenta);
    root->addChild(tinted);
    root->addChild(rect(0x0000FF, 30, 20, 30, 25, 0.5));
    return root;
}

TEST(BitmapDataDraw, ATurnedColourTransformedSubtreeMatchesItsReference) {
    auto scene = makeScene();
    BitmapData target(120, 100, true, 0x00000000);
    // The rotation acts first and the translation second, so the panel's corner lands at (30, 5).
    // The centre of pixel (32, 12), read below, maps back to about (5.9, 5.2) in the panel, near
    // the 0xFFCC00 end of its gradient.
    Matrix m = Matrix::translation(30, 5) * Matrix::rotation(30 * std::numbers::pi / 180);
    ColorTransform ct;
    ct.redMultiplier = 0.6;
    ct.blueOffset = 60;
    target.draw(*scene, m, ct, BlendMode::Normal, std::nullopt, true);
    EXPECT_TRUE(testsupport::matchesReference(target.surface(), "pictures/draw_subtree"));

    // The panel's first corner lands where the matrix puts it, whatever the root's own x says.
    std::uint32_t inside = target.getPixel32(32, 12);
    // Red is close to 255 at this end of the gradient, so the 0.6 multiplier brings it to about
    // 153, well under 0xCC = 204. Blue is close to 0 there, so a value of 60 or more can only come
    // from the offset.
    EXPECT_EQ(inside >> 24, 0xFFu);
    EXPECT_LT(channel(inside, 16), 0xCC); // red reduced by the colour transform
    EXPECT_GE(channel(inside, 0), 60);    // blue raised by it
    // No shape reaches this corner, so the blue offset must not show up on unpainted pixels.
    EXPECT_EQ(target.getPixel32(2, 95), 0u);
}

TEST(BitmapDataDraw, ClipRectBlendModesAndOpaqueTargets) {
    auto square = rect(0xFF0000, 0, 0, 40, 40);
    struct Case {
        const char* what;
        bool transparent;
        std::uint32_t fill;
        BlendMode mode;
        std::optional<Rectangle> clip;
        std::uint32_t inClip;  // pixel (15, 15)
        std::uint32_t outClip; // pixel (5, 5)
    };
    // The clip covers 10 to 29 on both axes, so it holds (15, 15) but not (5, 5); without a clip
    // both probes expect the same value. Multiply works per channel: red 0xFF x 0x80 / 0xFF =
    // 0x80, and the square's zero green and blue give 0. Erase takes away the target's alpha,
    // which an opaque bitmap does not give up.
    const Case cases[] = {
        {"normal", true, 0, BlendMode::Normal, std::nullopt, 0xFFFF0000, 0xFFFF0000},
        {"clipped", true, 0, BlendMode::Normal, Rectangle{10, 10, 20, 20}, 0xFFFF0000, 0},
        {"multiply", false, 0xFF8080FF, BlendMode::Multiply, std::nullopt, 0xFF800000, 0xFF800000},
        {"screen", false, 0xFF0000FF, BlendMode::Screen, Rectangle{10, 10, 20, 20}, 0xFFFF00FF, 0xFF0000FF},
        {"erase", true, 0xFF00FF00, BlendMode::Erase, Rectangle{10, 10, 20, 20}, 0, 0xFF00FF00},
        {"erase on opaque does nothing", false, 0xFF00FF00, BlendMode::Erase, std::nullopt, 0xFF00FF00, 0xFF00FF00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BitmapData target(40, 40, c.transparent, c.fill);
        target.draw(*square, Matrix{}, ColorTransform{}, c.mode, c.clip);
        EXPECT_EQ(target.getPixel32(15, 15), c.inClip);
        EXPECT_EQ(target.getPixel32(5, 5), c.outClip);
    }

    // Half-transparent paint on an opaque bitmap stays opaque.
    BitmapData opaque(10, 10, false, 0xFFFFFFFF);
    opaque.draw(*rect(0x000000, 0, 0, 10, 10, 0.5));
    EXPECT_EQ(opaque.getPixel32(3, 3) >> 24, 0xFFu);
    // Black at alpha 0.5 over white leaves 255 x 0.5 = 127.5 in each colour channel; green stands
    // for the three.
    EXPECT_NEAR(channel(opaque.getPixel32(3, 3), 8), 128, 2);

    // Each draw tells the bitmap's viewers that its pixels changed.
    auto shared = std::make_shared<BitmapData>(10, 10);
    // The version has to be read before the draw. The test asks only that it grows, not by how
    // much.
    auto version = shared->version();
    shared->draw(*square);
    EXPECT_GT(shared->version(), version);
}

TEST(BitmapDataDraw, PixelsScaleSharpOrSmooth) {
    BitmapData checker(2, 2, true, 0);
    checker.setPixel32(0, 0, 0xFF000000);
    checker.setPixel32(1, 0, 0xFFFFFFFF);
    checker.setPixel32(0, 1, 0xFFFFFFFF);
    checker.setPixel32(1, 1, 0xFF000000);

    BitmapData sharp(16, 16, true, 0), smooth(16, 16, true, 0);
    // Scaling by 8 turns each texel into an 8x8 block, so column 7 is the last of the black texel
    // and column 8 the first of the white one. Without smoothing there is no grey between them.
    sharp.draw(checker, Matrix::scaling(8, 8), {}, BlendMode::Normal, std::nullopt, false);
    smooth.draw(checker, Matrix::scaling(8, 8), {}, BlendMode::Normal, std::nullopt, true);
    EXPECT_EQ(sharp.getPixel32(7, 3), 0xFF000000u);
    EXPECT_EQ(sharp.getPixel32(8, 3), 0xFFFFFFFFu);
    // Filtering blends the texels across their border.
    int mid = channel(smooth.getPixel32(7, 7), 0);
    // The centre of pixel (7, 7) is just short of the point where two black and two white texels
    // meet, so the blend comes out near mid grey. The wide bounds leave room for the filter's
    // exact weights.
    EXPECT_GT(mid, 0x20);
    EXPECT_LT(mid, 0xE0);

    // A colour transform applies to drawn pixels too, and drawing a bitmap onto itself reads a copy.
    ColorTransform red = ColorTransform::tint(0xFF0000);
    // Pixel (9, 0) receives pixel (1, 0), which is black, and the tint makes it red. Columns 0 to
    // 7 lie left of the shifted image and keep their old pixels.
    sharp.draw(sharp, Matrix::translation(8, 0), red);
    EXPECT_EQ(sharp.getPixel32(9, 0), 0xFFFF0000u);
    EXPECT_EQ(sharp.getPixel32(1, 0), 0xFF000000u);
}

TEST(BitmapDataCopyPixels, CopiesCutsAndMerges) {
    auto source = std::make_shared<BitmapData>(4, 4, true, 0x80FF0000); // half-transparent red
    // The lower right quarter becomes opaque blue, so a probe's colour tells which part of the
    // source it came from.
    source->fillRect(Rectangle{2, 2, 2, 2}, 0xFF0000FF);

    struct Case {
        const char* what;
        bool transparent;
        std::uint32_t fill;
        Rectangle from;
        Point to;
        bool merge;
        Point probe;
        std::uint32_t expected;
    };
    // Merging 0x80 red over opaque green gives red 128 and green 255 x 127 / 255 = 127, hence
    // 0xFF807F00; replacing keeps 0x80FF0000. With destination (-2, -2), target pixel (0, 0) gets
    // source pixel (2, 2), which is blue. A 10x10 rectangle from (2, 2) finds just 2x2 source
    // pixels, so from (5, 5) it ends at (6, 6) and leaves (7, 7) empty.
    const Case cases[] = {
        {"replace", true, 0xFF00FF00, {0, 0, 4, 4}, {1, 1}, false, {1, 1}, 0x80FF0000},
        {"merge over", true, 0xFF00FF00, {0, 0, 4, 4}, {1, 1}, true, {1, 1}, 0xFF807F00},
        {"opaque target keeps the straight colour", false, 0xFF00FF00, {0, 0, 4, 4}, {1, 1}, false, {1, 1}, 0xFFFF0000},
        {"only the rectangle", true, 0, {2, 2, 2, 2}, {0, 0}, false, {0, 0}, 0xFF0000FF},
        {"nothing beyond the rectangle", true, 0, {2, 2, 2, 2}, {0, 0}, false, {2, 2}, 0},
        {"cut at a negative destination", true, 0, {0, 0, 4, 4}, {-2, -2}, false, {0, 0}, 0xFF0000FF},
        {"cut by the source's edge", true, 0, {2, 2, 10, 10}, {5, 5}, false, {7, 7}, 0},
        {"cut by the target's edge", true, 0, {0, 0, 4, 4}, {6, 6}, false, {7, 7}, 0x80FF0000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BitmapData target(8, 8, c.transparent, c.fill);
        target.copyPixels(*source, c.from, c.to, c.merge);
        std::uint32_t got = target.getPixel32(static_cast<int>(c.probe.x), static_cast<int>(c.probe.y));
        // Compared one channel at a time, because a rounding step of 1 in alpha would be a
        // difference of 0x01000000 in the whole value.
        for (int shift = 0; shift < 32; shift += 8) {
            EXPECT_NEAR(channel(got, shift), channel(c.expected, shift), 2) << std::hex << got;
        }
    }

    // Within the same pixels the copy reads what was there before it started, in either direction.
    for (int dy : {1, -1}) {
        BitmapData strip(1, 6, true, 0);
        for (int y = 0; y < 6; ++y) {
            strip.setPixel32(0, y, 0xFF000000u | static_cast<std::uint32_t>(y + 1));
        }
        strip.copyPixels(strip, Rectangle{0, 1, 1, 4}, Point{0, static_cast<double>(1 + dy)});
        for (int y = 1; y < 5; ++y) {
            EXPECT_EQ(strip.getPixel32(0, y + dy) & 0xFF, static_cast<std::uint32_t>(y + 1)) << "dy " << dy;
        }
    }
}

} // namespace
