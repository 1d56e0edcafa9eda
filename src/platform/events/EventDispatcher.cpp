#include "platform/events/EventDispatcher.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace platform {

namespace {
std::atomic<std::uint64_t> nextSerial{1};
} // namespace

EventDispatcher::EventDispatcher() : serial_(nextSerial.fetch_add(1, std::memory_order_relaxed)) {}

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

struct EventDispatcher::Frozen {
    std::shared_ptr<EventDispatcher> hold;
    std::shared_ptr<const EntryList> entries;
    std::uint64_t version = 0;
};

// The frozen path, nearest ancestor first. Every object of the path is recorded, but only those that
// take part are held and visited: the ones that listened to the type when the dispatch began, and the
// ones that get a listener of the type while it runs (addEventListener tells the paths in progress). An
// object that never took part is never touched, so one freed meanwhile does no harm, and one built
// meanwhile where a freed one lay is not taken for it (their serials differ). Paths are short:
// the objects live inline up to a depth of 32 and the ones taking part up to 8; only deeper chains
// reach the heap.
class EventDispatcher::Path {
public:
    explicit Path(const std::string& type) : type_(type) {}
    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;
    ~Path() {
        if (activePaths_ == this) {
            activePaths_ = outer_;
        }
    }

    // Records the next object up; one that listens to the type now takes part.
    void add(EventDispatcher* node) {
        if (size_ < kInlineNodes) {
            nodes_[size_] = {node, node->serial_, kNone};
        } else {
            spillNodes_.push_back({node, node->serial_, kNone});
        }
        ++size_;
        if (const auto* entries = node->listenersOf(type_)) {
            join(at(size_ - 1), *entries);
        }
    }
    std::size_t size() const { return size_; }
    EventDispatcher* node(std::size_t i) const { return at(i).node; }
    // What was frozen of the object, or null when it does not take part.
    const Frozen* frozen(std::size_t i) const {
        const std::size_t f = at(i).frozen;
        return f == kNone ? nullptr : f < kInlineFrozen ? &inlineFrozen_[f] : &spillFrozen_[f - kInlineFrozen];
    }

    const std::string& type() const { return type_; }
    // From now on the object takes part, when it is on the path (its list is read when the event gets there).
    void join(const EventDispatcher* node) {
        for (std::size_t i = 0; i < size_; ++i) {
            if (at(i).node == node && at(i).serial == node->serial_ && at(i).frozen == kNone) {
                join(at(i), nullptr);
            }
        }
    }

    // Registered while its dispatch runs (and taken off however the dispatch is left).
    void activate() {
        outer_ = activePaths_;
        activePaths_ = this;
    }
    Path* outer() const { return outer_; }

private:
    static constexpr std::size_t kNone = ~std::size_t{0};
    static constexpr std::size_t kInlineNodes = 32;
    static constexpr std::size_t kInlineFrozen = 8;
    struct Node {
        EventDispatcher* node;
        std::uint64_t serial;
        std::size_t frozen;
    };

    Node& at(std::size_t i) { return i < kInlineNodes ? nodes_[i] : spillNodes_[i - kInlineNodes]; }
    const Node& at(std::size_t i) const { return i < kInlineNodes ? nodes_[i] : spillNodes_[i - kInlineNodes]; }
    void join(Node& entry, std::shared_ptr<const EntryList> entries) {
        Frozen frozen{entry.node->weak_from_this().lock(), std::move(entries), entry.node->listenerVersion_};
        entry.frozen = frozenCount_++;
        if (entry.frozen < kInlineFrozen) {
            inlineFrozen_[entry.frozen] = std::move(frozen);
        } else {
            if (spillFrozen_.empty()) {
                spillFrozen_.reserve(3 * kInlineFrozen);
            }
            spillFrozen_.push_back(std::move(frozen));
        }
    }

    const std::string& type_;
    std::array<Node, kInlineNodes> nodes_; // left uninitialised: only the first size_ are used
    std::vector<Node> spillNodes_;
    std::size_t size_ = 0;
    std::array<Frozen, kInlineFrozen> inlineFrozen_;
    std::vector<Frozen> spillFrozen_;
    std::size_t frozenCount_ = 0;
    Path* outer_ = nullptr;
};

thread_local EventDispatcher::Path* EventDispatcher::activePaths_ = nullptr;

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
    ++listenerVersion_;
    // A dispatch in progress whose path holds this object visits it from now on.
    for (Path* path = activePaths_; path != nullptr; path = path->outer()) {
        if (path->type() == slot->type) {
            path->join(this);
        }
    }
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
    ++listenerVersion_;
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
    ++listenerVersion_;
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

bool EventDispatcher::invoke(Event& event, EventDispatcher& node, const Frozen& frozen, bool capturePhase) {
    // Unchanged since the freeze, the frozen list is the current one; otherwise the list as the event
    // reaches the object (one added while it runs waits for a later phase).
    const EntryList* list = frozen.entries.get();
    std::shared_ptr<const EntryList> current;
    if (list == nullptr || node.listenerVersion_ != frozen.version) {
        const auto* now = node.listenersOf(event.type());
        if (now == nullptr) {
            return true;
        }
        current = *now;
        list = current.get();
    }
    event.currentTarget_ = &node;
    for (const auto& entry : *list) {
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
    const auto* own = listenersOf(event.type());
    if (own == nullptr) {
        return true;
    }
    const Frozen self{weak_from_this().lock(), *own, listenerVersion_};
    event.phase_ = EventPhase::AtTarget;
    invoke(event, *this, self, false);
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
    const auto* own = listenersOf(type);
    bool anyListener = own != nullptr;
    for (EventDispatcher* d = propagationParent(); d != nullptr && !anyListener; d = d->propagationParent()) {
        anyListener = d->listenersOf(type) != nullptr;
    }
    if (!anyListener) {
        return true;
    }
    // Freeze the path of objects; each one's listeners are read when the event reaches it, so one
    // added to it meanwhile runs there.
    Path path(type);
    for (EventDispatcher* d = propagationParent(); d != nullptr; d = d->propagationParent()) {
        path.add(d);
    }
    const Frozen self{weak_from_this().lock(), own != nullptr ? *own : nullptr, listenerVersion_};
    path.activate();

    event.phase_ = EventPhase::Capturing;
    for (std::size_t i = path.size(); i-- > 0 && !event.stopped_;) {
        if (const Frozen* frozen = path.frozen(i)) {
            invoke(event, *path.node(i), *frozen, true);
        }
    }
    if (!event.stopped_) {
        event.phase_ = EventPhase::AtTarget;
        invoke(event, *this, self, false);
    }
    if (event.bubbles_) {
        event.phase_ = EventPhase::Bubbling;
        for (std::size_t i = 0; i < path.size() && !event.stopped_; ++i) {
            if (const Frozen* frozen = path.frozen(i)) {
                invoke(event, *path.node(i), *frozen, false);
            }
        }
    }
    return !event.defaultPrevented_;
}

} // namespace platform
