/*
 * Collects elements that asked to be redrawn and draws them with the skin on the stage's
 * ENTER_FRAME event. addElement fills queue_, which gives the drawing order, and queued_, which
 * answers membership by id; the two must change together. onEnterFrame starts renderPass, which
 * empties the queue and carries over the elements that want to stay. The static functions reach
 * the one instance through need(), which throws until the constructor has finished its checks. The
 * metric functions ask the same skin for values and leave the queue alone.
 */
#include "ondrel/core/UIElementRenderer.h"

#include "ondrel/core/UIElement.h"
#include "ondrel/skins/UIAbstractSkin.h"
#include "ondrel/skins/UISkinMetrics.h"

#include "framework/events/ListenerMgr.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace ondrel {

namespace {
UIElementRenderer* singleInstance = nullptr;

// The destructor builds the same key again from the same owner; the lambda given to addListener
// could not be compared to find the listener.
platform::ListenerKey frameKey(UIElementRenderer* owner) {
    return platform::ListenerKey::of(owner, 1);
}
} // namespace

UIElementRenderer::UIElementRenderer(const std::shared_ptr<platform::Stage>& stage,
                                     std::shared_ptr<UIAbstractSkin> skin)
    : stage_(stage), skin_(std::move(skin)) {
    if (!stage) {
        throw platform::Error("Le paramètre stage ne peut être null.");
    }
    if (singleInstance != nullptr) {
        throw platform::Error("Cette classe ne peut être instanciée qu'une seule fois.");
    }
    if (!skin_) {
        throw platform::Error("Le paramètre skin ne doit pas être nul.");
    }
    // Set only after the three checks, so a refused construction leaves no instance behind and a
    // later attempt can succeed.
    singleInstance = this;
    framework::ListenerMgr::addListener(
        stage, platform::Event::ENTER_FRAME,
        platform::Listener(frameKey(this), [this](platform::Event& e) { onEnterFrame(e); }), LISTENER_GROUP);
}

UIElementRenderer::~UIElementRenderer() {
    if (singleInstance == this) {
        singleInstance = nullptr;
    }
    if (auto stage = stage_.lock()) {
        // A destructor is noexcept by default, so an exception leaving removeListener would end
        // the program; it is logged instead.
        try {
            framework::ListenerMgr::removeListener(stage, platform::Event::ENTER_FRAME, frameKey(this), LISTENER_GROUP);
        } catch (const std::exception& e) {
            platform::Log::error("render queue: {}", e.what());
        }
    }
}

UIElementRenderer* UIElementRenderer::instance() {
    return singleInstance;
}

UIElementRenderer& UIElementRenderer::need() {
    if (singleInstance == nullptr) {
        throw platform::Error("Cette classe doit être instanciée avant d'être utilisable.");
    }
    return *singleInstance;
}

void UIElementRenderer::renderElement(std::initializer_list<UIElement*> elements) {
    UIElementRenderer& self = need();
    for (UIElement* element : elements) {
        if (element == nullptr || element->isDestroying()) {
            continue;
        }
        // Keeps a shared element alive if its own drawing drops the last other reference. For an
        // element not owned by a shared_ptr, lock() gives null and drawing goes on without the
        // hold. Exceptions are not caught here, unlike in renderPass, and reach the caller.
        auto hold = element->weak_from_this().lock();
        element->drawElement(*self.skin_);
        if (!element->isDestroying()) {
            element->update();
        }
    }
}

void UIElementRenderer::addElement(UIElement& element) {
    UIElementRenderer& self = need();
    // emplace reports false when the id is already present, so an element asking three times
    // before a frame gets one slot. That also holds for the element being drawn, whose id stays in
    // queued_ until its drawing ends.
    if (self.queued_.emplace(element.uniqueID(), &element).second) {
        self.queue_.push_back(&element);
    }
}

void UIElementRenderer::removeElement(UIElement& element) {
    UIElementRenderer& self = need();
    auto it = self.queued_.find(element.uniqueID());
    // The pointer is compared as well as the id, so an element cannot take out another one queued
    // under the same id.
    if (it == self.queued_.end() || it->second != &element) {
        return;
    }
    self.queued_.erase(it);
    auto slot = std::find(self.queue_.begin(), self.queue_.end(), &element);
    if (slot != self.queue_.end()) {
        // During a pass the walk goes by position: the slot is emptied, never erased, so that no
        // other element moves under the walk.
        if (self.passing_) {
            *slot = nullptr;
        } else {
            self.queue_.erase(slot);
        }
    }
    // An element already drawn in this pass has no slot left in queue_ but may wait in kept_; left
    // there, it would return to the queue after its removal.
    self.kept_.erase(std::remove(self.kept_.begin(), self.kept_.end(), &element), self.kept_.end());
}

// Only stops the frame passes: elements can still be queued, and they wait for the first frame
// after resume().
void UIElementRenderer::pause() {
    need().rendering_ = false;
}

void UIElementRenderer::resume() {
    need().rendering_ = true;
}

bool UIElementRenderer::isQueued(const UIElement& element) {
    const UIElementRenderer& self = need();
    auto it = self.queued_.find(element.uniqueID());
    return it != self.queued_.end() && it->second == &element;
}

std::size_t UIElementRenderer::queuedCount() {
    return need().queued_.size();
}

void UIElementRenderer::onEnterFrame(platform::Event& /*event*/) {
    // passing_ blocks a nested pass if drawing an element triggers another frame event; sorting or
    // clearing queue_ then would upset the outer walk.
    if (!rendering_ || queue_.empty() || passing_) {
        return;
    }
    renderPass();
}

void UIElementRenderer::renderPass() {
    // Depths 1, 3, 2 are drawn as 3, 2, 1, and equal depths keep their queueing order. The
    // comparison reads every pointer, so the queue must hold no null here: outside a pass slots
    // are erased, and the end of a pass clears the emptied ones.
    std::stable_sort(queue_.begin(), queue_.end(),
                     [](const UIElement* a, const UIElement* b) { return a->depth() > b->depth(); });
    passing_ = true;
    // The queue's length is read again at every step: elements queued by the drawing of others are
    // appended and drawn in this pass, in the order they came.
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        UIElement* element = queue_[i];
        if (element == nullptr) {
            continue;
        }
        auto hold = element->weak_from_this().lock();
        if (element->isDestroying()) {
            // A destroyed element is never drawn or called again.
            queued_.erase(element->uniqueID());
            queue_[i] = nullptr;
            continue;
        }
        // One element's failure is logged and the walk goes on. The failed element is then treated
        // like a drawn one, so it is not retried unless it stays queued or is added again.
        try {
            element->drawElement(*skin_);
            if (queue_[i] == element && !element->isDestroying()) {
                element->update();
            }
        } catch (const std::exception& e) {
            platform::Log::error("drawing {} failed: {}", element->toString(), e.what());
        }
        // The element may also have been removed and queued again while drawing. Its id in queued_
        // then belongs to the later slot, so it must not be erased here.
        if (queue_[i] != element) {
            continue; // taken out while it drew
        }
        if (element->isDestroying() || element->removeAfterRendered()) {
            queued_.erase(element->uniqueID());
        } else {
            // Its id stays in queued_, so adding it again during this pass does nothing and its
            // next drawing is in the next pass.
            kept_.push_back(element);
        }
        queue_[i] = nullptr;
    }
    passing_ = false;
    queue_.clear();
    // The kept elements become the next queue, and kept_ takes the cleared vector, ready for the
    // next pass.
    std::swap(queue_, kept_);
}

double UIElementRenderer::getNumericSkinMetricForElement(const UIElement& element, std::string_view name) {
    const UISkinMetrics* metrics = need().skin_->getMetricsForElement(element);
    if (metrics == nullptr) {
        // NaN marks the lack of metrics apart from a real 0; test it with std::isnan, since NaN
        // never equals itself.
        return std::numeric_limits<double>::quiet_NaN();
    }
    return metrics->getNumericMetric(name, element.interactiveState(), element.skinVariant());
}

std::optional<std::string> UIElementRenderer::getStringSkinMetricForElement(const UIElement& element,
                                                                            std::string_view name) {
    const UISkinMetrics* metrics = need().skin_->getMetricsForElement(element);
    if (metrics == nullptr) {
        return std::nullopt;
    }
    return metrics->getStringMetric(name, element.interactiveState(), element.skinVariant());
}

bool UIElementRenderer::getBooleanSkinMetricForElement(const UIElement& element, std::string_view name) {
    const UISkinMetrics* metrics = need().skin_->getMetricsForElement(element);
    // False stands both for no metrics and for a metric that is false;
    // hasBooleanSkinMetricForElement tells them apart.
    return metrics != nullptr && metrics->getBooleanMetric(name, element.interactiveState(), element.skinVariant());
}

bool UIElementRenderer::hasNumericSkinMetricsForElement(const UIElement& element, std::string_view name) {
    const UISkinMetrics* metrics = need().skin_->getMetricsForElement(element);
    return metrics != nullptr && metrics->hasNumericMetric(name);
}

bool UIElementRenderer::hasStringSkinMetricsForElement(const UIElement& element, std::string_view name) {
    const UISkinMetrics* metrics = need().skin_->getMetricsForElement(element);
    return metrics != nullptr && metrics->hasStringMetric(name);
}

bool UIElementRenderer::hasBooleanSkinMetricForElement(const UIElement& element, std::string_view name) {
    const UISkinMetrics* metrics = need().skin_->getMetricsForElement(element);
    return metrics != nullptr && metrics->hasBooleanMetric(name);
}

} // namespace ondrel
