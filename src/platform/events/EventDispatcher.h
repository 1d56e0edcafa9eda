#pragma once

#include "platform/events/Event.h"
#include "platform/events/Listener.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The event source of the runtime. Dispatch runs a capture phase down the propagation path, the
// target phase, then (for bubbling events) a bubble phase back up. The path of objects is frozen and
// held strongly before the first listener runs; each object's listeners are read when the event
// reaches it, so a listener added during a dispatch runs when the event reaches its object later
// (another object, or the same one in a later phase) and otherwise at the next dispatch. A listener
// removed during a dispatch does not run again, not even in that dispatch. An event that is being
// dispatched and is dispatched again (from a listener) goes out as a clone, so the outer dispatch
// keeps its own state. When a listener throws, the event's phase and current target are reset
// before the error goes on.
class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
public:
    EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher();

    // Adding a listener whose key is already registered for this type and phase changes nothing.
    // Listeners of higher priority run first; equal priorities run in the order they were added.
    ListenerKey addEventListener(std::string_view type, Listener listener, bool useCapture = false, int priority = 0);

    template <typename T, typename E>
    ListenerKey addEventListener(std::string_view type, T* owner, void (T::*method)(E&), bool useCapture = false,
                                 int priority = 0) {
        return addEventListener(type, Listener::member(owner, method), useCapture, priority);
    }

    ListenerKey addEventListener(std::string_view type, Listener::Fn fn, bool useCapture = false, int priority = 0) {
        return addEventListener(type, Listener::function(std::move(fn)), useCapture, priority);
    }

    void removeEventListener(std::string_view type, const ListenerKey& key, bool useCapture = false);

    template <typename T, typename E>
    void removeEventListener(std::string_view type, T* owner, void (T::*method)(E&), bool useCapture = false) {
        removeEventListener(type, ListenerKey::member(owner, method), useCapture);
    }

    // Removes every listener of this dispatcher (for owners that are going away).
    void removeAllEventListeners();

    bool hasEventListener(std::string_view type) const;
    bool hasEventListener(std::string_view type, const ListenerKey& key, bool useCapture = false) const;
    // True when this dispatcher or an object of its propagation path listens to the type.
    bool willTrigger(std::string_view type) const;

    // Returns false when a listener prevented the event's default action.
    virtual bool dispatchEvent(Event& event);
    bool dispatchEvent(Event&& event) { return dispatchEvent(event); }

    // Runs this dispatcher's own listeners only, with no capture or bubble phase (frame broadcasts).
    bool dispatchToSelf(Event& event);

    // The next object up the propagation path (display objects return their parent).
    virtual EventDispatcher* propagationParent() const { return nullptr; }

protected:
    // Hooks for subclasses that keep registries of listeners (frame broadcast).
    virtual void listenerTypeAdded(const std::string& /*type*/) {}
    virtual void listenerTypeRemoved(const std::string& /*type*/) {}

private:
    struct Entry {
        ListenerKey key;
        Listener::Fn fn;
        int priority = 0;
        bool capture = false;
        bool removed = false;
    };
    using EntryList = std::vector<std::shared_ptr<Entry>>;
    struct Slot {
        std::string type;
        // Copy-on-write: a dispatch in progress keeps iterating the list it started with.
        std::shared_ptr<const EntryList> entries;
    };

    // One object of a dispatch in progress: held, with its list and listener version at the freeze.
    struct Frozen;
    // The frozen path of a dispatch in progress; the dispatches in progress on a thread form a chain.
    class Path;
    static thread_local Path* activePaths_;

    Slot* findSlot(std::string_view type);
    const Slot* findSlot(std::string_view type) const;
    // The listener list of the type, or null when there is none or it is empty.
    const std::shared_ptr<const EntryList>* listenersOf(std::string_view type) const;
    // Runs the listeners of `node` for the phase, from its list as it is now.
    static bool invoke(Event& event, EventDispatcher& node, const Frozen& frozen, bool capturePhase);

    std::vector<Slot> slots_;
    // Counts the changes of the listener lists, so that a dispatch knows when its frozen list is still current.
    std::uint64_t listenerVersion_ = 0;
    // Told apart from an object built later at the address of a freed one, which a dispatch's path may still name.
    const std::uint64_t serial_;
};

} // namespace platform
