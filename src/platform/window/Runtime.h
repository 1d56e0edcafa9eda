#pragma once

#include "platform/render/DamageTracker.h"
#include "platform/render/Renderer.h"
#include "platform/time/Clock.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class Loop;
class SdlBackend;
class SoundMixer;
class Stage;
class WindowBackend;

struct RuntimeOptions {
    bool headless = true;
    int width = 768;
    int height = 1024;
    double frameRate = 30;
    std::string title = "dozuzezo";
    double windowScale = 0;       // 0: fit the desktop
    std::shared_ptr<Clock> clock; // null: the real clock; a fake clock never opens a sound device, even with a window
    // Headless only: frames are drawn when something reads them (frame(), a screenshot), not at
    // every frame, since nobody sees them. The areas they damage add up until then.
    bool drawOnDemand = false;
};

// The running runtime: the loop, the stage, the renderer and the window (or none). Every frame it
// runs the stage's frame cycle and draws again the areas that changed since the last frame.
class Runtime {
public:
    explicit Runtime(RuntimeOptions options);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    ~Runtime();

    static Runtime* instance();

    Loop& loop() { return *loop_; }
    Stage& stage() { return *stage_; }
    const std::shared_ptr<Stage>& stagePtr() const { return stage_; }
    Renderer& renderer() { return renderer_; }
    bool headless() const { return headless_; }
    // The window, when there is one.
    SdlBackend* window();
    // Where frames go and input comes from (an SdlBackend when there is a window).
    WindowBackend& backend() { return *backend_; }

    // Until the window closes or quit().
    void run();
    void quit();
    // Draws the damaged areas now if anything changed since the last drawing; returns whether it drew.
    bool renderIfChanged();
    // Draws the whole stage.
    void renderNow();
    std::uint64_t framesRendered() const { return framesRendered_; }
    // Of those, the frames that drew the whole stage again.
    std::uint64_t fullFramesRendered() const { return fullFramesRendered_; }
    // The stage areas the last drawing covered (the whole stage after renderNow).
    const std::vector<Rectangle>& lastAreas() const { return lastAreas_; }
    // The stage as drawn now (stage size, ARGB32); draws what changed first when frames are drawn on demand.
    cairo_surface_t* frame();
    bool writeScreenshot(const std::filesystem::path& png);

private:
    void onFrame();

    std::unique_ptr<Loop> loop_;
    std::unique_ptr<SoundMixer> mixer_; // made after the loop and gone before it
    std::shared_ptr<Stage> stage_;
    std::unique_ptr<WindowBackend> backend_;
    Renderer renderer_;
    DamageTracker damage_;
    cairo_surface_t* frame_ = nullptr;
    std::uint64_t renderedGeneration_ = 0;
    std::uint64_t framesRendered_ = 0;
    std::uint64_t fullFramesRendered_ = 0;
    std::vector<Rectangle> lastAreas_;
    bool headless_ = true;
    bool drawOnDemand_ = false;
};

} // namespace platform
