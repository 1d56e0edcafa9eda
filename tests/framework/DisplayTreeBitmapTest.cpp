/*
 * Draws shapes of known bounds through Tools::convertToBitmap and Tools::createBitmap, then reads
 * back buffer size, place and single pixels. Without a usable pooled bitmap, convertToBitmap sizes
 * a new buffer from the object's bounds and puts the bitmap where the object appears. Given a
 * bitmap that still has pixels, it draws into those and leaves their size and place alone.
 * createBitmap takes its size from the caller and ignores the object's position and scale. Where
 * no valid buffer can be made, both are expected to throw platform::Error.
 */
#include "framework/tools/Tools.h"

#include "platform/core/Error.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using framework::Tools;
using platform::Bitmap;
using platform::BitmapData;

// Opaque ARGB values as getPixel32 returns them. Fills take RGB without alpha, so rectShape's
// default 0x0000FF reads back as 0xFF0000FF once drawn opaquely.
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kRed = 0xFFFF0000;

std::shared_ptr<platform::Shape> rectShape(double x, double y, double w, double h, std::uint32_t rgb = 0x0000FF) {
    auto shape = std::make_shared<platform::Shape>();
    shape->graphics().beginFill(rgb);
    shape->graphics().drawRect(x, y, w, h);
    return shape;
}

// Alpha sits in the top byte, and the unsigned shift brings in zeros, so 0xFF0000FF gives 0xFF
// with no mask.
std::uint32_t alphaOf(std::uint32_t argb) {
    return argb >> 24;
}

TEST(DisplayTreeBitmap, FractionalBoundsRoundUpTheBufferAndToNearestThePlace) {
    struct Case {
        double x, y;
        double expectedX, expectedY;
    };
    // Bounds start at (-10.5, -4) and measure 20.2 by 8; halves go up as the runtime rounds them.
    const Case cases[] = {{100.2, 50, 90, 46}, {100, 50.4, 90, 46}, {10, 4, 0, 0}, {-3.7, -8, -14, -12}};
    // The place is the object's position plus the start of its bounds, rounded: 100.2 - 10.5 =
    // 89.7 gives 90, and 50.4 - 4 = 46.4 gives 46. The third case is a tie below zero, 10 - 10.5 =
    // -0.5, which must go up to 0 and not away from zero to -1. The size is rounded up instead,
    // 20.2 to 21, so that no covered column is cut off.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y);
        auto shape = rectShape(-10.5, -4, 20.2, 8);
        shape->setX(c.x);
        shape->setY(c.y);
        auto bitmap = Tools::convertToBitmap(shape.get());
        ASSERT_NE(bitmap, nullptr);
        const auto& data = bitmap->bitmapData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->width(), 21);
        EXPECT_EQ(data->height(), 8);
        EXPECT_EQ(bitmap->x(), c.expectedX);
        EXPECT_EQ(bitmap->y(), c.expectedY);
        EXPECT_TRUE(bitmap->smoothing());
        EXPECT_EQ(bitmap->pixelSnapping(), platform::PixelSnapping::Auto);
        EXPECT_EQ(shape->x(), c.x); // the object is left as it was
    }
}

TEST(DisplayTreeBitmap, ConvertedPixelsHoldTheObjectMovedToTheOrigin) {
    auto shape = rectShape(-10.5, -4, 20.2, 8);
    auto bitmap = Tools::convertToBitmap(shape.get());
    const auto& data = *bitmap->bitmapData();
    EXPECT_EQ(data.getPixel32(0, 0), kBlue);
    // Column 19 spans 19 to 20, wholly inside the width of 20.2, and row 7 is the last of 8, so
    // this pixel is fully covered.
    EXPECT_EQ(data.getPixel32(19, 7), kBlue);
    // The last column is covered by a fifth of a pixel only.
    EXPECT_GT(alphaOf(data.getPixel32(20, 3)), 0u);
    // A fifth of full alpha is about 51 of 255. Only a range is checked, so the test doesn't
    // depend on the exact edge smoothing.
    EXPECT_LT(alphaOf(data.getPixel32(20, 3)), 0x80u);
}

TEST(DisplayTreeBitmap, KeepsRotationButNotScale) {
    auto holder = std::make_shared<platform::Sprite>();
    holder->addChild(rectShape(0, 0, 10, 6));
    holder->setRotation(30);
    // The buffer is measured in the holder's own coordinates: a width of 10, not the 30 that a
    // scale of 3 would give. The rotation is carried over to the bitmap, while the scale is
    // dropped and stays at 1.
    holder->setScaleX(3);
    auto bitmap = Tools::convertToBitmap(holder.get());
    EXPECT_EQ(bitmap->bitmapData()->width(), 10);
    EXPECT_EQ(bitmap->bitmapData()->height(), 6);
    EXPECT_NEAR(bitmap->rotation(), 30, 1e-9);
    EXPECT_EQ(bitmap->scaleX(), 1);
}

TEST(DisplayTreeBitmap, PooledBitmapIsDrawnOverInPlace) {
    auto pooled = std::make_shared<Bitmap>(std::make_shared<BitmapData>(30, 30, true, kRed));
    pooled->setX(7);
    pooled->setY(9);
    auto shape = rectShape(-5, -5, 10, 10);
    shape->setX(100);

    // A new bitmap would be placed at x = 100 - 5 = 95. The pooled one keeps its own 7 and 9, and
    // the top left of the object's bounds lands on pixel (0, 0), so the shape fills columns and
    // rows 0 to 9.
    auto result = Tools::convertToBitmap(shape.get(), pooled);
    EXPECT_EQ(result, pooled);
    EXPECT_EQ(result->x(), 7);
    EXPECT_EQ(result->y(), 9);
    const auto& data = *pooled->bitmapData();
    EXPECT_EQ(data.width(), 30);
    EXPECT_EQ(data.getPixel32(0, 0), kBlue);
    EXPECT_EQ(data.getPixel32(9, 9), kBlue);
    // Outside the object's bounds the previous content stays.
    EXPECT_EQ(data.getPixel32(10, 10), kRed);
    EXPECT_EQ(data.getPixel32(29, 0), kRed);

    // A half-transparent object blends with what is there rather than replacing it.
    auto veil = std::make_shared<platform::Shape>();
    veil->graphics().beginFill(0x00FF00, 0.5);
    veil->graphics().drawRect(0, 0, 30, 30);
    // Half green over opaque red leaves both channels near 0x80, and the 0x60 limits below leave
    // room for rounding. `data` refers to the pooled bitmap's own pixels, so it shows this second
    // drawing as well.
    Tools::convertToBitmap(veil.get(), pooled);
    std::uint32_t blended = data.getPixel32(20, 20);
    EXPECT_EQ(alphaOf(blended), 0xFFu);
    EXPECT_GT((blended >> 16) & 0xFF, 0x60u);
    EXPECT_GT((blended >> 8) & 0xFF, 0x60u);
}

TEST(DisplayTreeBitmap, BitmapWithoutPixelsGetsANewOne) {
    auto shape = rectShape(0, 0, 5, 4);
    shape->setX(12);
    auto empty = std::make_shared<Bitmap>();
    auto disposedData = std::make_shared<BitmapData>(8, 8);
    auto disposed = std::make_shared<Bitmap>(disposedData);
    // Disposed after the Bitmap was built on it, so that bitmap still has a data object but no
    // pixels in it, whereas `empty` was never given any. Both must count as unusable.
    disposedData->dispose();
    for (const auto& given : {empty, disposed}) {
        auto result = Tools::convertToBitmap(shape.get(), given);
        ASSERT_NE(result, given);
        EXPECT_EQ(result->bitmapData()->width(), 5);
        EXPECT_EQ(result->bitmapData()->height(), 4);
        // With no pooled bitmap to keep, the place comes from the object again: 12 + 0.
        EXPECT_EQ(result->x(), 12);
    }
}

TEST(DisplayTreeBitmap, RefusesWhatNoPixelsCanHold) {
    auto empty = std::make_shared<platform::Sprite>();
    // A sprite with no children and no drawing has empty bounds, so there is no size to allocate.
    // The same sprite is accepted further down, where the pooled bitmap already supplies the
    // buffer.
    EXPECT_THROW(Tools::convertToBitmap(empty.get()), platform::Error);
    EXPECT_THROW(Tools::convertToBitmap(nullptr), platform::Error);
    auto huge = rectShape(0, 0, 1e9, 1e9);
    EXPECT_THROW(Tools::convertToBitmap(huge.get()), platform::Error);

    // An empty object drawn into a pooled bitmap just leaves it as it was.
    auto pooled = std::make_shared<Bitmap>(std::make_shared<BitmapData>(4, 4, true, kRed));
    EXPECT_EQ(Tools::convertToBitmap(empty.get(), pooled), pooled);
    EXPECT_EQ(pooled->bitmapData()->getPixel32(1, 1), kRed);
}

TEST(DisplayTreeBitmap, CreateBitmapDrawsInOwnCoordinatesOverTransparentPixels) {
    auto shape = rectShape(0, 0, 6, 3);
    shape->setX(40);
    shape->setScaleX(2);
    // The width of 12.9 is cut to 12, unlike the rounding up in convertToBitmap. Had the scale of
    // 2 been applied, the shape would cover all 12 columns; had x = 40 been applied, it would fall
    // outside the buffer. Pixel (5, 2) blue and (6, 0) clear rule out both.
    auto bitmap = Tools::createBitmap(shape.get(), 12.9, 5);
    const auto& data = *bitmap->bitmapData();
    EXPECT_EQ(data.width(), 12);
    EXPECT_EQ(data.height(), 5);
    EXPECT_TRUE(data.transparent());
    EXPECT_TRUE(bitmap->smoothing());
    EXPECT_EQ(data.getPixel32(5, 2), kBlue);
    EXPECT_EQ(alphaOf(data.getPixel32(6, 0)), 0u);
    EXPECT_EQ(alphaOf(data.getPixel32(0, 4)), 0u);
}

TEST(DisplayTreeBitmap, CreateBitmapRefusesSizesPixelsCannotHave) {
    auto shape = rectShape(0, 0, 6, 3);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Since sizes are cut down to whole pixels, 0.5 becomes 0 and is refused like a plain zero.
    // NaN and infinity have no integer value, and 1e6 by 1e6 would need 1e12 pixels although each
    // side is an ordinary number.
    const double sizes[][2] = {{0, 5}, {5, 0}, {-3, 5}, {0.5, 5}, {nan, 5}, {5, inf}, {1e6, 1e6}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        EXPECT_THROW(Tools::createBitmap(shape.get(), size[0], size[1]), platform::Error);
    }
    EXPECT_THROW(Tools::createBitmap(nullptr, 5, 5), platform::Error);
}

} // namespace
