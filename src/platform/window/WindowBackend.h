#pragma once

#include "platform/geom/Rectangle.h"

#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class Stage;

// Where frames go and where input comes from: an SDL2 window or nothing at all (headless).
class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    // Reads pending input and hands it to the stage in stage coordinates.
    virtual void pumpInput(Stage& stage) = 0;
    // Shows a rendered frame of the stage's size, of which only `areas` (whole stage pixels) changed
    // since the last one.
    virtual void present(cairo_surface_t* frame, const std::vector<Rectangle>& areas) = 0;
    virtual bool quitRequested() const = 0;
    // Longest sleep of the loop between input reads.
    virtual double maxWaitMs() const = 0;
};

// No window: frames are kept in the runtime's surface only, input comes from tests.
class HeadlessBackend final : public WindowBackend {
public:
    void pumpInput(Stage&) override {}
    void present(cairo_surface_t*, const std::vector<Rectangle>&) override {}
    bool quitRequested() const override { return false; }
    double maxWaitMs() const override { return 1000; }
};

} // namespace platform
