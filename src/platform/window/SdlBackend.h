#pragma once

#include "platform/geom/Point.h"
#include "platform/window/WindowBackend.h"

#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Cursor;

namespace platform {

// An SDL2 window showing the stage. With the stage's scale mode "show all" the stage keeps its size
// and is scaled to fit the window, letterboxed; with "no scale" the stage follows the window's size.
// Pointer positions are mapped back to stage coordinates. With a GPU the frame goes through an SDL
// renderer's texture; on a machine without one (where the renderer would be the software OpenGL
// driver, which costs about 90 MiB) it is scaled by Cairo straight into the window's own surface.
class SdlBackend final : public WindowBackend {
public:
    // `scale` sizes the window against the stage (0 fits it into the desktop).
    SdlBackend(Stage& stage, const std::string& title, double scale = 0);
    ~SdlBackend() override;

    void pumpInput(Stage& stage) override;
    void present(cairo_surface_t* frame, const std::vector<Rectangle>& areas) override;
    // Whether frames go to the window's surface rather than through a renderer.
    bool presentsToSurface() const { return renderer_ == nullptr; }
    bool quitRequested() const override { return quit_; }
    // SDL's events cannot wake the loop's poll, so they are read when something else wakes it, at the latest at the
    // next frame, before it is drawn: an idle window sleeps from frame to frame. A signal (SDL turns SIGTERM into a
    // quit event) interrupts the poll at once.
    double maxWaitMs() const override { return 1000; }
    // Where a stage point shows in the window, in the window's coordinates (the events' own), the inverse of the
    // input mapping: the stage's scale and letterboxing.
    Point toWindow(double sx, double sy) const;
    SDL_Window* window() const { return window_; }

private:
    void layout(const Stage& stage);
    void outputSize(int& w, int& h) const;
    void presentTexture(cairo_surface_t* frame, const std::vector<Rectangle>& areas);
    void presentSurface(cairo_surface_t* frame, const std::vector<Rectangle>& areas);
    bool toStage(int wx, int wy, double& sx, double& sy) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Cursor* arrow_ = nullptr;
    SDL_Cursor* hand_ = nullptr;
    bool handShown_ = false;
    int textureW_ = 0, textureH_ = 0;
    int outputW_ = 0, outputH_ = 0;
    double scale_ = 1, offsetX_ = 0, offsetY_ = 0;
    bool quit_ = false;
    // The window surface must be painted whole (new, resized or exposed).
    bool surfaceStale_ = true;
};

} // namespace platform
