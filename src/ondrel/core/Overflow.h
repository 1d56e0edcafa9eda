#pragma once

namespace ondrel {

// What a group does with children that reach past its inner area.
struct Overflow {
    static constexpr const char* VISIBLE = "visible";
    static constexpr const char* HIDDEN = "hidden";
};

} // namespace ondrel
