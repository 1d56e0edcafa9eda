#pragma once

namespace platform {
class ClassRegistry;
}

namespace ondrel {

// The qualified name of the element base class in the class registry.
inline constexpr const char* kUIElementClassName = "ondrel.core::UIElement";

// Registers the toolkit's classes and their properties (for tweens, widgets built from data and
// the skin's class lookup). Runs once; later calls do nothing.
void registerOndrelClasses();

// Calls the registerClass of every toolkit class. The build generates it (cmake/ClassHooks.cmake)
// from the headers that declare one, so a new class registers itself beside its own code.
void registerToolkitClasses(platform::ClassRegistry& registry);

} // namespace ondrel
