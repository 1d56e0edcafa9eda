#pragma once

#include "platform/display/DisplayObjectContainer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class Sprite;

enum class StageScaleMode { ShowAll, NoScale, ExactFit, NoBorder };
enum class StageAlign { Center, TopLeft };

// The root of the display tree. It owns the frame cycle (timelines, enterFrame, exitFrame) and turns
// pointer and keyboard input from the window into the runtime's events: hit testing, over/out and
// roll over/out tracking, clicks, the touch events of each mouse event, focus and dragging.
class Stage : public DisplayObjectContainer {
public:
    Stage(int width, int height);
    ~Stage() override;

    // The stage of the running app (the last one made); null when there is none.
    static Stage* instance();

    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    // Dispatches resize when the size changes.
    void setSize(int width, int height);
    double frameRate() const;
    void setFrameRate(double fps);
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t rgb);
    StageScaleMode scaleMode() const { return scaleMode_; }
    void setScaleMode(StageScaleMode mode) { scaleMode_ = mode; }
    StageAlign align() const { return align_; }
    void setAlign(StageAlign align) { align_ = align; }
    const std::string& quality() const { return quality_; }
    void setQuality(std::string quality) { quality_ = std::move(quality); }

    InteractiveObject* focus() const;
    // Dispatches focusOut on the old focus and focusIn on the new one.
    void setFocus(InteractiveObject* object);

    // One frame: timelines advance, then enterFrame, then exitFrame, to every object that asked.
    void runFrame();
    void dispatchActivation(bool active);

    // Input from the window back end, in stage coordinates.
    void pointerMove(double x, double y);
    void pointerDown(double x, double y);
    void pointerUp(double x, double y);
    void pointerWheel(double x, double y, int delta);
    // Leaving the window: the pointer is over nothing.
    void pointerLeave();
    void keyDown(std::uint32_t keyCode, std::uint32_t charCode = 0, bool ctrl = false, bool shift = false,
                 bool alt = false);
    void keyUp(std::uint32_t keyCode, std::uint32_t charCode = 0, bool ctrl = false, bool shift = false,
               bool alt = false);
    void textInput(const std::string& text);
    // The device's back key; returns true when a listener prevented its default (closing the app).
    bool backKey();
    Point pointer() const { return pointer_; }
    bool isPointerDown() const { return buttonDown_; }
    bool handCursorWanted() const;

    // The object that input at (x, y) goes to: the stage when nothing else takes it.
    InteractiveObject* hitTarget(double x, double y);
    // Whether a point of `node`'s parent space falls on the shape of `node` or its subtree.
    static bool hitsShape(const DisplayObject& node, const Point& parentLocal, bool ignoreVisibility,
                          bool asSpecial = false);

    void beginDrag(Sprite* sprite, bool lockCenter, std::optional<Rectangle> bounds);
    void endDrag(Sprite* sprite);

    // Called when an object leaves the stage or dies: input state drops it.
    void forgetObject(const DisplayObject* object);

    // Stage areas to draw again that no object on the stage covers any more (removed children).
    void addDamage(const Rectangle& area);
    std::vector<Rectangle> takeDamage() { return std::exchange(damage_, {}); }

private:
    struct Hit {
        bool hit = false;
        InteractiveObject* target = nullptr;
    };
    Hit hitNode(DisplayObject& node, const Point& parentLocal);
    void updateOver(InteractiveObject* target);
    void dispatchMouse(InteractiveObject* target, const char* mouseType, const char* touchType, int delta = 0,
                       InteractiveObject* related = nullptr, bool bubbles = true);
    std::shared_ptr<InteractiveObject> strong(InteractiveObject* object);
    void updateDrag();

    int width_;
    int height_;
    std::uint32_t color_ = 0xFFFFFF;
    StageScaleMode scaleMode_ = StageScaleMode::NoScale;
    StageAlign align_ = StageAlign::TopLeft;
    std::string quality_ = "high";
    std::weak_ptr<EventDispatcher> focus_;
    InteractiveObject* focusRaw_ = nullptr;
    std::weak_ptr<EventDispatcher> over_;
    InteractiveObject* overRaw_ = nullptr;
    std::weak_ptr<EventDispatcher> down_;
    InteractiveObject* downRaw_ = nullptr;
    Point pointer_;
    bool buttonDown_ = false;
    Sprite* drag_ = nullptr;
    Point dragOffset_;
    std::optional<Rectangle> dragBounds_;
    std::vector<Rectangle> damage_;
};

} // namespace platform
