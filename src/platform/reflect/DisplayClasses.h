#pragma once

namespace platform {

class ClassRegistry;

// Registers the platform's event, display and text classes ("platform.events::EventDispatcher",
// "platform.display::Sprite", "platform.text::TextField", ...) with their properties. Classes
// already in the registry are left as they are, so calling it twice does no harm.
void registerDisplayClasses(ClassRegistry& registry);

} // namespace platform
