/*
 * Shows a window onto content that may be larger than itself and moves the window by touch, wheel
 * or draggable thumbs. viewport_ is the state they share: its origin is measured against
 * scrollBounds_, becomes the container's scroll rectangle and is reported negated, as the position
 * of the content. Touch and wheel set the speeds vitX_ and vitY_; updateScrollerMvt applies them,
 * adds the pull-back at the edges and ends the movement, and update slows them down. A thumb drag
 * passes by the speeds and sets the origin directly. updateLayout supplies the window size and
 * bounds that all these steps rely on.
 */
#include "ondrel/controls/UIScroller.h"
#include "platform/reflect/ClassRegistry.h"

#include "ondrel/controls/UIBitmap.h"
#include "ondrel/core/Application.h"
#include "ondrel/core/InvalidationTypes.h"

#include "framework/events/ListenerMgr.h"
#include "framework/tools/system/DeviceInfo.h"
#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/events/MouseEvent.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace ondrel {

namespace {

// Share of the speed kept at each update. From 10 it runs 6.5, 4.2, 2.7 and so on, and the tenth
// update gives 0.13, which falls under the cap below and becomes 0.
constexpr double RALENTISSEMENT = 0.65;
constexpr double RALENTISSEMENT_CAP = 0.2;
// Share of the overshoot taken back at each step once the pointer has let go: 20 beyond the edge
// becomes 10, then 5.
constexpr double ELASTIC_HORS_ZONE = 0.5;
// Share of a drag step taken back beyond an edge, so the content follows the pointer at 30
// percent: a step of 10 moves it by 3.
constexpr double ELASTIC_HORS_ZONE_DRAGGING = 0.7;
// Corrections below this are dropped.
constexpr double FREIN_CAP = 0.1;
// How far the pointer must travel from the press before a drag starts.
constexpr double DRAG_THRESHOLD = 5;

constexpr const char* H_THUMB_GROUP = "hScrollThumb";
constexpr const char* V_THUMB_GROUP = "vScrollThumb";

// Whole pixels, halves rounded upwards.
double roundHalfUp(double value) {
    // 2.5 becomes 3 and -2.5 becomes -2, unlike std::round, which would give -3.
    return std::floor(value + 0.5);
}

// The extent of a display object; toolkit elements answer through their own size model.
double extentOf(const platform::DisplayObject& object, bool vertical) {
    if (const auto* element = dynamic_cast<const UIElement*>(&object)) {
        return vertical ? element->height() : element->width();
    }
    return vertical ? object.height() : object.width();
}

bool shownOf(const platform::DisplayObject& object) {
    if (const auto* element = dynamic_cast<const UIElement*>(&object)) {
        return element->visible();
    }
    return object.visible();
}

void show(platform::DisplayObject& object, bool value) {
    // Goes through the same type that shownOf reads, so that a value set here is the one read back
    // there.
    if (auto* element = dynamic_cast<UIElement*>(&object)) {
        element->setVisible(value);
    } else {
        object.setVisible(value);
    }
}

void fillRect(platform::Graphics& g, double w, double h, std::uint32_t color, double alpha) {
    g.clear();
    g.beginFill(color, alpha);
    g.drawRect(0, 0, w, h);
    g.endFill();
}

// The pull-back of one axis for the origin `at` within [0, upper].
double correction(double at, double upper, double speed, bool dragging) {
    // The result is added to the origin. Let go at -20 it is +10; with an upper limit of 300, an
    // origin of 320 gives -10. During a drag it depends on the step and not on the distance: a
    // step of 10 that lands at -10 gets +7 and ends at -3.
    if (at < 0) {
        return dragging ? speed * ELASTIC_HORS_ZONE_DRAGGING : (0 - at) * ELASTIC_HORS_ZONE;
    }
    if (at > upper) {
        return dragging ? speed * ELASTIC_HORS_ZONE_DRAGGING : (upper - at) * ELASTIC_HORS_ZONE;
    }
    return 0;
}

} // namespace

UIScroller::UIScroller()
    : container_(std::make_shared<platform::Sprite>()), pressArea_(std::make_shared<platform::Shape>()),
      snapshot_(std::make_shared<platform::Bitmap>()) {
    // The press area is added first and so lies under the snapshot, and setScrollContent later
    // puts the content above both. The container has to exist before setScrollType runs, since
    // touch mode listens on it.
    container_->setName(CONTAINER_NAME);
    Sprite::addChild(container_);
    container_->addChild(pressArea_);
    snapshot_->setVisible(false);
    container_->addChild(snapshot_);
    setScrollType(framework::DeviceInfo::isAirMobile() ? SCROLLTYPE_TOUCH : SCROLLTYPE_STANDARD);
    setMouseChildren(true);
}

UIScroller::~UIScroller() {
    // The listeners call this object by a plain pointer: none may outlive it.
    removeThumbListeners(false);
    removeThumbListeners(true);
    // The container is already null here if onDestroy has run.
    if (container_) {
        framework::ListenerMgr::removeAllOnTarget(container_);
    }
}

void UIScroller::setScrollContent(std::shared_ptr<platform::DisplayObject> value) {
    if (value == content_) {
        return;
    }
    // The old content is removed only while it is still in this container; the caller may have
    // moved it to another parent in the meantime.
    if (content_ && container_ && content_->parent() == container_.get()) {
        container_->removeChild(content_.get());
    }
    content_ = std::move(value);
    if (content_ && container_) {
        container_->addChild(content_);
    }
    invalidate(InvalidationTypes::SIZE);
}

void UIScroller::setScrollType(int value) {
    // An unknown type is ignored like an unchanged one, so the listeners are not added a second
    // time.
    if ((value != SCROLLTYPE_TOUCH && value != SCROLLTYPE_STANDARD) || value == scrollType_) {
        return;
    }
    scrollType_ = value;
    if (touchMode()) {
        scrollBarThickness_ = scrollBarMobileThickness_;
        wheelPending_ = false;
        framework::ListenerMgr::removeListener(this, platform::MouseEvent::MOUSE_WHEEL, this,
                                               &UIScroller::scrollerWheel, LISTENER_GROUP);
        if (container_) {
            framework::ListenerMgr::addListener(container_, platform::MouseEvent::MOUSE_DOWN, this,
                                                &UIScroller::scrollerDown, LISTENER_GROUP);
            framework::ListenerMgr::addListener(container_, platform::MouseEvent::MOUSE_UP, this,
                                                &UIScroller::scrollerUp, LISTENER_GROUP);
            // Leaving the container counts as a release. Without this, a pointer let go outside
            // would leave the drag running.
            framework::ListenerMgr::addListener(container_, platform::MouseEvent::ROLL_OUT, this,
                                                &UIScroller::scrollerUp, LISTENER_GROUP);
            framework::ListenerMgr::addListener(container_, platform::MouseEvent::MOUSE_MOVE, this,
                                                &UIScroller::scrollerMove, LISTENER_GROUP);
        }
    } else {
        scrollBarThickness_ = scrollBarWebThickness_;
        if (container_) {
            framework::ListenerMgr::removeAllOnTarget(container_);
        }
        addWheelListener();
    }
    // The thickness has just changed with the mode, so the cached bar size is dropped and worked
    // out again at the next request.
    scrollBarSize_ = NaN;
    // Tracks and thumbs exist in standard mode only, so each bar in use is taken down and built
    // again for the new mode.
    if (horizontalScrollPolicy_) {
        deleteHScrollBar();
        createHScrollBar();
    }
    if (verticalScrollPolicy_) {
        deleteVScrollBar();
        createVScrollBar();
    }
    invalidate(InvalidationTypes::SIZE);
}

void UIScroller::addWheelListener() {
    // The registry takes only targets that a shared pointer owns, which a constructor cannot give.
    if (weak_from_this().expired()) {
        wheelPending_ = true;
        return;
    }
    wheelPending_ = false;
    framework::ListenerMgr::addListener(this, platform::MouseEvent::MOUSE_WHEEL, this, &UIScroller::scrollerWheel,
                                        LISTENER_GROUP);
}

void UIScroller::addedToStageHandler(platform::Event& event) {
    UIElement::addedToStageHandler(event);
    // Makes up for the listener that addWheelListener had to put off. The flag is cleared once it
    // is added, so coming back to the stage does not add another.
    if (wheelPending_ && !isDestroying()) {
        addWheelListener();
    }
}

void UIScroller::setHorizontalScrollPolicy(bool value) {
    setPolicy(false, value);
}

void UIScroller::setVerticalScrollPolicy(bool value) {
    setPolicy(true, value);
}

void UIScroller::setPolicy(bool vertical, bool value) {
    // A reference, so the assignment below writes to the member of the chosen axis.
    bool& policy = vertical ? verticalScrollPolicy_ : horizontalScrollPolicy_;
    if (value == policy) {
        return;
    }
    policy = value;
    if (value) {
        createBar(vertical);
    } else {
        deleteBar(vertical);
    }
    invalidate(InvalidationTypes::SIZE);
}

void UIScroller::setUseBitmapCache(bool value) {
    if (!value) {
        snapshot_->setVisible(false);
        snapshot_->setBitmapData(nullptr);
        snapshotData_.reset();
        // switchToBitmap may have hidden the content behind the snapshot. With the snapshot gone
        // it has to be shown again, or the window would stay empty.
        if (content_ && !shownOf(*content_)) {
            show(*content_, true);
        }
    } else {
        initScrollRect();
        if (isMoving_ && snapshotData_) {
            switchToBitmap();
        }
    }
    useBitmapCache_ = value;
}

// The value is not clamped: the caller keeps it between 0 and the content height less the window
// height. The callback receives it negated, so 120 is reported as -120.
void UIScroller::setScrollY(int value) {
    viewport_.y = value;
    deleteVScrollBar();
    createVScrollBar();
    invalidate(InvalidationTypes::SIZE);
    if (container_) {
        applyViewport();
        report(-viewport_.x, -viewport_.y);
    }
}

int UIScroller::scrollY() const {
    return static_cast<int>(viewport_.y);
}

void UIScroller::resetScroll() {
    viewport_.x = 0;
    viewport_.y = 0;
    // Exactly the cap, not 0: the next update turns it into 0.13, which updateScrollerMvt cuts to
    // 0, so a running movement ends by the usual path with its closing callback.
    vitX_ = RALENTISSEMENT_CAP;
    vitY_ = RALENTISSEMENT_CAP;
    hideScroll_ = touchMode();
    if (horizontalScrollPolicy_ && hThumb_) {
        thumbMove(false, true);
    }
    if (verticalScrollPolicy_ && vThumb_) {
        thumbMove(true, true);
    }
}

void UIScroller::setIsMoving(bool value) {
    isMoving_ = value;
    invalidate(InvalidationTypes::LAYOUT);
}

double UIScroller::scrollBarSize() {
    // NaN stands for "not worked out yet". The size is the line thickness with the padding on both
    // sides: 4 with a padding of 2 gives 8.
    if (std::isnan(scrollBarSize_)) {
        scrollBarSize_ = scrollBarThickness_ + 2 * scrollBarPadding_;
    }
    return scrollBarSize_;
}

void UIScroller::setHeight(double value) {
    UIElement::setHeight(value);
    // Whether the content fits depends on the height, and drawVerticalBar is where that decides on
    // the visible bar parts and on whether input is accepted.
    drawVerticalBar();
}

double UIScroller::contentWidth() const {
    return content_ ? extentOf(*content_, false) : 0;
}

double UIScroller::contentHeight() const {
    return content_ ? extentOf(*content_, true) : 0;
}

double UIScroller::measuredWidth() const {
    // Measured once and kept while the field holds a number; NaN asks for a new measurement. The
    // height works alike.
    if (std::isnan(_measuredWidth)) {
        _measuredWidth = contentWidth();
    }
    return _measuredWidth;
}

double UIScroller::measuredHeight() const {
    if (std::isnan(_measuredHeight)) {
        _measuredHeight = contentHeight();
    }
    return _measuredHeight;
}

// The scroll rectangle moves everything inside the container, the press area included, so that
// area is set to the window's origin to stay under the visible part. Callers check container_
// first, as it is null after onDestroy.
void UIScroller::applyViewport() {
    container_->setScrollRect(viewport_);
    pressArea_->setX(viewport_.x);
    pressArea_->setY(viewport_.y);
}

void UIScroller::report(double x, double y) {
    if (callbackMoving_) {
        // The callback may drop the owner's last reference to this scroller.
        auto hold = weak_from_this().lock();
        // Called through a copy, so a callback that replaces or clears callbackMoving_ does not
        // destroy the function it is running in.
        MovingCallback callback = callbackMoving_;
        callback(x, y, vitX_, vitY_);
    }
}

// One step of the movement, called by update and, during a touch drag, by scrollerMove. It cuts
// tiny speeds, ends the movement if nothing is left to do, and otherwise moves the origin, adds
// the pull-back, places the bars and reports. The first step of a movement also stops the bar
// fades and shows the snapshot.
void UIScroller::updateScrollerMvt() {
    if (isDestroying()) {
        return;
    }
    // Repeated slowing never reaches 0 exactly, so speeds under 0.2 are cut. Without this the
    // movement would go on in invisible steps.
    if (std::fabs(vitX_) < RALENTISSEMENT_CAP) {
        vitX_ = 0;
    }
    if (std::fabs(vitY_) < RALENTISSEMENT_CAP) {
        vitY_ = 0;
    }
    double upperX = scrollBounds_.right();
    double upperY = scrollBounds_.bottom();
    // NOTE: a drag step without travel leaves no correction behind, so after such a release the
    // window would stay beyond the edge; a movement also goes on while a pull-back is due.
    bool pullDue = isMoving_ && !isDragging_ &&
                   (std::fabs(correction(viewport_.x, upperX, 0, false)) >= FREIN_CAP ||
                    std::fabs(correction(viewport_.y, upperY, 0, false)) >= FREIN_CAP);
    if (vitX_ == 0 && vitY_ == 0 && freinX_ == 0 && freinY_ == 0 && !pullDue) {
        if (isMoving_) {
            // Four NaN values tell the callback that the movement has ended; a position report
            // carries the origin and speeds instead.
            constexpr double nan = NaN;
            if (callbackMoving_) {
                auto hold = weak_from_this().lock();
                MovingCallback callback = callbackMoving_;
                callback(nan, nan, nan, nan);
                // The callback may have destroyed the scroller, and the lines below would then
                // work on parts already taken down.
                if (isDestroying()) {
                    return;
                }
            }
            switchToSprite();
            if (touchMode()) {
                if (horizontalScrollPolicy_ && hBar_) {
                    fadeBar(hBar_);
                }
                if (verticalScrollPolicy_ && vBar_) {
                    fadeBar(vBar_);
                }
            }
            hideScroll_ = false;
        }
        setIsMoving(false);
        return;
    }
    // Runs on the first step only. A fade left from the last movement would go on lowering the
    // alpha of a bar now in use.
    if (!isMoving_) {
        if (hBar_) {
            platform::Tween::killTweensOf(hBar_);
        }
        if (vBar_) {
            platform::Tween::killTweensOf(vBar_);
        }
        switchToBitmap();
    }
    setIsMoving(true);

    // The speed is the travel of the content, and the window goes the other way: a drag of 10 to
    // the right lowers the origin by 10, so the content follows the pointer.
    viewport_.x -= vitX_;
    viewport_.y -= vitY_;
    freinX_ = correction(viewport_.x, upperX, vitX_, isDragging_);
    freinY_ = correction(viewport_.y, upperY, vitY_, isDragging_);
    // Dropping small corrections ends the halving. At an overshoot of 0.16 the correction would be
    // 0.08, so the window comes to rest there, less than 0.2 beyond the edge.
    if (std::fabs(freinX_) < FREIN_CAP) {
        freinX_ = 0;
    }
    if (std::fabs(freinY_) < FREIN_CAP) {
        freinY_ = 0;
    }
    viewport_.x += freinX_;
    viewport_.y += freinY_;

    double mw = measuredWidth();
    double mh = measuredHeight();
    if (horizontalScrollPolicy_ && hBar_) {
        drawHorizontalBar();
        if (hThumb_) {
            // The thumb stands at the same share of the window as the origin of the content:
            // origin 400 in a content of 1000 with a window of 200 gives 80.
            hThumb_->setX(mw > 0 ? viewport_.x * windowWidth_ / mw : 0);
        }
    } else {
        // An axis that does not scroll is held at 0, whatever sideways travel a touch drag brought
        // in.
        viewport_.x = 0;
    }
    if (verticalScrollPolicy_ && vBar_) {
        drawVerticalBar();
        if (vThumb_) {
            vThumb_->setY(mh > 0 ? viewport_.y * windowHeight_ / mh : 0);
        }
    } else {
        viewport_.y = 0;
    }
    if (!container_) {
        return;
    }
    applyViewport();
    report(-viewport_.x, -viewport_.y);
}

void UIScroller::fadeBar(const std::shared_ptr<platform::Sprite>& bar) {
    // A fade is decoration only: if it cannot start, the error is logged and the end of the
    // movement carries on.
    try {
        platform::Tween::to(bar, 0.3, {.properties = {{"alpha", 0}}});
    } catch (const std::exception& e) {
        platform::Log::error("scroller: bar fade not started: {}", e.what());
    }
}

void UIScroller::update() {
    // During a drag the pointer alone sets the pace. Slowing starts with the first update after
    // the release.
    if (isDragging_) {
        return;
    }
    vitX_ *= RALENTISSEMENT;
    vitY_ *= RALENTISSEMENT;
    updateScrollerMvt();
}

// ---- touch input ----

void UIScroller::scrollerDown(platform::Event& /*event*/) {
    // useScroll_ is false while the content fits the height of a vertical scroller.
    if (!useScroll_) {
        return;
    }
    mouseIsDown_ = true;
    startClick_ = platform::Point{mouseX(), mouseY()};
    // A press stops a glide where it is, since the speeds start again from 0.
    vitX_ = vitY_ = 0;
    freinX_ = freinY_ = 0;
}

void UIScroller::scrollerMove(platform::Event& /*event*/) {
    if (!mouseIsDown_) {
        return;
    }
    platform::Point at{mouseX(), mouseY()};
    if (!isDragging_) {
        // The distance travelled, so that a diagonal swipe whose x and y moves cancel out drags too.
        if (std::hypot(at.x - startClick_.x, at.y - startClick_.y) <= DRAG_THRESHOLD) {
            // Travel of 3 by 4 is exactly 5 and still leaves a click to the content; 4 by 4 is
            // about 5.66 and starts the drag.
            return;
        }
        if (container_) {
            container_->setMouseChildren(false); // the content gets no click from a drag
        }
        isDragging_ = true;
    }
    // Travel since the previous move in whole pixels, as startClick_ is set to the pointer again
    // below. The first step of a drag therefore holds the whole way from the press.
    vitX_ = roundHalfUp(at.x - startClick_.x);
    vitY_ = roundHalfUp(at.y - startClick_.y);
    // The callback reached through this step may drop the last reference, and startClick_ is still
    // written afterwards.
    auto hold = weak_from_this().lock();
    updateScrollerMvt();
    startClick_ = at;
}

// The speeds of the last drag step are left in place and become the glide: a last step of 12 goes
// on with 7.8 at the next update. Without a drag only the press is forgotten, and the content
// keeps its click.
void UIScroller::scrollerUp(platform::Event& /*event*/) {
    if (isDragging_) {
        if (container_) {
            container_->setMouseChildren(true);
        }
        isDragging_ = false;
        if (vitX_ == 0 && vitY_ == 0) {
            // Slowed to 0.13 at the next update and then cut to 0, so the movement either ends
            // there or goes on with the pull-back alone.
            vitX_ = vitY_ = RALENTISSEMENT_CAP;
        }
    }
    mouseIsDown_ = false;
}

// ---- standard mode ----

void UIScroller::scrollerWheel(platform::Event& event) {
    if (!useScroll_) {
        return;
    }
    auto* wheel = dynamic_cast<platform::MouseEvent*>(&event);
    int delta = wheel != nullptr ? wheel->delta : 0;
    // The wheel drives one axis, the vertical one if both scroll. A delta of 3 sets a speed of 30;
    // the next update slows it to 19.5 and lowers the origin by that much, towards the top.
    if (verticalScrollPolicy_) {
        vitY_ = delta * 10;
    } else if (horizontalScrollPolicy_) {
        vitX_ = delta * 10;
    }
    setIsMoving(true);
}

// Each axis has handlers of its own, because a listener is added and removed by naming its member
// function. They only pass the axis on to the shared code.
void UIScroller::hScrollThumbDown(platform::Event& /*event*/) {
    thumbDown(false);
}
void UIScroller::vScrollThumbDown(platform::Event& /*event*/) {
    thumbDown(true);
}
void UIScroller::hScrollThumbUp(platform::Event& /*event*/) {
    thumbUp(false);
}
void UIScroller::vScrollThumbUp(platform::Event& /*event*/) {
    thumbUp(true);
}
void UIScroller::hScrollThumbMove(platform::Event& /*event*/) {
    thumbMove(false, false);
}
void UIScroller::vScrollThumbMove(platform::Event& /*event*/) {
    thumbMove(true, false);
}

void UIScroller::thumbDown(bool vertical) {
    const auto& thumb = vertical ? vThumb_ : hThumb_;
    if (!thumb) {
        return;
    }
    isDragging_ = true;
    switchToBitmap();
    if (vertical) {
        double range = std::max(0.0, windowHeight_ - thumb->height());
        // A drag area without width keeps the thumb on its track. The range is the window less the
        // thumb: 160 for a thumb of 40 in a window of 200.
        thumb->startDrag(false, platform::Rectangle{thumb->x(), 0, 0, range});
    } else {
        double range = std::max(0.0, windowWidth_ - thumb->width());
        thumb->startDrag(false, platform::Rectangle{0, thumb->y(), range, 0});
    }
}

// The release is heard on the whole stage, so this also runs for clicks that have nothing to do
// with the thumb; each step must do no harm without a drag.
void UIScroller::thumbUp(bool vertical) {
    const auto& thumb = vertical ? vThumb_ : hThumb_;
    isDragging_ = false;
    switchToSprite();
    if (thumb) {
        thumb->stopDrag();
    }
}

// Turns the place of the thumb into the origin, the reverse of the thumb placing in
// updateScrollerMvt. Without a drag it does nothing unless forced.
void UIScroller::thumbMove(bool vertical, bool forced) {
    const auto& thumb = vertical ? vThumb_ : hThumb_;
    if (!thumb || !(isDragging_ || forced)) {
        return;
    }
    double window = vertical ? windowHeight_ : windowWidth_;
    double length = vertical ? thumb->height() : thumb->width();
    double measured = vertical ? measuredHeight() : measuredWidth();
    double upper = vertical ? scrollBounds_.bottom() : scrollBounds_.right();
    // The thumb is kept wholly inside the window, also when its length or the window has changed
    // since it was placed.
    double at = std::clamp(vertical ? thumb->y() : thumb->x(), 0.0, std::max(0.0, window - length));
    double origin = window > 0 ? at * measured / window : 0;
    // The thumb length is cut to whole pixels, which lets the thumb go slightly too far. Content
    // 900 in a window of 200 has a thumb of 44 and a range of 156, which gives 702; the limit is
    // 700.
    origin = std::min(origin, upper);
    if (vertical) {
        thumb->setY(at);
        viewport_.y = origin;
    } else {
        thumb->setX(at);
        viewport_.x = origin;
    }
    if (!container_) {
        return;
    }
    applyViewport();
    report(-viewport_.x, -viewport_.y);
    if (vertical) {
        drawVerticalBar();
    } else {
        drawHorizontalBar();
    }
}

// ---- bars ----

void UIScroller::drawBarLine(platform::Sprite& bar, double available, double window, double origin, double measured,
                             bool vertical) {
    platform::Graphics& g = bar.graphics();
    g.clear();
    bar.setAlpha(hideScroll_ ? 0 : 1);
    // Written as a negation so that NaN leaves here as well as 0.
    if (!(measured > 0)) {
        return; // nothing to show the share of
    }
    double size = scrollBarSize();
    double half = size / 2;
    // The line is as long as the visible share of the content, less the bar size, and is moved in
    // by half that size. For 200 available, a window of 200, content of 1000, size 8 and origin
    // 400, it has a length of 32 and runs from 84 to 116.
    double length = available * window / measured - size;
    double start = available * origin / measured + half;
    double end = start + length;
    // The end was worked out before this limit, so a bar pushed past an edge gets shorter instead
    // of stopping. In the same example an origin of -50 gives -6 to 26, drawn as 4 to 26.
    if (start < half) {
        start = half;
    } else if (start > available) {
        start = available - 1;
    }
    if (end < half) {
        end = half;
    } else if (end > available - half) {
        end = available - half;
    }
    g.lineStyle(scrollBarThickness_, scrollBarColor_, 1, false, platform::LineScaleMode::Normal,
                platform::CapsStyle::Round);
    if (vertical) {
        g.moveTo(half, start);
        g.lineTo(half, end);
    } else {
        g.moveTo(start, half);
        g.lineTo(end, half);
    }
}

void UIScroller::drawHorizontalBar() {
    if (!hBar_) {
        return;
    }
    // In touch mode the bars lie over the content, so with both in use this one leaves the corner
    // free. In standard mode updateLayout has already taken the other bar off the window width.
    double available = windowWidth_ - (touchMode() && verticalScrollPolicy_ ? scrollBarThickness_ : 0);
    drawBarLine(*hBar_, available, windowWidth_, viewport_.x, measuredWidth(), false);
}

void UIScroller::drawVerticalBar() {
    // Only an axis that scrolls can switch input off: a horizontal scroller's content is usually no
    // taller than the scroller.
    bool fits = verticalScrollPolicy_ && content_ && height() >= contentHeight();
    for (const auto* part : {&vTrack_, &vThumb_, &vBar_}) {
        if (*part) {
            (*part)->setVisible(!fits);
        }
    }
    // Read by scrollerDown and scrollerWheel, so content that fits also stops reacting to touch
    // and wheel.
    useScroll_ = !fits;
    if (fits || !vBar_) {
        return;
    }
    double available = windowHeight_ - (touchMode() && horizontalScrollPolicy_ ? scrollBarThickness_ : 0);
    drawBarLine(*vBar_, available, windowHeight_, viewport_.y, measuredHeight(), true);
}

void UIScroller::createHScrollBar() {
    createBar(false);
}
void UIScroller::createVScrollBar() {
    createBar(true);
}
void UIScroller::deleteHScrollBar() {
    deleteBar(false);
}
void UIScroller::deleteVScrollBar() {
    deleteBar(true);
}

void UIScroller::createBar(bool vertical) {
    auto& bar = vertical ? vBar_ : hBar_;
    auto& track = vertical ? vTrack_ : hTrack_;
    auto& thumb = vertical ? vThumb_ : hThumb_;
    // May be called for a bar that exists: a present bar or thumb is kept, and its listeners are
    // not added twice.
    if (!bar) {
        bar = std::make_shared<platform::Sprite>();
        Sprite::addChild(bar);
    }
    // In touch mode the drawn line is the whole bar; track and thumb belong to standard mode.
    if (touchMode() || thumb) {
        return;
    }
    track = std::make_shared<platform::Sprite>();
    // Takes the bar's place in the child order, which puts the track right beneath the bar and its
    // thumb.
    Sprite::addChildAt(track, Sprite::getChildIndex(bar.get()));
    thumb = std::make_shared<platform::Sprite>();
    thumb->setButtonMode(true);
    thumb->setUseHandCursor(true);
    bar->addChild(thumb);
    const char* group = vertical ? V_THUMB_GROUP : H_THUMB_GROUP;
    using framework::ListenerMgr;
    if (vertical) {
        ListenerMgr::addListener(thumb, platform::MouseEvent::MOUSE_DOWN, this, &UIScroller::vScrollThumbDown, group);
    } else {
        ListenerMgr::addListener(thumb, platform::MouseEvent::MOUSE_DOWN, this, &UIScroller::hScrollThumbDown, group);
    }
    // The release and the moves count anywhere on the stage; before the scroller reaches one, the
    // running app's stage.
    platform::Stage* stage = this->stage() != nullptr ? this->stage() : platform::Stage::instance();
    // The registry needs a target owned by a shared pointer. Without a stage, or with one not
    // owned that way, the thumb gets its press listener only.
    auto owned =
        stage != nullptr ? std::dynamic_pointer_cast<platform::Stage>(stage->weak_from_this().lock()) : nullptr;
    if (owned) {
        // Remembered weakly, so that the listeners are later taken off this same stage, even if
        // the scroller has left it or sits on another one.
        thumbStage_ = owned;
        if (vertical) {
            ListenerMgr::addListener(owned, platform::MouseEvent::MOUSE_UP, this, &UIScroller::vScrollThumbUp, group);
            ListenerMgr::addListener(owned, platform::MouseEvent::MOUSE_MOVE, this, &UIScroller::vScrollThumbMove,
                                     group);
        } else {
            ListenerMgr::addListener(owned, platform::MouseEvent::MOUSE_UP, this, &UIScroller::hScrollThumbUp, group);
            ListenerMgr::addListener(owned, platform::MouseEvent::MOUSE_MOVE, this, &UIScroller::hScrollThumbMove,
                                     group);
        }
    }
    // A bar built again in the middle of scrolling starts with its thumb at the current origin and
    // not at the top or left.
    double mw = measuredWidth();
    double mh = measuredHeight();
    if (vertical) {
        thumb->setY(mh > 0 ? viewport_.y * height() / mh : 0);
    } else {
        thumb->setX(mw > 0 ? viewport_.x * width() / mw : 0);
    }
}

// Takes off what createBar added, naming the same handlers and group. It finds the thumb through
// its member, so it has to run before that is reset. A missing thumb or a stage already gone is
// skipped, which makes repeated calls harmless, and errors are logged because the destructor calls
// this too.
void UIScroller::removeThumbListeners(bool vertical) noexcept {
    const auto& thumb = vertical ? vThumb_ : hThumb_;
    const char* group = vertical ? V_THUMB_GROUP : H_THUMB_GROUP;
    using framework::ListenerMgr;
    try {
        if (thumb) {
            if (vertical) {
                ListenerMgr::removeListener(thumb, platform::MouseEvent::MOUSE_DOWN, this,
                                            &UIScroller::vScrollThumbDown, group);
            } else {
                ListenerMgr::removeListener(thumb, platform::MouseEvent::MOUSE_DOWN, this,
                                            &UIScroller::hScrollThumbDown, group);
            }
        }
        if (auto stage = thumbStage_.lock()) {
            if (vertical) {
                ListenerMgr::removeListener(stage, platform::MouseEvent::MOUSE_UP, this, &UIScroller::vScrollThumbUp,
                                            group);
                ListenerMgr::removeListener(stage, platform::MouseEvent::MOUSE_MOVE, this,
                                            &UIScroller::vScrollThumbMove, group);
            } else {
                ListenerMgr::removeListener(stage, platform::MouseEvent::MOUSE_UP, this, &UIScroller::hScrollThumbUp,
                                            group);
                ListenerMgr::removeListener(stage, platform::MouseEvent::MOUSE_MOVE, this,
                                            &UIScroller::hScrollThumbMove, group);
            }
        }
    } catch (const std::exception& e) {
        platform::Log::error("scroller: thumb listeners: {}", e.what());
    }
}

// Takes one axis down in the order listeners, drag, thumb, track, bar. The policy flag and the
// origin are left alone, so createBar can build the bar again for the same position.
void UIScroller::deleteBar(bool vertical) {
    auto& bar = vertical ? vBar_ : hBar_;
    auto& track = vertical ? vTrack_ : hTrack_;
    auto& thumb = vertical ? vThumb_ : hThumb_;
    if (thumb) {
        removeThumbListeners(vertical);
        thumb->stopDrag();
        if (thumb->parent() != nullptr) {
            thumb->parent()->removeChild(thumb.get());
        }
        thumb.reset();
        if (track && track->parent() == this) {
            Sprite::removeChild(track.get());
        }
        track.reset();
    }
    if (bar) {
        // Stops a fade still running on the bar before the scroller lets go of it.
        platform::Tween::killTweensOf(bar);
        if (bar->parent() == this) {
            Sprite::removeChild(bar.get());
        }
        bar.reset();
    }
}

// ---- layout ----

void UIScroller::updateLayout(double w, double h) {
    if (horizontalScrollPolicy_ || verticalScrollPolicy_) {
        initScrollRect();
    }
    scrollBarSize_ = scrollBarThickness_ + 2 * scrollBarPadding_;
    double size = scrollBarSize_;
    windowWidth_ = w;
    windowHeight_ = h;
    // Bars in standard mode take their strip from the window: a width of 300 with a bar size of 8
    // leaves 292. Touch bars lie over the content and take nothing.
    if (!touchMode()) {
        if (verticalScrollPolicy_) {
            windowWidth_ -= size;
        }
        if (horizontalScrollPolicy_) {
            windowHeight_ -= size;
        }
    }
    double mw = measuredWidth();
    double mh = measuredHeight();
    // The far limits of the origin: content of 1000 in a window of 200 can go to 800. Content
    // smaller than the window gives 0, so that axis has no travel.
    scrollBounds_ = platform::Rectangle{0, 0, std::max(0.0, mw - windowWidth_), std::max(0.0, mh - windowHeight_)};

    const int pressWidth = static_cast<int>(std::ceil(windowWidth_));
    const int pressHeight = static_cast<int>(std::ceil(windowHeight_));
    // Drawn again only for a new size in whole pixels, since layout is asked for at every step of
    // a movement.
    if (pressWidth != pressWidth_ || pressHeight != pressHeight_) {
        pressWidth_ = pressWidth;
        pressHeight_ = pressHeight;
        fillRect(pressArea_->graphics(), pressWidth, pressHeight, Application::debug ? 0x00FFFF : 0,
                 Application::debug ? 0.3 : 0);
    }
    if (!horizontalScrollPolicy_ && !verticalScrollPolicy_) {
        // With no axis scrolling, an origin left from earlier would keep part of the content out
        // of view.
        viewport_.x = 0;
        viewport_.y = 0;
        if (container_) {
            applyViewport();
        }
        return;
    }
    if (horizontalScrollPolicy_) {
        if (!touchMode() && hThumb_ && hTrack_) {
            // The thumb covers the visible share of the window, in whole pixels: 200 * 200 / 1000
            // gives 40. Content of 150 would give 266, which is limited to the window's 200.
            double t =
                mw > 0 ? std::min(static_cast<double>(static_cast<int>(windowWidth_ * windowWidth_ / mw)), windowWidth_)
                       : 0;
            fillRect(hThumb_->graphics(), t, size, Application::debug ? 0xFF0000 : 0, Application::debug ? 0.5 : 0);
            fillRect(hTrack_->graphics(), w, size, 0xEEEEEE, 1);
            hTrack_->setY(h - size);
        }
        if (vitX_ == 0) {
            hideScroll_ = touchMode();
        }
        if (hBar_) {
            hBar_->setX(0);
            hBar_->setY(h - size);
            drawHorizontalBar();
        }
    }
    if (verticalScrollPolicy_) {
        if (!touchMode() && vThumb_ && vTrack_) {
            double t = mh > 0 ? std::min(static_cast<double>(static_cast<int>(windowHeight_ * windowHeight_ / mh)),
                                         windowHeight_)
                              : 0;
            fillRect(vThumb_->graphics(), size, t, Application::debug ? 0xFF0000 : 0, Application::debug ? 0.5 : 0);
            fillRect(vTrack_->graphics(), size, h, 0xEEEEEE, 1);
            vTrack_->setX(w - size);
        }
        if (vitY_ == 0) {
            hideScroll_ = touchMode();
        }
        // Placed and drawn here only when its corner has moved; movement steps, thumb moves and
        // setHeight draw it at other times.
        if (vBar_ && (vBar_->x() != w - size || vBar_->y() != 0)) {
            vBar_->setX(w - size);
            vBar_->setY(0);
            drawVerticalBar();
        }
    }
}

// ---- snapshot ----

void UIScroller::initScrollRect() {
    // Layout runs often, and drawing the content into a bitmap is costly, so an unchanged size
    // ends here and the present snapshot stays.
    if (viewport_.width == width() && viewport_.height == height()) {
        return;
    }
    viewport_.width = width();
    viewport_.height = height();
    if (container_) {
        applyViewport();
    }
    double mw = measuredWidth();
    double mh = measuredHeight();
    if (!useBitmapCache_ || mw == 0 || mh == 0 || !content_) {
        return;
    }
    // The snapshot has the pixels of the image control's density and is shown scaled back to the design.
    const double factor = UIBitmap::scaleFactor > 0 ? UIBitmap::scaleFactor : 1;
    // With a factor of 0.5, content of 300 by 1000 gets a bitmap of 600 by 2000; it is drawn at
    // scale 2 and shown at 0.5, which brings it back to its size.
    int pixelsWide = static_cast<int>(mw / factor);
    int pixelsHigh = static_cast<int>(mh / factor);
    if (pixelsWide <= 0 || pixelsHigh <= 0) {
        return;
    }
    try {
        if (!snapshotData_ || snapshotData_->width() != pixelsWide || snapshotData_->height() != pixelsHigh) {
            snapshotData_ = std::make_shared<platform::BitmapData>(pixelsWide, pixelsHigh, true, 0);
        }
        // A bitmap of the right size is used again, so the old picture is wiped first; it would
        // otherwise show through the transparent parts of the new one.
        snapshotData_->fillRect(snapshotData_->rect(), 0);
        snapshotData_->draw(*content_, platform::Matrix::scaling(1 / factor, 1 / factor));
        snapshot_->setBitmapData(snapshotData_);
        snapshot_->setScaleX(factor);
        snapshot_->setScaleY(factor);
    } catch (const std::exception& e) {
        // Too many pixels for one picture: the scroller moves the live content instead.
        platform::Log::error("scroller: no snapshot of the content: {}", e.what());
        // Without this data switchToBitmap and switchToSprite return at once, so the content is
        // never hidden for a picture that does not exist.
        snapshotData_.reset();
        snapshot_->setBitmapData(nullptr);
    }
}

void UIScroller::switchToBitmap() {
    if (!snapshotData_) {
        return;
    }
    // The snapshot appears before the content goes, and switchToSprite brings the content back
    // before the snapshot goes, so one of the two is visible throughout.
    snapshot_->setVisible(true);
    if (content_) {
        show(*content_, false);
    }
}

void UIScroller::switchToSprite() {
    if (!snapshotData_) {
        return;
    }
    if (content_) {
        show(*content_, true);
    }
    snapshot_->setVisible(false);
}

void UIScroller::onDestroy() {
    // Listeners come off while their targets can still be reached. The container is then reset to
    // null, which the other methods test before they touch it, and the base class finishes last.
    removeThumbListeners(false);
    removeThumbListeners(true);
    if (container_) {
        framework::ListenerMgr::removeAllOnTarget(container_);
        if (container_->parent() == this) {
            Sprite::removeChild(container_.get());
        }
        container_.reset();
    }
    UIElement::onDestroy();
}

void UIScroller::registerClass(platform::ClassRegistry& registry) {
    // The base is registered first, as the definition below names it as parent. The lookup makes a
    // second call do nothing for this class.
    UIElement::registerClass(registry);
    if (registry.find("ondrel.controls::UIScroller") != nullptr) {
        return;
    }
    registry.define<UIScroller, UIElement>("ondrel.controls::UIScroller")
        .factory()
        .property("horizontalScrollPolicy", &UIScroller::horizontalScrollPolicy, &UIScroller::setHorizontalScrollPolicy)
        .property("verticalScrollPolicy", &UIScroller::verticalScrollPolicy, &UIScroller::setVerticalScrollPolicy)
        .property("useBitmapCache", &UIScroller::useBitmapCache, &UIScroller::setUseBitmapCache)
        .property("scrollType", &UIScroller::scrollType, &UIScroller::setScrollType);
}

} // namespace ondrel
