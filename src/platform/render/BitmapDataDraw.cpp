// BitmapData's drawing members: they live beside the renderer they drive, so that display/ does not
// depend on render/.
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/render/Renderer.h"

#include <cairo.h>

namespace platform {

void BitmapData::draw(const DisplayObject& source, const Matrix& matrix, const ColorTransform& colorTransform,
                      BlendMode blendMode, const std::optional<Rectangle>& clipRect, bool) {
    checkUsable();
    if (!transparent_ && (blendMode == BlendMode::Erase || blendMode == BlendMode::Alpha)) {
        return;
    }
    cairo_surface_flush(surface_);
    cairo_t* cr = cairo_create(surface_);
    if (clipRect) {
        cairo_rectangle(cr, clipRect->x, clipRect->y, clipRect->width, clipRect->height);
        cairo_clip(cr);
    }
    Renderer renderer;
    renderer.renderObject(source, cr, matrix, colorTransform, blendMode);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    markChanged();
}

void BitmapData::draw(const BitmapData& source, const Matrix& matrix, const ColorTransform& colorTransform,
                      BlendMode blendMode, const std::optional<Rectangle>& clipRect, bool smoothing) {
    checkUsable();
    source.checkUsable();
    // Drawing pixels onto themselves reads from a copy.
    std::shared_ptr<BitmapData> copy = &source == this ? clone() : nullptr;
    std::shared_ptr<BitmapData> data = copy;
    if (!data) {
        // A Bitmap needs shared ownership; one that does not own is enough for this call.
        data = std::shared_ptr<BitmapData>(std::shared_ptr<BitmapData>{}, const_cast<BitmapData*>(&source));
    }
    Bitmap view(data, PixelSnapping::Never, smoothing);
    draw(view, matrix, colorTransform, blendMode, clipRect);
}

} // namespace platform
