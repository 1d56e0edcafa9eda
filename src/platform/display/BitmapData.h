#pragma once

#include "platform/display/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/image/PixelBuffer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class BitmapFilter;
class DisplayObject;

// A 32-bit pixel buffer (premultiplied ARGB32 in a Cairo image surface). Colours given and read are
// straight (not premultiplied) 0xAARRGGBB. Objects that show it are told when its pixels change.
class BitmapData : public std::enable_shared_from_this<BitmapData> {
public:
    // Pixel count above which a buffer is refused.
    static constexpr std::int64_t kMaxPixels = PixelBuffer::kMaxPixels;

    BitmapData(int width, int height, bool transparent = true, std::uint32_t fillColor = 0xFFFFFFFF);
    // Takes ownership of an ARGB32 image surface.
    explicit BitmapData(cairo_surface_t* surface, bool transparent = true);
    // Takes over decoded pixels without copying them.
    explicit BitmapData(PixelBuffer pixels);
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;
    ~BitmapData();

    int width() const { return width_; }
    int height() const { return height_; }
    bool transparent() const { return transparent_; }
    Rectangle rect() const { return {0, 0, static_cast<double>(width_), static_cast<double>(height_)}; }
    // Null once disposed.
    cairo_surface_t* surface() const { return surface_; }
    void dispose();

    std::uint32_t getPixel32(int x, int y) const;
    std::uint32_t getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }
    void setPixel32(int x, int y, std::uint32_t argb);
    void setPixel(int x, int y, std::uint32_t rgb) { setPixel32(x, y, 0xFF000000 | rgb); }
    void fillRect(const Rectangle& rect, std::uint32_t argb);
    std::shared_ptr<BitmapData> clone() const;

    // (The two draws are defined beside the renderer, in render/BitmapDataDraw.cpp.)
    // Draws `source` and its subtree over the pixels, with `matrix` as its whole transform (its own
    // position, colour transform, blend mode and filters are not applied; its children's are), then
    // `colorTransform`, composited with `blendMode` and clipped to `clipRect` (in pixels).
    // Erase and Alpha change nothing on an opaque bitmap. `smoothing` matters for pixel sources only:
    // the bitmaps in a display tree keep their own.
    void draw(const DisplayObject& source, const Matrix& matrix = {}, const ColorTransform& colorTransform = {},
              BlendMode blendMode = BlendMode::Normal, const std::optional<Rectangle>& clipRect = std::nullopt,
              bool smoothing = false);
    // The same for pixels; `smoothing` filters them when the matrix scales or turns them.
    void draw(const BitmapData& source, const Matrix& matrix = {}, const ColorTransform& colorTransform = {},
              BlendMode blendMode = BlendMode::Normal, const std::optional<Rectangle>& clipRect = std::nullopt,
              bool smoothing = false);
    // Copies the whole pixels of `sourceRect` (cut to both bitmaps) to `destPoint`. With `mergeAlpha`
    // the source is composited over what is there; without it the pixels are replaced.
    void copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                    bool mergeAlpha = false);
    // The area that `filter` would cover when applied to `sourceRect` of these pixels.
    Rectangle generateFilterRect(const Rectangle& sourceRect, const BitmapFilter& filter) const;

    std::vector<std::uint8_t> encodePNG() const;
    // `quality` 1..100; the alpha channel is dropped.
    std::vector<std::uint8_t> encodeJPEG(int quality = 80) const;

    // Call after changing the surface's pixels directly.
    void markChanged();
    std::uint64_t version() const { return version_; }
    void addUser(DisplayObject* user);
    void removeUser(DisplayObject* user);

private:
    void checkUsable() const;
    PixelBuffer toPixelBuffer() const;

    int width_ = 0;
    int height_ = 0;
    bool transparent_ = true;
    cairo_surface_t* surface_ = nullptr;
    std::uint64_t version_ = 1;
    std::vector<DisplayObject*> users_;
};

} // namespace platform
