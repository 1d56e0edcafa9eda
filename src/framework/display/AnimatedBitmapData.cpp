/*
 * Steps a clip through its frames once and draws each into a bitmap of its own, sized for the
 * frame, its filters and a margin. The constructor makes sure the clip is on a stage, then
 * render() fills the frame list and the bounds map that getFrame() and getBounds() read. An
 * off-stage clip needs a living stage from init() first. destroy() frees the pixels and empties
 * both containers.
 */
#include "framework/display/AnimatedBitmapData.h"

#include "platform/core/Error.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BitmapFilter.h"
#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>

namespace framework {

namespace {
// The reference is weak and does not keep the stage alive; once the stage is gone, the constructor
// throws as if init() had never been called.
std::weak_ptr<platform::Stage>& stageReference() {
    static std::weak_ptr<platform::Stage> stage;
    return stage;
}

// Rounds up to whole pixels and gives at least 1: 10.2 becomes 11, 0 becomes 1.
int pixels(double length) {
    return std::max(1, static_cast<int>(std::ceil(length)));
}
} // namespace

void AnimatedBitmapData::init(const std::shared_ptr<platform::Stage>& stage) {
    stageReference() = stage;
}

AnimatedBitmapData::AnimatedBitmapData(platform::MovieClip& clip, bool preserveColor, double margin)
    : preserveColor_(preserveColor), margin_(margin) {
    if (clip.stage() != nullptr) {
        render(clip);
        return;
    }
    auto stage = stageReference().lock();
    if (!stage) {
        throw platform::Error("You must init the AnimatedBitmapData class with a reference to the stage before any "
                              "instanciation");
    }
    auto held = std::static_pointer_cast<platform::DisplayObject>(clip.sharedFromThis());
    stage->addChild(held);
    // The clip comes off the stage again whether render() returns or throws; the shared pointer
    // keeps it alive meanwhile.
    try {
        render(clip);
    } catch (...) {
        stage->removeChild(held.get());
        throw;
    }
    stage->removeChild(held.get());
}

AnimatedBitmapData::~AnimatedBitmapData() = default;

void AnimatedBitmapData::render(platform::MovieClip& clip) {
    x_ = clip.x();
    y_ = clip.y();
    totalFrames_ = clip.totalFrames();
    currentLabels_ = clip.currentLabels();
    const platform::ColorTransform colour = clip.colorTransform();
    frames_.reserve(static_cast<std::size_t>(std::max(totalFrames_, 0)));
    // Clip frames count from 1, the stored list from 0: frame 1 becomes getFrame(0).
    for (int f = 1; f <= totalFrames_; ++f) {
        clip.gotoAndStop(f);
        platform::Rectangle b = clip.getBounds(clip.platform::DisplayObject::parent());
        b.x = std::floor(b.x);
        b.y = std::floor(b.y);
        b.width = std::ceil(b.width);
        b.height = std::ceil(b.height);
        platform::Rectangle r{0, 0, b.width + 2 * margin_, b.height + 2 * margin_};
        // Each filter widens the area by what it covers on a trial bitmap of the area so far.
        platform::Rectangle trial = r;
        for (const auto& filter : clip.filters()) {
            platform::BitmapData probe(pixels(trial.width), pixels(trial.height), true, 0);
            trial = probe.generateFilterRect(probe.rect(), *filter);
            r = r.united(trial);
        }
        r.x += b.x;
        r.y += b.y;
        r.width = std::max(r.width, 1.0);
        r.height = std::max(r.height, 1.0);

        auto data = std::make_shared<platform::BitmapData>(pixels(r.width), pixels(r.height), true, 0x00000000);
        // Moves the frame's corner to the margin. With b.x 95, margin 2 and no filters it lands on
        // pixel 2; for a clip at x 100 the stored x is 95 - 102 = -7, so pixel 2 falls on -5,
        // where the frame starts.
        platform::Matrix matrix = platform::Matrix::translation(-r.x + margin_, -r.y + margin_) * clip.matrix();
        data->draw(clip, matrix, preserveColor_ ? colour : platform::ColorTransform{});
        auto frame = std::make_shared<platform::Bitmap>(data);
        r.x -= x_ + margin_;
        r.y -= y_ + margin_;
        bounds_[frame.get()] = r;
        frames_.push_back(std::move(frame));
    }
}

std::shared_ptr<platform::Bitmap> AnimatedBitmapData::getFrame(unsigned n) const {
    return n < frames_.size() ? frames_[n] : nullptr;
}

platform::Rectangle AnimatedBitmapData::getBounds(const platform::Bitmap* frame) const {
    auto it = bounds_.find(frame);
    return it != bounds_.end() ? it->second : platform::Rectangle{};
}

void AnimatedBitmapData::destroy() {
    // Bitmaps still held by callers stay alive as objects but lose their pixels.
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
        if (const auto& data = (*it)->bitmapData()) {
            data->dispose();
        }
    }
    frames_.clear();
    bounds_.clear();
    destroyed_ = true;
}

} // namespace framework
