#pragma once

#include "platform/text/TextFormat.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The fixed HTML subset of classic text fields: <font face size color letterspacing>, <b>, <i>, <u>,
// <br> and <p align>, with the entities &lt; &gt; &amp; &quot; &apos; &nbsp; and numeric ones. Any
// other markup is never interpreted: it is shown as the characters it is written with, and so is a
// "<" or "&" that starts nothing of the subset.
struct HtmlText {
    struct Styled {
        std::u32string text;             // paragraphs end with '\n'
        std::vector<TextFormat> formats; // one resolved format per character
    };

    // `base` (resolved) is the format of text outside any tag.
    static Styled parse(std::string_view html, const TextFormat& base);
    // The markup that parse() reads back to the same text and formats.
    static std::string write(std::u32string_view text, const std::vector<TextFormat>& formats, const TextFormat& base);
};

} // namespace platform
