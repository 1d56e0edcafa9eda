#pragma once

#include <cstdint>

namespace ondrel {

// Interactive state bits of an element; the skin picks its metrics by them. DEFAULT and DISABLED
// are the same bit, so a new element (state 1) answers enabled false.
struct UIInteractiveState {
    static constexpr std::uint32_t DEFAULT = 1;
    static constexpr std::uint32_t DISABLED = 1;
    static constexpr std::uint32_t SELECTED = 2;
    static constexpr std::uint32_t HOVERED = 4;
    static constexpr std::uint32_t PRESSED = 8;
};

} // namespace ondrel
