#pragma once

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"

namespace platform {

enum class PixelSnapping { Never, Always, Auto };

// Shows a BitmapData at its natural size in its own space.
class Bitmap : public DisplayObject {
public:
    explicit Bitmap(std::shared_ptr<BitmapData> data = nullptr, PixelSnapping snapping = PixelSnapping::Auto,
                    bool smoothing = false);
    ~Bitmap() override;

    const std::shared_ptr<BitmapData>& bitmapData() const { return data_; }
    void setBitmapData(std::shared_ptr<BitmapData> data);
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool on);
    PixelSnapping pixelSnapping() const { return snapping_; }
    void setPixelSnapping(PixelSnapping snapping) { snapping_ = snapping; }

    void renderContent(cairo_t* cr, const ColorTransform& ct) const override;
    Rectangle contentBounds(bool withStrokes) const override;
    bool hasContent() const override { return data_ && data_->surface() != nullptr; }
    bool hitTestContent(double x, double y) const override;

private:
    std::shared_ptr<BitmapData> data_;
    PixelSnapping snapping_;
    bool smoothing_;
};

} // namespace platform
