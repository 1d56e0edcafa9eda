/*
 * Puts one tooltip at a time on the toolkit root while the pointer is over an element that has a
 * tooltip value. addTooltip hooks the element's mouse events to onOver and onOut; onOver calls
 * show, which makes or reuses the box, fills it and hands it to place, while onOut calls hide. The
 * state they share is shown_, a weak pointer, so a box the root has let go counts as no box. show
 * checks that the root exists before place uses it.
 */
#include "ondrel/core/managers/ToolTipManager.h"

#include "ondrel/controls/UIText.h"
#include "ondrel/core/Application.h"
#include "ondrel/utils/ToolTip.h"

#include "framework/events/ListenerMgr.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/events/MouseEvent.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/reflect/ObjectRef.h"

#include <cmath>

namespace ondrel {

namespace {

// Compared with the registry name of the box on screen to decide on reuse, so it must equal the
// name ToolTip is registered under; otherwise a new box is made on every call.
constexpr const char* kToolTipClass = "ondrel.utils::ToolTip";
// How far from the root's edges a box still opens to the right and below.
constexpr double kEdgeMargin = 50;
// Horizontal distance from the pointer, on whichever side the box opens. The vertical placement
// doesn't use it.
constexpr double kPointerGap = 30;

// Null, an empty text, 0 and false show nothing.
bool isEmpty(const nlohmann::json& value) {
    // The type is tested before each read, since reading a JSON value as the wrong type throws.
    // Lists and objects count as something to show, even with no members.
    return value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty()) ||
           (value.is_number() && value.get<double>() == 0) || (value.is_boolean() && !value.get<bool>());
}

// Lists and objects become compact JSON. The replace handler swaps invalid UTF-8 for a replacement
// character, where the default one would throw.
std::string textOf(const nlohmann::json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number()) {
        return platform::numberText(value.get<double>());
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? "true" : "false";
    }
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Empty for a class the registry doesn't know, which makes show build a new box instead of reusing
// that one.
std::string classNameOf(const UIElement& element) {
    const platform::ClassInfo* info = platform::ClassRegistry::instance().classOf(element);
    return info != nullptr ? info->name() : std::string();
}

} // namespace

ToolTipManager::ToolTipManager(Token /*token*/) {}

ToolTipManager& ToolTipManager::getInstance() {
    static ToolTipManager instance{Token{}};
    return instance;
}

// The two listeners are looked up separately, so one that is missing is added without doubling the
// other.
void ToolTipManager::addTooltip(UIElement& element) {
    using framework::ListenerMgr;
    const auto& registry = ListenerMgr::gI();
    if (!registry.hasListenerOnFunc(&element, ListenerMgr::mapType(platform::MouseEvent::MOUSE_OVER), this,
                                    &ToolTipManager::onOver)) {
        ListenerMgr::addListener(&element, platform::MouseEvent::MOUSE_OVER, this, &ToolTipManager::onOver);
    }
    if (!registry.hasListenerOnFunc(&element, ListenerMgr::mapType(platform::MouseEvent::MOUSE_OUT), this,
                                    &ToolTipManager::onOut)) {
        ListenerMgr::addListener(&element, platform::MouseEvent::MOUSE_OUT, this, &ToolTipManager::onOut);
    }
}

void ToolTipManager::removeTooltip(UIElement& element) {
    using framework::ListenerMgr;
    ListenerMgr::removeListener(&element, platform::MouseEvent::MOUSE_OVER, this, &ToolTipManager::onOver);
    ListenerMgr::removeListener(&element, platform::MouseEvent::MOUSE_OUT, this, &ToolTipManager::onOut);
}

// currentTarget is the element the listener sits on, not the child under the pointer. With an
// empty value the event goes on, so an ancestor can still show its own tooltip.
void ToolTipManager::onOver(platform::Event& event) {
    auto* element = dynamic_cast<UIElement*>(event.currentTarget());
    if (element == nullptr || isEmpty(element->toolTip())) {
        return;
    }
    // Held: showing may run code that drops the element.
    auto hold = element->weak_from_this().lock();
    show(*element);
    // Without this the same event would reach an ancestor with a tooltip, whose show would replace
    // the one just made.
    event.stopImmediatePropagation();
}

void ToolTipManager::onOut(platform::Event& /*event*/) {
    hide();
}

void ToolTipManager::show(UIElement& element) {
    Application* root = Application::instance();
    if (root == nullptr) {
        return;
    }
    const nlohmann::json& value = element.toolTip();
    std::shared_ptr<UIElement> tip = shown_.lock();
    if (!element.toolTipClass().empty()) {
        // Brings the name to the registry's spelling, so that the comparison below is between like
        // forms.
        std::string wanted = platform::ClassRegistry::normalizeName(element.toolTipClass());
        if (!tip || classNameOf(*tip) != wanted) {
            hide();
            // hide has run already, so if the class can't be made nothing is left on screen and
            // shown_ is empty.
            try {
                tip = platform::ClassRegistry::instance().create<UIElement>(wanted);
            } catch (const platform::Error& e) {
                platform::Log::error("tooltip class {} not made: {}", wanted, e.what());
                return;
            }
            root->addChild(tip);
            shown_ = tip;
        }
        platform::ObjectRef ref = platform::ObjectRef::of(tip);
        try {
            // The box is on the root and in shown_ by now: if setting fails it is still placed,
            // and hide can still find it.
            ref.set("data", value);
        } catch (const platform::Error& e) {
            platform::Log::error("tooltip data not set: {}", e.what());
        }
    } else {
        if (!tip || classNameOf(*tip) != kToolTipClass) {
            hide();
            tip = std::make_shared<ToolTip>(textOf(value));
            root->addChild(tip);
            shown_ = tip;
        }
        // A new box got this text from its constructor; the call is for one that is reused.
        if (auto* box = dynamic_cast<UIButton*>(tip.get()); box != nullptr && box->uiText()) {
            box->uiText()->setText(textOf(value));
        }
    }
    // Comes after the content is set, because place reads the box's width and height.
    place(element, *tip);
}

// With a root 800 by 600 and a box 120 by 40, a pointer at (700, 540) gives 750 < 820 and 550 <
// 580, so the box goes to (550, 500). At (100, 300) neither test holds and it goes to (130, 320).
void ToolTipManager::place(UIElement& element, UIElement& tip) const {
    Application& root = *Application::instance();
    platform::Rectangle bounds = element.getBounds(&root);
    double px = bounds.x + element.mouseX();
    double py = bounds.y + element.mouseY();
    // NOTE: the edges are those of the root's logical screen, in the root's own coordinates as the
    // pointer is: the root is scaled to the screen, so its displayed size is in other units, and
    // art reaching past the screen would stretch its bounds.
    platform::Rectangle area = root.boundsScaled().value_or(root.getBounds(&root));
    double tipWidth = tip.width(), tipHeight = tip.height();
    if (area.right() - kEdgeMargin < px + tipWidth) {
        tip.setX(px - std::trunc(tipWidth + kPointerGap));
    } else {
        tip.setX(px + kPointerGap);
    }
    if (area.bottom() - kEdgeMargin < py + tipHeight) {
        tip.setY(py - std::trunc(tipHeight));
    } else {
        tip.setY(py + std::trunc(tipHeight / 2));
    }
}

// shown_ is cleared before the removal, so code run by removeChild already sees no tooltip; the
// local pointer keeps the box alive until the end.
void ToolTipManager::hide() {
    std::shared_ptr<UIElement> tip = shown_.lock();
    shown_.reset();
    if (!tip) {
        return;
    }
    if (platform::DisplayObjectContainer* parent = tip->DisplayObject::parent()) {
        parent->removeChild(tip.get());
    }
}

} // namespace ondrel
