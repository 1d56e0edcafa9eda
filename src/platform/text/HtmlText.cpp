/*
 * Converts between a small HTML subset and a string with one TextFormat per character. Parsing
 * walks the decoded source once: tagAt and entityAt try to read a construct at the current
 * position, and when they return nothing the "<" or "&" is taken as plain text. Open tags sit on a
 * stack, each with the complete format that holds inside it, so closing a tag simply uncovers the
 * format below. Writing goes the other way, splitting the text at '\n' into <P> blocks and each
 * block into runs of equal format.
 */
#include "platform/text/HtmlText.h"

#include "platform/text/Utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace platform {

namespace {

bool isSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
// The ':' lets a prefixed name such as "a:b" be read as one name, which then fails the subset test
// as a whole.
bool isNameChar(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == ':';
}
char32_t lower(char32_t c) {
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

// Folds ASCII letters only and narrows each character to one byte. Tag and attribute names reach
// it after isNameChar has limited them to ASCII.
std::string lowerAscii(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) {
        out.push_back(static_cast<char>(lower(c)));
    }
    return out;
}

// The character an entity at text[i] (an '&') stands for, and where it ends.
std::optional<std::pair<char32_t, std::size_t>> entityAt(std::u32string_view text, std::size_t i) {
    // The ';' must lie within 10 characters of the '&', which leaves a body of 1 to 9 characters
    // and stops a stray '&' from pairing with a distant ';'. The longest useful numeric form,
    // "&#x10FFFF;", has its ';' 9 characters on and fits.
    std::size_t semi = text.find(U';', i + 1);
    if (semi == std::u32string_view::npos || semi - i > 10 || semi == i + 1) {
        return std::nullopt;
    }
    std::u32string_view body = text.substr(i + 1, semi - i - 1);
    char32_t value = 0;
    if (body[0] == '#') {
        bool hex = body.size() > 1 && lower(body[1]) == 'x';
        std::size_t start = hex ? 2 : 1;
        // "&#;" and "&#x;" have no digits after the prefix and are refused here.
        if (start >= body.size()) {
            return std::nullopt;
        }
        std::uint32_t v = 0;
        for (std::size_t k = start; k < body.size(); ++k) {
            char32_t c = lower(body[k]);
            std::uint32_t digit;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (hex && c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else {
                return std::nullopt;
            }
            // For "&#x41;" v goes 0, 4, then 4 * 16 + 1 = 65, the letter A. Testing the limit
            // after each digit, rather than once at the end, also keeps v from overflowing 32
            // bits.
            v = v * (hex ? 16 : 10) + digit;
            if (v > 0x10FFFF) {
                return std::nullopt;
            }
        }
        // Zero and the surrogate range are no characters of their own, so such an entity stays as
        // the text it was written with.
        if (v == 0 || (v >= 0xD800 && v <= 0xDFFF)) {
            return std::nullopt;
        }
        value = v;
    } else {
        std::string name = lowerAscii(body);
        if (name == "lt") {
            value = '<';
        } else if (name == "gt") {
            value = '>';
        } else if (name == "amp") {
            value = '&';
        } else if (name == "quot") {
            value = '"';
        } else if (name == "apos") {
            value = '\'';
        } else if (name == "nbsp") {
            value = 0xA0;
        } else {
            return std::nullopt;
        }
    }
    // The second value is the index just after the ';', where the caller goes on reading.
    return std::make_pair(value, semi + 1);
}

// Used for attribute values. Decoded characters are not scanned again, so "&amp;lt;" becomes
// "&lt;" and not "<". An '&' that starts no known entity is copied as it is.
std::u32string decodeEntities(std::u32string_view raw) {
    std::u32string out;
    for (std::size_t i = 0; i < raw.size();) {
        if (raw[i] == '&') {
            if (auto e = entityAt(raw, i)) {
                out.push_back(e->first);
                i = e->second;
                continue;
            }
        }
        out.push_back(raw[i++]);
    }
    return out;
}

// One parsed tag, with names in lower case and attribute values already decoded. An attribute
// written without a value is kept with an empty string.
struct Tag {
    std::string name;
    bool closing = false;
    bool selfClosing = false;
    std::vector<std::pair<std::string, std::u32string>> attributes;
    std::size_t end = 0; // one past '>'

    // The first of several attributes with the same name wins. The pointer leads into this tag and
    // is valid only while the tag lives unchanged; null means the attribute is absent, which
    // differs from present but empty.
    const std::u32string* attribute(std::string_view key) const {
        for (const auto& [k, v] : attributes) {
            if (k == key) {
                return &v;
            }
        }
        return nullptr;
    }
};

// Reads a tag at text[i] (a '<'); nothing when the text there is no well-formed tag.
std::optional<Tag> tagAt(std::u32string_view text, std::size_t i) {
    Tag tag;
    std::size_t j = i + 1;
    if (j < text.size() && text[j] == '/') {
        tag.closing = true;
        ++j;
    }
    std::size_t nameStart = j;
    while (j < text.size() && isNameChar(text[j])) {
        ++j;
    }
    // A '<' followed by a space or a digitless sign, as in "a < b", has no name and so is no tag.
    if (j == nameStart) {
        return std::nullopt;
    }
    tag.name = lowerAscii(text.substr(nameStart, j - nameStart));
    // Each pass reads one attribute or ends the tag. Running out of text before the '>' gives
    // nothing, so an unfinished tag at the end of the source is shown as text.
    while (true) {
        while (j < text.size() && isSpace(text[j])) {
            ++j;
        }
        if (j >= text.size()) {
            return std::nullopt;
        }
        if (text[j] == '>') {
            tag.end = j + 1;
            return tag;
        }
        if (text[j] == '/' && j + 1 < text.size() && text[j + 1] == '>') {
            tag.selfClosing = true;
            tag.end = j + 2;
            return tag;
        }
        std::size_t keyStart = j;
        while (j < text.size() && isNameChar(text[j])) {
            ++j;
        }
        // A character that can neither start an attribute nor end the tag makes the whole tag
        // malformed. This also guarantees that each pass which continues has moved j forward.
        if (j == keyStart) {
            return std::nullopt;
        }
        std::string key = lowerAscii(text.substr(keyStart, j - keyStart));
        while (j < text.size() && isSpace(text[j])) {
            ++j;
        }
        std::u32string value;
        if (j < text.size() && text[j] == '=') {
            ++j;
            while (j < text.size() && isSpace(text[j])) {
                ++j;
            }
            if (j >= text.size()) {
                return std::nullopt;
            }
            // A quoted value runs to the next quote of the same kind, so it may contain '>',
            // spaces and the other quote.
            if (text[j] == '"' || text[j] == '\'') {
                char32_t quote = text[j];
                std::size_t close = text.find(quote, j + 1);
                if (close == std::u32string_view::npos) {
                    return std::nullopt;
                }
                value = decodeEntities(text.substr(j + 1, close - j - 1));
                j = close + 1;
            } else {
                std::size_t valueStart = j;
                // A '/' does not end an unquoted value: in <p align=left/> the value is "left/"
                // and the tag is not self-closing.
                while (j < text.size() && !isSpace(text[j]) && text[j] != '>' && text[j] != '<' && text[j] != '"' &&
                       text[j] != '\'') {
                    ++j;
                }
                if (j == valueStart) {
                    return std::nullopt;
                }
                value = decodeEntities(text.substr(valueStart, j - valueStart));
            }
        }
        tag.attributes.emplace_back(std::move(key), std::move(value));
    }
}

bool isSubsetTag(const std::string& name) {
    return name == "font" || name == "b" || name == "i" || name == "u" || name == "br" || name == "p";
}

// The whole string has to be a number: "12px" is refused because ptr stops before the end.
// from_chars also accepts "inf" and "nan", which the finiteness test keeps out of the formats.
std::optional<double> parseNumber(const std::string& s) {
    double v = 0;
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(begin, end, v);
    if (ec != std::errc() || ptr != end || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

// Takes hex digits with an optional "#" or "0x" prefix, in lower case as the caller passes them.
// Three digits are doubled, so "#f80" becomes ff8800, while other short forms are read as plain
// numbers: "ff" is 0x0000FF. The limit of six digits keeps the result within 24 bits.
std::optional<std::uint32_t> parseColor(std::string s) {
    if (s.rfind("#", 0) == 0) {
        s.erase(0, 1);
    } else if (s.rfind("0x", 0) == 0) {
        s.erase(0, 2);
    }
    if (s.size() == 3) {
        s = {s[0], s[0], s[1], s[1], s[2], s[2]};
    }
    if (s.empty() || s.size() > 6) {
        return std::nullopt;
    }
    std::uint32_t v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (ec != std::errc() || ptr != s.data() + s.size()) {
        return std::nullopt;
    }
    return v;
}

// Changes only the fields whose attributes are present and readable; the others keep what f
// inherited from the enclosing tag.
void applyFontTag(const Tag& tag, TextFormat& f) {
    if (const auto* face = tag.attribute("face"); face != nullptr && !face->empty()) {
        f.font = Utf8::encode(*face);
    }
    if (const auto* size = tag.attribute("size")) {
        std::string s = Utf8::encode(*size);
        // A sign makes the size relative to the inherited one: with 12 in force, "+4" gives 16 and
        // "-20" is held at 0. The '+' is cut off first because from_chars does not accept it,
        // whereas the '-' stays as part of the number.
        bool relative = !s.empty() && (s[0] == '+' || s[0] == '-');
        std::string digits = (!s.empty() && s[0] == '+') ? s.substr(1) : s;
        if (auto v = parseNumber(digits)) {
            f.size = std::max(0.0, relative ? f.size.value_or(12) + *v : *v);
        }
    }
    if (const auto* color = tag.attribute("color")) {
        if (auto c = parseColor(lowerAscii(*color))) {
            f.color = *c;
        }
    }
    if (const auto* spacing = tag.attribute("letterspacing")) {
        if (auto v = parseNumber(Utf8::encode(*spacing))) {
            f.letterSpacing = *v;
        }
    }
}

std::string upperAlign(TextFormatAlign a) {
    switch (a) {
    case TextFormatAlign::Center:
        return "CENTER";
    case TextFormatAlign::Right:
        return "RIGHT";
    case TextFormatAlign::Justify:
        return "JUSTIFY";
    default:
        return "LEFT";
    }
}

// The quote is escaped as well because the same routine serves the FACE attribute, where a bare
// '"' would end the value early.
void escapeInto(std::string& out, char32_t c) {
    switch (c) {
    case '<':
        out += "&lt;";
        break;
    case '>':
        out += "&gt;";
        break;
    case '&':
        out += "&amp;";
        break;
    case '"':
        out += "&quot;";
        break;
    default:
        Utf8::append(out, c);
    }
}

std::string escaped(std::string_view s) {
    std::string out;
    for (char32_t c : Utf8::decode(s)) {
        escapeInto(out, c);
    }
    return out;
}

// Compares what write puts on the <FONT>, <B>, <I> and <U> tags. Alignment is left out because it
// belongs to the <P> around the run.
bool sameRun(const TextFormat& a, const TextFormat& b) {
    return a.font == b.font && a.size == b.size && a.color == b.color && a.letterSpacing == b.letterSpacing &&
           a.bold == b.bold && a.italic == b.italic && a.underline == b.underline;
}

} // namespace

HtmlText::Styled HtmlText::parse(std::string_view html, const TextFormat& base) {
    std::u32string src = Utf8::decode(html);
    Styled out;
    std::vector<std::pair<std::string, TextFormat>> open;
    // Entries on the stack hold merged formats, not differences, so the top one alone is the
    // format in force.
    auto current = [&]() -> const TextFormat& { return open.empty() ? base : open.back().second; };
    // A closing </p> only records that a break is due. The '\n' is written when more text or
    // another <p> follows, so "<p>a</p><p>b</p>" gives "a\nb" with no break after the last
    // paragraph.
    bool paragraphPending = false;
    auto push = [&](char32_t c, const TextFormat& f) {
        out.text.push_back(c);
        out.formats.push_back(f);
    };
    // A paragraph break carries the format of the paragraph it ends.
    auto breakParagraph = [&]() { push('\n', out.formats.empty() ? current() : out.formats.back()); };
    auto text = [&](char32_t c) {
        if (paragraphPending) {
            breakParagraph();
            paragraphPending = false;
        }
        push(c, current());
    };

    for (std::size_t i = 0; i < src.size();) {
        char32_t c = src[i];
        if (c == '<') {
            auto tag = tagAt(src, i);
            if (tag && isSubsetTag(tag->name)) {
                i = tag->end;
                if (tag->closing) {
                    // Searches from the innermost tag outwards. A closing tag with no open partner
                    // is swallowed without effect.
                    auto it =
                        std::find_if(open.rbegin(), open.rend(), [&](const auto& e) { return e.first == tag->name; });
                    if (it != open.rend()) {
                        // std::next(it).base() is the forward iterator to the very element found,
                        // so that tag and all tags opened inside it go together. After
                        // "<b><i>x</b>y" the y is neither bold nor italic.
                        open.erase(std::next(it).base(), open.end());
                        if (tag->name == "p") {
                            paragraphPending = true;
                        }
                    }
                    continue;
                }
                if (tag->name == "br") {
                    // A break never goes on the stack, as it has no content to format.
                    text('\n');
                    continue;
                }
                TextFormat f = current();
                if (tag->name == "b") {
                    f.bold = true;
                } else if (tag->name == "i") {
                    f.italic = true;
                } else if (tag->name == "u") {
                    f.underline = true;
                } else if (tag->name == "font") {
                    applyFontTag(*tag, f);
                } else if (tag->name == "p") {
                    // Opening a paragraph breaks the line only when one is due or text stands
                    // before it on the same line. Text already ending in '\n', say after a <br>,
                    // gets no second break.
                    if (paragraphPending || (!out.text.empty() && out.text.back() != '\n')) {
                        breakParagraph();
                    }
                    paragraphPending = false;
                    if (const auto* align = tag->attribute("align")) {
                        if (auto a = textFormatAlignFromString(lowerAscii(*align))) {
                            f.align = *a;
                        }
                    }
                }
                // A self-closing tag has no content, so its format is dropped, though <p/> has
                // still made its break above.
                if (!tag->selfClosing) {
                    open.emplace_back(tag->name, f);
                }
                continue;
            }
            // Only the '<' is emitted and reading goes on right after it, so the rest of an
            // unknown tag passes through as ordinary characters, with entities in it still
            // decoded.
            text('<');
            ++i;
            continue;
        }
        if (c == '&') {
            if (auto e = entityAt(src, i)) {
                text(e->first);
                i = e->second;
                continue;
            }
            text('&');
            ++i;
            continue;
        }
        // "\r\n" and a lone '\r' both become a single '\n', the one break character that write
        // looks for.
        if (c == '\r') {
            text('\n');
            i += (i + 1 < src.size() && src[i + 1] == '\n') ? 2 : 1;
            continue;
        }
        text(c);
        ++i;
    }
    return out;
}

std::string HtmlText::write(std::u32string_view text, const std::vector<TextFormat>& formats, const TextFormat& base) {
    std::string out;
    // If the two lengths differ, only the characters that have a format are written.
    std::size_t n = std::min(text.size(), formats.size());
    std::size_t start = 0;
    // The condition includes start == n so that text ending in '\n' gets its last, empty
    // paragraph: "a\n" has n = 2 and yields paragraphs at 0 and at 2. Empty text likewise yields
    // one empty paragraph.
    while (start <= n) {
        std::size_t end = start;
        while (end < n && text[end] != '\n') {
            ++end;
        }
        // An empty paragraph takes the format of its break, or of the end of the text.
        const TextFormat& para = start < n ? formats[start] : (n > 0 ? formats[n - 1] : base);
        out += "<P ALIGN=\"" + upperAlign(para.align.value_or(TextFormatAlign::Left)) + "\">";
        std::size_t k = start;
        // Runs at least once, so an empty paragraph still carries a <FONT> with its format for a
        // reader to pick up.
        do {
            const TextFormat& f = k < end ? formats[k] : para;
            std::size_t runEnd = k;
            while (runEnd < end && sameRun(formats[runEnd], f)) {
                ++runEnd;
            }
            // The colour is masked to 24 bits so that it prints as exactly six digits. Fields that
            // are not set are written as size 12, black and no extra spacing.
            out += fmt::format("<FONT FACE=\"{}\" SIZE=\"{}\" COLOR=\"#{:06X}\" LETTERSPACING=\"{}\" KERNING=\"0\">",
                               escaped(f.font.value_or("")), f.size.value_or(12), f.color.value_or(0) & 0xFFFFFF,
                               f.letterSpacing.value_or(0));
            if (f.bold.value_or(false)) {
                out += "<B>";
            }
            if (f.italic.value_or(false)) {
                out += "<I>";
            }
            if (f.underline.value_or(false)) {
                out += "<U>";
            }
            for (std::size_t j = k; j < runEnd; ++j) {
                escapeInto(out, text[j]);
            }
            // Closed in the reverse order of opening, since parse drops inner tags along with an
            // outer one.
            if (f.underline.value_or(false)) {
                out += "</U>";
            }
            if (f.italic.value_or(false)) {
                out += "</I>";
            }
            if (f.bold.value_or(false)) {
                out += "</B>";
            }
            out += "</FONT>";
            k = runEnd;
        } while (k < end);
        out += "</P>";
        if (end >= n) {
            break;
        }
        start = end + 1;
    }
    return out;
}

} // namespace platform
