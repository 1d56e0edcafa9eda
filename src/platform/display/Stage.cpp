/*
 * Turns window input into events on the display tree and runs the passes of a frame. The pointer
 * calls store the position, search the tree from the last child to the first for a target, and
 * then dispatch to it. Focused, hovered and pressed objects are each held as a raw pointer beside
 * a weak one, which tells whether the object still lives. Listeners may change the tree while they
 * run, so strong references are held across dispatches. Key and text input goes to the focus, or
 * to the stage when there is none.
 */
#include "platform/display/Stage.h"

#include "platform/display/FrameBroadcast.h"
#include "platform/display/Sprite.h"
#include "platform/events/FocusEvent.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/TextEvent.h"
#include "platform/events/TouchEvent.h"
#include "platform/time/Loop.h"

#include <algorithm>

namespace platform {

namespace {
// Set by each new stage and cleared only by the destructor of the stage it names.
Stage* currentStage = nullptr;

// Where a global point falls in the space that `node`'s matrix maps from (its parent's space).
Point inParentSpace(const DisplayObject& node, const Point& global) {
    if (node.listParent() != nullptr) {
        return node.listParent()->childrenConcatenatedMatrix().inverted().apply(global);
    }
    return global;
}

// `local` is in the node's own space before any scrollRect shift. The mask may sit elsewhere in
// the tree, so the point travels through global space. The mask is tested as special and
// regardless of visibility, because hitsShape would otherwise reject it for being a mask, and an
// invisible mask still limits its node.
bool maskAllows(const DisplayObject& node, const Point& local) {
    const auto& mask = node.mask();
    if (!mask) {
        return true;
    }
    Point global = node.concatenatedMatrix().apply(local);
    return Stage::hitsShape(*mask, inParentSpace(*mask, global), true, true);
}

bool isHitArea(const DisplayObject& node) {
    auto* sprite = dynamic_cast<const Sprite*>(&node);
    return sprite != nullptr && sprite->isHitArea();
}
} // namespace

// Sizes below 1 are raised, so 0 by 600 becomes 1 by 600.
Stage::Stage(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) {
    currentStage = this;
    stage_ = this;
}

Stage::~Stage() {
    // A stage made later stays current when an older one dies. Clearing this before the children
    // go also matters to ~Sprite, which asks instance() for a stage to end its drag on.
    if (currentStage == this) {
        currentStage = nullptr;
    }
    // Children must not call back into a half-destroyed stage.
    for (const auto& child : children()) {
        child->setStageRecursive(nullptr);
    }
    stage_ = nullptr;
}

Stage* Stage::instance() {
    return currentStage;
}

void Stage::addDamage(const Rectangle& area) {
    if (!area.isEmpty()) {
        damage_.push_back(area);
        bumpRenderGeneration();
    }
}

void Stage::setSize(int width, int height) {
    // Raised before the comparison, so asking for 0 by 0 on a 1 by 1 stage counts as no change and
    // sends no event.
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == width_ && height == height_) {
        return;
    }
    // Stored before the dispatch, so resize listeners read the new size.
    width_ = width;
    height_ = height;
    invalidateRender();
    Event resize(Event::RESIZE);
    dispatchEvent(resize);
}

// The rate lives in the loop, not here: without a loop this reports 30 and setFrameRate has no
// effect.
double Stage::frameRate() const {
    Loop* loop = Loop::currentOrNull();
    return loop != nullptr ? loop->frameRate() : 30;
}

void Stage::setFrameRate(double fps) {
    if (Loop* loop = Loop::currentOrNull()) {
        loop->setFrameRate(fps);
    }
}

void Stage::setColor(std::uint32_t rgb) {
    // Keeps the low 24 bits only: 0xFF336699 is stored as 0x336699.
    color_ = rgb & 0xFFFFFF;
    invalidateRender();
}

InteractiveObject* Stage::focus() const {
    if (focusRaw_ == nullptr) {
        return nullptr;
    }
    // The stage is exempt from the expiry test because its weak pointer is empty when no
    // shared_ptr owns it, which would look like a dead object.
    if (focusRaw_ != this && focus_.expired()) {
        return nullptr;
    }
    return focusRaw_;
}

// The result keeps an object alive while its listeners run. It is null for an object that no
// shared_ptr owns, so callers use it only as a guard and go on working with the raw pointer.
std::shared_ptr<InteractiveObject> Stage::strong(InteractiveObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<InteractiveObject>(object->weak_from_this().lock());
}

void Stage::setFocus(InteractiveObject* object) {
    InteractiveObject* old = focus();
    if (old == object) {
        return;
    }
    auto keepOld = strong(old);
    auto keepNew = strong(object);
    // The new focus is in place before focusOut goes out, so a listener that asks for the focus
    // sees the new one.
    focusRaw_ = object;
    focus_ = object != nullptr ? object->weak_from_this() : std::weak_ptr<EventDispatcher>();
    if (old != nullptr) {
        FocusEvent out(FocusEvent::FOCUS_OUT, object);
        old->dispatchEvent(out);
    }
    // A focusOut listener may have moved the focus again; then this object no longer has it and
    // gets no focusIn.
    if (object != nullptr && focus() == object) {
        FocusEvent in(FocusEvent::FOCUS_IN, old);
        object->dispatchEvent(in);
    }
}

// Each pass finishes for its registered objects before the next begins, so an enterFrame listener
// finds the timelines already advanced. Every object gets a fresh event, so nothing a listener
// does to one carries over to the next.
void Stage::runFrame() {
    auto& broadcast = FrameBroadcast::instance();
    broadcast.forEach(FrameBroadcast::Timeline, [](DisplayObject& o) { o.advanceFrame(); });
    broadcast.forEach(FrameBroadcast::EnterFrame, [](DisplayObject& o) {
        Event e(Event::ENTER_FRAME);
        o.dispatchToSelf(e);
    });
    broadcast.forEach(FrameBroadcast::ExitFrame, [](DisplayObject& o) {
        Event e(Event::EXIT_FRAME);
        o.dispatchToSelf(e);
    });
}

void Stage::dispatchActivation(bool active) {
    FrameBroadcast::instance().forEach(active ? FrameBroadcast::Activate : FrameBroadcast::Deactivate,
                                       [active](DisplayObject& o) {
                                           Event e(active ? Event::ACTIVATE : Event::DEACTIVATE);
                                           o.dispatchToSelf(e);
                                       });
}

// ---- hit testing ----

bool Stage::hitsShape(const DisplayObject& node, const Point& parentLocal, bool ignoreVisibility, bool asSpecial) {
    // `asSpecial` lifts this test for the root of the search only. The recursion below leaves it
    // at false, so masks and hit areas nested inside a mask or a hit area still do not count as
    // shape.
    if (!asSpecial && (node.isMask() || isHitArea(node))) {
        return false;
    }
    if (!ignoreVisibility && !node.listVisible()) {
        return false;
    }
    Point p = node.matrix().inverted().apply(parentLocal);
    if (const auto& sr = node.scrollRect()) {
        // The window is tested at the node's origin, then the point moves into the scrolled
        // content. With a scrollRect at x 50 and width 100, a local x of 20 passes and becomes 70,
        // while 120 misses.
        if (!(p.x >= 0 && p.y >= 0 && p.x < sr->width && p.y < sr->height)) {
            return false;
        }
        p = Point{p.x + sr->x, p.y + sr->y};
    }
    // The mask test needs the point without the scroll shift, so the shift is taken off again.
    if (!maskAllows(node, node.scrollRect() ? Point{p.x - node.scrollRect()->x, p.y - node.scrollRect()->y} : p)) {
        return false;
    }
    if (const auto* container = node.asContainer()) {
        const auto& kids = container->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            if (hitsShape(**it, p, ignoreVisibility)) {
                return true;
            }
        }
    }
    return node.hasContent() && node.hitTestContent(p.x, p.y);
}

// There are three outcomes: no hit, a hit with a target, and a hit without one. The last means a
// shape was struck but neither it nor an ancestor inside this subtree takes input; the caller then
// offers the hit to its own node.
Stage::Hit Stage::hitNode(DisplayObject& node, const Point& parentLocal) {
    if (!node.listVisible() || node.isMask() || isHitArea(node)) {
        return {};
    }
    InteractiveObject* io = node.asInteractive();
    DisplayObjectContainer* container = node.asContainer();
    // Both switches off: the pointer goes through to what lies below.
    if (io != nullptr && !io->mouseEnabled() && (container == nullptr || !container->mouseChildren())) {
        return {};
    }
    Point p = node.matrix().inverted().apply(parentLocal);
    // Kept for the mask and the hit area, which go through concatenatedMatrix; children and own
    // graphics use the shifted point.
    Point unshifted = p;
    if (const auto& sr = node.scrollRect()) {
        if (!(p.x >= 0 && p.y >= 0 && p.x < sr->width && p.y < sr->height)) {
            return {};
        }
        p = Point{p.x + sr->x, p.y + sr->y};
    }
    if (!maskAllows(node, unshifted)) {
        return {};
    }
    // Null when the node takes no input itself, though its children still may.
    InteractiveObject* self = io != nullptr && io->mouseEnabled() ? io : nullptr;

    if (auto* sprite = dynamic_cast<Sprite*>(&node); sprite != nullptr && sprite->hitArea()) {
        // The hit area replaces the sprite's own shape; interactive children still take their input,
        // and a sprite that takes none itself lets the pointer through its hit area.
        if (container != nullptr && container->mouseChildren()) {
            const auto& kids = container->children();
            for (int i = static_cast<int>(kids.size()) - 1; i >= 0; --i) {
                // `kids` refers to the live list, so the index is checked against its present size
                // before each access, and the shared_ptr holds the child during the recursion.
                if (i >= static_cast<int>(kids.size())) {
                    continue;
                }
                std::shared_ptr<DisplayObject> child = kids[static_cast<std::size_t>(i)];
                Hit h = hitNode(*child, p);
                // A hit without a target is passed over here, unlike in the plain branch below:
                // the shape of the children does not count once a hit area is set.
                if (h.hit && h.target != nullptr) {
                    return h;
                }
            }
        }
        const auto& area = sprite->hitArea();
        // The hit area need not be a child of the sprite, so the point goes to global space and
        // from there into the space of the area's parent.
        Point global = node.concatenatedMatrix().apply(unshifted);
        if (self != nullptr && hitsShape(*area, inParentSpace(*area, global), true, true)) {
            return {true, self};
        }
        return {};
    }

    if (container != nullptr) {
        const auto& kids = container->children();
        if (container->mouseChildren()) {
            for (int i = static_cast<int>(kids.size()) - 1; i >= 0; --i) {
                if (i >= static_cast<int>(kids.size())) {
                    continue;
                }
                std::shared_ptr<DisplayObject> child = kids[static_cast<std::size_t>(i)];
                Hit h = hitNode(*child, p);
                // The first child struck ends the search even if it has no target, so it covers
                // the siblings before it in the list. A shape inside a disabled sprite comes back
                // without a target, passes through that sprite still without one, and reaches the
                // enabled parent above it.
                if (h.hit) {
                    // A hit on something that takes no input itself goes to the nearest enabled ancestor.
                    return h.target != nullptr ? h : Hit{true, self};
                }
            }
        } else {
            // With mouseChildren off the children serve only as part of this node's shape, and a
            // hit on one of them belongs to the node.
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
                if (hitsShape(**it, p, false)) {
                    return {true, self};
                }
            }
        }
    }
    // Own graphics come last because they lie beneath the children.
    if (node.hasContent() && node.hitTestContent(p.x, p.y)) {
        return {true, self};
    }
    return {};
}

// Never returns null, which pointerDown relies on when it uses the target unchecked. The
// children's parent space is the stage's space, so the point goes in unconverted.
InteractiveObject* Stage::hitTarget(double x, double y) {
    Point p{x, y};
    const auto& kids = children();
    if (mouseChildren()) {
        for (int i = static_cast<int>(kids.size()) - 1; i >= 0; --i) {
            if (i >= static_cast<int>(kids.size())) {
                continue;
            }
            std::shared_ptr<DisplayObject> child = kids[static_cast<std::size_t>(i)];
            Hit h = hitNode(*child, p);
            if (h.hit) {
                return h.target != nullptr ? h.target : this;
            }
        }
    }
    return this;
}

// ---- pointer input ----

void Stage::dispatchMouse(InteractiveObject* target, const char* mouseType, const char* touchType, int delta,
                          InteractiveObject* related, bool bubbles) {
    if (target == nullptr) {
        return;
    }
    auto keep = strong(target);
    // Worked out once, before the first dispatch: if a mouse listener moves the target, the touch
    // event still carries the same local position. A null touchType sends the mouse event alone.
    Point local = target->globalToLocal(pointer_);
    MouseEvent mouse(mouseType, bubbles);
    mouse.localX = local.x;
    mouse.localY = local.y;
    mouse.stageX = pointer_.x;
    mouse.stageY = pointer_.y;
    mouse.buttonDown = buttonDown_;
    mouse.delta = delta;
    mouse.relatedObject = related;
    target->dispatchEvent(mouse);
    if (touchType != nullptr) {
        TouchEvent touch(touchType, bubbles);
        touch.localX = local.x;
        touch.localY = local.y;
        touch.stageX = pointer_.x;
        touch.stageY = pointer_.y;
        touch.relatedObject = related;
        target->dispatchEvent(touch);
    }
}

void Stage::updateOver(InteractiveObject* target) {
    InteractiveObject* old = overRaw_;
    // An object that died while hovered counts as none, so no out events are sent for it.
    if (old != nullptr && old != this && over_.expired()) {
        old = nullptr;
    }
    if (old == target) {
        return;
    }
    auto keepOld = strong(old);
    auto keepNew = strong(target);
    std::vector<std::shared_ptr<EventDispatcher>> keepChains;
    // Lists the interactive objects from the node up to the root, innermost first. Both chains are
    // taken before any dispatch and their members kept alive, so listeners that rearrange the tree
    // cannot change who gets the roll events.
    auto chainOf = [&keepChains](InteractiveObject* node) {
        std::vector<InteractiveObject*> chain;
        for (DisplayObject* n = node; n != nullptr; n = n->listParent()) {
            if (auto* io = n->asInteractive()) {
                chain.push_back(io);
                if (auto s = io->weak_from_this().lock()) {
                    keepChains.push_back(std::move(s));
                }
            }
        }
        return chain;
    };
    std::vector<InteractiveObject*> oldChain = old != nullptr ? chainOf(old) : std::vector<InteractiveObject*>{};
    std::vector<InteractiveObject*> newChain = target != nullptr ? chainOf(target) : std::vector<InteractiveObject*>{};
    auto inChain = [](const std::vector<InteractiveObject*>& chain, InteractiveObject* n) {
        return std::find(chain.begin(), chain.end(), n) != chain.end();
    };

    // Stored before the events go out, so a listener that causes another pointer update starts
    // from the new state.
    overRaw_ = target;
    over_ = target != nullptr ? target->weak_from_this() : std::weak_ptr<EventDispatcher>();

    if (old != nullptr) {
        dispatchMouse(old, MouseEvent::MOUSE_OUT, TouchEvent::TOUCH_OUT, 0, target);
        // Roll events go only to objects the pointer really left or entered. Moving from A to B,
        // both inside P, gives the chains A, P, stage and B, P, stage: A gets rollOut, the loop
        // stops at P, and later B alone gets rollOver. They are sent without bubbling because each
        // object gets its own.
        for (auto* node : oldChain) {
            if (inChain(newChain, node)) {
                break;
            }
            dispatchMouse(node, MouseEvent::ROLL_OUT, TouchEvent::TOUCH_ROLL_OUT, 0, target, false);
        }
    }
    if (target != nullptr) {
        dispatchMouse(target, MouseEvent::MOUSE_OVER, TouchEvent::TOUCH_OVER, 0, old);
        std::vector<InteractiveObject*> entering;
        for (auto* node : newChain) {
            if (inChain(oldChain, node)) {
                break;
            }
            entering.push_back(node);
        }
        // `entering` was gathered innermost first; going backwards tells the outer objects before
        // the inner ones.
        for (auto it = entering.rbegin(); it != entering.rend(); ++it) {
            dispatchMouse(*it, MouseEvent::ROLL_OVER, TouchEvent::TOUCH_ROLL_OVER, 0, old, false);
        }
    }
}

void Stage::pointerMove(double x, double y) {
    pointer_ = Point{x, y};
    // The dragged sprite moves first, so the hit test sees it at its new place.
    updateDrag();
    InteractiveObject* target = hitTarget(x, y);
    updateOver(target);
    dispatchMouse(target, MouseEvent::MOUSE_MOVE, TouchEvent::TOUCH_MOVE);
}

void Stage::pointerDown(double x, double y) {
    pointer_ = Point{x, y};
    buttonDown_ = true;
    InteractiveObject* target = hitTarget(x, y);
    updateOver(target);
    // Remembered so that pointerUp can tell a click from a release elsewhere.
    downRaw_ = target;
    down_ = target->weak_from_this();
    InteractiveObject* focusTarget = nullptr;
    // The nearest object from the target upwards that takes focus on a press gets it. When there
    // is none below the stage, focusTarget stays null and the press clears the focus.
    for (DisplayObject* n = target; n != nullptr && n != this; n = n->listParent()) {
        if (auto* io = n->asInteractive(); io != nullptr && io->takesFocusOnPress()) {
            focusTarget = io;
            break;
        }
    }
    // Focus listeners run before mouseDown and could drop the target.
    auto keep = strong(target);
    setFocus(focusTarget);
    dispatchMouse(target, MouseEvent::MOUSE_DOWN, TouchEvent::TOUCH_BEGIN);
}

void Stage::pointerUp(double x, double y) {
    pointer_ = Point{x, y};
    buttonDown_ = false;
    InteractiveObject* target = hitTarget(x, y);
    updateOver(target);
    InteractiveObject* pressed = downRaw_;
    if (pressed != nullptr && pressed != this && down_.expired()) {
        pressed = nullptr;
    }
    // The pressed state is taken over and cleared before any listener of the release runs, so it
    // cannot carry over into the next press.
    auto keepPressed = strong(pressed);
    downRaw_ = nullptr;
    down_.reset();
    dispatchMouse(target, MouseEvent::MOUSE_UP, TouchEvent::TOUCH_END);
    // Pressing and releasing on A gives A mouseUp and then click. Pressing on A and releasing on B
    // gives B mouseUp and A releaseOutside. If A died in between, neither follow-up is sent.
    if (pressed != nullptr && pressed == target) {
        dispatchMouse(target, MouseEvent::CLICK, TouchEvent::TOUCH_TAP);
    } else if (pressed != nullptr) {
        dispatchMouse(pressed, MouseEvent::RELEASE_OUTSIDE, nullptr);
    }
}

void Stage::pointerWheel(double x, double y, int delta) {
    pointer_ = Point{x, y};
    // The wheel moves the stored pointer but leaves the over state and any drag as they are until
    // the next move.
    dispatchMouse(hitTarget(x, y), MouseEvent::MOUSE_WHEEL, nullptr, delta);
}

void Stage::pointerLeave() {
    // With no new target the chains share nothing, so each object in the old chain, up to the
    // root, gets its rollOut.
    updateOver(nullptr);
    Event left(Event::MOUSE_LEAVE);
    dispatchEvent(left);
}

bool Stage::handCursorWanted() const {
    for (DisplayObject* n = overRaw_; n != nullptr; n = n->listParent()) {
        // Tested before `n` is used, since overRaw_ may point to an object that is gone. One
        // ancestor that wants the hand cursor is enough.
        if (n != this && over_.expired()) {
            return false;
        }
        if (auto* io = n->asInteractive(); io != nullptr && io->wantsHandCursor()) {
            return true;
        }
    }
    return false;
}

// ---- keyboard ----

void Stage::keyDown(std::uint32_t keyCode, std::uint32_t charCode, bool ctrl, bool shift, bool alt) {
    // Without a focus the stage itself receives the key.
    InteractiveObject* target = focus() != nullptr ? focus() : this;
    auto keep = strong(target);
    KeyboardEvent e(KeyboardEvent::KEY_DOWN, keyCode, charCode);
    e.ctrlKey = ctrl;
    e.shiftKey = shift;
    e.altKey = alt;
    target->dispatchEvent(e);
}

void Stage::keyUp(std::uint32_t keyCode, std::uint32_t charCode, bool ctrl, bool shift, bool alt) {
    InteractiveObject* target = focus() != nullptr ? focus() : this;
    auto keep = strong(target);
    KeyboardEvent e(KeyboardEvent::KEY_UP, keyCode, charCode);
    e.ctrlKey = ctrl;
    e.shiftKey = shift;
    e.altKey = alt;
    target->dispatchEvent(e);
}

void Stage::textInput(const std::string& text) {
    InteractiveObject* target = focus() != nullptr ? focus() : this;
    auto keep = strong(target);
    TextEvent e(TextEvent::TEXT_INPUT, text);
    target->dispatchEvent(e);
}

bool Stage::backKey() {
    InteractiveObject* target = focus() != nullptr ? focus() : this;
    auto keep = strong(target);
    KeyboardEvent down(KeyboardEvent::KEY_DOWN, Keyboard::BACK, 0);
    // dispatchEvent returns false when a listener prevented the default, hence the negated result.
    // The key-up follows in either case and goes to the same target, even if the first event moved
    // the focus.
    bool proceed = target->dispatchEvent(down);
    KeyboardEvent up(KeyboardEvent::KEY_UP, Keyboard::BACK, 0);
    target->dispatchEvent(up);
    return !proceed;
}

// ---- dragging ----

void Stage::beginDrag(Sprite* sprite, bool lockCenter, std::optional<Rectangle> bounds) {
    drag_ = sprite;
    dragBounds_ = bounds;
    Point inParent = sprite->listParent() != nullptr
                         ? sprite->listParent()->childrenConcatenatedMatrix().inverted().apply(pointer_)
                         : pointer_;
    // The offset is what updateDrag adds to the pointer. When centred, a sprite at x 100 whose
    // middle lies at 120 gets -20, so a pointer at 200 puts it at 180 with its middle under the
    // pointer. Otherwise the present distance to the pointer is kept and the sprite does not jump.
    if (lockCenter) {
        Rectangle b = sprite->getBounds(sprite);
        Point centre = sprite->matrix().apply(Point{b.x + b.width / 2, b.y + b.height / 2});
        dragOffset_ = Point{sprite->x() - centre.x, sprite->y() - centre.y};
    } else {
        dragOffset_ = Point{sprite->x() - inParent.x, sprite->y() - inParent.y};
    }
    updateDrag();
}

void Stage::endDrag(Sprite* sprite) {
    // Another sprite may have taken over the drag, so only the current one can end it.
    if (drag_ == sprite) {
        drag_ = nullptr;
    }
}

void Stage::updateDrag() {
    if (drag_ == nullptr) {
        return;
    }
    // Converted anew on each update, because the parent may have moved since the drag began.
    Point inParent = drag_->listParent() != nullptr
                         ? drag_->listParent()->childrenConcatenatedMatrix().inverted().apply(pointer_)
                         : pointer_;
    double x = inParent.x + dragOffset_.x, y = inParent.y + dragOffset_.y;
    if (dragBounds_) {
        // std::clamp needs its upper limit not below the lower one. If right is less than left,
        // both limits become left and the sprite is held there.
        x = std::clamp(x, dragBounds_->left(), std::max(dragBounds_->left(), dragBounds_->right()));
        y = std::clamp(y, dragBounds_->top(), std::max(dragBounds_->top(), dragBounds_->bottom()));
    }
    drag_->setX(x);
    drag_->setY(y);
}

// Compares addresses only and sends no events, so it also works for an object that is being
// destroyed. `drag_` has no weak pointer beside it and relies on this and on endDrag not to
// outlive its sprite.
void Stage::forgetObject(const DisplayObject* object) {
    if (object == focusRaw_) {
        focusRaw_ = nullptr;
        focus_.reset();
    }
    if (object == overRaw_) {
        overRaw_ = nullptr;
        over_.reset();
    }
    if (object == downRaw_) {
        downRaw_ = nullptr;
        down_.reset();
    }
    if (object == drag_) {
        drag_ = nullptr;
    }
}

} // namespace platform
