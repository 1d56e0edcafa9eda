/*
 * Keeps one list of raw, non-owning pointers per kind of notice, and lets callbacks add or remove
 * entries during a walk by emptying slots and closing the gaps once the outermost walk of that
 * list ends.
 */
#include "platform/display/FrameBroadcast.h"

#include "platform/display/DisplayObject.h"

#include <algorithm>
#include <cstring>

namespace platform {

FrameBroadcast& FrameBroadcast::instance() {
    static FrameBroadcast broadcast;
    return broadcast;
}

// Compares the text, not the pointer, so any copy of the name matches. Timeline has no event name,
// and -1 means the type is not broadcast.
int FrameBroadcast::kindOfEventType(const char* type) {
    if (std::strcmp(type, Event::ENTER_FRAME) == 0) {
        return EnterFrame;
    }
    if (std::strcmp(type, Event::EXIT_FRAME) == 0) {
        return ExitFrame;
    }
    if (std::strcmp(type, Event::ACTIVATE) == 0) {
        return Activate;
    }
    if (std::strcmp(type, Event::DEACTIVATE) == 0) {
        return Deactivate;
    }
    return -1;
}

void FrameBroadcast::add(Kind kind, DisplayObject* object) {
    auto& list = lists_[kind];
    // An object is listed once per kind however often it is added, so one remove takes it off.
    if (std::find(list.items.begin(), list.items.end(), object) == list.items.end()) {
        list.items.push_back(object);
    }
}

void FrameBroadcast::remove(Kind kind, DisplayObject* object) {
    auto& list = lists_[kind];
    auto it = std::find(list.items.begin(), list.items.end(), object);
    if (it == list.items.end()) {
        return;
    }
    // Erasing during a walk would shift later objects down, and the walk would pass over one.
    if (list.walking > 0) {
        *it = nullptr;
        list.holes = true;
    } else {
        list.items.erase(it);
    }
}

void FrameBroadcast::forEach(Kind kind, const std::function<void(DisplayObject&)>& fn) {
    auto& list = lists_[kind];
    ++list.walking;
    std::size_t count = list.items.size();
    for (std::size_t i = 0; i < count && i < list.items.size(); ++i) {
        DisplayObject* object = list.items[i];
        if (object == nullptr) {
            continue;
        }
        // Keep the object alive while it handles the notice, if something owns it.
        auto keep = object->weak_from_this().lock();
        fn(*object);
    }
    if (--list.walking == 0 && list.holes) {
        std::erase(list.items, nullptr);
        list.holes = false;
    }
}

// Slots emptied during a walk are not counted.
std::size_t FrameBroadcast::size(Kind kind) const {
    const auto& list = lists_[kind];
    return static_cast<std::size_t>(std::count_if(list.items.begin(), list.items.end(), [](auto* p) { return p; }));
}

} // namespace platform
