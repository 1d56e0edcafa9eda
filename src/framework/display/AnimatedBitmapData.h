#pragma once

#include "platform/display/MovieClip.h"
#include "platform/geom/Rectangle.h"

#include <map>
#include <memory>
#include <vector>

namespace platform {
class Bitmap;
class Stage;
} // namespace platform

namespace framework {

// Every frame of a clip rendered once into its own bitmap, with each frame's bounds relative to the
// clip's position, so that an animation can be played from bitmaps.
class AnimatedBitmapData {
public:
    // The stage on which clips that are not shown are put while they are rendered.
    static void init(const std::shared_ptr<platform::Stage>& stage);

    // Renders the frames of the clip (it is left stopped on its last frame). A clip that is not on
    // the stage is put there for the rendering and taken off again; without a stage from init()
    // that is refused.
    explicit AnimatedBitmapData(platform::MovieClip& clip, bool preserveColor = true, double margin = 0);
    ~AnimatedBitmapData();
    AnimatedBitmapData(const AnimatedBitmapData&) = delete;
    AnimatedBitmapData& operator=(const AnimatedBitmapData&) = delete;

    // The bitmap of frame n + 1; null outside the frames or after destroy().
    std::shared_ptr<platform::Bitmap> getFrame(unsigned n) const;
    // The rectangle of that frame bitmap relative to the clip's position; empty for another bitmap.
    platform::Rectangle getBounds(const platform::Bitmap* frame) const;

    int totalFrames() const { return totalFrames_; }
    double x() const { return x_; }
    double y() const { return y_; }
    const std::vector<platform::FrameLabel>& currentLabels() const { return currentLabels_; }
    bool destroyed() const { return destroyed_; }

    // Releases every frame's pixels, from the last frame to the first.
    void destroy();

private:
    void render(platform::MovieClip& clip);

    std::vector<std::shared_ptr<platform::Bitmap>> frames_;
    std::map<const platform::Bitmap*, platform::Rectangle> bounds_;
    bool preserveColor_;
    double x_ = 0;
    double y_ = 0;
    double margin_;
    int totalFrames_ = 0;
    std::vector<platform::FrameLabel> currentLabels_;
    bool destroyed_ = false;
};

} // namespace framework
