#include "platform/display/BitmapData.h"

#include "platform/core/Error.h"
#include "platform/display/DisplayObject.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
std::uint32_t premultiply(std::uint32_t argb) {
    std::uint32_t a = argb >> 24;
    if (a == 255) {
        return argb;
    }
    if (a == 0) {
        return 0;
    }
    auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (mul((argb >> 16) & 0xFF) << 16) | (mul((argb >> 8) & 0xFF) << 8) | mul(argb & 0xFF);
}

std::uint32_t unpremultiply(std::uint32_t p) {
    std::uint32_t a = p >> 24;
    if (a == 255) {
        return p;
    }
    if (a == 0) {
        return 0;
    }
    auto div = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (div((p >> 16) & 0xFF) << 16) | (div((p >> 8) & 0xFF) << 8) | div(p & 0xFF);
}
} // namespace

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

void BitmapData::markChanged() {
    ++version_;
    DisplayObject::bumpRenderGeneration();
    for (auto* user : users_) {
        user->invalidateRender();
    }
}

void BitmapData::addUser(DisplayObject* user) {
    if (std::find(users_.begin(), users_.end(), user) == users_.end()) {
        users_.push_back(user);
    }
}

void BitmapData::removeUser(DisplayObject* user) { std::erase(users_, user); }

} // namespace platform
