/*
 * Wires clock, loop, sound, stage and output backend together and redraws the stage when it has
 * changed. Each loop frame runs the stage, then draws only the damaged areas into one kept surface
 * and presents them; a first frame or a new stage size replaces the surface and draws everything.
 * When drawing on demand, the loop skips that part and a request for the frame does it.
 */
#include "platform/window/Runtime.h"

#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/SoundMixer.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "platform/time/RealClock.h"
#include "platform/window/SdlBackend.h"

#include <cairo.h>

namespace platform {

namespace {
Runtime* currentRuntime = nullptr;
}

Runtime::Runtime(RuntimeOptions options)
    : headless_(options.headless), drawOnDemand_(options.headless && options.drawOnDemand) {
    // Without a clock in the options the loop runs on real time.
    std::shared_ptr<Clock> clock = options.clock ? options.clock : std::make_shared<RealClock>();
    loop_ = std::make_unique<Loop>(clock);
    loop_->makeCurrent();
    loop_->setFrameRate(options.frameRate);
    // Headless runs and runs on a fake clock (tests, with or without a window) never open a sound device: the null
    // output keeps time with the loop's clock.
    const bool fakeTime = std::dynamic_pointer_cast<FakeClock>(clock) != nullptr;
    mixer_ = options.headless || fakeTime
                 ? std::make_unique<SoundMixer>(*loop_, std::make_unique<NullAudioBackend>(loop_.get()))
                 : SoundMixer::open(*loop_);
    stage_ = std::make_shared<Stage>(options.width, options.height);
    if (options.headless) {
        backend_ = std::make_unique<HeadlessBackend>();
    } else {
        stage_->setScaleMode(StageScaleMode::ShowAll);
        backend_ = std::make_unique<SdlBackend>(*stage_, options.title, options.windowScale);
    }
    loop_->setInputPump(
        [this] {
            backend_->pumpInput(*stage_);
            if (backend_->quitRequested()) {
                loop_->quit();
            }
        },
        backend_->maxWaitMs());
    loop_->setFrameHandler([this] { onFrame(); });
    // Set last, so a constructor that throws leaves no pointer to a half-built object behind.
    currentRuntime = this;
}

Runtime::~Runtime() {
    if (currentRuntime == this) {
        currentRuntime = nullptr;
    }
    // Both handlers capture this, so they are detached before the members they use go away.
    loop_->setFrameHandler(nullptr);
    loop_->setInputPump(nullptr, 1000);
    stage_.reset();
    // The mixer was built on the loop, so it is reset here while loop_ still exists.
    mixer_.reset();
    backend_.reset();
    if (frame_ != nullptr) {
        cairo_surface_destroy(frame_);
    }
}

// Null in a headless run, so callers must check the result.
SdlBackend* Runtime::window() {
    return dynamic_cast<SdlBackend*>(backend_.get());
}

Runtime* Runtime::instance() {
    return currentRuntime;
}

void Runtime::run() {
    loop_->run();
}

void Runtime::quit() {
    loop_->quit();
}

void Runtime::onFrame() {
    stage_->runFrame();
    if (!drawOnDemand_) {
        renderIfChanged();
    }
}

// The surface stays owned by the runtime and is destroyed when the stage size changes, so callers
// must neither destroy nor keep it. Unless drawing on demand, this returns the last drawn frame
// without picking up later changes.
cairo_surface_t* Runtime::frame() {
    if (drawOnDemand_ || frame_ == nullptr) {
        renderIfChanged();
    }
    return frame_;
}

bool Runtime::renderIfChanged() {
    int w = stage_->stageWidth(), h = stage_->stageHeight();
    bool sizeChanged =
        frame_ == nullptr || cairo_image_surface_get_width(frame_) != w || cairo_image_surface_get_height(frame_) != h;
    if (sizeChanged) {
        renderNow();
        return true;
    }
    if (DisplayObject::renderGeneration() == renderedGeneration_) {
        return false;
    }
    // Stored before the areas are known, so a change that shows nowhere is not measured again on
    // the next call.
    renderedGeneration_ = DisplayObject::renderGeneration();
    std::vector<Rectangle> areas = damage_.collect(*stage_);
    if (areas.empty()) {
        return false; // the change showed nowhere (off the stage's area, under a scrollRect)
    }
    renderer_.renderStage(*stage_, frame_, areas);
    ++framesRendered_;
    const Rectangle whole{0, 0, static_cast<double>(w), static_cast<double>(h)};
    // On an 800 by 600 stage only a single area of 0, 0, 800, 600 counts as full; two halves that
    // cover it do not.
    if (areas.size() == 1 && areas.front() == whole) {
        ++fullFramesRendered_;
    }
    // Must come before the move below, which empties areas.
    backend_->present(frame_, areas);
    lastAreas_ = std::move(areas);
    return true;
}

void Runtime::renderNow() {
    int w = stage_->stageWidth(), h = stage_->stageHeight();
    if (frame_ == nullptr || cairo_image_surface_get_width(frame_) != w ||
        cairo_image_surface_get_height(frame_) != h) {
        if (frame_ != nullptr) {
            cairo_surface_destroy(frame_);
        }
        frame_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    }
    // Recording the generation keeps the next renderIfChanged from drawing the same state again.
    renderedGeneration_ = DisplayObject::renderGeneration();
    damage_.collect(*stage_); // painted areas are measured for the frames to come
    renderer_.renderStage(*stage_, frame_);
    ++framesRendered_;
    ++fullFramesRendered_;
    lastAreas_ = {Rectangle{0, 0, static_cast<double>(w), static_cast<double>(h)}};
    backend_->present(frame_, lastAreas_);
}

bool Runtime::writeScreenshot(const std::filesystem::path& png) {
    // Going through frame() draws pending changes first when drawing is on demand.
    cairo_status_t status = cairo_surface_write_to_png(frame(), png.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        Log::error("cannot write {}: {}", png.string(), cairo_status_to_string(status));
        return false;
    }
    return true;
}

} // namespace platform
