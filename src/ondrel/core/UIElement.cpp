/*
 * Implements the base widget around deferred drawing: setters store a value, raise bits in flags_
 * and queue the element with UIElementRenderer, and drawElement later works the bits off in the
 * order size, layout, events, style. Size and style getters answer the explicit value first, then
 * the measured size or the skin's metric. Reaching the stage computes the depth and registers the
 * tooltip; leaving it runs destroy and cleanUp unless cleanOnRemove is off. Once destroying_ is
 * set, drawElement does nothing and animation callbacks are dropped. Animations are queued too,
 * and start at the end of a drawing, when size and layout are settled.
 */
#include "ondrel/core/UIElement.h"

#include "ondrel/containers/Layer.h"
#include "ondrel/containers/UIGroup.h"
#include "ondrel/core/InvalidationTypes.h"
#include "ondrel/core/OndrelClasses.h"
#include "ondrel/core/UIElementRenderer.h"
#include "ondrel/core/UIInteractiveState.h"
#include "ondrel/core/managers/ToolTipManager.h"
#include "ondrel/skins/UIAbstractSkin.h"
#include "ondrel/utils/StyleUtils.h"

#include "framework/events/ListenerMgr.h"
#include "framework/tools/RecursiveTools.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/tween/Tween.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace ondrel {

int UIElement::uniqueIDCount = 0;

namespace {

// Held as a plain pointer and never deleted here, so an installed registry must stay alive until
// it is replaced or reset with null.
UIElement::ToolTipRegistry* toolTips = nullptr;

// A number as a 32-bit unsigned integer: truncated, wrapped modulo 2^32, NaN and infinities 0.
std::uint32_t toUint32(double value) {
    // Needed before the arithmetic: fmod of an infinity is NaN, and converting NaN to an integer
    // is undefined.
    if (!std::isfinite(value)) {
        return 0;
    }
    // The remainder keeps the sign of the value, so negatives are shifted up once: -1 becomes
    // 4294967295, while 4294967297.8 truncates and wraps to 1.
    double wrapped = std::fmod(std::trunc(value), 4294967296.0);
    if (wrapped < 0) {
        wrapped += 4294967296.0;
    }
    return static_cast<std::uint32_t>(wrapped);
}

// An explicit style value: stored when none is held or it differs (NaN always does).
template <class T> bool takeStyle(std::optional<T>& slot, T value) {
    if (slot == value) {
        return false;
    }
    slot = value;
    return true;
}

// Back to the skin's value; false when none was held.
template <class T> bool dropStyle(std::optional<T>& slot) {
    // Read before the reset, so that callers invalidate only when an explicit value really went
    // away.
    bool was = slot.has_value();
    slot.reset();
    return was;
}

// A size or limit as stored: NaN unsets it.
std::optional<double> sizeValue(double value) {
    return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

// An unchanged value is ignored; NaN never counts as unchanged.
bool sameSize(const std::optional<double>& slot, double value) {
    return slot.has_value() && *slot == value;
}

constexpr std::uint32_t SIZE = InvalidationTypes::SIZE;
constexpr std::uint32_t LAYOUT = InvalidationTypes::LAYOUT;
constexpr std::uint32_t STYLE = InvalidationTypes::STYLE;
constexpr std::uint32_t EVENTS = InvalidationTypes::EVENTS;

} // namespace

void UIElement::setToolTipRegistry(ToolTipRegistry* registry) {
    toolTips = registry;
}

UIElement::ToolTipRegistry* UIElement::toolTipRegistry() {
    // Resolved at every call, so an element is removed from whichever registry is installed at
    // that moment, not from the one it was added to.
    return toolTips != nullptr ? toolTips : &ToolTipManager::getInstance();
}

UIElement::UIElement() : uniqueID_(uniqueIDCount++) {
    registerOndrelClasses();
    setMouseEnabled(false);
    setMouseChildren(false);
    // The qualified call bypasses the override: the platform hides the element while
    // requestedVisible_ stays true, and the first drawing applies that request.
    DisplayObject::setVisible(false);
    // ListenerMgr only takes targets that a shared pointer owns, which a constructor cannot give; an
    // element is owned by the time it reaches a stage, so its stage listeners are registered then.
    addEventListener(platform::Event::ADDED_TO_STAGE, this, &UIElement::onFirstAddedToStage);
}

// Only leaves the render queue; listeners, tooltip and tweens are released by cleanUp.
UIElement::~UIElement() {
    if (UIElementRenderer::instance() != nullptr) {
        UIElementRenderer::removeElement(*this);
    }
}

void UIElement::onFirstAddedToStage(platform::Event& event) {
    // Removed first, so the switch to the managed listeners happens once per element.
    removeEventListener(platform::Event::ADDED_TO_STAGE, this, &UIElement::onFirstAddedToStage);
    // cleanUp may already have run and does its work only once, so listeners added now would not
    // be taken off by it.
    if (destroying_) {
        return;
    }
    framework::ListenerMgr::addListener(this, platform::Event::ADDED_TO_STAGE,
                                        platform::Listener::member(this, &UIElement::addedToStageHandler),
                                        LISTENER_GROUP);
    framework::ListenerMgr::addListener(this, platform::Event::REMOVED_FROM_STAGE,
                                        platform::Listener::member(this, &UIElement::onRemovedFromStage),
                                        LISTENER_GROUP);
    // The listener just registered first runs at the next dispatch.
    addedToStageHandler(event);
}

void UIElement::onRemovedFromStage(platform::Event& event) {
    removedFromStageHandler(&event);
}

void UIElement::destroySelfAndChildren(platform::DisplayObject* element) {
    framework::RecursiveTools::doOnAllChildren(element, 0, [](platform::DisplayObject& node, int) {
        auto* visited = dynamic_cast<UIElement*>(&node);
        if (visited != nullptr && !visited->destroying_ && visited->parent() == nullptr) {
            // Set before cleanUp so that code reached from onDestroy sees isDestroying() as true.
            // cleanUp is called directly, which means an override of destroy does not run on this
            // path.
            visited->destroying_ = true;
            visited->cleanUp();
        }
    });
}

bool UIElement::visible() const {
    return drawnOnce_ ? DisplayObject::visible() : requestedVisible_;
}

void UIElement::setVisible(bool value) {
    requestedVisible_ = value;
    // Before the first drawing only the request is stored; showing the element now would reveal it
    // unmeasured and without a layout.
    if (drawnOnce_) {
        DisplayObject::setVisible(value);
    }
}

void UIElement::disableCleanOnRemove() {
    walkCleanOnRemove(*this, false);
}

void UIElement::enableCleanOnRemove() {
    walkCleanOnRemove(*this, true);
}

void UIElement::walkCleanOnRemove(platform::DisplayObject& node, bool value) {
    // Goes through the virtual two-argument overload, so a subclass can decide what happens for
    // each node of the walk, this element included.
    setCleanOnRemove(node, value);
    // Keeps the node alive while its children are walked, because the overridable setter may run
    // code that lets go of it.
    auto hold = node.weak_from_this().lock();
    if (auto* container = node.asContainer()) {
        // A group gives its inner children, a leaf gives none.
        for (int i = 0; i < container->numChildren(); ++i) {
            auto child = container->getChildAt(i);
            if (!child) {
                break;
            }
            walkCleanOnRemove(*child, value);
        }
    }
}

void UIElement::setCleanOnRemove(platform::DisplayObject& target, bool value) {
    if (auto* element = dynamic_cast<UIElement*>(&target)) {
        element->setCleanOnRemove(value);
    }
}

void UIElement::setToolTip(nlohmann::json value) {
    // The constructor switched mouse input off; an element with a tooltip needs it back on.
    setMouseEnabled(true);
    toolTip_ = std::move(value);
    toolTipRegistered_ = true;
    // Registered at once, and again by addedToStageHandler each time the element reaches a stage,
    // so a registry has to accept the same element repeatedly.
    toolTipRegistry()->addTooltip(*this);
}

bool UIElement::enabled() const {
    // Being enabled is not a field of its own but the absence of a state bit, which also lets the
    // skin choose different metrics for a disabled element.
    return !hasInteractiveStateBit(UIInteractiveState::DISABLED);
}

void UIElement::setEnabled(bool value) {
    if (value == enabled()) {
        return;
    }
    if (value) {
        unsetInteractiveStateBit(UIInteractiveState::DISABLED);
    } else {
        setInteractiveStateBit(UIInteractiveState::DISABLED);
    }
    // The bit change has already raised STYLE; EVENTS is what makes the next drawing call
    // updateEvents, where input listeners are added or removed.
    invalidate(STYLE | EVENTS);
}

platform::DisplayObjectContainer* UIElement::parent() const {
    platform::DisplayObjectContainer* container = listParent();
    // The inner container is recognised by its name alone, so no other container may use that
    // name. Skipping it makes a group count as one level when ancestors are walked.
    if (container != nullptr && container->name() == UIGroup::CHILD_CONTAINER_NAME) {
        return container->listParent();
    }
    return container;
}

// The four edge constraints follow one pattern: SIZE is raised on the element and LAYOUT on the
// parent that places it. NaN clears a constraint and, since it never equals itself, passes the
// check even when nothing was set.
void UIElement::setLeft(double value) {
    if (value == left_) {
        return;
    }
    left_ = value;
    invalidate(SIZE);
    invalidateParentTree(LAYOUT);
}

void UIElement::setTop(double value) {
    if (value == top_) {
        return;
    }
    top_ = value;
    invalidate(SIZE);
    invalidateParentTree(LAYOUT);
}

void UIElement::setRight(double value) {
    if (value == right_) {
        return;
    }
    right_ = value;
    invalidate(SIZE);
    invalidateParentTree(LAYOUT);
}

void UIElement::setBottom(double value) {
    if (value == bottom_) {
        return;
    }
    bottom_ = value;
    invalidate(SIZE);
    invalidateParentTree(LAYOUT);
}

// Unlike the edges, the two centre constraints raise nothing on the element itself; only the
// parent has to lay out again.
void UIElement::setHorizontalCenter(double value) {
    if (value == horizontalCenter_) {
        return;
    }
    horizontalCenter_ = value;
    invalidateParentTree(LAYOUT);
}

void UIElement::setVerticalCenter(double value) {
    if (value == verticalCenter_) {
        return;
    }
    verticalCenter_ = value;
    invalidateParentTree(LAYOUT);
}

void UIElement::centerThis() {
    setHorizontalCenter(0);
    setVerticalCenter(0);
}

// The first side that changes raises LAYOUT and tells the parent. For the other sides the bit is
// already pending, so the parent is not called again.
void UIElement::setPadding(double value) {
    setPaddingLeft(value);
    setPaddingRight(value);
    setPaddingTop(value);
    setPaddingBottom(value);
}

// Hands the metric on as it comes, NaN included, whereas skinNumber turns NaN into 0.
double UIElement::skinMetric(const char* name) const {
    return UIElementRenderer::getNumericSkinMetricForElement(*this, name);
}

std::optional<std::string> UIElement::skinString(const char* name) const {
    if (UIElementRenderer::instance() == nullptr) {
        return std::nullopt;
    }
    return UIElementRenderer::getStringSkinMetricForElement(*this, name);
}

double UIElement::skinNumber(const char* name) const {
    if (UIElementRenderer::instance() == nullptr) {
        return 0;
    }
    double value = UIElementRenderer::getNumericSkinMetricForElement(*this, name);
    return std::isnan(value) ? 0 : value;
}

bool UIElement::skinBoolean(const char* name) const {
    return UIElementRenderer::instance() != nullptr && UIElementRenderer::getBooleanSkinMetricForElement(*this, name);
}

double UIElement::paddingValue(const std::optional<double>& slot, const char* metricName) const {
    if (!supportsPadding()) {
        return NaN;
    }
    // The skin is asked at each read while the slot is empty, so an unset padding follows changes
    // of state and variant.
    return slot ? *slot : skinMetric(metricName);
}

double UIElement::paddingLeft() const {
    return paddingValue(paddingLeft_, "paddingLeft");
}
double UIElement::paddingRight() const {
    return paddingValue(paddingRight_, "paddingRight");
}
double UIElement::paddingTop() const {
    return paddingValue(paddingTop_, "paddingTop");
}
double UIElement::paddingBottom() const {
    return paddingValue(paddingBottom_, "paddingBottom");
}

// Zero counts as an explicit padding: with a skin metric of 8 and an empty slot, setting 0 stores
// it, and from then on the getter answers 0 instead of 8.
void UIElement::setPaddingValue(std::optional<double>& slot, double value) {
    // NaN fails the comparison: a padding once set keeps a number.
    if (!supportsPadding() || !(value >= 0) || slot == value) {
        return;
    }
    slot = value;
    invalidateTree(LAYOUT);
}

void UIElement::setPaddingLeft(double value) {
    setPaddingValue(paddingLeft_, value);
}
void UIElement::setPaddingRight(double value) {
    setPaddingValue(paddingRight_, value);
}
void UIElement::setPaddingTop(double value) {
    setPaddingValue(paddingTop_, value);
}
void UIElement::setPaddingBottom(double value) {
    setPaddingValue(paddingBottom_, value);
}

std::string UIElement::toString() const {
    const platform::ClassInfo* info = platform::ClassRegistry::instance().classOf(*this);
    return fmt::format("{} : depth={}, name : {}", info != nullptr ? info->name() : std::string(kUIElementClassName),
                       depth_, name());
}

// Counts the parents up to, but not including, the nearest Layer or Stage. An element in a group
// that is in another group on a layer gets 2; one placed directly on the layer gets 0. The value
// is not updated between stage arrivals.
void UIElement::addedToStageHandler(platform::Event& /*event*/) {
    int depth = 0;
    platform::DisplayObjectContainer* ancestor = parent();
    while (ancestor != nullptr && dynamic_cast<Layer*>(ancestor) == nullptr &&
           dynamic_cast<platform::Stage*>(ancestor) == nullptr) {
        ++depth;
        ancestor = ancestor->parent();
    }
    depth_ = depth;
    if (toolTipRegistered_) {
        toolTipRegistry()->addTooltip(*this);
    }
}

void UIElement::removedFromStageHandler(platform::Event* /*event*/) {
    // Cleaning up may release the last other reference, and the element is still used below to
    // leave the render queue.
    auto hold = weak_from_this().lock();
    if (cleanOnRemove()) {
        // Passing true makes destroy clean up at once, whatever stage() answers while the removal
        // is being dispatched.
        destroy(true);
    }
    if (UIElementRenderer::instance() != nullptr) {
        UIElementRenderer::removeElement(*this);
    }
}

// On a stage, a plain destroy() only marks the element, which already stops its drawing; the rest
// waits for the removal event.
void UIElement::destroy(bool isOnRemove) {
    destroying_ = true;
    // An element that is on no stage gets no removal event that would clean it up later.
    if (isOnRemove || stage() == nullptr) {
        cleanUp();
    }
}

void UIElement::cleanUp() {
    if (cleanedUp_) {
        return;
    }
    // Set before any work, so a nested call from onDestroy or from a released listener returns at
    // once.
    cleanedUp_ = true;
    // Dropping the listeners may release the last other reference to this element.
    auto hold = weak_from_this().lock();
    // Runs while the listeners and the tooltip are still registered, so overrides find the element
    // in working order.
    onDestroy();
    framework::ListenerMgr::removeAllOnTarget(this);
    if (toolTipRegistered_) {
        toolTipRegistry()->removeTooltip(*this);
    }
}

void UIElement::onDestroy() {
    killAnimation();
}

namespace {
// The measured extent within the limits; 0 when it is not a number.
double limited(double measured, const std::optional<double>& min, const std::optional<double>& max) {
    // With a minimum of 50 and a maximum of 200, a measured 240 gives 200 and 30 gives 50. NaN
    // fails both comparisons and ends as 0, even when a minimum is set.
    if (max && measured >= *max) {
        return *max;
    }
    if (min && measured <= *min) {
        return *min;
    }
    return std::isnan(measured) ? 0 : measured;
}
} // namespace

// The limits apply to the measured size only: after setWidth(300) this answers 300 even with a
// maximum of 200.
double UIElement::width() const {
    // Measured only when no explicit size decides.
    return explicitWidth_ ? *explicitWidth_ : limited(measuredWidth(), minWidth_, maxWidth_);
}

double UIElement::height() const {
    return explicitHeight_ ? *explicitHeight_ : limited(measuredHeight(), minHeight_, maxHeight_);
}

void UIElement::setWidth(double value) {
    // NaN is neither equal nor negative, so it passes and clears the explicit width, returning the
    // element to its measured size.
    if (sameSize(explicitWidth_, value) || value < 0) {
        return;
    }
    explicitWidth_ = sizeValue(value);
    // The parent gets both flags as well, since its own measured size and the placing of its
    // children may depend on this width.
    invalidateTree(SIZE | LAYOUT);
}

void UIElement::setHeight(double value) {
    if (sameSize(explicitHeight_, value) || value < 0) {
        return;
    }
    explicitHeight_ = sizeValue(value);
    invalidateTree(SIZE | LAYOUT);
}

// A maximum below the minimum becomes the minimum, a minimum above the maximum the maximum.
void UIElement::setMaxWidth(double value) {
    if (sameSize(maxWidth_, value) || value < 0) {
        return;
    }
    // With a minimum of 100, a maximum of 80 is stored as 100. The limit is copied, not linked:
    // lowering the minimum to 50 afterwards leaves the maximum at 100, so the order of the calls
    // matters. NaN fails the comparison and unsets the maximum.
    maxWidth_ = minWidth_ && value < *minWidth_ ? minWidth_ : sizeValue(value);
    invalidateTree(SIZE | LAYOUT);
}

void UIElement::setMinWidth(double value) {
    if (sameSize(minWidth_, value) || value < 0) {
        return;
    }
    // The mirror case: with a maximum of 100, a minimum of 150 is stored as 100. Together with
    // setMaxWidth this keeps the minimum at or below the maximum, which limited relies on.
    minWidth_ = maxWidth_ && value > *maxWidth_ ? maxWidth_ : sizeValue(value);
    invalidateTree(SIZE | LAYOUT);
}

void UIElement::setMaxHeight(double value) {
    if (sameSize(maxHeight_, value) || value < 0) {
        return;
    }
    maxHeight_ = minHeight_ && value < *minHeight_ ? minHeight_ : sizeValue(value);
    invalidateTree(SIZE | LAYOUT);
}

void UIElement::setMinHeight(double value) {
    if (sameSize(minHeight_, value) || value < 0) {
        return;
    }
    minHeight_ = maxHeight_ && value > *maxHeight_ ? maxHeight_ : sizeValue(value);
    invalidateTree(SIZE | LAYOUT);
}

// The platform applies the scale at once and width() does not include it, so the element needs no
// new drawing; only the ancestors have to measure and lay out again.
void UIElement::setScaleX(double value) {
    if (value == scaleX()) {
        return;
    }
    DisplayObject::setScaleX(value);
    invalidateParentTree(SIZE | LAYOUT);
}

void UIElement::setScaleY(double value) {
    if (value == scaleY()) {
        return;
    }
    DisplayObject::setScaleY(value);
    invalidateParentTree(SIZE | LAYOUT);
}

// May be NaN when the skin has no value, so callers have to test for it before using it as a
// colour.
double UIElement::backgroundColor() const {
    return backgroundColor_ ? *backgroundColor_ : skinMetric("backgroundColor");
}
double UIElement::backgroundAlpha() const {
    return backgroundAlpha_ ? *backgroundAlpha_ : skinMetric("backgroundAlpha");
}
double UIElement::borderColor() const {
    return borderColor_ ? *borderColor_ : skinMetric("borderColor");
}
double UIElement::borderAlpha() const {
    return borderAlpha_ ? *borderAlpha_ : skinMetric("borderAlpha");
}
// An unsigned result cannot carry NaN, so a missing metric reads as 0, meaning no border.
std::uint32_t UIElement::borderThickness() const {
    return borderThickness_ ? *borderThickness_ : toUint32(skinMetric("borderThickness"));
}
std::uint32_t UIElement::cornerRadius() const {
    return cornerRadius_ ? *cornerRadius_ : toUint32(skinMetric("cornerRadius"));
}

// The conversion turns NaN into an explicit 0 rather than unsetting the colour; only the
// std::nullopt overload gives it back to the skin.
void UIElement::setBackgroundColor(double value) {
    if (takeStyle(backgroundColor_, toUint32(value))) {
        invalidate(STYLE);
    }
}

void UIElement::setBackgroundColor(std::string_view colorName) {
    setBackgroundColor(static_cast<double>(StyleUtils::getColorFromName(colorName)));
}

void UIElement::setBackgroundColor(std::nullopt_t) {
    // Without an explicit value the skin's was already in use, so nothing has to be redrawn.
    if (dropStyle(backgroundColor_)) {
        invalidate(STYLE);
    }
}

void UIElement::setBackgroundAlpha(double value) {
    if (takeStyle(backgroundAlpha_, value)) {
        invalidate(STYLE);
    }
}

void UIElement::setBackgroundAlpha(std::nullopt_t) {
    if (dropStyle(backgroundAlpha_)) {
        invalidate(STYLE);
    }
}

void UIElement::setBorderColor(double value) {
    if (takeStyle(borderColor_, toUint32(value))) {
        invalidate(STYLE);
    }
}

void UIElement::setBorderColor(std::string_view colorName) {
    setBorderColor(static_cast<double>(StyleUtils::getColorFromName(colorName)));
}

void UIElement::setBorderColor(std::nullopt_t) {
    if (dropStyle(borderColor_)) {
        invalidate(STYLE);
    }
}

void UIElement::setBorderAlpha(double value) {
    if (takeStyle(borderAlpha_, value)) {
        invalidate(STYLE);
    }
}

void UIElement::setBorderAlpha(std::nullopt_t) {
    if (dropStyle(borderAlpha_)) {
        invalidate(STYLE);
    }
}

void UIElement::setBorderThickness(double value) {
    // The border is part of the element's extent.
    if (takeStyle(borderThickness_, toUint32(value))) {
        // STYLE is not needed here, because the size phase of drawElement repaints as well.
        invalidateTree(SIZE);
        invalidateParentTree(LAYOUT);
    }
}

void UIElement::setBorderThickness(std::nullopt_t) {
    if (dropStyle(borderThickness_)) {
        invalidateTree(SIZE);
        invalidateParentTree(LAYOUT);
    }
}

// The radius changes only the painting, so no size or layout flag is raised and the parent is left
// alone.
void UIElement::setCornerRadius(double value) {
    if (takeStyle(cornerRadius_, toUint32(value))) {
        invalidate(STYLE);
    }
}

void UIElement::setCornerRadius(std::nullopt_t) {
    if (dropStyle(cornerRadius_)) {
        invalidate(STYLE);
    }
}

// The bit helpers all end here, so setting a bit that is already set causes no redraw. A change
// repaints with the new state's metrics but does not measure again.
void UIElement::setInteractiveState(std::uint32_t value) {
    if (value == interactiveState_) {
        return;
    }
    interactiveState_ = value;
    invalidate(STYLE);
}

void UIElement::setSkinVariant(std::optional<std::string> value) {
    if (value == skinVariant_) {
        return;
    }
    skinVariant_ = std::move(value);
    invalidate(STYLE);
}

void UIElement::setStyleAncestor(const std::shared_ptr<UIElement>& value) {
    // An element cannot be its own style ancestor; passing it clears the ancestor instead.
    std::shared_ptr<UIElement> ancestor = value.get() == this ? nullptr : value;
    if (ancestor == styleAncestor_.lock()) {
        return;
    }
    // Kept as a weak reference, so the link neither keeps the ancestor alive nor forms an
    // ownership cycle. Once the ancestor is gone, it reads as null.
    styleAncestor_ = ancestor;
    // Another ancestor may change any metric, so painting, size and layout are all raised; only
    // size and layout concern the parent.
    invalidate(STYLE);
    invalidateTree(SIZE | LAYOUT);
}

void UIElement::invalidate(std::uint32_t flags) {
    flags_ |= flags;
    // Called even when the flags were already pending, so the queue has to cope with an element it
    // already holds.
    UIElementRenderer::addElement(*this);
}

void UIElement::invalidateTree(std::uint32_t flags) {
    // Worked out before the flags are merged, otherwise nothing would ever look new. With LAYOUT
    // pending, a call with SIZE | LAYOUT is new because of SIZE; repeating it before the next
    // drawing is not.
    bool fresh = (flags & ~flags_) != 0;
    flags_ |= flags;
    UIElementRenderer::addElement(*this);
    if (fresh) {
        if (auto* element = dynamic_cast<UIElement*>(parent())) {
            // Uses the plain invalidate, so one call climbs a single level and not the whole
            // ancestor chain.
            element->invalidate(flags);
        }
    }
}

void UIElement::invalidateParent(std::uint32_t flags) {
    // The cast gives null both without a parent and for a parent that is no toolkit element, such
    // as the stage; either way nothing happens.
    if (auto* element = dynamic_cast<UIElement*>(parent())) {
        element->invalidate(flags);
    }
}

// Reaches two levels: the parent through its invalidateTree and, if a flag was new there, the
// grandparent through invalidate.
void UIElement::invalidateParentTree(std::uint32_t flags) {
    if (auto* element = dynamic_cast<UIElement*>(parent())) {
        element->invalidateTree(flags);
    }
}

// The first drawing runs the size, layout and events phases whatever the flags say; later ones run
// only what is pending. Each phase clears its own bit, and the size must be known before the
// layout and the painting use it.
void UIElement::drawElement(UIAbstractSkin& skin) {
    if (destroying_ || (drawnOnce_ && flags_ == 0)) {
        return;
    }
    bool paint = !drawnOnce_;
    bool sized = false;
    double w = 0, h = 0;
    if (!drawnOnce_ || isInvalidated(SIZE)) {
        paint = true;
        // The caches are dropped before width() and height() are read, or a class that caches its
        // measurement would answer the old size.
        _measuredWidth = NaN;
        _measuredHeight = NaN;
        w = width();
        h = height();
        sized = true;
        flags_ &= ~SIZE;
    }
    if (!drawnOnce_ || isInvalidated(LAYOUT)) {
        // Without a size phase in this pass, w and h are still 0 and have to be read from the
        // current size.
        if (!sized) {
            w = width();
            h = height();
        }
        updateLayout(w, h);
        // A LAYOUT raised here by the element's own layout is absorbed.
        flags_ &= ~LAYOUT;
        // updateLayout is overridable and may destroy the element; events, painting and animations
        // must not run after that.
        if (destroying_) {
            return;
        }
    }
    if (!drawnOnce_ || isInvalidated(EVENTS)) {
        updateEvents();
        flags_ &= ~EVENTS;
        if (destroying_) {
            return;
        }
    }
    if (isInvalidated(STYLE)) {
        paint = true;
        // Cleared before painting, so a STYLE raised while the skin draws stays pending for a
        // later pass.
        flags_ &= ~STYLE;
    }
    if (paint) {
        if (!sized) {
            w = width();
            h = height();
        }
        if (!drawnOnce_) {
            // Shown only now, with size, layout and listeners done. From here on setVisible acts
            // on the platform directly.
            drawnOnce_ = true;
            DisplayObject::setVisible(requestedVisible_);
        }
        skin.drawElement(*this, w, h);
    }
    // Comes last, so that tweens start from the values the layout has just set.
    if (!pendingCommands_.empty()) {
        startAnimations();
    }
}

void UIElement::removeAllChildren() {
    // Going backwards keeps the remaining indices valid as the children disappear.
    for (int i = numChildren() - 1; i >= 0; --i) {
        removeChildAt(i);
    }
}

void UIElement::animate(std::vector<UIAnimationCommand> commands, std::function<void()> onComplete) {
    if (commands.empty()) {
        return;
    }
    // Calls made before the next drawing add up to one batch, but only the last callback is kept;
    // a later call without a callback drops an earlier one.
    for (auto& command : commands) {
        pendingCommands_.push_back(std::move(command));
    }
    animationComplete_ = std::move(onComplete);
    // On an element already drawn, drawElement returns early without a pending flag and the
    // commands would not start.
    invalidate(LAYOUT);
}

void UIElement::startAnimations() {
    // Taken out before any tween starts, so commands queued meanwhile wait for the next drawing.
    // The clear is needed because a moved-from vector has no guaranteed content.
    std::vector<UIAnimationCommand> commands = std::move(pendingCommands_);
    pendingCommands_.clear();
    // The completion of an earlier start would call this start's callback before its tweens end.
    if (scheduledCompletion_) {
        scheduledCompletion_->kill();
        scheduledCompletion_.reset();
    }
    double longest = 0;
    animatedTargets_.clear();
    for (const auto& command : commands) {
        // The batch lasts as long as its latest end: 0.5 seconds with a delay of 0.2 and 0.6
        // without one give 0.7. A command without a target starts nothing but still counts.
        double end = command.duration();
        if (command.options().delay != 0) {
            end += command.options().delay;
        }
        longest = std::max(longest, end);
        if (!command.target()) {
            continue;
        }
        // A tween that cannot start is logged and passed over, so the other commands and the
        // completion still go ahead.
        try {
            if (command.command() == UIAnimationCommand::TO) {
                platform::Tween::to(command.target(), command.duration(), command.options());
            } else {
                platform::Tween::from(command.target(), command.duration(), command.options());
            }
        } catch (const platform::Error& e) {
            platform::Log::error("{}: animation not started: {}", toString(), e.what());
        }
        animatedTargets_.push_back(command.target());
    }
    // One call serves the whole batch and is scheduled even if no tween could be started, so the
    // callback does not depend on the tweens themselves.
    scheduledCompletion_ = platform::Tween::delayedCall(*this, longest, [this] { completeAnimations(); });
}

void UIElement::completeAnimations() {
    scheduledCompletion_.reset();
    if (destroying_) {
        return;
    }
    animatedTargets_.clear();
    if (animationComplete_) {
        // Moved out and cleared before the call, because the callback may call animate again; its
        // new callback would otherwise be overwritten. The local copy also stays valid if the
        // callback destroys the element.
        std::function<void()> callback = std::move(animationComplete_);
        animationComplete_ = nullptr;
        callback();
    }
}

// Drops the completion callback without calling it, along with the commands that have not started.
void UIElement::killAnimation() {
    pendingCommands_.clear();
    animationComplete_ = nullptr;
    if (scheduledCompletion_) {
        scheduledCompletion_->kill();
        scheduledCompletion_.reset();
    }
    for (const auto& weak : animatedTargets_) {
        // Targets are held weakly, so one that no longer exists is simply skipped.
        if (auto target = weak.lock()) {
            platform::Tween::killTweensOf(target);
        }
    }
}

void UIElement::killAnimationOnTarget(const platform::EventDispatcher* target) {
    // An expired weak reference locks to null and would match a null target, so null is turned
    // away first.
    if (target == nullptr) {
        return;
    }
    auto it = std::find_if(
        animatedTargets_.begin(), animatedTargets_.end(),
        [target](const std::weak_ptr<platform::EventDispatcher>& weak) { return weak.lock().get() == target; });
    // Acts only on targets recorded from the latest started batch. The scheduled completion is
    // left in place and still comes at its original time.
    if (it == animatedTargets_.end()) {
        return;
    }
    animatedTargets_.erase(it);
    platform::Tween::killTweensOf(*target);
}

void UIElement::registerClass(platform::ClassRegistry& registry) {
    // Keeps a repeated registration from defining the class twice. Below, setters with several
    // overloads are wrapped in lambdas, because a bare member pointer to them would be ambiguous.
    if (registry.find(kUIElementClassName) != nullptr) {
        return;
    }
    // The toolkit's setters shadow the platform's properties of the same names (size, scale,
    // visibility), so that tweens and widgets built from data go through the element model.
    registry.define<UIElement, platform::Sprite>(kUIElementClassName)
        .factory()
        .property("width", &UIElement::width, &UIElement::setWidth)
        .property("height", &UIElement::height, &UIElement::setHeight)
        .property("minWidth", &UIElement::minWidth, &UIElement::setMinWidth)
        .property("maxWidth", &UIElement::maxWidth, &UIElement::setMaxWidth)
        .property("minHeight", &UIElement::minHeight, &UIElement::setMinHeight)
        .property("maxHeight", &UIElement::maxHeight, &UIElement::setMaxHeight)
        .property("left", &UIElement::left, &UIElement::setLeft)
        .property("top", &UIElement::top, &UIElement::setTop)
        .property("right", &UIElement::right, &UIElement::setRight)
        .property("bottom", &UIElement::bottom, &UIElement::setBottom)
        .property("horizontalCenter", &UIElement::horizontalCenter, &UIElement::setHorizontalCenter)
        .property("verticalCenter", &UIElement::verticalCenter, &UIElement::setVerticalCenter)
        .property("paddingLeft", &UIElement::paddingLeft, &UIElement::setPaddingLeft)
        .property("paddingRight", &UIElement::paddingRight, &UIElement::setPaddingRight)
        .property("paddingTop", &UIElement::paddingTop, &UIElement::setPaddingTop)
        .property("paddingBottom", &UIElement::paddingBottom, &UIElement::setPaddingBottom)
        .property("scaleX", &UIElement::scaleX, &UIElement::setScaleX)
        .property("scaleY", &UIElement::scaleY, &UIElement::setScaleY)
        .property("visible", &UIElement::visible, &UIElement::setVisible)
        .property("enabled", &UIElement::enabled, &UIElement::setEnabled)
        .property("cleanOnRemove", &UIElement::cleanOnRemove, [](UIElement& e, bool v) { e.setCleanOnRemove(v); })
        .property("backgroundColor", &UIElement::backgroundColor,
                  [](UIElement& e, double v) { e.setBackgroundColor(v); })
        .property("backgroundAlpha", &UIElement::backgroundAlpha,
                  [](UIElement& e, double v) { e.setBackgroundAlpha(v); })
        .property("borderColor", &UIElement::borderColor, [](UIElement& e, double v) { e.setBorderColor(v); })
        .property("borderAlpha", &UIElement::borderAlpha, [](UIElement& e, double v) { e.setBorderAlpha(v); })
        .property("borderThickness", &UIElement::borderThickness,
                  [](UIElement& e, std::uint32_t v) { e.setBorderThickness(v); })
        .property("cornerRadius", &UIElement::cornerRadius, [](UIElement& e, std::uint32_t v) { e.setCornerRadius(v); })
        .readOnly("uniqueID", &UIElement::uniqueID)
        .readOnly("depth", &UIElement::depth)
        .readOnly("measuredWidth", &UIElement::measuredWidth)
        .readOnly("measuredHeight", &UIElement::measuredHeight);
}

} // namespace ondrel
