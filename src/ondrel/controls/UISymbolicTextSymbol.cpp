/*
 * Refuses a symbol whose class or function has no target, so a constructed symbol holds a real
 * callable or a text.
 */
#include "ondrel/controls/UISymbolicTextSymbol.h"

#include "platform/core/Error.h"

namespace ondrel {

UISymbolicTextSymbol::UISymbolicTextSymbol(std::string key, Value value)
    : key_(std::move(key)), value_(std::move(value)) {
    // Tests the member, since the parameter has been moved from.
    const bool empty = std::visit(
        [](const auto& v) {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
                // An empty string still counts as a value.
                return false;
            } else {
                return !static_cast<bool>(v);
            }
        },
        value_);
    if (empty) {
        throw platform::Error(
            "Une classe, une fonction ou une chaîne de caractères est attendue pour le paramètre value.");
    }
}

} // namespace ondrel
