/*
 * Opens Cairo image surfaces for direct pixel access and runs a colour transform over them. The
 * constructor flushes pending drawing and the destructor marks the surface dirty, so the object's
 * lifetime must enclose the raw writes.
 */
#include "platform/image/PixelFormat.h"

#include <cairo.h>

namespace platform {

SurfacePixels::SurfacePixels(cairo_surface_t* surface) : surface_(surface) {
    if (surface_ == nullptr || cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface_) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface_) != CAIRO_FORMAT_ARGB32) {
        // A null pointer keeps the destructor away from the refused surface, and data_ stays null,
        // so valid() is false.
        surface_ = nullptr;
        return;
    }
    cairo_surface_flush(surface_);
    data_ = cairo_image_surface_get_data(surface_);
    width_ = cairo_image_surface_get_width(surface_);
    height_ = cairo_image_surface_get_height(surface_);
    stride_ = cairo_image_surface_get_stride(surface_);
}

SurfacePixels::~SurfacePixels() {
    if (surface_ != nullptr) {
        cairo_surface_mark_dirty(surface_);
    }
}

void transformPixels(cairo_surface_t* source, cairo_surface_t* target, const ColorTransform& ct) {
    SurfacePixels in(source), out(target);
    // Surfaces that cannot be paired pixel by pixel leave the target's pixels as they were,
    // without an error.
    if (!in.valid() || !out.valid() || in.width() != out.width() || in.height() != out.height()) {
        return;
    }
    for (int y = 0; y < in.height(); ++y) {
        const std::uint32_t* from = in.row(y);
        std::uint32_t* to = out.row(y);
        for (int x = 0; x < in.width(); ++x) {
            to[x] = premultiply(ct.apply(unpremultiply(from[x])));
        }
    }
}

} // namespace platform
