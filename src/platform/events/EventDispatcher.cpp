#include "platform/events/EventDispatcher.h"

#include <algorithm>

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

ListenerKey EventDispatcher::addEventListener(std::string_view type, Listener listener, bool useCapture,
                                              int priority) {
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

bool EventDispatcher::invoke(Event& event, bool capturePhase) {
    Slot* slot = findSlot(event.type());
    if (slot == nullptr) {
        return true;
    }
    std::shared_ptr<const EntryList> entries = slot->entries; // slot may move if listeners are added
    event.currentTarget_ = this;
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

bool EventDispatcher::dispatchToSelf(Event& event) {
    event.beginDispatch(this);
    auto keep = weak_from_this().lock();
    event.phase_ = EventPhase::AtTarget;
    invoke(event, false);
    event.phase_ = EventPhase::None;
    event.currentTarget_ = nullptr;
    return !event.defaultPrevented_;
}

bool EventDispatcher::dispatchEvent(Event& event) {
    event.beginDispatch(this);

    // Freeze the path and keep every object on it alive until the dispatch ends.
    std::vector<EventDispatcher*> path;
    std::vector<std::shared_ptr<EventDispatcher>> keepAlive;
    for (EventDispatcher* d = propagationParent(); d != nullptr; d = d->propagationParent()) {
        path.push_back(d);
    }
    keepAlive.reserve(path.size() + 1);
    if (auto self = weak_from_this().lock()) {
        keepAlive.push_back(std::move(self));
    }
    for (auto* d : path) {
        if (auto strong = d->weak_from_this().lock()) {
            keepAlive.push_back(std::move(strong));
        }
    }

    event.phase_ = EventPhase::Capturing;
    for (auto it = path.rbegin(); it != path.rend() && !event.stopped_; ++it) {
        (*it)->invoke(event, true);
    }
    if (!event.stopped_) {
        event.phase_ = EventPhase::AtTarget;
        invoke(event, false);
    }
    if (event.bubbles_) {
        event.phase_ = EventPhase::Bubbling;
        for (auto it = path.begin(); it != path.end() && !event.stopped_; ++it) {
            (*it)->invoke(event, false);
        }
    }
    event.phase_ = EventPhase::None;
    event.currentTarget_ = nullptr;
    return !event.defaultPrevented_;
}

} // namespace platform
