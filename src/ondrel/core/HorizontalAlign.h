/*
 * Names three of the alignments UIText accepts; "justify" has no constant here.
 */
#pragma once

namespace ondrel {

struct HorizontalAlign {
    static constexpr const char* LEFT = "left";
    static constexpr const char* CENTER = "center";
    static constexpr const char* RIGHT = "right";
};

} // namespace ondrel
