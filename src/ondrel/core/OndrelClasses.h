#pragma once

namespace ondrel {

// The qualified name of the element base class in the class registry.
inline constexpr const char* kUIElementClassName = "ondrel.core::UIElement";

// Registers the toolkit's classes and their properties (for tweens, widgets built from data and
// the skin's class lookup). Runs once; later calls do nothing.
void registerOndrelClasses();

} // namespace ondrel
