#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

class DisplayObject;

// Objects that get frame-wide notices whether or not they are on the display list: listeners of
// enterFrame, exitFrame, activate and deactivate, and timelines that advance every frame.
// Objects leave it in their destructor; a walk in progress skips slots emptied under it and does not
// visit objects that joined during the walk.
class FrameBroadcast {
public:
    enum Kind : std::uint32_t { EnterFrame = 0, ExitFrame, Activate, Deactivate, Timeline, KindCount };

    static FrameBroadcast& instance();
    static int kindOfEventType(const char* type);

    void add(Kind kind, DisplayObject* object);
    void remove(Kind kind, DisplayObject* object);
    void forEach(Kind kind, const std::function<void(DisplayObject&)>& fn);
    std::size_t size(Kind kind) const;

private:
    struct List {
        std::vector<DisplayObject*> items;
        int walking = 0;
        bool holes = false;
    };
    List lists_[KindCount];
};

} // namespace platform
