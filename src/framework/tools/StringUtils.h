/*
 * Declares string helpers that are called without an instance: trimming and casing, accent removal
 * for a given font or text field, number and list formatting, and text dumps of JSON values and
 * display objects. Text results come back as std::string values that own their characters, so they
 * stay valid after the caller's buffer is gone. The only data kept between calls is the font
 * cache, one map shared by the whole program.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
// Forward declarations are enough, because the types appear here only behind pointers, references
// and shared_ptr.
class DisplayObject;
class Font;
class TextField;
struct Rectangle;
} // namespace platform

namespace framework {

// Static text operations. Texts are UTF-8; "characters" are code points.
class StringUtils final {
public:
    // The three values are separate bits, so they can be combined in one integer: 1 | 4 gives 5.
    static constexpr std::int32_t STR_LOWERCASE = 1;
    static constexpr std::int32_t STR_UPPERCASE = 2;
    static constexpr std::int32_t STR_UCWORDS = 4;

    StringUtils() = delete;

    // Fonts found by name and style, under "name|style"; a font not found is not remembered.
    static inline std::map<std::string, std::shared_ptr<const platform::Font>> fontCache;

    static std::string trim(std::string_view text);
    // Building a string_view from a null pointer is undefined, so null is caught first and gives
    // an empty string. The explicit string_view selects the other overload; passing the pointer
    // itself would call this one again.
    static std::string trim(const char* text) { return text == nullptr ? std::string() : trim(std::string_view(text)); }
    static std::string upperCaseWords(std::string_view text);
    static std::string ucFirst(std::string_view text);
    static std::string lcFirst(std::string_view text);
    static std::string simplified(std::string_view text);
    // With the defaults it can be called with the element alone; the list is then a JSON null.
    static std::int32_t stringToIntArrayMapper(const nlohmann::json& element, int index = 0,
                                               const nlohmann::json& list = nullptr);

    static std::string removeAccents(std::string_view text);
    static std::string removeAccentsForFont(std::string_view text, const platform::Font* font);
    static std::string removeAccentsForFontNameAndStyle(std::string_view text, const std::string& fontName,
                                                        const std::string& fontStyle, bool embeddedCFF = true,
                                                        bool includeDeviceFonts = false);
    static std::string removeAccentsForTextField(std::string_view text, const platform::TextField& field);

    static std::string formatString(std::string_view text, bool upperCase = true);
    static std::string formatStringMultilingue(std::string_view text, bool upperCase = true);
    // A missing list is a different argument from an empty one, and a missing afterFirst or
    // beforeLast differs from an empty string.
    static std::string joinEx(const std::optional<std::vector<std::string>>& list, std::string_view separator,
                              const std::optional<std::string>& afterFirst = std::nullopt,
                              const std::optional<std::string>& beforeLast = std::nullopt);
    static std::string applyThousandsSeparation(std::int32_t value, std::string_view separation = " ");
    // A negative value keeps its sign in front of the zeros ("-05"), the sign counting in the width.
    static std::string fillWithZero(std::int32_t value, std::int32_t width);
    static std::int32_t parseRealInt(std::string_view text);
    static std::string convertLineBreaksToUnix(std::string_view text);
    static bool isNonASCIIString(std::string_view text);
    static bool isNonASCIIString(const char* text) {
        // Null counts as having no such characters, and the && stops before a view is built from
        // it.
        return text != nullptr && isNonASCIIString(std::string_view(text));
    }
    // Moves the field down by half of its height less its text's height, rounded.
    static void textFieldVerticalCenter(platform::TextField& field, const platform::Rectangle* rect = nullptr);

    static std::string traceObject(const nlohmann::json& record, const std::vector<std::string>& leaveOut = {});
    static std::string traceArray(const nlohmann::json& list);
    static std::string traceVariable(const nlohmann::json& value);
    // A display object binds here directly, without a conversion to JSON.
    static std::string traceVariable(const platform::DisplayObject& object);

    static int versionCompare(std::string_view first, std::string_view second);
};

} // namespace framework
