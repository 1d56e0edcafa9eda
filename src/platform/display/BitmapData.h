#pragma once

#include "platform/geom/Rectangle.h"

#include <cstdint>
#include <memory>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class DisplayObject;

// A 32-bit pixel buffer (premultiplied ARGB32 in a Cairo image surface). Colours given and read are
// straight (not premultiplied) 0xAARRGGBB. Objects that show it are told when its pixels change.
class BitmapData : public std::enable_shared_from_this<BitmapData> {
public:
    // Pixel count above which a buffer is refused.
    static constexpr std::int64_t kMaxPixels = 16777215;

    BitmapData(int width, int height, bool transparent = true, std::uint32_t fillColor = 0xFFFFFFFF);
    // Takes ownership of an ARGB32 image surface.
    explicit BitmapData(cairo_surface_t* surface, bool transparent = true);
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

    // Call after changing the surface's pixels directly.
    void markChanged();
    std::uint64_t version() const { return version_; }
    void addUser(DisplayObject* user);
    void removeUser(DisplayObject* user);

private:
    void checkUsable() const;

    int width_ = 0;
    int height_ = 0;
    bool transparent_ = true;
    cairo_surface_t* surface_ = nullptr;
    std::uint64_t version_ = 1;
    std::vector<DisplayObject*> users_;
};

} // namespace platform
