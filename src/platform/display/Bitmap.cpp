#include "platform/display/Bitmap.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace platform {

Bitmap::Bitmap(std::shared_ptr<BitmapData> data, PixelSnapping snapping, bool smoothing)
    : snapping_(snapping), smoothing_(smoothing) {
    setBitmapData(std::move(data));
}

Bitmap::~Bitmap() {
    if (data_) {
        data_->removeUser(this);
    }
}

void Bitmap::setBitmapData(std::shared_ptr<BitmapData> data) {
    if (data_) {
        data_->removeUser(this);
    }
    data_ = std::move(data);
    if (data_) {
        data_->addUser(this);
    }
    invalidateRender();
}

void Bitmap::setSmoothing(bool on) {
    if (on != smoothing_) {
        smoothing_ = on;
        invalidateRender();
    }
}

Rectangle Bitmap::contentBounds(bool) const {
    if (!hasContent()) {
        return {};
    }
    return data_->rect();
}

bool Bitmap::hitTestContent(double x, double y) const {
    // The whole rectangle hits, as the runtime does for bitmaps.
    return hasContent() && data_->rect().contains(x, y);
}

void Bitmap::renderContent(cairo_t* cr, const ColorTransform& ct) const {
    if (!hasContent()) {
        return;
    }
    cairo_surface_t* source = data_->surface();
    cairo_surface_t* tinted = nullptr;
    if (!ct.isAlphaOnly()) {
        // A colour transform beyond alpha is applied to a copy of the pixels.
        int w = data_->width(), h = data_->height();
        tinted = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_surface_flush(source);
        const unsigned char* src = cairo_image_surface_get_data(source);
        unsigned char* dst = cairo_image_surface_get_data(tinted);
        int ss = cairo_image_surface_get_stride(source), ds = cairo_image_surface_get_stride(tinted);
        ColorTransform rgb = ct;
        rgb.alphaMultiplier = 1;
        rgb.alphaOffset = 0;
        for (int y = 0; y < h; ++y) {
            auto* in = reinterpret_cast<const std::uint32_t*>(src + y * ss);
            auto* out = reinterpret_cast<std::uint32_t*>(dst + y * ds);
            for (int x = 0; x < w; ++x) {
                std::uint32_t p = in[x], a = p >> 24;
                if (a == 0) {
                    out[x] = 0;
                    continue;
                }
                auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
                std::uint32_t straight =
                    (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
                std::uint32_t t = rgb.apply(straight), ta = t >> 24;
                auto pm = [ta](std::uint32_t c) { return (c * ta + 127) / 255; };
                out[x] = (ta << 24) | (pm((t >> 16) & 0xFF) << 16) | (pm((t >> 8) & 0xFF) << 8) | pm(t & 0xFF);
            }
        }
        cairo_surface_mark_dirty(tinted);
        source = tinted;
    }
    cairo_save(cr);
    if (snapping_ != PixelSnapping::Never) {
        // Snap the translation to whole device pixels when the bitmap is drawn unscaled and upright.
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        bool upright = std::abs(m.xx - 1) < 1e-6 && std::abs(m.yy - 1) < 1e-6 && m.xy == 0 && m.yx == 0;
        if (snapping_ == PixelSnapping::Always || upright) {
            m.x0 = std::round(m.x0);
            m.y0 = std::round(m.y0);
            cairo_set_matrix(cr, &m);
        }
    }
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), smoothing_ ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_NONE);
    cairo_rectangle(cr, 0, 0, data_->width(), data_->height());
    double alpha = std::clamp(ct.alphaMultiplier + ct.alphaOffset / 255.0, 0.0, 1.0);
    if (alpha >= 1) {
        // Filling the picture's own rectangle gives the pixels of a clip and a paint in one pass,
        // without the clip mask that a turned or scaled rectangle would need.
        cairo_fill(cr);
    } else {
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
    if (tinted != nullptr) {
        cairo_surface_destroy(tinted);
    }
}

} // namespace platform
