/*
 * Names three vertical positions as C strings; compare their text, not pointers.
 */
#pragma once

namespace ondrel {

struct VerticalAlign {
    static constexpr const char* TOP = "top";
    static constexpr const char* MIDDLE = "middle";
    static constexpr const char* BOTTOM = "bottom";
};

} // namespace ondrel
