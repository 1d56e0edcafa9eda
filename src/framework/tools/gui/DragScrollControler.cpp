/*
 * Moves a container with the pointer and keeps it between two limit positions. A press stores the
 * pointer and the target's position, each frame derives the new position from that pair and clamps
 * it, and a release clears the stored pointer. Whether reference_ holds a value is therefore what
 * tells a drag from rest. manualInit has to run first, since it works out the limits and registers
 * the listeners that drive everything else.
 */
#include "framework/tools/gui/DragScrollControler.h"

#include "framework/events/ListenerMgr.h"
#include "framework/tools/MathUtils.h"
#include "platform/core/Log.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"
#include "platform/events/MouseEvent.h"

#include <cmath>
#include <exception>

namespace framework {

// targetClick is declared before target_ and so is initialised first: it copies the pointer before
// target_ moves it away. Swapping the two declarations would leave targetClick empty.
DragScrollControler::DragScrollControler(std::shared_ptr<platform::DisplayObjectContainer> target,
                                         std::shared_ptr<platform::DisplayObject> mask,
                                         std::shared_ptr<platform::DisplayObject> background, std::string listenerGroup,
                                         bool autoInit)
    : targetClick(target), target_(std::move(target)), mask_(std::move(mask)), background_(std::move(background)),
      listenerGroup_(std::move(listenerGroup)) {
    if (autoInit) {
        // NOTE: a constructor runs this class's steps only; a subclass starts itself after its base.
        DragScrollControler::manualInit();
    }
}

DragScrollControler::~DragScrollControler() {
    // An exception that leaves a destructor ends the program, so a failed removal is only logged.
    try {
        DragScrollControler::removeListeners();
    } catch (const std::exception& e) {
        platform::Log::error("DragScrollControler: {}", e.what());
    }
}

double DragScrollControler::x() const {
    return target_ ? target_->x() : 0;
}

double DragScrollControler::y() const {
    return target_ ? target_->y() : 0;
}

void DragScrollControler::setPosition(double px, double py) {
    if (target_) {
        target_->setX(px);
        target_->setY(py);
    }
}

platform::Stage* DragScrollControler::stage() const {
    return target_ ? target_->stage() : nullptr;
}

// Can be called again: limits that are already set are kept, and the old listeners are removed
// before new ones are added. Without a target or a mask it does nothing.
void DragScrollControler::manualInit(bool reposAtMax) {
    if (!target_ || !mask_) {
        return;
    }
    if (!minPos || !maxPos) {
        // The background is taken out while the content is measured, or its size would count
        // towards the scroll range. It returns at index 0, behind the content.
        bool hadBackground = background_ && background_->parent() == target_.get();
        if (hadBackground) {
            target_->removeChild(background_.get());
        }
        platform::Rectangle bounds = target_->getBounds(target_.get());
        if (hadBackground) {
            target_->addChildAt(background_, 0);
        }
        updateMinMaxPos(bounds);
    }
    // maxPos is the position that shows the left and top edges of the content, so this starts the
    // scroll at its beginning.
    if (reposAtMax) {
        setPosition(maxPos->x, maxPos->y);
    }
    checkBounds(false);

    // Without this, a second call would register each handler twice.
    removeListeners();
    auto press = targetClick ? targetClick : target_;
    ListenerMgr::addListener(press, platform::MouseEvent::MOUSE_DOWN, this, &DragScrollControler::onMouseDown,
                             listenerGroup_);
    pressTarget_ = press;
    if (auto* s = stage()) {
        ListenerMgr::addListener(s, platform::MouseEvent::MOUSE_UP, this, &DragScrollControler::onMouseUp,
                                 listenerGroup_);
        releaseTarget_ = s->weak_from_this();
    } else {
        platform::Log::warning("DragScrollControler: the target is on no stage; no release will end a drag");
    }
    ListenerMgr::addListener(target_, platform::Event::ENTER_FRAME, this, &DragScrollControler::onFrame,
                             listenerGroup_);
    frameTarget_ = target_;
}

// Fills in only the limit that is missing. With content from 0 to 1000, a mask 400 wide and a
// margin of 50, minPos.x is -1000 - 50 + 400 = -650 and maxPos.x is 50; at -650 the content ends
// at 350, leaving the margin of 50 free. Only the size of the mask counts, not its position.
void DragScrollControler::updateMinMaxPos(const platform::Rectangle& bounds) {
    double offsetX = offsetWithCurrentX ? x() : 0;
    double offsetY = offsetWithCurrentY ? y() : 0;
    if (!minPos) {
        minPos = platform::Point{MathUtils::roundHalfUp(-bounds.right() - POSMARGIN_W + mask_->width()) + offsetX,
                                 MathUtils::roundHalfUp(-bounds.bottom() - POSMARGIN_BOT + mask_->height()) + offsetY};
    }
    if (!maxPos) {
        maxPos = platform::Point{MathUtils::roundHalfUp(-bounds.left() + POSMARGIN_W) + offsetX,
                                 MathUtils::roundHalfUp(-bounds.top() + POSMARGIN_TOP) + offsetY};
    }
    // Equal limits leave no room to move, so the axis is locked. Limits that cross are dealt with
    // in checkBounds.
    constX_ = minPos->x == maxPos->x;
    constY_ = minPos->y == maxPos->y;
}

void DragScrollControler::checkBounds(bool shiftReference) {
    if (!target_ || !minPos || !maxPos) {
        return;
    }
    auto clampAxis = [&](double position, double& min, double& max, bool& locked, double* reference) {
        // Crossed limits mean the content is too small to scroll. Content 200 wide in a mask of
        // 400 with a margin of 50 gives min 150 and max 50; both become 100, which centres it.
        // They are written back to minPos and maxPos, so later calls take the ordinary clamp
        // below.
        if (min > max) {
            double middle = MathUtils::roundHalfUp((min + max) / 2);
            min = max = middle;
            locked = true;
            return middle;
        }
        double bound = position < min ? min : position > max ? max : position;
        // The reference point absorbs the movement beyond the limit, so the content follows at
        // once when the pointer turns back. With a start of 0, a reference of 100, a limit of 50
        // and the pointer at 180, the position 80 is 30 too far; the reference becomes 130, and a
        // pointer at 170 then gives 40.
        if (shiftReference && reference) {
            *reference += position - bound;
        }
        return bound;
    };
    double* refX = reference_ ? &reference_->x : nullptr;
    double* refY = reference_ ? &reference_->y : nullptr;
    double nx = clampAxis(x(), minPos->x, maxPos->x, constX_, refX);
    double ny = clampAxis(y(), minPos->y, maxPos->y, constY_, refY);
    setPosition(nx, ny);
    if (background_) {
        // The background is a child of the target, so it is shifted against the movement: with the
        // target at -100 it sits at 10 inside it, which makes -90 in all.
        background_->setX(MathUtils::roundHalfUp(-nx * 0.1));
        background_->setY(MathUtils::roundHalfUp(-ny * 0.1));
    }
}

void DragScrollControler::onMouseDown(platform::Event& /*event*/) {
    startScrolling();
}

void DragScrollControler::onMouseUp(platform::Event& /*event*/) {
    endScrolling();
}

void DragScrollControler::startScrolling() {
    // Without a stage there is no pointer to read, and no drag begins.
    auto* s = stage();
    if (!s) {
        return;
    }
    reference_ = platform::Point{s->mouseX(), s->mouseY()};
    dragStart_ = platform::Point{x(), y()};
}

void DragScrollControler::endScrolling() {
    // hasMouseMoved is left set here, so code that handles the release can still tell a drag from
    // a click; framing clears it on the next frame.
    reference_.reset();
}

void DragScrollControler::framing(platform::Event& /*event*/) {
    auto* s = stage();
    if (!reference_ || !s) {
        hasMouseMoved = false;
        return;
    }
    double mx = s->mouseX();
    double my = s->mouseY();
    // Computed from the start of the drag and not from the previous frame, so rounding errors do
    // not add up.
    double nx = MathUtils::roundHalfUp(dragStart_.x + mx - reference_->x);
    double ny = MathUtils::roundHalfUp(dragStart_.y + my - reference_->y);
    // A locked axis cannot start a move by itself. When the other axis moves, setPosition shifts
    // both, and checkBounds puts the locked one back on its single allowed value.
    if ((!constX_ && nx != x()) || (!constY_ && ny != y())) {
        setPosition(nx, ny);
        // This distance has to be tested before checkBounds, which may shift the reference point
        // and so shorten it.
        if (std::fabs(mx - reference_->x) > hasMouseMovedMinPix ||
            std::fabs(my - reference_->y) > hasMouseMovedMinPix) {
            hasMouseMoved = true;
        }
        checkBounds(true);
    }
}

void DragScrollControler::removeListeners() {
    // NOTE: the release listener comes off the stage it went on, also when the target has left it since.
    if (auto press = pressTarget_.lock()) {
        ListenerMgr::removeListener(press, platform::MouseEvent::MOUSE_DOWN, this, &DragScrollControler::onMouseDown,
                                    listenerGroup_);
    }
    if (auto release = releaseTarget_.lock()) {
        ListenerMgr::removeListener(release, platform::MouseEvent::MOUSE_UP, this, &DragScrollControler::onMouseUp,
                                    listenerGroup_);
    }
    if (auto frame = frameTarget_.lock()) {
        ListenerMgr::removeListener(frame, platform::Event::ENTER_FRAME, this, &DragScrollControler::onFrame,
                                    listenerGroup_);
    }
    // Forgetting the objects makes a second call harmless, as when destroy is followed by the
    // destructor.
    pressTarget_.reset();
    releaseTarget_.reset();
    frameTarget_.reset();
}

// With target_ empty, the position and stage helpers return 0 or null and manualInit returns
// early, so later calls do nothing harmful to the released objects.
void DragScrollControler::destroy() {
    removeListeners();
    reference_.reset();
    target_.reset();
    targetClick.reset();
    mask_.reset();
    background_.reset();
}

} // namespace framework
