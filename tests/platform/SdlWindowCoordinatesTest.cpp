#include "platform/display/Stage.h"
#include "platform/time/Loop.h"
#include "platform/time/RealClock.h"
#include "platform/window/Runtime.h"
#include "platform/window/SdlBackend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A real SDL window (the suite's offscreen video driver) showing a 768 x 1024 stage: where a stage point is drawn in
// the window is where a click on the window reaches the stage again, at any window scale and letterbox.
TEST(SdlWindowCoordinates, AStagePointMappedToTheWindowIsWhereAClickThereLandsOnTheStage) {
    struct Case {
        const char* name;
        int windowW;
        int windowH;
        // Where the stage's top left corner shows in the window.
        double left;
        double top;
    };
    platform::RuntimeOptions options;
    options.headless = false;
    options.windowScale = 0.5;
    options.clock = std::make_shared<platform::RealClock>();
    platform::Runtime runtime(options);
    auto* window = dynamic_cast<platform::SdlBackend*>(&runtime.backend());
    ASSERT_NE(window, nullptr);
    for (const Case& c :
         {Case{"as opened, half size", 384, 512, 0, 0}, Case{"wider: bars left and right", 600, 512, 108, 0},
          Case{"taller: bars above and below", 384, 700, 0, 94}}) {
        SCOPED_TRACE(c.name);
        SDL_SetWindowSize(window->window(), c.windowW, c.windowH);
        runtime.loop().turn();
        platform::Point at = window->toWindow(0, 0);
        EXPECT_NEAR(at.x, c.left, 0.5);
        EXPECT_NEAR(at.y, c.top, 0.5);
        at = window->toWindow(768, 1024);
        EXPECT_NEAR(at.x, c.windowW - c.left, 0.5);
        EXPECT_NEAR(at.y, c.windowH - c.top, 0.5);

        // A click at the window point of a stage point comes back to that point, within a window pixel.
        at = window->toWindow(600, 250);
        const double x = at.x, y = at.y;
        SDL_Event press{};
        press.type = SDL_MOUSEBUTTONDOWN;
        press.button.button = SDL_BUTTON_LEFT;
        press.button.windowID = SDL_GetWindowID(window->window());
        press.button.x = static_cast<int>(std::lround(x));
        press.button.y = static_cast<int>(std::lround(y));
        ASSERT_EQ(SDL_PushEvent(&press), 1);
        runtime.loop().turn();
        EXPECT_NEAR(runtime.stage().pointer().x, 600, 2.0);
        EXPECT_NEAR(runtime.stage().pointer().y, 250, 2.0);
    }
}

} // namespace
