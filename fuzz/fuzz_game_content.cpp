// The game's content files, given as one JSON record of file name to value: every check of the content's reader.
#include "content/GameContent.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        content::GameContent content =
            content::GameContent::fromText(std::string_view(reinterpret_cast<const char*>(data), size));
        (void)content.trophee(1);
        // Each language's texts and decks, and a code the content lacks (the fallback's).
        for (const char* code : {"fr", "us", "de", ""}) {
            (void)content.textes(code).size();
            (void)content.decks(code).size();
            (void)content.text(content::GameContent::kComputerNameText, code);
        }
    } catch (const content::GameContent::Error&) {
    }
    return 0;
}
