#pragma once

#include "ondrel/core/UIElement.h"

#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include <functional>
#include <memory>

namespace platform {
class Bitmap;
class BitmapData;
class Shape;
class Stage;
} // namespace platform

namespace ondrel {

// A scrolling viewport onto one content object. Touch mode (mobile devices): the content follows a
// drag, glides on with a per-frame slow-down, gives elastically past its edges and springs back, and
// thin bars fade in and out. Standard mode: the wheel scrolls it and thumbs in tracks drag it. While
// it moves it stays in the render queue and steps once per frame.
class UIScroller final : public UIElement {
public:
    static void registerClass(platform::ClassRegistry& registry);
    static constexpr int SCROLLTYPE_TOUCH = 0;
    static constexpr int SCROLLTYPE_STANDARD = 1;
    static constexpr const char* CONTAINER_NAME = "scrollChildContainer";
    static constexpr const char* LISTENER_GROUP = "scroller";

    // (x, y, speedX, speedY) after every step that moves the window: the content's offset (minus the
    // origin); four NaN values when a movement comes to rest.
    using MovingCallback = std::function<void(double, double, double, double)>;

    UIScroller();
    ~UIScroller() override;

    const std::shared_ptr<platform::DisplayObject>& scrollContent() const { return content_; }
    void setScrollContent(std::shared_ptr<platform::DisplayObject> value);

    int scrollType() const { return scrollType_; }
    // Values other than the two modes, and the current one, are ignored.
    void setScrollType(int value);

    bool horizontalScrollPolicy() const { return horizontalScrollPolicy_; }
    bool verticalScrollPolicy() const { return verticalScrollPolicy_; }
    void setHorizontalScrollPolicy(bool value);
    void setVerticalScrollPolicy(bool value);

    void setCallbackMoving(MovingCallback callback) { callbackMoving_ = std::move(callback); }

    bool useBitmapCache() const { return useBitmapCache_; }
    void setUseBitmapCache(bool value);

    // Jumps to the origin y (not clamped) and reports it at once.
    void setScrollY(int value);
    int scrollY() const;
    void resetScroll();

    bool isMoving() const { return isMoving_; }
    // Any value also invalidates the layout.
    void setIsMoving(bool value);

    // Bar thickness plus padding on both sides: 8 in touch mode, 12 in standard mode.
    double scrollBarSize();

    void setHeight(double value) override;

    double measuredWidth() const override;
    double measuredHeight() const override;

    bool removeAfterRendered() const override { return !isMoving_; }
    // The inertia: one step per frame while the render queue keeps the scroller.
    void update() override;

    // The window onto the content: origin (x, y) and size.
    const platform::Rectangle& viewport() const { return viewport_; }
    const platform::Rectangle& scrollBounds() const { return scrollBounds_; }
    double speedX() const { return vitX_; }
    double speedY() const { return vitY_; }
    bool isDragging() const { return isDragging_; }
    bool useScroll() const { return useScroll_; }
    bool hideScroll() const { return hideScroll_; }
    // The parts, for the scroll group and for tests; null where the mode or policy has none.
    const std::shared_ptr<platform::Sprite>& container() const { return container_; }
    const std::shared_ptr<platform::Bitmap>& snapshotImage() const { return snapshot_; }
    const std::shared_ptr<platform::Sprite>& horizontalBar() const { return hBar_; }
    const std::shared_ptr<platform::Sprite>& verticalBar() const { return vBar_; }
    const std::shared_ptr<platform::Sprite>& horizontalThumb() const { return hThumb_; }
    const std::shared_ptr<platform::Sprite>& verticalThumb() const { return vThumb_; }
    const std::shared_ptr<platform::Sprite>& horizontalTrack() const { return hTrack_; }
    const std::shared_ptr<platform::Sprite>& verticalTrack() const { return vTrack_; }

protected:
    void updateLayout(double w, double h) override;
    void addedToStageHandler(platform::Event& event) override;
    void onDestroy() override;

private:
    void setPolicy(bool vertical, bool value);
    void updateScrollerMvt();
    void applyViewport();
    void report(double x, double y);

    void scrollerDown(platform::Event& event);
    void scrollerMove(platform::Event& event);
    void scrollerUp(platform::Event& event);
    void scrollerWheel(platform::Event& event);
    void hScrollThumbDown(platform::Event& event);
    void vScrollThumbDown(platform::Event& event);
    void hScrollThumbUp(platform::Event& event);
    void vScrollThumbUp(platform::Event& event);
    void hScrollThumbMove(platform::Event& event);
    void vScrollThumbMove(platform::Event& event);
    void thumbMove(bool vertical, bool forced);
    void thumbDown(bool vertical);
    void thumbUp(bool vertical);

    void drawHorizontalBar();
    void drawVerticalBar();
    void drawBarLine(platform::Sprite& bar, double available, double window, double origin, double measured,
                     bool vertical);
    void createHScrollBar();
    void createVScrollBar();
    void createBar(bool vertical);
    void deleteHScrollBar();
    void deleteVScrollBar();
    void deleteBar(bool vertical);
    void removeThumbListeners(bool vertical) noexcept;
    void fadeBar(const std::shared_ptr<platform::Sprite>& bar);

    void initScrollRect();
    void switchToBitmap();
    void switchToSprite();
    void addWheelListener();

    bool touchMode() const { return scrollType_ == SCROLLTYPE_TOUCH; }
    double contentWidth() const;
    double contentHeight() const;

    platform::Rectangle viewport_;
    std::shared_ptr<platform::Sprite> container_;
    // Transparent, under the content, it makes the window take presses. It covers the window only and moves with the
    // view: a fill as tall as the content passes Cairo's coordinate limit (2^23 px) on a long list, which then took
    // no press at all.
    std::shared_ptr<platform::Shape> pressArea_;
    int pressWidth_ = 0;
    int pressHeight_ = 0;
    std::shared_ptr<platform::DisplayObject> content_;
    std::shared_ptr<platform::Bitmap> snapshot_;
    std::shared_ptr<platform::BitmapData> snapshotData_;
    bool hideScroll_ = false;
    std::shared_ptr<platform::Sprite> hBar_, hTrack_, hThumb_;
    std::shared_ptr<platform::Sprite> vBar_, vTrack_, vThumb_;
    // The stage that the thumbs' release and move listeners went on.
    std::weak_ptr<platform::Stage> thumbStage_;
    bool isDragging_ = false;
    bool mouseIsDown_ = false;
    bool isMoving_ = false;
    platform::Point startClick_;
    double vitX_ = 0;
    double vitY_ = 0;
    double freinX_ = 0;
    double freinY_ = 0;
    platform::Rectangle scrollBounds_;
    int scrollBarMobileThickness_ = 4;
    int scrollBarWebThickness_ = 8;
    int scrollBarThickness_ = 0;
    int scrollBarPadding_ = 2;
    std::uint32_t scrollBarColor_ = 0x555555;
    bool horizontalScrollPolicy_ = true;
    bool verticalScrollPolicy_ = true;
    MovingCallback callbackMoving_;
    bool useBitmapCache_ = true;
    int scrollType_ = -1;
    bool useScroll_ = true;
    double scrollBarSize_ = NaN;
    double windowWidth_ = 0;
    double windowHeight_ = 0;
    // The wheel listener waits for the scroller to be owned (its first stage), as the registry needs.
    bool wheelPending_ = false;
};

} // namespace ondrel
