/*
 * Opens an SDL window for the stage, turns SDL events into stage calls and copies finished Cairo
 * frames to the screen. The constructor settles on one of two output paths, and a null renderer_
 * marks the window surface path from then on. layout() works out the scale and offsets that both
 * drawing and pointer mapping use, so it has to run again whenever the output or stage size
 * changes. pumpInput() feeds the stage and notes when the surface is stale; present() then sends
 * the frame and its changed areas down the chosen path.
 */
#include "platform/window/SdlBackend.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "platform/events/KeyboardEvent.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {
// SDL key symbols to the runtime's key codes.
std::uint32_t keyCodeOf(SDL_Keycode sym) {
    // SDL's letter symbols are lower-case ASCII, the key codes upper-case: SDLK_c is 'a' + 2 and
    // gives 'A' + 2 = 67, with or without Shift.
    if (sym >= SDLK_a && sym <= SDLK_z) {
        return static_cast<std::uint32_t>('A' + (sym - SDLK_a));
    }
    if (sym >= SDLK_0 && sym <= SDLK_9) {
        return static_cast<std::uint32_t>('0' + (sym - SDLK_0));
    }
    switch (sym) {
    case SDLK_BACKSPACE:
        return Keyboard::BACKSPACE;
    case SDLK_TAB:
        return Keyboard::TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Keyboard::ENTER;
    case SDLK_ESCAPE:
        return Keyboard::ESCAPE;
    case SDLK_SPACE:
        return Keyboard::SPACE;
    case SDLK_PAGEUP:
        return Keyboard::PAGE_UP;
    case SDLK_PAGEDOWN:
        return Keyboard::PAGE_DOWN;
    case SDLK_END:
        return Keyboard::END;
    case SDLK_HOME:
        return Keyboard::HOME;
    case SDLK_LEFT:
        return Keyboard::LEFT;
    case SDLK_UP:
        return Keyboard::UP;
    case SDLK_RIGHT:
        return Keyboard::RIGHT;
    case SDLK_DOWN:
        return Keyboard::DOWN;
    case SDLK_DELETE:
        return Keyboard::DELETE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return Keyboard::SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return Keyboard::CONTROL;
    case SDLK_MENU:
        return Keyboard::MENU;
    default:
        // Symbols built from scancodes have bit 30 set, which the mask removes: SDLK_F1 is
        // 0x4000003A and becomes 0x3A.
        return static_cast<std::uint32_t>(sym & 0xFFFF);
    }
}

// Without a GPU device the SDL renderer would be OpenGL on the software driver: a window surface
// shows the same pixels for a fraction of the memory. SDL_RENDER_DRIVER still picks a renderer.
bool wantsWindowSurface() {
    // SDL_GetHint also sees the environment variable behind the hint, so a driver chosen there
    // wins before any device is looked for.
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr) {
        return false;
    }
    // Unset, empty or starting with '0' counts as no; "1" answers yes without looking at the
    // devices.
    if (const char* soft = std::getenv("LIBGL_ALWAYS_SOFTWARE"); soft != nullptr && *soft != '\0' && *soft != '0') {
        return true;
    }
    std::error_code ec;
    // With an error code, a /dev/dri that cannot be opened gives an empty range instead of an
    // exception, and the function falls through to true.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        if (entry.path().filename().string().starts_with("renderD")) {
            return false;
        }
    }
    return true;
}

// The window surface as Cairo pixels, when its layout is one Cairo knows (32-bit xRGB).
bool cairoCompatible(const SDL_Surface* surface) {
    // presentSurface() hands these pixels to Cairo as RGB24 without converting them, so any other
    // channel order would show wrong colours.
    const SDL_PixelFormat* f = surface->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000 && f->Gmask == 0x0000FF00 && f->Bmask == 0x000000FF;
}

// Gives the character code sent along with a key event, or 0 for keys outside this ASCII set.
// Shift changes letters only: 'a' (97) becomes 65, while '1' stays 49. Typed text reaches the
// stage separately, through SDL_TEXTINPUT.
std::uint32_t charCodeOf(SDL_Keycode sym, std::uint16_t mod) {
    if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) {
        return 13;
    }
    if (sym == SDLK_BACKSPACE) {
        return 8;
    }
    if (sym >= 32 && sym < 127) {
        if ((mod & KMOD_SHIFT) && sym >= 'a' && sym <= 'z') {
            return static_cast<std::uint32_t>(sym - 32);
        }
        return static_cast<std::uint32_t>(sym);
    }
    return 0;
}
} // namespace

// Throws Error when video, the window or both renderers fail. The stage's width and height must
// not be zero, as the fitting divides by them. The output path is chosen before outputSize() is
// called, because that method asks either the renderer or the window.
SdlBackend::SdlBackend(Stage& stage, const std::string& title, double scale) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw Error(std::string("cannot start the window system: ") + SDL_GetError());
    }
    int w = stage.stageWidth(), h = stage.stageHeight();
    // Written as a negation so that NaN is fitted to the desktop too, like zero and negative
    // scales.
    if (!(scale > 0)) {
        // The result of the bounds call is not checked; these starting values serve when SDL
        // cannot fill them in.
        SDL_Rect usable{0, 0, 1280, 800};
        SDL_GetDisplayUsableBounds(0, &usable);
        // The cap of 1.0 keeps a fitted window from exceeding the stage's size. A 768x1024 stage
        // on a usable 1920x1040 gets min(1, 2.375, 0.914), so the window is 702x936.
        scale = std::min({1.0, usable.w * 0.95 / w, usable.h * 0.9 / h});
    }
    int ww = std::max(64, static_cast<int>(std::lround(w * scale)));
    int wh = std::max(64, static_cast<int>(std::lround(h * scale)));
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        throw Error(std::string("cannot open a window: ") + SDL_GetError());
    }
    SDL_Surface* surface = nullptr;
    if (wantsWindowSurface()) {
        // SDL must not back the window surface with a renderer of its own.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        surface = SDL_GetWindowSurface(window_);
        // A surface Cairo cannot draw into is given up here, and the renderer below takes over.
        if (surface != nullptr && !cairoCompatible(surface)) {
            surface = nullptr;
        }
    }
    if (surface == nullptr) {
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_ == nullptr) {
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (renderer_ == nullptr) {
            SDL_DestroyWindow(window_);
            throw Error(std::string("cannot draw into the window: ") + SDL_GetError());
        }
        // SDL reads this hint when a texture is created, so it must be set before the first
        // presentTexture().
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    }
    Log::info("window frames go {}", renderer_ != nullptr ? "through an SDL renderer" : "to the window surface");
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    SDL_StartTextInput();
    // Here the stage takes the output's pixel size before layout() reads it, so the scale comes to
    // 1 and the offsets to 0.
    if (stage.scaleMode() == StageScaleMode::NoScale) {
        int ow = 0, oh = 0;
        outputSize(ow, oh);
        stage.setSize(ow, oh);
    }
    layout(stage);
}

// Gives the size in real pixels, which on a high density display is larger than the window size
// that mouse events are measured in.
void SdlBackend::outputSize(int& w, int& h) const {
    if (renderer_ != nullptr) {
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    } else {
        SDL_GetWindowSizeInPixels(window_, &w, &h);
    }
}

// The texture belongs to the renderer and the renderer to the window, so they go in that order.
// The window surface is SDL's own and is not freed here.
SdlBackend::~SdlBackend() {
    SDL_StopTextInput();
    if (texture_ != nullptr) {
        SDL_DestroyTexture(texture_);
    }
    if (arrow_ != nullptr) {
        SDL_FreeCursor(arrow_);
    }
    if (hand_ != nullptr) {
        SDL_FreeCursor(hand_);
    }
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Fits the stage by the tighter side and centres it. A 768x1024 stage in a 1536x1200 output gets
// min(2, 1.171875): the picture is 900 wide, offsetX_ is 318 and offsetY_ is 0.
void SdlBackend::layout(const Stage& stage) {
    outputSize(outputW_, outputH_);
    surfaceStale_ = true;
    int w = stage.stageWidth(), h = stage.stageHeight();
    scale_ = std::min(static_cast<double>(outputW_) / w, static_cast<double>(outputH_) / h);
    // An output of zero size would give scale 0, by which toStage() divides.
    if (!(scale_ > 0)) {
        scale_ = 1;
    }
    offsetX_ = (outputW_ - w * scale_) / 2;
    offsetY_ = (outputH_ - h * scale_) / 2;
}

// Goes from window points to output pixels, then undoes offset and scale. In the layout() example
// with a 768x600 point window, x = 400 is pixel 800 and stage x is (800 - 318) / 1.171875, about
// 411. Nothing is clamped: a pointer over the left bar gives a negative x.
bool SdlBackend::toStage(int wx, int wy, double& sx, double& sy) const {
    // Window coordinates are in points; the output may have more pixels (high density).
    int winW = 1, winH = 1;
    SDL_GetWindowSize(window_, &winW, &winH);
    double px = wx * static_cast<double>(outputW_) / std::max(1, winW);
    double py = wy * static_cast<double>(outputH_) / std::max(1, winH);
    sx = (px - offsetX_) / scale_;
    sy = (py - offsetY_) / scale_;
    return true;
}

void SdlBackend::toWindow(double sx, double sy, double& wx, double& wy) const {
    int winW = 1, winH = 1;
    SDL_GetWindowSize(window_, &winW, &winH);
    wx = (sx * scale_ + offsetX_) * winW / std::max(1, outputW_);
    wy = (sy * scale_ + offsetY_) * winH / std::max(1, outputH_);
}

// Empties the whole SDL queue in one call, so the stage sees events in the order they arrived. A
// quit request only sets quit_; the events behind it are still handled.
void SdlBackend::pumpInput(Stage& stage) {
    SDL_Event e;
    double sx = 0, sy = 0;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // The stage must have its new size before layout() reads it. The invalidation
                // afterwards asks for a new drawing although nothing on the stage may have moved.
                if (stage.scaleMode() == StageScaleMode::NoScale) {
                    int ow = 0, oh = 0;
                    outputSize(ow, oh);
                    stage.setSize(ow, oh);
                }
                layout(stage);
                stage.invalidateRender();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                stage.dispatchActivation(true);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                stage.dispatchActivation(false);
            } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
                stage.pointerLeave();
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                surfaceStale_ = true;
                stage.invalidateRender();
            }
            break;
        case SDL_MOUSEMOTION:
            toStage(e.motion.x, e.motion.y, sx, sy);
            stage.pointerMove(sx, sy);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                toStage(e.button.x, e.button.y, sx, sy);
                stage.pointerDown(sx, sy);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) {
                toStage(e.button.x, e.button.y, sx, sy);
                stage.pointerUp(sx, sy);
            }
            break;
        case SDL_MOUSEWHEEL: {
            int mx = 0, my = 0;
            // The wheel event's x and y are scroll amounts, not a place, so the pointer position
            // is asked for separately.
            SDL_GetMouseState(&mx, &my);
            toStage(mx, my, sx, sy);
            // One notch away from the user passes 3, two notches back pass -6.
            stage.pointerWheel(sx, sy, e.wheel.y * 3);
            break;
        }
        case SDL_KEYDOWN: {
            auto mod = e.key.keysym.mod;
            if (e.key.keysym.sym == SDLK_AC_BACK || (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat)) {
                // Escape is the desktop's back key.
                if (!stage.backKey() && e.key.keysym.sym == SDLK_AC_BACK) {
                    quit_ = true;
                }
                break;
            }
            stage.keyDown(keyCodeOf(e.key.keysym.sym), charCodeOf(e.key.keysym.sym, mod), (mod & KMOD_CTRL) != 0,
                          (mod & KMOD_SHIFT) != 0, (mod & KMOD_ALT) != 0);
            break;
        }
        case SDL_KEYUP: {
            auto mod = e.key.keysym.mod;
            if (e.key.keysym.sym == SDLK_AC_BACK || e.key.keysym.sym == SDLK_ESCAPE) {
                break;
            }
            stage.keyUp(keyCodeOf(e.key.keysym.sym), charCodeOf(e.key.keysym.sym, mod), (mod & KMOD_CTRL) != 0,
                        (mod & KMOD_SHIFT) != 0, (mod & KMOD_ALT) != 0);
            break;
        }
        case SDL_TEXTINPUT:
            stage.textInput(e.text.text);
            break;
        default:
            break;
        }
    }
    // Asked after the queue is empty, so the pointer moves just handled count. The cursor is set
    // only when the answer changes.
    bool hand = stage.handCursorWanted();
    if (hand != handShown_) {
        handShown_ = hand;
        SDL_SetCursor(hand ? hand_ : arrow_);
    }
}

void SdlBackend::present(cairo_surface_t* frame, const std::vector<Rectangle>& areas) {
    // Cairo may hold back drawing; the flush completes it before the pixels are read straight from
    // memory.
    cairo_surface_flush(frame);
    if (renderer_ != nullptr) {
        presentTexture(frame, areas);
    } else {
        presentSurface(frame, areas);
    }
}

void SdlBackend::presentTexture(cairo_surface_t* frame, const std::vector<Rectangle>& areas) {
    int w = cairo_image_surface_get_width(frame), h = cairo_image_surface_get_height(frame);
    bool fresh = false;
    // The frame changes size with the stage. A new texture has no defined contents, so it is
    // filled whole and `areas` is ignored that time.
    if (texture_ == nullptr || w != textureW_ || h != textureH_) {
        if (texture_ != nullptr) {
            SDL_DestroyTexture(texture_);
        }
        // This format has the same 32-bit word layout as Cairo's ARGB32, so rows are uploaded as
        // they are.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        textureW_ = w;
        textureH_ = h;
        fresh = true;
        if (texture_ == nullptr) {
            Log::error("cannot make the window texture: {}", SDL_GetError());
            return;
        }
    }
    const unsigned char* data = cairo_image_surface_get_data(frame);
    int stride = cairo_image_surface_get_stride(frame);
    if (fresh) {
        SDL_UpdateTexture(texture_, nullptr, data, stride);
    } else {
        // Only the changed pixels travel to the texture.
        const SDL_Rect whole{0, 0, w, h};
        for (const auto& a : areas) {
            SDL_Rect r{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(a.width),
                       static_cast<int>(a.height)};
            // Clipping to the frame keeps the source pointer below inside the pixel data. With a
            // stride of 3072, an area at (10, 2) starts at byte 2 * 3072 + 10 * 4 = 6184.
            if (SDL_IntersectRect(&r, &whole, &r) == SDL_TRUE) {
                SDL_UpdateTexture(texture_, &r, data + static_cast<std::ptrdiff_t>(r.y) * stride + r.x * 4, stride);
            }
        }
    }
    // The back buffer is not kept after SDL_RenderPresent, so the whole window is composed again
    // even for a small change. The clear also paints the letterbox bars.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect dst{static_cast<int>(std::lround(offsetX_)), static_cast<int>(std::lround(offsetY_)),
                 static_cast<int>(std::lround(w * scale_)), static_cast<int>(std::lround(h * scale_))};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

void SdlBackend::presentSurface(cairo_surface_t* frame, const std::vector<Rectangle>& areas) {
    // Fetched for each frame, because a resize makes the earlier surface pointer invalid.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) {
        Log::error("cannot reach the window surface: {}", SDL_GetError());
        return;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return;
    }
    // Wraps the window's pixels without copying or owning them. RGB24 ignores the unused top byte.
    cairo_surface_t* target = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(surface->pixels), CAIRO_FORMAT_RGB24, surface->w, surface->h, surface->pitch);
    cairo_t* cr = cairo_create(target);
    // The changed stage areas in window pixels, a pixel wider for the scaling filter.
    std::vector<SDL_Rect> rects;
    if (surfaceStale_) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        rects.push_back(SDL_Rect{0, 0, surface->w, surface->h});
    } else {
        for (const auto& a : areas) {
            // Rounded outwards, then widened. In the layout() example, stage x 10 to 15 maps to
            // 329.7 to 335.6 and becomes 328 to 337.
            int x1 = std::max(0, static_cast<int>(std::floor(a.x * scale_ + offsetX_)) - 1);
            int y1 = std::max(0, static_cast<int>(std::floor(a.y * scale_ + offsetY_)) - 1);
            int x2 = std::min(surface->w, static_cast<int>(std::ceil(a.right() * scale_ + offsetX_)) + 1);
            int y2 = std::min(surface->h, static_cast<int>(std::ceil(a.bottom() * scale_ + offsetY_)) + 1);
            if (x2 > x1 && y2 > y1) {
                rects.push_back(SDL_Rect{x1, y1, x2 - x1, y2 - y1});
                cairo_rectangle(cr, x1, y1, x2 - x1, y2 - y1);
            }
        }
        // If no area is left the path is empty and the clip shuts out all drawing.
        cairo_clip(cr);
    }
    int w = cairo_image_surface_get_width(frame), h = cairo_image_surface_get_height(frame);
    // Clips intersect, so painting stays within both the changed areas and the picture, off the
    // bars.
    cairo_rectangle(cr, offsetX_, offsetY_, w * scale_, h * scale_);
    cairo_clip(cr);
    cairo_translate(cr, offsetX_, offsetY_);
    cairo_scale(cr, scale_, scale_);
    cairo_set_source_surface(cr, frame, 0, 0);
    // The filter belongs to the source pattern, so it has to be set after the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    // Replaces the old pixels; blending would let the previous frame show through transparent
    // parts.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    // The context and target refer to the locked pixels, so both go before the unlock.
    cairo_destroy(cr);
    cairo_surface_destroy(target);
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    if (!rects.empty()) {
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    }
    surfaceStale_ = false;
}

} // namespace platform
