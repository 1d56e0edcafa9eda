// Rich text from translations and server texts: the token scan, and the arithmetic form of each token.
#include "ondrel/controls/UISymbolicText.h"
#include "ondrel/controls/UISymbolicTextSymbol.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Local text symbols that an operand may name.
    static const std::map<std::string, ondrel::UISymbolicTextSymbol> locals = {
        {"VALUE", ondrel::UISymbolicTextSymbol("VALUE", std::string("30"))},
        {"HALF", ondrel::UISymbolicTextSymbol("HALF", std::string("-0.5"))},
        {"WORD", ondrel::UISymbolicTextSymbol("WORD", std::string("abc"))},
    };
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& piece : ondrel::UISymbolicText::scanTokens(text)) {
        if (piece.token) {
            ondrel::UISymbolicText::applySymbolicMath(piece.text, &locals);
            ondrel::UISymbolicText::applySymbolicMath(piece.text, nullptr);
        }
    }
    // The whole text as one key, as a custom pattern may hand it over.
    ondrel::UISymbolicText::applySymbolicMath(std::string(text), &locals);
    return 0;
}
