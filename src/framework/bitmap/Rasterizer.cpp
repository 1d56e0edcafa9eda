/*
 * Draws display objects into new bitmaps and does the colour arithmetic on their pixels. The
 * drawing functions measure the object in its own coordinates, choose a size, let newPixels
 * allocate it and draw with a translation that brings the content's corner to the bitmap's. The
 * spriteToBmpData variants share draw, and the two functions that change the display tree build on
 * them, touching the tree only once the pixels exist. No state is kept between calls.
 */
#include "framework/bitmap/Rasterizer.h"

#include "framework/tools/MathUtils.h"
#include "framework/tools/MyTrace.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace framework {

// Fractions are cut off, so callers round up beforehand where a partly covered pixel must be kept.
std::shared_ptr<platform::BitmapData> Rasterizer::newPixels(double width, double height, bool transparent,
                                                            std::uint32_t fillColor) {
    // NOTE: pixels of no area are never asked for; the platform would refuse them anyway.
    if (!(width >= 1) || !(height >= 1)) {
        platform::Log::warning("Rasterizer: no bitmap for a content of {} x {}", width, height);
        return nullptr;
    }
    double limit = static_cast<double>(platform::BitmapData::kMaxPixels);
    // Tested while the sizes are still doubles, because converting a double outside int's range is
    // undefined. Each side is tested on its own here.
    if (width > limit || height > limit) {
        throw platform::Error("Invalid BitmapData.");
    }
    return std::make_shared<platform::BitmapData>(static_cast<int>(width), static_cast<int>(height), transparent,
                                                  fillColor);
}

// Without a square asked for, the bitmap is as large as the content, rounded up. With one, the
// bounds are moved so that the content lands in the middle: content of 100 x 60 starting at 0,0
// with usePow2 gets a side of 128, shifts of 14 and 34, and is drawn at 14,34.
std::shared_ptr<platform::BitmapData> Rasterizer::rasterizeSprite(const platform::DisplayObject& object, int fixedSize,
                                                                  bool recenterY, int offsetY, bool usePow2,
                                                                  bool transparent, bool smoothing,
                                                                  std::uint32_t fillColor) {
    platform::Rectangle bounds = object.getBounds(&object);
    int w = static_cast<int>(std::ceil(bounds.width));
    int h = static_cast<int>(std::ceil(bounds.height));
    int side = -1;
    // A fixed size wins over usePow2. One smaller than the content gives a negative shift and
    // crops evenly: 100 wide into 50 shows columns 25 to 75.
    if (fixedSize >= 0) {
        side = fixedSize;
    } else if (usePow2) {
        side = getNextPow2(std::max(w, h));
    }
    if (side >= 0) {
        recenterRectX(bounds, w, side);
        // Without recentring, the content keeps to the top edge, moved only by offsetY.
        if (recenterY) {
            recenterRectY(bounds, h, side);
        }
        w = side;
        h = side;
    }
    auto pixels = newPixels(w, h, transparent, fillColor);
    if (pixels) {
        pixels->draw(object, platform::Matrix::translation(-bounds.left(), -bounds.top() + offsetY), {},
                     platform::BlendMode::Normal, pixels->rect(), smoothing);
    }
    return pixels;
}

// The common path of the spriteToBmpData variants. Margins move the origin out by addW and addH
// and widen the size by twice as much: a width of 10.2 with addW 2 becomes 14.2, then 15 pixels. A
// forced size replaces that sum, margins included, but the content still starts after the left and
// top margin.
Rasterizer::KeptMatrix Rasterizer::draw(const platform::DisplayObject& object, bool transparent, bool smoothing,
                                        std::uint32_t fillColor, int addW, int addH, int forceW, int forceH,
                                        double scale, bool intRect, bool keepMatrix) {
    KeptMatrix out;
    platform::Rectangle bounds = object.getBounds(&object);
    bounds.x -= addW;
    bounds.y -= addH;
    // A whole-number origin lets spriteContentToBmp place the bitmap at the floored bounds without
    // a shift of part of a pixel.
    if (intRect) {
        bounds.x = std::floor(bounds.x);
        bounds.y = std::floor(bounds.y);
    }
    double width = forceW != -1 ? forceW : std::ceil(bounds.width + 2.0 * addW);
    double height = forceH != -1 ? forceH : std::ceil(bounds.height + 2.0 * addH);
    // The translation is not scaled: the content's corner lands on the bitmap's.
    out.matrix = keepMatrix ? platform::Matrix::translation(-bounds.x, -bounds.y)
                            : platform::Matrix{scale, 0, 0, scale, -bounds.x, -bounds.y};
    out.bounds = bounds;
    // The scale applies after rounding up, and the product is cut: 15 pixels at 0.5 give 7.
    out.bmpd = newPixels(std::trunc(width * scale), std::trunc(height * scale), transparent, fillColor);
    // When there are no pixels, matrix and bounds are still filled in and rect keeps its default.
    if (out.bmpd) {
        out.rect = out.bmpd->rect();
        out.bmpd->draw(object, out.matrix, {}, platform::BlendMode::Normal, out.rect, smoothing);
    }
    return out;
}

std::shared_ptr<platform::BitmapData> Rasterizer::spriteToBmpData(const platform::DisplayObject& object,
                                                                  bool transparent, bool smoothing,
                                                                  std::uint32_t fillColor, int addW, int addH,
                                                                  int forceW, int forceH, double scale) {
    return draw(object, transparent, smoothing, fillColor, addW, addH, forceW, forceH, scale, false, false).bmpd;
}

std::shared_ptr<platform::BitmapData> Rasterizer::spriteToBmpData_IntRect(const platform::DisplayObject& object,
                                                                          bool transparent, bool smoothing,
                                                                          std::uint32_t fillColor, int addW, int addH,
                                                                          int forceW, int forceH, double scale) {
    return draw(object, transparent, smoothing, fillColor, addW, addH, forceW, forceH, scale, true, false).bmpd;
}

// The scale is fixed at 1, so the matrix handed back is a pure translation from the object's
// coordinates to the bitmap's.
Rasterizer::KeptMatrix Rasterizer::spriteToBmpData_KeepMat(const platform::DisplayObject& object, bool transparent,
                                                           bool smoothing, std::uint32_t fillColor, int addW, int addH,
                                                           int forceW, int forceH) {
    return draw(object, transparent, smoothing, fillColor, addW, addH, forceW, forceH, 1, false, true);
}

std::shared_ptr<platform::Bitmap> Rasterizer::spriteToBmp(const std::shared_ptr<platform::DisplayObject>& object,
                                                          bool transparent, bool smoothing, std::uint32_t fillColor) {
    if (!object) {
        return nullptr;
    }
    platform::Rectangle bounds = object->getBounds(object.get());
    auto pixels = spriteToBmpData(*object, transparent, smoothing, fillColor);
    if (!pixels) {
        return nullptr;
    }
    auto bitmap = std::make_shared<platform::Bitmap>(pixels, platform::PixelSnapping::Auto, smoothing);
    // The bounds are relative to the object, so its own position is added to get the parent's
    // coordinates: x 20 with content starting at -5.5 gives 14.5, rounded to 15.
    bitmap->setX(MathUtils::roundHalfUp(object->x() + bounds.left()));
    bitmap->setY(MathUtils::roundHalfUp(object->y() + bounds.top()));
    if (auto* parent = object->parent()) {
        // The bitmap goes in first, while the object's index can still be looked up. At index 2 it
        // pushes the object to 3, and removing the object leaves the bitmap at 2.
        parent->addChildAt(bitmap, parent->getChildIndex(object.get()));
        parent->removeChild(object.get());
    }
    return bitmap;
}

std::shared_ptr<platform::Bitmap> Rasterizer::spriteContentToBmp(platform::DisplayObjectContainer& container,
                                                                 bool transparent, bool smoothing,
                                                                 std::uint32_t fillColor) {
    // Measured before the children go, since the bitmap's place depends on their extent.
    platform::Rectangle bounds = container.getBounds(&container);
    auto pixels = spriteToBmpData_IntRect(container, transparent, smoothing, fillColor);
    if (!pixels) {
        return nullptr;
    }
    // Only after the drawing has succeeded, because the children are what is drawn.
    container.removeChildren();
    auto bitmap = std::make_shared<platform::Bitmap>(pixels, platform::PixelSnapping::Auto, smoothing);
    bitmap->setX(std::floor(bounds.x));
    bitmap->setY(std::floor(bounds.y));
    container.addChild(bitmap);
    return bitmap;
}

// Sizes are cut to whole pixels, so a width of 101 at 0.5 gives 50. The source is only read, and
// the drawing is always smoothed.
std::shared_ptr<platform::BitmapData> Rasterizer::resizeAndRedraw(const platform::BitmapData& source, double scale) {
    auto pixels = newPixels(std::trunc(source.width() * scale), std::trunc(source.height() * scale), true, 0x00FFFFFF);
    if (pixels) {
        pixels->draw(source, platform::Matrix::scaling(scale, scale), {}, platform::BlendMode::Normal, std::nullopt,
                     true);
    }
    return pixels;
}

// Moves the left edge by half the difference between the sizes, computed in double so that an odd
// difference keeps its half until the rounding: from 101 to 128 the shift is 13.5, rounded to 14.
void Rasterizer::recenterRectX(platform::Rectangle& rect, int oldW, int newW) {
    double shift = MathUtils::roundHalfUp((static_cast<double>(newW) - oldW) / 2);
    rect.x -= shift;
    rect.width += shift;
}

void Rasterizer::recenterRectY(platform::Rectangle& rect, int oldH, int newH) {
    double shift = MathUtils::roundHalfUp((static_cast<double>(newH) - oldH) / 2);
    rect.y -= shift;
    rect.height += shift;
}

void Rasterizer::recenterRect(platform::Rectangle& rect, int oldW, int oldH, int newW, int newH) {
    recenterRectX(rect, oldW, newW);
    recenterRectY(rect, oldH, newH);
}

int Rasterizer::getNextPow2(int min) {
    if (min < 0) {
        MyTrace::myTrace("ERROR : getNextPow2 taille<0");
        return 0;
    }
    // The bound keeps the loop below from shifting into the sign bit: for 2^30 itself p stops
    // exactly there.
    if (min > (1 << 30)) {
        MyTrace::myTrace("ERROR : getNextPow2 taille>2^30");
        return 0;
    }
    int p = 1;
    // For 100, p doubles up to 64, which is still too small, and ends at 128; for 0 or 1 the loop
    // does not run.
    while (p < min) {
        p <<= 1;
    }
    return p;
}

// The far edges are outside: a width of 10 allows x from 0 to 9. The pixel readers below do not
// make this test themselves.
bool Rasterizer::isInBitmap(int x, int y, const platform::BitmapData& bitmap) {
    return x >= 0 && x < bitmap.width() && y >= 0 && y < bitmap.height();
}

std::uint32_t Rasterizer::getPixelAlpha(int x, int y, const platform::BitmapData& bitmap) {
    return bitmap.getPixel32(x, y) >> 24;
}

Rasterizer::ARGB Rasterizer::getPixelARGB(int x, int y, const platform::BitmapData& bitmap) {
    return getARGB(bitmap.getPixel32(x, y));
}

// Alpha is the top byte, then red, green and blue: 0x80FF4020 gives 128, 255, 64 and 32. getColor
// puts the four back together.
Rasterizer::ARGB Rasterizer::getARGB(std::uint32_t colour) {
    return {colour >> 24, (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF};
}

std::string Rasterizer::argbToString(const ARGB& colour) {
    return "alpha : " + std::to_string(colour.a) + " r:" + std::to_string(colour.r) + " g:" + std::to_string(colour.g) +
           " b:" + std::to_string(colour.b);
}

// Components are expected in 0 to 255; a larger one carries into its neighbour, so a blue of 256
// adds 1 to green.
std::uint32_t Rasterizer::getColor(int alpha, int red, int green, int blue) {
    // Unsigned arithmetic wraps as the runtime's uint does; the components are not masked.
    return static_cast<std::uint32_t>(alpha) * 0x1000000u + static_cast<std::uint32_t>(red) * 0x10000u +
           static_cast<std::uint32_t>(green) * 0x100u + static_cast<std::uint32_t>(blue);
}

std::uint32_t Rasterizer::getColorLighter(const ARGB& colour, int change) {
    auto up = [change](std::uint32_t v) {
        // Summed in 64 bits and capped, so 200 plus 100 gives 255 instead of spilling into the
        // next channel. Alpha is left as it is.
        return static_cast<int>(std::min<std::int64_t>(std::int64_t(v) + change, 255));
    };
    return getColor(static_cast<int>(colour.a), up(colour.r), up(colour.g), up(colour.b));
}

std::uint32_t Rasterizer::getColorDarker(const ARGB& colour, int change) {
    auto down = [change](std::uint32_t v) {
        // The signed 64-bit difference can go below zero and be stopped there: 30 minus 50 gives
        // 0, where unsigned arithmetic would wrap to a huge value.
        return static_cast<int>(std::max<std::int64_t>(std::int64_t(v) - change, 0));
    };
    return getColor(static_cast<int>(colour.a), down(colour.r), down(colour.g), down(colour.b));
}

std::uint32_t Rasterizer::getFirstColor(const platform::BitmapData& bitmap, int alphaThreshold) {
    for (int x = 0; x < bitmap.width(); ++x) {
        for (int y = 0; y < bitmap.height(); ++y) {
            std::uint32_t pixel = bitmap.getPixel32(x, y);
            // Compared as int so that a threshold of -1 accepts every pixel. The default of 254
            // accepts only fully opaque ones.
            if (static_cast<int>(pixel >> 24) > alphaThreshold) {
                return pixel;
            }
        }
    }
    // A bitmap without a single column or row would end here too.
    throw platform::Error("ERROR : Rasterizer::getFirstColor couldn't find alpha above threshold");
}

// Counts exact 32-bit values, alpha included, so two nearly equal shades are counted apart. The
// map grows with the number of distinct colours.
std::uint32_t Rasterizer::getMainColor(const platform::BitmapData& bitmap, int alphaThreshold) {
    std::unordered_map<std::uint32_t, int> counts;
    std::uint32_t best = 0;
    int bestCount = 0;
    for (int x = 0; x < bitmap.width(); ++x) {
        for (int y = 0; y < bitmap.height(); ++y) {
            std::uint32_t pixel = bitmap.getPixel32(x, y);
            if (static_cast<int>(pixel >> 24) <= alphaThreshold) {
                continue;
            }
            int count = ++counts[pixel];
            // Strictly greater, so a tie does not replace the leader: for pixels A, B, B, A the
            // leader goes from A to B at the third, and the second A changes nothing.
            if (count > bestCount) {
                bestCount = count;
                best = pixel;
            }
        }
    }
    return best;
}

} // namespace framework
