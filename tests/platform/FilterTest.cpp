/*
 * Checks bitmap filters in two ways: by the colours they produce and by the area they say they
 * will touch. Most tests put one opaque square on a transparent `Canvas`, apply a filter to it in
 * place and probe pixels inside, beside and across from the square. The area tests then compare
 * the rectangle from `generateFilterRect` with the pixels that really carry paint, found by
 * `alphaBounds`. The last test sends two filters through the renderer, to see that they also paint
 * outside the box they belong to.
 */
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/filters/BlurFilter.h"
#include "platform/filters/ColorMatrixFilter.h"
#include "platform/filters/DropShadowFilter.h"
#include "platform/filters/GlowFilter.h"
#include "platform/render/Renderer.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

using namespace platform;

// The smallest rectangle holding every pixel whose alpha is above `threshold`.
Rectangle alphaBounds(const BitmapData& bitmap, std::uint32_t threshold = 0) {
    // Starts with an inside-out range, so the first matching pixel sets all four limits. x1 stays
    // at -1 if nothing matches, and that is how an empty bitmap is recognised.
    int x0 = bitmap.width(), y0 = bitmap.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            if ((bitmap.getPixel32(x, y) >> 24) > threshold) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) {
        return {};
    }
    // The limits are inclusive pixel indices, hence the + 1: columns 30 to 49 give a width of 20.
    return {static_cast<double>(x0), static_cast<double>(y0), static_cast<double>(x1 - x0 + 1),
            static_cast<double>(y1 - y0 + 1)};
}

// A transparent canvas with an opaque square in its middle.
struct Canvas {
    static constexpr double kSide = 20;
    BitmapData bitmap{80, 80, true, 0};
    // Covers pixels 30 to 49 on both axes, so (40, 40) is well inside, 29 is the first column
    // outside on the left and 50 the first on the right.
    Rectangle square{30, 30, kSide, kSide};

    explicit Canvas(std::uint32_t color = 0xFF0000FF) { bitmap.fillRect(square, color); }
    // The filter writes straight to the surface, so the bitmap has to be told afterwards that its
    // pixels changed.
    void apply(const BitmapFilter& filter) {
        filter.apply(bitmap.surface());
        bitmap.markChanged();
    }
    std::uint32_t at(int x, int y) const { return bitmap.getPixel32(x, y); }
};

// Shared edges count as enclosed, so a rectangle encloses itself.
bool encloses(const Rectangle& outer, const Rectangle& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() &&
           inner.bottom() <= outer.bottom();
}

std::uint32_t alphaOf(std::uint32_t argb) {
    return argb >> 24;
}

TEST(ColorMatrixFilter, GreyMatrixWeighsTheChannelsByLuminance) {
    const double r = 0.3086, g = 0.6094, b = 0.0820;
    // Four rows for red, green, blue and alpha, each with four input weights and an offset. The
    // three weights add up to 1, which is why white stays white; the last row copies alpha. For
    // 0x80008000, green gives 128 x 0.6094 = 78, or 0x4E.
    ColorMatrixFilter grey({r, g, b, 0, 0, r, g, b, 0, 0, r, g, b, 0, 0, 0, 0, 0, 1, 0});
    EXPECT_EQ(grey.transform(0xFFFF0000), 0xFF4F4F4Fu); // 255 x 0.3086 = 78.7
    EXPECT_EQ(grey.transform(0xFFFFFFFF), 0xFFFFFFFFu);
    EXPECT_EQ(grey.transform(0x80008000), 0x804E4E4Eu);

    // On pixels the matrix sees straight colours: half-transparent red greys like opaque red.
    Canvas canvas(0xFFFF0000);
    // This pixel lies outside the square, so one pass of the filter covers opaque,
    // half-transparent and empty pixels.
    canvas.bitmap.setPixel32(0, 0, 0x80FF0000);
    canvas.apply(grey);
    EXPECT_EQ(canvas.at(40, 40), 0xFF4F4F4Fu);
    std::uint32_t half = canvas.at(0, 0);
    EXPECT_EQ(alphaOf(half), 0x80u);
    EXPECT_NEAR(static_cast<int>((half >> 16) & 0xFF), 79, 1);
    EXPECT_EQ(canvas.at(5, 5), 0u);
    // Each pixel is computed from itself alone, so the filter reaches no further than its input.
    EXPECT_EQ(grey.generateFilterRect(Rectangle{1, 2, 3, 4}), (Rectangle{1, 2, 3, 4}));
}

TEST(ColorMatrixFilter, OffsetsAndAlphaRowAreAppliedAndClamped) {
    struct Case {
        const char* what;
        ColorMatrixFilter::Values m;
        std::uint32_t in;
        std::uint32_t out;
    };
    // Offsets are in channel units from 0 to 255. Inverting 0x10 gives 255 - 16 = 0xEF.
    // Brightening gives 192 + 100 = 292, cut to 255, and 16 + 100 = 0x74. Half of alpha 255 is
    // 127.5, which rounds to 0x80. In the last case alpha is taken from red, so a fully
    // transparent input becomes opaque.
    const Case cases[] = {
        {"identity", ColorMatrixFilter::kIdentity, 0xC0123456, 0xC0123456},
        {"invert", {-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0}, 0xFF102030, 0xFFEFDFCF},
        {"brighten past white",
         {1, 0, 0, 0, 100, 0, 1, 0, 0, 100, 0, 0, 1, 0, 100, 0, 0, 0, 1, 0},
         0xFFC01000,
         0xFFFF7464},
        {"half alpha", {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0.5, 0}, 0xFF204060, 0x80204060},
        {"alpha from red", {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0}, 0x00FF0000, 0xFFFF0000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColorMatrixFilter(c.m).transform(c.in), c.out) << c.what;
    }
}

TEST(GlowFilter, CoversExactlyTheAreaItReports) {
    struct Case {
        double blurX, blurY;
        int quality;
        double strength;
        int slack; // the faintest edge of many passes rounds to nothing
    };
    const Case cases[] = {{8, 8, 1, 2, 0}, {4, 10, 1, 1, 0}, {6, 6, 2, 2, 1}, {8, 8, 3, 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.blurX << "x" << c.blurY << " quality " << c.quality);
        Canvas canvas;
        GlowFilter glow(0x00FF00, 1, c.blurX, c.blurY, c.strength, c.quality);
        Rectangle reported = canvas.bitmap.generateFilterRect(canvas.square, glow);
        canvas.apply(glow);
        Rectangle covered = alphaBounds(canvas.bitmap);
        EXPECT_TRUE(encloses(reported, covered))
            << "covered " << covered.x << "," << covered.y << " " << covered.width << "x" << covered.height;
        // Enclosing alone would also pass for a rectangle that is far too large. These four checks
        // limit how much wider it may be on each side than the paint.
        EXPECT_LE(covered.x - reported.x, c.slack);
        EXPECT_LE(covered.y - reported.y, c.slack);
        EXPECT_LE(reported.right() - covered.right(), c.slack);
        EXPECT_LE(reported.bottom() - covered.bottom(), c.slack);
        // The object stays on top of its glow, which shows around it in its own colour.
        EXPECT_EQ(canvas.at(40, 40), 0xFF0000FFu);
        std::uint32_t halo = canvas.at(29, 40);
        EXPECT_GT(alphaOf(halo), 0u);
        // Read back as straight colour, the halo is pure green however faint it is; a blue part
        // would mean that the object's own colour had leaked into the glow.
        EXPECT_EQ(halo & 0xFFFFFF, 0x00FF00u);
    }
}

TEST(GlowFilter, InnerAndKnockoutVariants) {
    // The list renderer's selection glow: 0x8E1713 at alpha 0.5, blur 8, strength 3, three passes.
    Canvas outer;
    outer.apply(GlowFilter(0x8E1713, 0.5, 8, 8, 3, BitmapFilterQuality::HIGH));
    EXPECT_NEAR(static_cast<int>((outer.at(29, 40) >> 8) & 0xFF), 0x17, 2); // straight colour, up to rounding
    EXPECT_EQ(outer.at(29, 40) >> 16 & 0xFF, 0x8Eu);
    EXPECT_GT(alphaOf(outer.at(29, 40)), 100u);

    Canvas inner;
    // The seventh argument makes it an inner glow, which paints only where the object is, so the
    // reported area is the square itself and does not grow.
    GlowFilter innerGlow(0xFFFF00, 1, 6, 6, 2, 1, true);
    EXPECT_EQ(inner.bitmap.generateFilterRect(inner.square, innerGlow), inner.square);
    inner.apply(innerGlow);
    EXPECT_EQ(alphaBounds(inner.bitmap), inner.square); // nothing outside the shape
    EXPECT_EQ(inner.at(40, 40), 0xFF0000FFu);           // the middle is out of reach
    std::uint32_t edge = inner.at(30, 40);
    EXPECT_EQ(alphaOf(edge), 0xFFu);
    EXPECT_GT((edge >> 16) & 0xFF, 150u); // yellow over blue at the edge

    Canvas knocked;
    // The last argument is the knockout: the object's pixels become fully transparent and just the
    // glow around them stays.
    knocked.apply(GlowFilter(0x00FF00, 1, 8, 8, 2, 1, false, true));
    EXPECT_EQ(knocked.at(40, 40), 0u); // the object is cut out
    EXPECT_GT(alphaOf(knocked.at(28, 40)), 0u);
}

TEST(DropShadowFilter, FallsAtItsAngleAndDistance) {
    struct Case {
        const char* what;
        double angle;
        int probeX, probeY; // a pixel the shadow must reach
        int clearX, clearY; // one across the object that it must not
    };
    // Angles turn clockwise on screen, because y grows downwards. At angle 0 the shadow covers
    // columns 34 to 53 before blurring, so it reaches 52 but leaves 27 empty. At 225 it moves by 4
    // x 0.707 = 2.8 up and to the left, which just reaches (27, 27).
    const Case cases[] = {
        {"right", 0, 52, 40, 27, 40},
        {"down", 90, 40, 52, 40, 27},
        {"upper left", 225, 27, 27, 53, 53},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas;
        DropShadowFilter shadow(4, c.angle, 0x000000, 1, 2, 2);
        Rectangle reported = canvas.bitmap.generateFilterRect(canvas.square, shadow);
        canvas.apply(shadow);
        EXPECT_GT(alphaOf(canvas.at(c.probeX, c.probeY)), 0u);
        EXPECT_EQ(canvas.at(c.clearX, c.clearY), 0u);
        EXPECT_TRUE(encloses(reported, alphaBounds(canvas.bitmap)));
        // The object is drawn along with its shadow, so the area must hold both, even on the side
        // the shadow moves away from.
        EXPECT_TRUE(encloses(reported, canvas.square));
        EXPECT_EQ(canvas.at(40, 40), 0xFF0000FFu);
    }

    // Hiding the object leaves the shadow where the object was too; knockout cuts the object out.
    Canvas hidden;
    // With the object hidden, only the shadow is left, from column 34 on. So (45, 40) is black
    // where the square was blue, (31, 40) is empty, and the reported area no longer needs to hold
    // the square.
    DropShadowFilter hide(4, 0, 0x000000, 1, 2, 2, 1, 1, false, false, true);
    hidden.apply(hide);
    EXPECT_EQ(hidden.at(45, 40), 0xFF000000u);
    EXPECT_EQ(hidden.at(31, 40), 0u); // left of the moved shadow
    EXPECT_FALSE(encloses(hidden.bitmap.generateFilterRect(hidden.square, hide), hidden.square));

    Canvas knocked;
    knocked.apply(DropShadowFilter(4, 0, 0x000000, 1, 2, 2, 1, 1, false, true));
    EXPECT_EQ(knocked.at(45, 40), 0u);
    EXPECT_EQ(knocked.at(52, 40), 0xFF000000u);

    Canvas inner;
    // An inner shadow at 45 degrees falls down and to the right from the upper left edges, so
    // those darken while the lower right corner keeps its colour.
    inner.apply(DropShadowFilter(4, 45, 0x000000, 1, 2, 2, 1, 1, true));
    EXPECT_EQ(alphaBounds(inner.bitmap), inner.square);
    EXPECT_LT(inner.at(31, 31) & 0xFF, 0x80u); // darkened along the upper left edge
    EXPECT_EQ(inner.at(48, 48), 0xFF0000FFu);
}

TEST(BlurFilter, SpreadsAsFarAsItReportsAndKeepsTheAmountOfPaint) {
    Canvas canvas;
    BlurFilter blur(10, 6, BitmapFilterQuality::MEDIUM);
    Rectangle reported = blur.generateFilterRect(canvas.square);
    EXPECT_EQ(reported, (Rectangle{20, 24, 40, 32})); // two passes of 5 and of 3 on each side
    // Reads the canvas by reference, so the same lambda measures the paint before and after the
    // blur.
    auto total = [&] {
        long sum = 0;
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 80; ++x) {
                sum += alphaOf(canvas.at(x, y));
            }
        }
        return sum;
    };
    long before = total();
    canvas.apply(blur);
    // Blurring only spreads alpha. The sum starts at 400 x 255 = 102000, and rounding may shift it
    // by 1%. The spread ends inside the 80x80 canvas, so no paint is lost at the border.
    EXPECT_NEAR(static_cast<double>(total()), static_cast<double>(before), before * 0.01);
    EXPECT_TRUE(encloses(reported, alphaBounds(canvas.bitmap)));
    // Colour stays blue wherever there is any.
    std::uint32_t soft = canvas.at(26, 40);
    EXPECT_GT(alphaOf(soft), 0u);
    EXPECT_LT(alphaOf(soft), 255u);
    EXPECT_EQ(soft & 0xFFFF00, 0u);

    Canvas sharp;
    // A blur of 1 or 0 has no neighbours to mix in, so even three passes leave the square's bounds
    // as they were.
    sharp.apply(BlurFilter(1, 0, 3));
    EXPECT_EQ(alphaBounds(sharp.bitmap), sharp.square);
    EXPECT_EQ(BlurFilter(0, 0).generateFilterRect(sharp.square), sharp.square);
}

TEST(FilterRendering, TheRendererDrawsFiltersIntoTheirWholeArea) {
    auto stage = std::make_shared<Stage>(100, 100);
    stage->setColor(0xFFFFFF);
    auto box = std::make_shared<Shape>();
    box->graphics().beginFill(0x0000FF);
    box->graphics().drawRect(0, 0, 20, 20);
    box->setX(40);
    box->setY(40);
    stage->addChild(box);
    // Filters run in list order. The box covers 40 to 59 on both axes, and the glow and the shadow
    // both have to show outside it.
    box->setFilters({std::make_shared<GlowFilter>(0xFF0000, 1, 8, 8, 2), std::make_shared<DropShadowFilter>(10, 90)});

    BitmapData frame(100, 100, false);
    Renderer renderer;
    renderer.renderStage(*stage, frame.surface());
    // The renderer draws into the surface directly, so the bitmap must be told before its pixels
    // are read.
    frame.markChanged();
    EXPECT_EQ(frame.getPixel32(50, 50), 0xFF0000FFu);
    std::uint32_t glow = frame.getPixel32(37, 50); // 3 px left of the box
    // Red over the white stage: red stays high, while blue drops well below the stage's 0xFF.
    EXPECT_GT((glow >> 16) & 0xFF, 0xC0u);
    EXPECT_LT(glow & 0xFF, 0xA0u);
    // The shadow falls 10 px down, beyond the glow's own reach.
    std::uint32_t shade = frame.getPixel32(50, 68);
    // Row 68 is 8 px below the last row of the box, but within the shadow, which covers rows 50 to
    // 69 before blurring.
    EXPECT_LT(shade & 0xFF, 0x80u);
    // Both filters belong to the same box, and it counts as one layer.
    EXPECT_EQ(renderer.stats().layersRendered, 1u);
}

} // namespace
