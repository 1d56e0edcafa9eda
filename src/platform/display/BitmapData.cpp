#include "platform/display/BitmapData.h"

#include "platform/core/Error.h"
#include "platform/display/BitmapFilter.h"
#include "platform/display/DisplayObject.h"
#include "platform/image/JpegCodec.h"
#include "platform/image/PixelFormat.h"
#include "platform/image/PngCodec.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace platform {

BitmapData::BitmapData(int width, int height, bool transparent, std::uint32_t fillColor)
    : width_(width), height_(height), transparent_(transparent) {
    if (width <= 0 || height <= 0 || static_cast<std::int64_t>(width) * height > kMaxPixels) {
        throw Error("Invalid BitmapData.");
    }
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
        throw Error("Invalid BitmapData.");
    }
    fillRect(rect(), fillColor);
}

BitmapData::BitmapData(cairo_surface_t* surface, bool transparent) : transparent_(transparent), surface_(surface) {
    if (surface_ == nullptr || cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_format(surface_) != CAIRO_FORMAT_ARGB32) {
        if (surface_ != nullptr) {
            cairo_surface_destroy(surface_);
        }
        surface_ = nullptr;
        throw Error("Invalid BitmapData.");
    }
    width_ = cairo_image_surface_get_width(surface_);
    height_ = cairo_image_surface_get_height(surface_);
}

namespace {
const cairo_user_data_key_t kPixelsKey{};

void freePixels(void* pixels) {
    delete static_cast<std::vector<std::uint32_t>*>(pixels);
}
} // namespace

BitmapData::BitmapData(PixelBuffer pixels) : transparent_(pixels.transparent()) {
    if (pixels.empty()) {
        throw Error("Invalid BitmapData.");
    }
    width_ = pixels.width();
    height_ = pixels.height();
    auto owned = std::make_unique<std::vector<std::uint32_t>>(pixels.release());
    surface_ = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(owned->data()), CAIRO_FORMAT_ARGB32,
                                                   width_, height_, width_ * 4);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface_, &kPixelsKey, owned.get(), freePixels) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
        throw Error("Invalid BitmapData.");
    }
    owned.release(); // the surface frees them
}

BitmapData::~BitmapData() {
    if (surface_ != nullptr) {
        cairo_surface_destroy(surface_);
    }
}

void BitmapData::dispose() {
    if (surface_ != nullptr) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
    }
    width_ = height_ = 0;
    markChanged();
}

void BitmapData::checkUsable() const {
    if (surface_ == nullptr) {
        throw Error("Invalid BitmapData.");
    }
}

std::uint32_t BitmapData::getPixel32(int x, int y) const {
    checkUsable();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return 0;
    }
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
    return unpremultiply(p);
}

void BitmapData::setPixel32(int x, int y, std::uint32_t argb) {
    checkUsable();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    if (!transparent_) {
        argb |= 0xFF000000;
    }
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = premultiply(argb);
    cairo_surface_mark_dirty_rectangle(surface_, x, y, 1, 1);
    markChanged();
}

void BitmapData::fillRect(const Rectangle& r, std::uint32_t argb) {
    checkUsable();
    if (!transparent_) {
        argb |= 0xFF000000;
    }
    int x0 = std::max(0, static_cast<int>(std::floor(r.x)));
    int y0 = std::max(0, static_cast<int>(std::floor(r.y)));
    int x1 = std::min(width_, static_cast<int>(std::floor(r.x + r.width)));
    int y1 = std::min(height_, static_cast<int>(std::floor(r.y + r.height)));
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    std::uint32_t p = premultiply(argb);
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        std::fill(row + x0, row + x1, p);
    }
    cairo_surface_mark_dirty(surface_);
    markChanged();
}

std::shared_ptr<BitmapData> BitmapData::clone() const {
    checkUsable();
    auto copy = std::make_shared<BitmapData>(width_, height_, transparent_, 0);
    cairo_surface_flush(surface_);
    cairo_surface_flush(copy->surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    std::copy_n(cairo_image_surface_get_data(surface_), static_cast<std::size_t>(stride) * height_,
                cairo_image_surface_get_data(copy->surface_));
    cairo_surface_mark_dirty(copy->surface_);
    return copy;
}

void BitmapData::copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                            bool mergeAlpha) {
    checkUsable();
    source.checkUsable();
    int sx = static_cast<int>(std::floor(sourceRect.x)), sy = static_cast<int>(std::floor(sourceRect.y));
    int w = static_cast<int>(std::floor(sourceRect.width)), h = static_cast<int>(std::floor(sourceRect.height));
    int dx = static_cast<int>(std::floor(destPoint.x)), dy = static_cast<int>(std::floor(destPoint.y));
    // Cut the rectangle to the source, then to the destination.
    auto cut = [](int& s, int& d, int& len, int limitS, int limitD) {
        if (s < 0) {
            d -= s, len += s, s = 0;
        }
        if (d < 0) {
            s -= d, len += d, d = 0;
        }
        len = std::min({len, limitS - s, limitD - d});
    };
    cut(sx, dx, w, source.width_, width_);
    cut(sy, dy, h, source.height_, height_);
    if (w <= 0 || h <= 0) {
        return;
    }
    cairo_surface_flush(source.surface_);
    cairo_surface_flush(surface_);
    const unsigned char* src = cairo_image_surface_get_data(source.surface_);
    unsigned char* dst = cairo_image_surface_get_data(surface_);
    int ss = cairo_image_surface_get_stride(source.surface_), ds = cairo_image_surface_get_stride(surface_);
    std::vector<std::uint32_t> rowCopy(static_cast<std::size_t>(w));
    bool blend = mergeAlpha && source.transparent_;
    // Rows go bottom-up when copying down within the same pixels, so that no row is read after it
    // was written.
    bool upward = &source == this && dy > sy;
    for (int i = 0; i < h; ++i) {
        int row = upward ? h - 1 - i : i;
        const auto* in = reinterpret_cast<const std::uint32_t*>(src + static_cast<std::ptrdiff_t>(sy + row) * ss) + sx;
        auto* out = reinterpret_cast<std::uint32_t*>(dst + static_cast<std::ptrdiff_t>(dy + row) * ds) + dx;
        std::copy_n(in, w, rowCopy.data());
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = rowCopy[static_cast<std::size_t>(x)];
            if (blend) {
                // Premultiplied "over".
                std::uint32_t inv = 255 - (p >> 24), d = out[x];
                auto mix = [inv](std::uint32_t s, std::uint32_t t) { return s + (t * inv + 127) / 255; };
                p = (mix(p >> 24, d >> 24) << 24) | (mix((p >> 16) & 0xFF, (d >> 16) & 0xFF) << 16) |
                    (mix((p >> 8) & 0xFF, (d >> 8) & 0xFF) << 8) | mix(p & 0xFF, d & 0xFF);
            }
            if (!transparent_ && (p >> 24) != 255) {
                p = 0xFF000000u | (unpremultiply(p) & 0xFFFFFF);
            }
            out[x] = p;
        }
    }
    cairo_surface_mark_dirty(surface_);
    markChanged();
}

Rectangle BitmapData::generateFilterRect(const Rectangle& sourceRect, const BitmapFilter& filter) const {
    checkUsable();
    return filter.generateFilterRect(sourceRect);
}

PixelBuffer BitmapData::toPixelBuffer() const {
    checkUsable();
    PixelBuffer out(width_, height_, transparent_);
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        std::copy_n(row, width_, out.row(y));
    }
    return out;
}

std::vector<std::uint8_t> BitmapData::encodePNG() const {
    return PngCodec::encode(toPixelBuffer());
}

std::vector<std::uint8_t> BitmapData::encodeJPEG(int quality) const {
    return JpegCodec::encode(toPixelBuffer(), quality);
}

void BitmapData::markChanged() {
    ++version_;
    for (auto* user : users_) {
        user->invalidateRender();
    }
}

void BitmapData::addUser(DisplayObject* user) {
    if (std::find(users_.begin(), users_.end(), user) == users_.end()) {
        users_.push_back(user);
    }
}

void BitmapData::removeUser(DisplayObject* user) {
    std::erase(users_, user);
}

} // namespace platform
