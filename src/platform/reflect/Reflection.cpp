/*
 * Gives readable C++ names for error texts and looks classes up in the shared registry.
 */
#include "platform/reflect/Reflection.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace platform {

std::string demangledTypeName(const char* mangled) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so free must release it.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}

const ClassInfo& getDefinitionByName(std::string_view qualifiedName) {
    return ClassRegistry::instance().get(qualifiedName);
}

} // namespace platform
