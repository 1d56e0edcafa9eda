#pragma once

#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Bitmap;
class BitmapData;
class DisplayObject;
class DisplayObjectContainer;
} // namespace platform

namespace framework {

// Turns display objects into bitmaps (plain, in a fixed or power-of-two square, with margins or a
// scale), puts such bitmaps in the tree in the objects' stead, and reads and builds 32-bit colours.
// Static functions only. A content with no area gives no bitmap (null) rather than pixels of zero size;
// a bitmap larger than the platform allows raises platform::Error.
class Rasterizer final {
public:
    Rasterizer() = delete;

    struct ARGB {
        std::uint32_t a = 0;
        std::uint32_t r = 0;
        std::uint32_t g = 0;
        std::uint32_t b = 0;
        bool operator==(const ARGB&) const = default;
    };
    // What spriteToBmpData_KeepMat drew: the pixels, the transform, the rectangle of the content drawn
    // and the pixels' rectangle.
    struct KeptMatrix {
        std::shared_ptr<platform::BitmapData> bmpd;
        platform::Matrix matrix;
        platform::Rectangle bounds;
        platform::Rectangle rect;
    };

    static std::shared_ptr<platform::BitmapData>
    rasterizeSprite(const platform::DisplayObject& object, int fixedSize = -1, bool recenterY = true, int offsetY = 0,
                    bool usePow2 = false, bool transparent = true, bool smoothing = true, std::uint32_t fillColor = 0);
    static std::shared_ptr<platform::BitmapData> spriteToBmpData(const platform::DisplayObject& object,
                                                                 bool transparent = true, bool smoothing = true,
                                                                 std::uint32_t fillColor = 0, int addW = 0,
                                                                 int addH = 0, int forceW = -1, int forceH = -1,
                                                                 double scale = 1);
    static std::shared_ptr<platform::BitmapData> spriteToBmpData_IntRect(const platform::DisplayObject& object,
                                                                         bool transparent = true, bool smoothing = true,
                                                                         std::uint32_t fillColor = 0, int addW = 0,
                                                                         int addH = 0, int forceW = -1, int forceH = -1,
                                                                         double scale = 1);
    static KeptMatrix spriteToBmpData_KeepMat(const platform::DisplayObject& object, bool transparent = true,
                                              bool smoothing = true, std::uint32_t fillColor = 0, int addW = 0,
                                              int addH = 0, int forceW = -1, int forceH = -1);
    // A bitmap of the object placed where its content lies; in a parent it takes the object's index and
    // the object leaves. Null, with the tree unchanged, when the content has no area.
    static std::shared_ptr<platform::Bitmap> spriteToBmp(const std::shared_ptr<platform::DisplayObject>& object,
                                                         bool transparent = true, bool smoothing = true,
                                                         std::uint32_t fillColor = 0);
    // The container's children give way to one bitmap of them. Null, with the children kept, when the
    // content has no area.
    static std::shared_ptr<platform::Bitmap> spriteContentToBmp(platform::DisplayObjectContainer& container,
                                                                bool transparent = true, bool smoothing = true,
                                                                std::uint32_t fillColor = 0);
    // New transparent pixels of the scaled size with the source drawn scaled; null when that size has
    // no area.
    static std::shared_ptr<platform::BitmapData> resizeAndRedraw(const platform::BitmapData& source, double scale);

    static void recenterRectX(platform::Rectangle& rect, int oldW, int newW);
    static void recenterRectY(platform::Rectangle& rect, int oldH, int newH);
    static void recenterRect(platform::Rectangle& rect, int oldW, int oldH, int newW, int newH);
    // The smallest power of two at or above min, at least 1; 0 for a negative min and for one above
    // 2^30, where no power of two fits in an int.
    static int getNextPow2(int min);

    static bool isInBitmap(int x, int y, const platform::BitmapData& bitmap);
    static std::uint32_t getPixelAlpha(int x, int y, const platform::BitmapData& bitmap);
    static ARGB getPixelARGB(int x, int y, const platform::BitmapData& bitmap);
    static ARGB getARGB(std::uint32_t colour);
    static std::string argbToString(const ARGB& colour);
    static std::uint32_t getColor(int alpha, int red, int green, int blue);
    static std::uint32_t getColorLighter(const ARGB& colour, int change);
    static std::uint32_t getColorDarker(const ARGB& colour, int change);
    // The first pixel, column by column, whose alpha is above the threshold; throws platform::Error when
    // there is none.
    static std::uint32_t getFirstColor(const platform::BitmapData& bitmap, int alphaThreshold = 254);
    // The most frequent value among the pixels whose alpha is above the threshold (on a tie the one that
    // reached the count first); 0 when there is none.
    static std::uint32_t getMainColor(const platform::BitmapData& bitmap, int alphaThreshold = 254);

private:
    static KeptMatrix draw(const platform::DisplayObject& object, bool transparent, bool smoothing,
                           std::uint32_t fillColor, int addW, int addH, int forceW, int forceH, double scale,
                           bool intRect, bool keepMatrix);
    static std::shared_ptr<platform::BitmapData> newPixels(double width, double height, bool transparent,
                                                           std::uint32_t fillColor);
};

} // namespace framework
