/*
 * Cleans, formats, compares and dumps text. Work that depends on letters decodes UTF-8 to code
 * points, changes those and encodes the result, so a multi-byte character is never split. The
 * small helpers at the top are shared: trimming, case and accent mapping feed the formatting
 * methods, and the number reading feeds the integer conversions. Version comparison splits both
 * texts into pieces and ranks them pair by pair. The trace methods call each other to print nested
 * records and lists.
 */
#include "framework/tools/StringUtils.h"

#include "framework/core/LogMgr.h"
#include "platform/text/Font.h"
#include "platform/text/TextField.h"
#include "platform/text/Utf8.h"

#include <cxxabi.h>
#include <glib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <typeinfo>

namespace framework {

using platform::Utf8;

namespace {

// The white space of the platform's patterns: the ASCII blanks and the Unicode space separators.
bool isSpace(char32_t c) {
    switch (c) {
    case U' ':
    case U'\t':
    case U'\n':
    case U'\r':
    case U'\f':
    case U'\v':
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

// Maps one code point to one code point, so a letter whose capital form needs two, such as ß,
// stays as it is.
char32_t upper(char32_t c) {
    return static_cast<char32_t>(g_unichar_toupper(static_cast<gunichar>(c)));
}
char32_t lower(char32_t c) {
    return static_cast<char32_t>(g_unichar_tolower(static_cast<gunichar>(c)));
}

std::u32string trimmed(std::u32string_view s) {
    // Both loops stop when the ends meet, so a text of nothing but white space gives an empty
    // result.
    std::size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) {
        ++b;
    }
    while (e > b && isSpace(s[e - 1])) {
        --e;
    }
    return std::u32string(s.substr(b, e - b));
}

// Every run of two or more white-space characters becomes one blank.
std::u32string collapseRuns(const std::u32string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t j = i;
        while (j < s.size() && isSpace(s[j])) {
            ++j;
        }
        // A single white-space character is copied unchanged: "a\t\tb" becomes "a b", but "a\tb"
        // keeps its tab.
        if (j - i >= 2) {
            out += U' ';
            i = j;
        } else {
            out += s[i++];
        }
    }
    return out;
}

// Handles only the single code points listed; a letter followed by a separate combining accent
// passes through, and so do others such as ñ. Æ becomes one A, so the length of the text never
// changes.
char32_t unaccented(char32_t c) {
    switch (c) {
    case U'Ý':
        return U'Y';
    case U'ý':
        return U'y';
    case U'Ù':
    case U'Ú':
    case U'Û':
    case U'Ü':
        return U'U';
    case U'ù':
    case U'ú':
    case U'û':
    case U'ü':
        return U'u';
    case U'Ò':
    case U'Ó':
    case U'Ô':
    case U'Õ':
    case U'Ö':
        return U'O';
    case U'ò':
    case U'ó':
    case U'ô':
    case U'õ':
    case U'ö':
        return U'o';
    case U'Ì':
    case U'Í':
    case U'Î':
    case U'Ï':
        return U'I';
    case U'ì':
    case U'í':
    case U'î':
    case U'ï':
        return U'i';
    case U'È':
    case U'É':
    case U'Ê':
    case U'Ë':
        return U'E';
    case U'è':
    case U'é':
    case U'ê':
    case U'ë':
        return U'e';
    case U'Ç':
        return U'C';
    case U'ç':
        return U'c';
    case U'À':
    case U'Á':
    case U'Â':
    case U'Ã':
    case U'Ä':
    case U'Å':
    case U'Æ':
        return U'A';
    case U'à':
    case U'á':
    case U'â':
    case U'ã':
    case U'ä':
    case U'å':
    case U'æ':
        return U'a';
    case U'Ğ':
        return U'G';
    case U'ğ':
        return U'g';
    case U'Ş':
        return U'S';
    case U'ş':
        return U's';
    default:
        return c;
    }
}

std::u32string unaccentedText(std::u32string s) {
    for (auto& c : s) {
        c = unaccented(c);
    }
    return s;
}

// The platform's conversion of a number to a 32-bit integer: NaN and infinities give 0, fractions are
// cut, and the rest wraps around modulo 2^32.
std::int32_t toInt32(double v) {
    if (!std::isfinite(v)) {
        return 0;
    }
    double t = std::trunc(v);
    // fmod keeps the sign, so a negative rest is shifted into 0 to 2^32 - 1 before the cast.
    // 3000000000 stays as it is there and then reads as -1294967296 when its bits are taken as
    // signed.
    double m = std::fmod(t, 4294967296.0);
    if (m < 0) {
        m += 4294967296.0;
    }
    auto u = static_cast<std::uint32_t>(m);
    return static_cast<std::int32_t>(u);
}

// The platform's reading of a text as a number: surrounding white space ignored, "" is 0, hexadecimal
// with 0x, anything else that is not wholly a number is NaN.
double textToNumber(std::string_view text) {
    std::string t = Utf8::encode(trimmed(Utf8::decode(text)));
    if (t.empty()) {
        return 0;
    }
    // A bare "0x" is too short for this branch and ends as NaN in the character check below.
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        double v = 0;
        for (std::size_t i = 2; i < t.size(); ++i) {
            int d = std::isdigit(static_cast<unsigned char>(t[i])) ? t[i] - '0'
                    : std::isxdigit(static_cast<unsigned char>(t[i]))
                        ? std::tolower(static_cast<unsigned char>(t[i])) - 'a' + 10
                        : -1;
            if (d < 0) {
                return std::numeric_limits<double>::quiet_NaN();
            }
            // "0x1F" gives 1 * 16 + 15 = 31. Summing in a double lets long inputs lose precision
            // instead of overflowing.
            v = v * 16 + d;
        }
        return v;
    }
    // strtod also takes "inf", "nan" and hexadecimal floats, which the platform does not.
    for (char c : t) {
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' || c == '+' ||
              c == '-')) {
            return t == "Infinity" || t == "+Infinity" ? std::numeric_limits<double>::infinity()
                   : t == "-Infinity"                  ? -std::numeric_limits<double>::infinity()
                                                       : std::numeric_limits<double>::quiet_NaN();
        }
    }
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    // The character check lets through texts such as "1-2"; strtod stops at the second sign, and
    // the unread rest makes the result NaN.
    return end == t.c_str() + t.size() ? v : std::numeric_limits<double>::quiet_NaN();
}

// An empty piece is not a number, so versionRank gives it -1.
bool isDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The order of release stages: unknown words, dev, alpha, beta, rc, plain numbers, then pl. Only
// "rc" matches in any letter case; "Beta" ranks with the unknown words.
int versionRank(const std::string& c) {
    std::string lowered = c;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char ch) { return std::tolower(ch); });
    if (c == "dev")
        return 0;
    if (c == "alpha" || c == "a")
        return 1;
    if (c == "beta" || c == "b")
        return 2;
    if (lowered == "rc")
        return 3;
    if (isDigits(c))
        return 4;
    if (c == "pl" || c == "p")
        return 5;
    return -1;
}

// Splits a version wherever digits meet other characters and at dots, underscores, plus and minus
// signs. "1.0-beta2" is first marked as "1...0..beta.2", then collapsed to "1.0.beta.2", which
// gives 1, 0, beta and 2. An empty text gives one empty piece.
std::vector<std::string> versionComponents(std::string_view version) {
    std::string t = StringUtils::trim(version);
    std::string marked;
    for (std::size_t i = 0; i < t.size();) {
        char c = t[i];
        if (c == '_' || c == '+' || c == '-') {
            c = '.';
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            marked += c;
            ++i;
            continue;
        }
        // A maximal run of non-digits, fenced by dots.
        marked += '.';
        while (i < t.size() && !std::isdigit(static_cast<unsigned char>(t[i]))) {
            char d = t[i++];
            marked += (d == '_' || d == '+' || d == '-') ? '.' : d;
        }
        marked += '.';
    }
    std::string collapsed;
    for (char c : marked) {
        // The fences and the original separators produce runs of dots; each run is reduced to one
        // so that no empty pieces appear between two others.
        if (!(c == '.' && !collapsed.empty() && collapsed.back() == '.')) {
            collapsed += c;
        }
    }
    // A version that starts or ends with a non-digit has a fence at that end: "v1" is ".v.1" here
    // and becomes "v.1".
    if (!collapsed.empty() && collapsed.front() == '.') {
        collapsed.erase(0, 1);
    }
    if (!collapsed.empty() && collapsed.back() == '.') {
        collapsed.pop_back();
    }
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        std::size_t dot = collapsed.find('.', from);
        parts.push_back(collapsed.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
        if (dot == std::string::npos) {
            break;
        }
        from = dot + 1;
    }
    return parts;
}

// Digit runs of any length compared as numbers: the sign of first minus second, or the difference when
// it is small.
int numericDifference(const std::string& a, const std::string& b) {
    // Leading zeros would spoil the length comparison below, so they go first; a run of zeros
    // becomes empty and counts as 0.
    auto strip = [](const std::string& s) {
        std::size_t nz = s.find_first_not_of('0');
        return nz == std::string::npos ? std::string() : s.substr(nz);
    };
    std::string x = strip(a), y = strip(b);
    // Nine digits reach at most 999999999, so both the values and their difference fit an int.
    if (x.size() <= 9 && y.size() <= 9) {
        return (x.empty() ? 0 : std::stoi(x)) - (y.empty() ? 0 : std::stoi(y));
    }
    // Without leading zeros the longer run is the larger number, and for equal lengths the text
    // order is the numeric order.
    if (x.size() != y.size()) {
        return x.size() < y.size() ? -1 : 1;
    }
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace

std::string StringUtils::trim(std::string_view text) {
    return Utf8::encode(trimmed(Utf8::decode(text)));
}

std::string StringUtils::upperCaseWords(std::string_view text) {
    std::u32string s = Utf8::decode(text), out;
    std::size_t from = 0;
    for (;;) {
        // Only the plain blank separates words, and each one is copied, so double blanks survive.
        // A letter after a hyphen or a tab is not capitalized: "JEAN-PAUL" becomes "Jean-paul".
        std::size_t blank = s.find(U' ', from);
        std::u32string piece = s.substr(from, blank == std::u32string::npos ? std::u32string::npos : blank - from);
        for (auto& c : piece) {
            c = lower(c);
        }
        if (!piece.empty()) {
            piece[0] = upper(piece[0]);
        }
        out += piece;
        if (blank == std::u32string::npos) {
            break;
        }
        out += U' ';
        from = blank + 1;
    }
    return Utf8::encode(out);
}

// Only the first code point changes; the rest keeps its case, unlike in upperCaseWords.
std::string StringUtils::ucFirst(std::string_view text) {
    std::u32string s = Utf8::decode(text);
    if (!s.empty()) {
        s[0] = upper(s[0]);
    }
    return Utf8::encode(s);
}

std::string StringUtils::lcFirst(std::string_view text) {
    std::u32string s = Utf8::decode(text);
    if (!s.empty()) {
        s[0] = lower(s[0]);
    }
    return Utf8::encode(s);
}

std::string StringUtils::simplified(std::string_view text) {
    std::u32string s = trimmed(Utf8::decode(text));
    // NOTE: only the first white-space character becomes a space and only the first run is folded; later
    // runs stay as they are.
    auto first = std::find_if(s.begin(), s.end(), isSpace);
    // "a\tb  c   d" becomes "a b c   d": the tab turns into a blank, the first run of two is
    // folded, and the run of three stays.
    if (first != s.end()) {
        *first = U' ';
    }
    std::u32string out;
    bool done = false;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t j = i;
        // Once a run has been folded, this loop no longer advances, so the remaining characters
        // are copied one by one.
        while (!done && j < s.size() && isSpace(s[j])) {
            ++j;
        }
        if (j - i >= 2) {
            out += U' ';
            i = j;
            done = true;
        } else {
            out += s[i++];
        }
    }
    return Utf8::encode(out);
}

// Has the shape of an array-mapping callback; the index and the whole array are not used. Texts
// are read as numbers first, so " 0x10 " gives 16, "3.9" gives 3 and "12abc", being NaN, gives 0.
// Null, arrays and objects give 0 as well.
std::int32_t StringUtils::stringToIntArrayMapper(const nlohmann::json& element, int, const nlohmann::json&) {
    if (element.is_number()) {
        return toInt32(element.get<double>());
    }
    if (element.is_boolean()) {
        return element.get<bool>() ? 1 : 0;
    }
    if (element.is_string()) {
        return toInt32(textToNumber(element.get_ref<const std::string&>()));
    }
    return 0;
}

std::string StringUtils::removeAccents(std::string_view text) {
    return Utf8::encode(unaccentedText(Utf8::decode(text)));
}

std::string StringUtils::removeAccentsForFont(std::string_view text, const platform::Font* font) {
    // Three accented letters stand for the whole set: a font that has them is taken to draw the
    // others too. Without a font the text is returned unchanged, accents included.
    if (font == nullptr || font->hasGlyphs("éêà")) {
        return std::string(text);
    }
    return removeAccents(text);
}

std::string StringUtils::removeAccentsForFontNameAndStyle(std::string_view text, const std::string& fontName,
                                                          const std::string& fontStyle, bool embeddedCFF,
                                                          bool includeDeviceFonts) {
    std::string key = fontName + "|" + fontStyle;
    auto cached = fontCache.find(key);
    // Only fonts that were found are cached. After a miss the list is searched again on the next
    // call, so a font that becomes available later is still picked up.
    if (cached == fontCache.end()) {
        for (const auto& font : platform::Font::enumerateFonts(includeDeviceFonts)) {
            bool compact = font->fontType() == platform::Font::EMBEDDED_CFF;
            if (font->fontName() == fontName && font->fontStyle() == fontStyle && compact == embeddedCFF) {
                cached = fontCache.emplace(key, font).first;
                break;
            }
        }
    }
    // A font that was not found is passed as null, which leaves the accents in place.
    return removeAccentsForFont(text, cached == fontCache.end() ? nullptr : cached->second.get());
}

std::string StringUtils::removeAccentsForTextField(std::string_view text, const platform::TextField& field) {
    // Name and style come from the field's default format, not from the format of text it already
    // shows. Device fonts are searched only when the field does not use embedded ones.
    platform::TextFormat format = field.defaultTextFormat().resolved();
    const char* style = platform::Font::styleName(format.bold.value_or(false), format.italic.value_or(false));
    return removeAccentsForFontNameAndStyle(text, format.font.value_or(""), style, false, !field.embedFonts());
}

std::string StringUtils::formatString(std::string_view text, bool upperCase) {
    // Accents must go before the filter below, which drops every letter outside ASCII. " Éloïse
    // d'Arc! " becomes "Eloise d'Arc!" here, and in upper case the result is "ELOISE D'ARC".
    std::u32string s = collapseRuns(unaccentedText(trimmed(Utf8::decode(text))));
    std::u32string out;
    for (char32_t c : s) {
        // The range test comes first because isalnum is defined only for values that fit an
        // unsigned char.
        bool keep = (c < 128 && std::isalnum(static_cast<int>(c))) || isSpace(c) || c == U'-' || c == U'\'';
        if (keep) {
            out += upperCase ? upper(c) : c;
        }
    }
    return Utf8::encode(out);
}

std::string StringUtils::formatStringMultilingue(std::string_view text, bool upperCase) {
    // The same preparation as formatString but without the filter, so punctuation and letters of
    // other scripts are kept.
    std::u32string s = collapseRuns(unaccentedText(trimmed(Utf8::decode(text))));
    if (upperCase) {
        for (auto& c : s) {
            c = upper(c);
        }
    }
    return Utf8::encode(s);
}

std::string StringUtils::joinEx(const std::optional<std::vector<std::string>>& list, std::string_view separator,
                                const std::optional<std::string>& afterFirst,
                                const std::optional<std::string>& beforeLast) {
    if (!list) {
        return {};
    }
    const auto& items = *list;
    std::string out;
    // With fewer than three items, or with neither special separator given, this is a plain join;
    // afterFirst and beforeLast are then ignored.
    if (items.size() < 3 || (!afterFirst && !beforeLast)) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i > 0) {
                out += separator;
            }
            out += items[i];
        }
        return out;
    }
    // afterFirst replaces the first separator, while beforeLast is added after the usual one. For
    // a, b, c, d with ",", ":" and " and " the result is "a:b,c, and d".
    for (std::size_t i = 0; i < items.size(); ++i) {
        bool last = i + 1 == items.size();
        if (last && beforeLast) {
            out += *beforeLast;
        }
        out += items[i];
        if (last) {
            break;
        }
        out += (i == 0 && afterFirst) ? *afterFirst : std::string(separator);
    }
    return out;
}

std::string StringUtils::applyThousandsSeparation(std::int32_t value, std::string_view separation) {
    // Widened to 64 bits because the smallest 32-bit value, -2147483648, has no positive
    // counterpart in 32 bits.
    std::int64_t v = value;
    std::string digits = std::to_string(v < 0 ? -v : v);
    if (digits.size() <= 3) {
        return std::to_string(v);
    }
    std::string out = v < 0 ? "-" : "";
    // The leading group takes the digits left over from groups of three, or three when none are
    // left over, so the text never starts with a separator. 1234567 has a head of 1 and gives 1,
    // 234 and 567; 123456 has a head of 3.
    std::size_t head = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out += digits.substr(0, head);
    for (std::size_t i = head; i < digits.size(); i += 3) {
        out += separation;
        out += digits.substr(i, 3);
    }
    return out;
}

std::string StringUtils::fillWithZero(std::int32_t value, std::int32_t width) {
    std::string s = std::to_string(value);
    // The width includes the minus sign, so -5 at width 4 becomes "-005". A number that is already
    // as long as the width is not cut.
    if (width > 0 && s.size() < static_cast<std::size_t>(width)) {
        // Zeros in front of a minus sign ("0-5") would not read as a number.
        s.insert(value < 0 ? 1 : 0, static_cast<std::size_t>(width) - s.size(), '0');
    }
    return s;
}

// Joins every ASCII digit of the text into one number and skips all else, signs and decimal marks
// included: "1 234,50" gives 123450. The sum is a double, so values past 32 bits wrap in toInt32
// instead of overflowing on the way.
std::int32_t StringUtils::parseRealInt(std::string_view text) {
    double v = 0;
    bool any = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            v = v * 10 + (c - '0');
            any = true;
        }
    }
    return any ? toInt32(v) : 0;
}

// Turns each run of two or more line-break characters into one newline and a single \n into a
// blank; a single \r stays. "a\r\nb\nc" becomes "a\nb c". The first pass writes "#;#" for each run
// and the second turns that mark into the newline, so a "#;#" already in the text becomes a
// newline too.
std::string StringUtils::convertLineBreaksToUnix(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t j = i;
        while (j < text.size() && (text[j] == '\n' || text[j] == '\r')) {
            ++j;
        }
        if (j - i >= 2) {
            out += "#;#";
            i = j;
        } else {
            out += text[i] == '\n' ? ' ' : text[i];
            ++i;
        }
    }
    std::string result;
    for (std::size_t i = 0; i < out.size();) {
        if (out.compare(i, 3, "#;#") == 0) {
            result += '\n';
            i += 3;
        } else {
            result += out[i++];
        }
    }
    return result;
}

void StringUtils::textFieldVerticalCenter(platform::TextField& field, const platform::Rectangle*) {
    // Shifts the field by half its spare height, rounded: height 50 with text height 31 gives 9.5,
    // so it moves down by 10. The shift is added to the current y, so each call moves the field
    // again; text taller than the field moves it up. The rectangle is not used.
    field.setY(field.y() + std::floor((field.height() - field.textHeight()) / 2 + 0.5));
}

bool StringUtils::isNonASCIIString(std::string_view text) {
    for (char32_t c : Utf8::decode(text)) {
        // The limit is the end of Latin-1, not of ASCII: é (233) does not count, Ğ (286) does.
        if (c > 255) {
            return true;
        }
    }
    return false;
}

// Writes keys without quotes, as in {id:5}. The names in leaveOut apply to this record only,
// because nested records are printed through traceVariable, which does not receive them. A value
// that is not an object gives "{}".
std::string StringUtils::traceObject(const nlohmann::json& record, const std::vector<std::string>& leaveOut) {
    std::string out = "{";
    bool first = true;
    if (record.is_object()) {
        for (const auto& [key, value] : record.items()) {
            if (std::find(leaveOut.begin(), leaveOut.end(), key) != leaveOut.end()) {
                continue;
            }
            if (!first) {
                out += ",";
            }
            first = false;
            // Dumps end up in debug traces, which must never hold credentials.
            out += key + ":" + (LogMgr::isSecretField(key) ? traceVariable(LogMgr::kMask) : traceVariable(value));
        }
    }
    return out + "}";
}

std::string StringUtils::traceArray(const nlohmann::json& list) {
    std::string out = "[";
    // A value that is not an array gives "[]".
    if (list.is_array()) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i > 0) {
                out += ",";
            }
            out += traceVariable(list[i]);
        }
    }
    return out + "]";
}

// Picks the form by type and hands arrays and objects back to traceArray and traceObject, so the
// three recurse together through nested data. Quotes inside a string are not escaped; the output
// is for reading, not for parsing.
std::string StringUtils::traceVariable(const nlohmann::json& value) {
    if (value.is_null()) {
        return "null";
    }
    if (value.is_string()) {
        // NOTE: GCC 12 at -O3 sees an overlapping copy in the inlined concatenation (GCC bug 105329).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
        return "\"" + value.get<std::string>() + "\"";
#pragma GCC diagnostic pop
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? "true" : "false";
    }
    if (value.is_number()) {
        // Written as the platform writes numbers: 5 for 5.0, NaN, Infinity.
        return value.is_number_integer() ? value.dump() : LogMgr::numberText(value.get<double>());
    }
    if (value.is_array()) {
        return traceArray(value);
    }
    return traceObject(value);
}

std::string StringUtils::traceVariable(const platform::DisplayObject& object) {
    // The platform writes an object as "[object ClassName]".
    int status = 0;
    // typeid looks at the object behind the reference, so the name is that of its actual class.
    // The returned buffer comes from malloc and belongs to the caller, which is why it is copied
    // into a string and then freed.
    char* demangled = abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status);
    std::string type = status == 0 && demangled ? demangled : typeid(object).name();
    std::free(demangled);
    // Drops the namespaces: "platform::TextField" becomes "TextField".
    if (auto colon = type.rfind("::"); colon != std::string::npos) {
        type.erase(0, colon + 2);
    }
    return "[object " + type + "] - " + object.name();
}

// Negative when the first version is older, positive when it is newer, 0 when they rank the same;
// only the sign has a fixed meaning. The first pair of pieces that differs in value or rank
// decides.
int StringUtils::versionCompare(std::string_view first, std::string_view second) {
    std::vector<std::string> a = versionComponents(first), b = versionComponents(second);
    std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The shorter version is padded with "0", so "1.0" equals "1.0.0". It also puts "1.0beta"
        // before "1.0": beta ranks 2 against 4 for the added number, which gives -2.
        const std::string x = i < a.size() ? a[i] : "0";
        const std::string y = i < b.size() ? b[i] : "0";
        if (x == y) {
            continue;
        }
        if (isDigits(x) && isDigits(y)) {
            // Equal numbers written differently ("01", "1") let the next pieces decide.
            int d = numericDifference(x, y);
            if (d != 0) {
                return d;
            }
            continue;
        }
        int rx = versionRank(x), ry = versionRank(y);
        // Different words of the same rank, such as "a" and "alpha" or two unknown ones, count as
        // equal and leave the decision to the next pieces.
        if (rx != ry) {
            return rx - ry;
        }
    }
    return 0;
}

} // namespace framework
