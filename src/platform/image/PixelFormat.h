#pragma once

#include "platform/geom/ColorTransform.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// Conversions between straight 0xAARRGGBB colours and the premultiplied pixels of Cairo's ARGB32.
inline std::uint32_t premultiply(std::uint32_t argb) {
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

inline std::uint32_t unpremultiply(std::uint32_t p) {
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

// Direct access to the pixels of an ARGB32 image surface: flushed when made, marked changed when
// dropped. Not valid for a missing or broken surface.
class SurfacePixels {
public:
    explicit SurfacePixels(cairo_surface_t* surface);
    SurfacePixels(const SurfacePixels&) = delete;
    SurfacePixels& operator=(const SurfacePixels&) = delete;
    ~SurfacePixels();

    bool valid() const { return data_ != nullptr && width_ > 0 && height_ > 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    std::uint32_t* row(int y) const {
        return reinterpret_cast<std::uint32_t*>(data_ + static_cast<std::ptrdiff_t>(y) * stride_);
    }

private:
    cairo_surface_t* surface_;
    unsigned char* data_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
};

// Writes `source` transformed by `ct` into `target`, an ARGB32 surface of the same size (it may be the
// same surface). The transform works on straight colours, as the runtime's does.
void transformPixels(cairo_surface_t* source, cairo_surface_t* target, const ColorTransform& ct);

} // namespace platform
