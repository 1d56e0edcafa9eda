#include "platform/events/EventDispatcher.h"

#include <algorithm>
#include <array>

namespace platform {

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    // A dispatch that still holds an entry list must not call into a destroyed object.
    for (auto& slot : slots_) {
        for (const auto& entry : *slot.entries) {
            entry->removed = true;
        }
    }
}

EventDispatcher::Slot* EventDispatcher::findSlot(std::string_view type) {
    for (auto& slot : slots_) {
        if (slot.type == type) {
            return &slot;
        }
    }
    return nullptr;
}

const EventDispatcher::Slot* EventDispatcher::findSlot(std::string_view type) const {
    for (const auto& slot : slots_) {
        if (slot.type == type) {
            return &slot;
        }
    }
    return nullptr;
}

ListenerKey EventDispatcher::addEventListener(std::string_view type, Listener listener, bool useCapture, int priority) {
    Slot* slot = findSlot(type);
    bool firstOfType = slot == nullptr || slot->entries->empty();
    if (slot == nullptr) {
        slots_.push_back(Slot{std::string(type), std::make_shared<const EntryList>()});
        slot = &slots_.back();
    }
    for (const auto& entry : *slot->entries) {
        if (entry->capture == useCapture && entry->key == listener.key()) {
            return listener.key();
        }
    }
    auto entry = std::make_shared<Entry>(Entry{listener.key(), listener.fn(), priority, useCapture, false});
    auto list = std::make_shared<EntryList>(*slot->entries);
    auto at = std::find_if(list->begin(), list->end(), [&](const auto& e) { return e->priority < priority; });
    list->insert(at, std::move(entry));
    slot->entries = std::move(list);
    if (firstOfType) {
        listenerTypeAdded(slot->type);
    }
    return listener.key();
}

void EventDispatcher::removeEventListener(std::string_view type, const ListenerKey& key, bool useCapture) {
    Slot* slot = findSlot(type);
    if (slot == nullptr) {
        return;
    }
    const EntryList& current = *slot->entries;
    auto it = std::find_if(current.begin(), current.end(),
                           [&](const auto& e) { return e->capture == useCapture && e->key == key; });
    if (it == current.end()) {
        return;
    }
    (*it)->removed = true;
    auto list = std::make_shared<EntryList>(current);
    list->erase(list->begin() + (it - current.begin()));
    slot->entries = std::move(list);
    if (slot->entries->empty()) {
        std::string removedType = slot->type;
        listenerTypeRemoved(removedType);
    }
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<std::string> types;
    for (auto& slot : slots_) {
        for (const auto& entry : *slot.entries) {
            entry->removed = true;
        }
        if (!slot.entries->empty()) {
            types.push_back(slot.type);
        }
        slot.entries = std::make_shared<const EntryList>();
    }
    for (const auto& type : types) {
        listenerTypeRemoved(type);
    }
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
    const Slot* slot = findSlot(type);
    return slot != nullptr && !slot->entries->empty();
}

bool EventDispatcher::hasEventListener(std::string_view type, const ListenerKey& key, bool useCapture) const {
    const Slot* slot = findSlot(type);
    if (slot == nullptr) {
        return false;
    }
    return std::any_of(slot->entries->begin(), slot->entries->end(),
                       [&](const auto& e) { return e->capture == useCapture && e->key == key; });
}

bool EventDispatcher::willTrigger(std::string_view type) const {
    for (const EventDispatcher* d = this; d != nullptr; d = d->propagationParent()) {
        if (d->hasEventListener(type)) {
            return true;
        }
    }
    return false;
}

const std::shared_ptr<const EventDispatcher::EntryList>* EventDispatcher::listenersOf(std::string_view type) const {
    if (slots_.empty()) {
        return nullptr;
    }
    const Slot* slot = findSlot(type);
    return slot != nullptr && !slot->entries->empty() ? &slot->entries : nullptr;
}

// The frozen path, nearest ancestor first. Paths are short: a few hops live inline and only a deep
// chain of ancestors reaches the heap.
class EventDispatcher::Path {
public:
    void push(Hop hop) {
        if (size_ < kInline) {
            inline_[size_] = std::move(hop);
        } else {
            if (spill_.empty()) {
                spill_.reserve(3 * kInline);
            }
            spill_.push_back(std::move(hop));
        }
        ++size_;
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Hop& operator[](std::size_t i) const { return i < kInline ? inline_[i] : spill_[i - kInline]; }

private:
    static constexpr std::size_t kInline = 8;
    std::array<Hop, kInline> inline_;
    std::vector<Hop> spill_;
    std::size_t size_ = 0;
};

bool EventDispatcher::invoke(Event& event, EventDispatcher& node, bool capturePhase) {
    const auto* current = node.listenersOf(event.type());
    if (current == nullptr) {
        return true;
    }
    // The list as the event reaches the object: one added while it runs waits for a later phase.
    const std::shared_ptr<const EntryList> entries = *current;
    event.currentTarget_ = &node;
    for (const auto& entry : *entries) {
        if (entry->removed || entry->capture != capturePhase) {
            continue;
        }
        entry->fn(event);
        if (event.stoppedImmediately_) {
            return false;
        }
    }
    return true;
}

namespace {
// Ends the event's dispatch however the dispatch is left, a throwing listener included.
template <class End> struct DispatchEnd {
    End end;
    ~DispatchEnd() { end(); }
};
template <class End> DispatchEnd(End) -> DispatchEnd<End>;
} // namespace

bool EventDispatcher::dispatchToSelf(Event& event) {
    if (event.dispatching_) {
        return dispatchToSelf(*event.clone());
    }
    event.beginDispatch(this);
    DispatchEnd done{[&event] { event.endDispatch(); }};
    if (listenersOf(event.type()) == nullptr) {
        return true;
    }
    const std::shared_ptr<EventDispatcher> hold = weak_from_this().lock();
    event.phase_ = EventPhase::AtTarget;
    invoke(event, *this, false);
    return !event.defaultPrevented_;
}

bool EventDispatcher::dispatchEvent(Event& event) {
    if (event.dispatching_) {
        // A listener handing on the event it received: the runtime dispatches a clone.
        return dispatchEvent(*event.clone());
    }
    event.beginDispatch(this);
    DispatchEnd done{[&event] { event.endDispatch(); }};

    // Most events have no listener on their way, and then none can be added during the dispatch:
    // look for one before building anything.
    const std::string& type = event.type();
    bool anyListener = listenersOf(type) != nullptr;
    for (EventDispatcher* d = propagationParent(); d != nullptr && !anyListener; d = d->propagationParent()) {
        anyListener = d->listenersOf(type) != nullptr;
    }
    if (!anyListener) {
        return true;
    }
    // Freeze the path: every object on it now takes part, held until the dispatch ends; each one's
    // listeners are read when the event reaches it, so one added to it meanwhile runs there.
    Path path;
    for (EventDispatcher* d = propagationParent(); d != nullptr; d = d->propagationParent()) {
        path.push(Hop{d, d->weak_from_this().lock()});
    }
    const std::shared_ptr<EventDispatcher> hold = weak_from_this().lock();

    event.phase_ = EventPhase::Capturing;
    for (std::size_t i = path.size(); i-- > 0 && !event.stopped_;) {
        invoke(event, *path[i].node, true);
    }
    if (!event.stopped_) {
        event.phase_ = EventPhase::AtTarget;
        invoke(event, *this, false);
    }
    if (event.bubbles_) {
        event.phase_ = EventPhase::Bubbling;
        for (std::size_t i = 0; i < path.size() && !event.stopped_; ++i) {
            invoke(event, *path[i].node, false);
        }
    }
    return !event.defaultPrevented_;
}

} // namespace platform
