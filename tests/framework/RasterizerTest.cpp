/*
 * Draws small shapes of known size and checks the bitmaps, positions and colours that Rasterizer
 * derives from them. Content is built by a helper and drawn in memory, and the result is read back
 * through its size, its first opaque pixel or single pixels. Cases without any area must give a
 * null bitmap and leave the display tree unchanged, while successful conversions of display
 * objects also replace them in their parent. The remaining tests cover the plain arithmetic on
 * sizes and packed ARGB values.
 */
#include "framework/bitmap/Rasterizer.h"

#include "framework/tools/MyTrace.h"
#include "platform/core/Error.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using framework::Rasterizer;
using platform::BitmapData;

// Fractional or negative coordinates are allowed, and the tests use them to put the bounds off the
// origin or off whole pixels.
std::shared_ptr<platform::Shape> rect(double x, double y, double w, double h, std::uint32_t rgb = 0xFF0000) {
    auto shape = std::make_shared<platform::Shape>();
    shape->graphics().beginFill(rgb);
    shape->graphics().drawRect(x, y, w, h);
    return shape;
}

// The first column and row, from the top-left, where the pixels are opaque.
std::pair<int, int> firstOpaque(const BitmapData& pixels) {
    // The scan goes row by row, so for a filled rectangle it returns the top-left corner. Partly
    // covered edge pixels have an alpha below 0xFF and are passed over.
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            if ((pixels.getPixel32(x, y) >> 24) == 0xFF) {
                return {x, y};
            }
        }
    }
    // No real pixel has this position, so a blank bitmap fails the comparison with an expected
    // corner.
    return {-1, -1};
}

TEST(Rasterizer, NextPowerOfTwo) {
    struct Case {
        int min, expected;
    };
    // Exact powers stay as they are and 0 gives 1. Above 1 << 30 the next power would not fit in
    // an int, so the result is 0, as it is for a negative input.
    const Case cases[] = {
        {0, 1}, {1, 1}, {2, 2}, {3, 4}, {64, 64}, {65, 128}, {1025, 2048}, {1 << 30, 1 << 30}, {(1 << 30) + 1, 0},
        {-1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(Rasterizer::getNextPow2(c.min), c.expected) << c.min;
    }
    // The trace comes from the -1 case in the loop above, so this check depends on that case
    // staying in the table.
    EXPECT_NE(framework::MyTrace::pendingText().find("ERROR : getNextPow2 taille<0"), std::string::npos);
}

TEST(Rasterizer, RecentringMovesTheLeadingEdgeOnly) {
    platform::Rectangle r{0, 0, 30, 20};
    Rasterizer::recenterRect(r, 30, 20, 64, 64);
    // The spare room is 64 - 30 = 34 across and 64 - 20 = 44 down. Half of each, 17 and 22, is
    // added before the content, so the right and bottom edges stay at 30 and 20.
    EXPECT_EQ(r, (platform::Rectangle{-17, -22, 47, 42}));
    platform::Rectangle odd{10, 0, 3, 1};
    Rasterizer::recenterRectX(odd, 3, 4); // half a pixel goes up to one
    EXPECT_EQ(odd.x, 9);
    EXPECT_EQ(odd.right(), 13);
}

TEST(Rasterizer, FixedAndPowerOfTwoSquaresCentreTheContent) {
    auto content = rect(0, 0, 30, 20);
    struct Case {
        const char* what;
        int fixedSize;
        bool recenterY;
        int offsetY;
        bool pow2;
        int side, left, top;
    };
    // Centring 30 x 20 in 64 leaves (64 - 30) / 2 = 17 and (64 - 20) / 2 = 22, and the offset adds
    // to the top: 22 + 3 = 25. In the last case -1 turns the fixed size off, so the longer side,
    // 30, goes up to 32, which leaves 1 and 6.
    const Case cases[] = {
        {"fixed 64", 64, true, 0, false, 64, 17, 22},
        {"fixed 64, top kept", 64, false, 0, false, 64, 17, 0},
        {"fixed 64, shifted down", 64, true, 3, false, 64, 17, 25},
        {"power of two", -1, true, 0, true, 32, 1, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pixels = Rasterizer::rasterizeSprite(*content, c.fixedSize, c.recenterY, c.offsetY, c.pow2);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(pixels->width(), c.side);
        EXPECT_EQ(pixels->height(), c.side);
        EXPECT_EQ(firstOpaque(*pixels), std::make_pair(c.left, c.top));
    }
    // With neither a fixed size nor a power of two the bitmap fits the content, and a width of
    // 10.5 takes 11 whole pixels.
    auto plain = Rasterizer::rasterizeSprite(*rect(-5, -5, 10.5, 4));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->width(), 11);
    EXPECT_EQ(plain->height(), 4);
}

TEST(Rasterizer, MarginsForcedSizesAndScale) {
    auto content = rect(-10, -10, 20, 20);
    // The margin counts on both sides, 20 + 2 * 5 = 30, and pushes the content to (5, 5).
    auto withMargins = Rasterizer::spriteToBmpData(*content, true, true, 0, 5, 5);
    ASSERT_NE(withMargins, nullptr);
    EXPECT_EQ(withMargins->width(), 30);
    EXPECT_EQ(withMargins->height(), 30);
    EXPECT_EQ(firstOpaque(*withMargins), std::make_pair(5, 5));

    // A forced size replaces the measured 20 x 20 and is then multiplied by the scale: 8 * 2 = 16
    // and 12 * 2 = 24.
    auto forced = Rasterizer::spriteToBmpData(*content, true, true, 0, 0, 0, 8, 12, 2);
    ASSERT_NE(forced, nullptr);
    EXPECT_EQ(forced->width(), 16);
    EXPECT_EQ(forced->height(), 24);

    // The margin of 1 moves the bounds' origin from 0.5 to -0.5 but leaves their size at 4. The
    // matrix undoes that origin, so the shape's edge lands at 0.5 + 0.5 = 1, just inside the
    // margin, and the full area is 4 + 2 * 1 = 6.
    auto kept = Rasterizer::spriteToBmpData_KeepMat(*rect(0.5, 0.5, 4, 4), true, true, 0, 1, 1);
    ASSERT_NE(kept.bmpd, nullptr);
    EXPECT_EQ(kept.matrix, platform::Matrix::translation(0.5, 0.5));
    EXPECT_EQ(kept.bounds, (platform::Rectangle{-0.5, -0.5, 4, 4}));
    EXPECT_EQ(kept.rect, (platform::Rectangle{0, 0, 6, 6}));

    // The whole-pixel form moves the origin down to a whole pixel.
    auto whole = Rasterizer::spriteToBmpData_IntRect(*rect(0.5, 0.5, 4, 4));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->width(), 4);
    // Row 2 is covered over its full height, so only the left edge at 0.5 matters: half of 255 is
    // about 128, with a little room for rounding in the edge smoothing.
    EXPECT_NEAR(static_cast<double>(whole->getPixel32(0, 2) >> 24), 128, 2); // half covered
}

TEST(Rasterizer, NoAreaGivesNoBitmapAndLeavesTheTreeAlone) {
    auto empty = std::make_shared<platform::Sprite>();
    EXPECT_EQ(Rasterizer::rasterizeSprite(*empty), nullptr);
    EXPECT_EQ(Rasterizer::rasterizeSprite(*rect(0, 0, 10, 10), 0), nullptr);
    // The negative margin eats the whole width, 10 + 2 * -5 = 0, though the height is still 10.
    EXPECT_EQ(Rasterizer::spriteToBmpData(*rect(0, 0, 10, 10), true, true, 0, -5, 0), nullptr);
    EXPECT_EQ(Rasterizer::spriteToBmpData(*rect(0, 0, 10, 10), true, true, 0, 0, 0, -1, -1, 0), nullptr);
    BitmapData source(4, 4);
    EXPECT_EQ(Rasterizer::resizeAndRedraw(source, 0), nullptr);
    EXPECT_EQ(Rasterizer::resizeAndRedraw(source, -2), nullptr);

    // A conversion that yields nothing must not detach the object, or the parent would lose a
    // child and get no bitmap in return.
    auto parent = std::make_shared<platform::Sprite>();
    parent->addChild(empty);
    EXPECT_EQ(Rasterizer::spriteToBmp(empty), nullptr);
    EXPECT_EQ(empty->parent(), parent.get());
    auto holder = std::make_shared<platform::Sprite>();
    holder->addChild(std::make_shared<platform::Sprite>());
    holder->addChild(std::make_shared<platform::Sprite>());
    EXPECT_EQ(Rasterizer::spriteContentToBmp(*holder), nullptr);
    EXPECT_EQ(holder->numChildren(), 2);
}

TEST(Rasterizer, BitmapsTakeTheObjectsPlace) {
    auto parent = std::make_shared<platform::Sprite>();
    // The object sits between two siblings, so index 1 below proves that the bitmap takes its
    // place in the stacking order and is not appended on top.
    auto first = rect(0, 0, 5, 5);
    auto object = rect(-2.5, 3, 10, 10);
    object->setX(20);
    object->setY(10);
    parent->addChild(first);
    parent->addChild(object);
    parent->addChild(rect(0, 0, 1, 1));
    auto bitmap = Rasterizer::spriteToBmp(object);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(parent->getChildIndex(bitmap.get()), 1);
    EXPECT_EQ(object->parent(), nullptr);
    // The position adds the content's own offset to the object's: 20 - 2.5 = 17.5 and 10 + 3 = 13.
    EXPECT_EQ(bitmap->x(), 18); // 17.5 rounds up
    EXPECT_EQ(bitmap->y(), 13);
    EXPECT_EQ(bitmap->pixelSnapping(), platform::PixelSnapping::Auto);

    auto thumb = std::make_shared<platform::Sprite>();
    thumb->addChild(rect(1.5, 2, 10, 10));
    thumb->addChild(rect(5, 5, 10, 10, 0x00FF00));
    auto content = Rasterizer::spriteContentToBmp(*thumb);
    ASSERT_NE(content, nullptr);
    ASSERT_EQ(thumb->numChildren(), 1);
    EXPECT_EQ(thumb->getChildAt(0), content);
    // Here the fractional origin goes down, 1.5 to 1, where spriteToBmp rounded 17.5 up. The two
    // squares span 1.5 to 15 across, and 13.5 takes 14 pixels.
    EXPECT_EQ(content->x(), 1);
    EXPECT_EQ(content->y(), 2);
    EXPECT_EQ(content->bitmapData()->width(), 14);
    EXPECT_EQ(content->bitmapData()->height(), 13);
    // The last pixel lies in the second square only, so green shows that both children were drawn.
    EXPECT_EQ(content->bitmapData()->getPixel32(13, 12), 0xFF00FF00u);
}

TEST(Rasterizer, ResizeRedrawsScaled) {
    BitmapData source(4, 2, true, 0xFF0000FF);
    auto bigger = Rasterizer::resizeAndRedraw(source, 2.5);
    ASSERT_NE(bigger, nullptr);
    EXPECT_EQ(bigger->width(), 10);
    EXPECT_EQ(bigger->height(), 5);
    EXPECT_EQ(bigger->getPixel32(5, 2), 0xFF0000FFu);
}

TEST(Rasterizer, Colours) {
    EXPECT_EQ(Rasterizer::getARGB(0x80FF140A), (Rasterizer::ARGB{0x80, 0xFF, 0x14, 0x0A}));
    // Each colour component moves by the amount and stops at its limit, while alpha is kept: 250 +
    // 10 is capped at 255, 10 + 10 = 0x14 and 0 + 10 = 0x0A. Darkening by 20 gives 230 = 0xE6 and
    // stops the others at 0.
    EXPECT_EQ(Rasterizer::getColorLighter({255, 250, 10, 0}, 10), 0xFFFF140Au);
    EXPECT_EQ(Rasterizer::getColorDarker({255, 250, 10, 0}, 20), 0xFFE60000u);
    EXPECT_EQ(Rasterizer::getColor(1, 2, 3, 4), 0x01020304u);
    // A red of 256 needs a ninth bit, which spills into the alpha byte.
    EXPECT_EQ(Rasterizer::getColor(0, 256, 0, 0), 0x01000000u); // components are not masked
    EXPECT_EQ(Rasterizer::argbToString({255, 1, 2, 3}), "alpha : 255 r:1 g:2 b:3");
}

TEST(Rasterizer, PixelsAndMainColours) {
    BitmapData pixels(3, 3, true, 0x00000000);
    EXPECT_EQ(Rasterizer::getMainColor(pixels), 0u);
    // The inner handler checks the message and throws again, because EXPECT_THROW needs the
    // exception to leave the block.
    EXPECT_THROW(
        {
            try {
                Rasterizer::getFirstColor(pixels);
            } catch (const platform::Error& e) {
                EXPECT_STREQ(e.what(), "ERROR : Rasterizer::getFirstColor couldn't find alpha above threshold");
                throw;
            }
        },
        platform::Error);
    // Column by column: (0, 2) comes before (1, 0).
    pixels.setPixel32(0, 2, 0xFF0000FF);
    pixels.setPixel32(1, 0, 0xFF00FF00);
    pixels.setPixel32(2, 1, 0xFE123456); // not opaque enough for the default threshold
    EXPECT_EQ(Rasterizer::getFirstColor(pixels), 0xFF0000FFu);
    // At 200 the 0xFE pixel would qualify too, but it is in column 2 and the blue one in column 0
    // is met first.
    EXPECT_EQ(Rasterizer::getFirstColor(pixels, 200), 0xFF0000FFu);
    // A tie: blue reached one first.
    EXPECT_EQ(Rasterizer::getMainColor(pixels), 0xFF0000FFu);
    // A second green pixel breaks the tie, two to one.
    pixels.setPixel32(2, 2, 0xFF00FF00);
    EXPECT_EQ(Rasterizer::getMainColor(pixels), 0xFF00FF00u);
    EXPECT_EQ(Rasterizer::getPixelAlpha(2, 1, pixels), 0xFEu);
    EXPECT_EQ(Rasterizer::getPixelARGB(1, 0, pixels), (Rasterizer::ARGB{255, 0, 255, 0}));
    EXPECT_TRUE(Rasterizer::isInBitmap(2, 2, pixels));
    EXPECT_FALSE(Rasterizer::isInBitmap(3, 0, pixels));
    EXPECT_FALSE(Rasterizer::isInBitmap(0, -1, pixels));
}

} // namespace
