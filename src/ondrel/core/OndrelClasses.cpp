#include "ondrel/core/OndrelClasses.h"

#include "platform/reflect/ClassRegistry.h"

namespace ondrel {

void registerOndrelClasses() {
    static const bool registered = [] {
        registerToolkitClasses(platform::ClassRegistry::instance());
        return true;
    }();
    (void)registered;
}

} // namespace ondrel
