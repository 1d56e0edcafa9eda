#pragma once

namespace platform {

// Blur passes of the runtime's filters.
struct BitmapFilterQuality {
    static constexpr int LOW = 1;
    static constexpr int MEDIUM = 2;
    static constexpr int HIGH = 3;
};

} // namespace platform
