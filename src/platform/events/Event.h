#pragma once

#include <memory>
#include <string>

namespace platform {

class EventDispatcher;

enum class EventPhase { None = 0, Capturing = 1, AtTarget = 2, Bubbling = 3 };

// An event of the display-list runtime: a type string, whether it bubbles, and the propagation state
// that dispatch fills in. Subclasses add their payload.
class Event {
public:
    // Types of the runtime's own events.
    static constexpr const char* ADDED = "added";
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* EXIT_FRAME = "exitFrame";
    static constexpr const char* RESIZE = "resize";
    // Sent by the stage when the pointer leaves it.
    static constexpr const char* MOUSE_LEAVE = "mouseLeave";
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* CHANGE = "change";
    static constexpr const char* CANCEL = "cancel";
    static constexpr const char* OPEN = "open";
    static constexpr const char* CLOSE = "close";
    static constexpr const char* INIT = "init";
    static constexpr const char* SELECT = "select";
    static constexpr const char* SCROLL = "scroll";
    static constexpr const char* SOUND_COMPLETE = "soundComplete";

    explicit Event(std::string type, bool bubbles = false, bool cancelable = false);
    // A copy takes the payload, never the propagation state: it is a fresh event (as clone() gives).
    Event(const Event& other);
    Event& operator=(const Event& other);
    virtual ~Event();

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    bool cancelable() const { return cancelable_; }
    EventPhase eventPhase() const { return phase_; }

    // The target stays after the dispatch; the current target is valid only during it.
    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }

    void stopPropagation() { stopped_ = true; }
    void stopImmediatePropagation() {
        stopped_ = true;
        stoppedImmediately_ = true;
    }
    bool isPropagationStopped() const { return stopped_; }
    bool isImmediatePropagationStopped() const { return stoppedImmediately_; }

    void preventDefault() {
        if (cancelable_) {
            defaultPrevented_ = true;
        }
    }
    bool isDefaultPrevented() const { return defaultPrevented_; }

    // A fresh copy with the same payload and no propagation state.
    virtual std::unique_ptr<Event> clone() const;

private:
    friend class EventDispatcher;
    void beginDispatch(EventDispatcher* target);
    void endDispatch();

    std::string type_;
    bool bubbles_ = false;
    bool cancelable_ = false;
    EventPhase phase_ = EventPhase::None;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    bool stopped_ = false;
    bool stoppedImmediately_ = false;
    bool defaultPrevented_ = false;
    // Set while a dispatch runs this event; dispatching it again then dispatches a clone.
    bool dispatching_ = false;
};

} // namespace platform
