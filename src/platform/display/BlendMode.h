#pragma once

namespace platform {

// How a display object's pixels are composited with what lies under them.
enum class BlendMode {
    Normal,
    Layer,
    Multiply,
    Screen,
    Add,
    Subtract,
    Lighten,
    Darken,
    Difference,
    Overlay,
    HardLight,
    Erase,
    Alpha
};

} // namespace platform
