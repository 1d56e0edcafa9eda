#pragma once

#include <cstdint>

namespace ondrel {

// The stale parts of an element, raised by its setters and consumed by the render queue.
struct InvalidationTypes {
    static constexpr std::uint32_t STYLE = 1;
    static constexpr std::uint32_t LAYOUT = 2;
    static constexpr std::uint32_t SIZE = 4;
    static constexpr std::uint32_t EVENTS = 8;
};

} // namespace ondrel
