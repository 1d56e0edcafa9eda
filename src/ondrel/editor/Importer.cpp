/*
 * Turns a JSON description into widgets and adds them to a group. Each entry goes through
 * createChecked, which picks a row of kTypes, and then build, which checks the values against the
 * property tables before it makes the widget and sets them. Errors travel up as platform::Error,
 * gaining the entry's position on the way, while unknown types and keys are logged and skipped.
 * importFromJSON collects the finished widgets first and adds them to the group once the whole
 * list has passed. The tables are constant, and no state is kept between calls.
 */
#include "ondrel/editor/Importer.h"

#include "ondrel/containers/UIGroup.h"
#include "ondrel/core/OndrelClasses.h"
#include "ondrel/core/UIElement.h"
#include "ondrel/utils/StyleUtils.h"

#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "platform//core/Error.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/events/MouseEvent.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/reflect/ObjectRef.h"
#include "platform/services/Opener.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <span>
#include <string>
#include <vector>

namespace ondrel {

namespace {

// How a JSON value becomes the property's value.
enum class Kind { Number, Integer, Boolean, Text, Colour, WebAddress };

// min and max are inclusive and are read for Number and Integer alone; the other kinds leave them
// at 0.
struct PropertySpec {
    const char* name;
    Kind kind;
    double min = 0;
    double max = 0;
};

// Far beyond any screen, and small enough that no drawing of it is a burden.
constexpr double kExtent = 10000;
// Largest fontSize accepted, itself included.
constexpr double kFontSize = 720;
// Counted in bytes, not characters: an accented letter takes two in UTF-8. Holds for links and
// sources as well as for texts.
constexpr std::size_t kMaxTextBytes = 8192;
// A list of exactly 256 entries still passes.
constexpr std::size_t kMaxEntries = 256;
// 1048576 bytes, compared with the raw text before it is parsed.
constexpr std::size_t kMaxDescriptionBytes = 1 << 20;

// What every widget may be given: position, size, constraints, paddings and style values.
constexpr std::array kElementProperties{
    PropertySpec{"x", Kind::Number, -kExtent, kExtent},
    PropertySpec{"y", Kind::Number, -kExtent, kExtent},
    PropertySpec{"width", Kind::Number, 0, kExtent},
    PropertySpec{"height", Kind::Number, 0, kExtent},
    PropertySpec{"minWidth", Kind::Number, 0, kExtent},
    PropertySpec{"maxWidth", Kind::Number, 0, kExtent},
    PropertySpec{"minHeight", Kind::Number, 0, kExtent},
    PropertySpec{"maxHeight", Kind::Number, 0, kExtent},
    PropertySpec{"left", Kind::Number, -kExtent, kExtent},
    PropertySpec{"top", Kind::Number, -kExtent, kExtent},
    PropertySpec{"right", Kind::Number, -kExtent, kExtent},
    PropertySpec{"bottom", Kind::Number, -kExtent, kExtent},
    PropertySpec{"horizontalCenter", Kind::Number, -kExtent, kExtent},
    PropertySpec{"verticalCenter", Kind::Number, -kExtent, kExtent},
    PropertySpec{"paddingLeft", Kind::Number, 0, kExtent},
    PropertySpec{"paddingRight", Kind::Number, 0, kExtent},
    PropertySpec{"paddingTop", Kind::Number, 0, kExtent},
    PropertySpec{"paddingBottom", Kind::Number, 0, kExtent},
    PropertySpec{"backgroundColor", Kind::Colour},
    PropertySpec{"backgroundAlpha", Kind::Number, 0, 1},
    PropertySpec{"borderColor", Kind::Colour},
    PropertySpec{"borderAlpha", Kind::Number, 0, 1},
    PropertySpec{"borderThickness", Kind::Integer, 0, 100},
    PropertySpec{"cornerRadius", Kind::Integer, 0, kExtent},
    PropertySpec{"alpha", Kind::Number, 0, 1},
    PropertySpec{"visible", Kind::Boolean},
};

// The tables from here to the buttons hold what a type takes beyond kElementProperties. A key in
// none of its type's tables is ignored, so a new property needs a row before it can be set.
constexpr std::array kGroupProperties{
    PropertySpec{"overflow", Kind::Text},
};

// Shared by the three text types through WidgetType::fonts.
constexpr std::array kFontProperties{
    PropertySpec{"font", Kind::Text},          PropertySpec{"fontSize", Kind::Integer, 0, kFontSize},
    PropertySpec{"fontColor", Kind::Colour},   PropertySpec{"fontBold", Kind::Boolean},
    PropertySpec{"fontItalic", Kind::Boolean}, PropertySpec{"alignment", Kind::Text},
};

constexpr std::array kTextProperties{
    PropertySpec{"verticalAlignment", Kind::Text},
};

// Shared by UIFTEText and UISymbolicText; UIText has a table of its own.
constexpr std::array kLineEngineProperties{
    PropertySpec{"letterSpacing", Kind::Number, -kExtent, kExtent},
    PropertySpec{"interline", Kind::Number, -kExtent, kExtent},
};

// source is held to the same check as a link: an http or https address that Opener allows.
constexpr std::array kBitmapProperties{
    PropertySpec{"source", Kind::WebAddress},
};

// label is set as it comes, whereas the "text" key goes through the Translator first.
constexpr std::array kButtonProperties{
    PropertySpec{"label", Kind::Text},
    PropertySpec{"labelAlignment", Kind::Text},
};

constexpr std::span<const PropertySpec> kNone{};

// Ties the name used in descriptions to the registered class and to the keys it accepts. The spans
// don't own their rows, so they must view tables that live as long as the program.
struct WidgetType {
    const char* type;      // as the server writes it, in the "::" form
    const char* className; // in the class registry
    std::span<const PropertySpec> own;
    std::span<const PropertySpec> fonts;
    bool takesText;
};

// The first column must be in the form normalizeName returns, because findType compares the two
// exactly.
const std::array<WidgetType, 6> kTypes{{
    {"zumrak.ondrel.containers::UIGroup", "ondrel.containers::UIGroup", kGroupProperties, kNone, false},
    {"zumrak.ondrel.controls::UIBitmap", "ondrel.controls::UIBitmap", kBitmapProperties, kNone, false},
    {"zumrak.ondrel.controls::UIText", "ondrel.controls::UIText", kTextProperties, kFontProperties, true},
    {"zumrak.ondrel.controls::UIFTEText", "ondrel.controls::UIFTEText", kLineEngineProperties, kFontProperties, true},
    {"zumrak.ondrel.controls::UISymbolicText", "ondrel.controls::UISymbolicText", kLineEngineProperties,
     kFontProperties, true},
    {"zumrak.ondrel.controls::UIButton", "ondrel.controls::UIButton", kButtonProperties, kNone, false},
}};

// Normalising first lets "zumrak.ondrel.controls.UIText" match the row written with "::". The
// pointer is into kTypes and stays valid; null means the entry is to be skipped.
const WidgetType* findType(std::string_view type) {
    std::string name = platform::ClassRegistry::normalizeName(type);
    for (const WidgetType& t : kTypes) {
        if (name == t.type) {
            return &t;
        }
    }
    return nullptr;
}

// Searches the common properties, then the type's own, then the font ones; the first match wins.
// "font" is found for UIText but gives null for UIButton, whose font list is empty.
const PropertySpec* findProperty(const WidgetType& type, std::string_view name) {
    for (std::span<const PropertySpec> list :
         {std::span<const PropertySpec>(kElementProperties), type.own, type.fonts}) {
        auto it = std::find_if(list.begin(), list.end(), [name](const PropertySpec& p) { return name == p.name; });
        if (it != list.end()) {
            return &*it;
        }
    }
    return nullptr;
}

// A short, printable form of a value for error texts. Lists and objects are named, not written out:
// writing recurses as deep as the value nests.
std::string shown(const nlohmann::json& value) {
    if (value.is_array()) {
        return "a list";
    }
    if (value.is_object()) {
        return "an object";
    }
    // Non-ASCII characters are written as escapes, so the cut below can't split one in the middle
    // of its bytes. Quotes count too: a dump of 41 characters becomes its first 37 and "...", 40
    // in all.
    std::string text = value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    if (text.size() > 40) {
        text = text.substr(0, 37) + "...";
    }
    return text;
}

// The argument what starts the error message, so callers pass the key. An empty text is accepted.
std::string checkedText(const nlohmann::json& value, std::string_view what) {
    if (!value.is_string()) {
        throw platform::Error(fmt::format("{} must be a text, not {}", what, shown(value)));
    }
    const auto& text = value.get_ref<const std::string&>();
    if (text.size() > kMaxTextBytes) {
        throw platform::Error(fmt::format("{} is longer than {} bytes", what, kMaxTextBytes));
    }
    return text;
}

// The cast matters: isxdigit is undefined for negative values, which a plain char can hold for
// bytes above 127.
bool isHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// A colour keyword (letters only, known to StyleUtils) or "#rrggbb".
std::optional<std::uint32_t> colourFromText(std::string_view text) {
    // Exactly seven characters: "#ff8800" passes, while "#f80" fails here and, not being all
    // letters, fails below too.
    if (text.size() == 7 && text[0] == '#' && std::all_of(text.begin() + 1, text.end(), isHex)) {
        return StyleUtils::getColorFromName(text);
    }
    bool letters = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalpha(static_cast<unsigned char>(c)) != 0;
    });
    // Keywords come back with their alpha byte when asked; hexadecimal readings of letters do not.
    if (letters && (StyleUtils::getColorFromName(text, true) >> 24) != 0) {
        // Asked again without the alpha byte, so that a keyword comes back in the same form as
        // "#rrggbb".
        return StyleUtils::getColorFromName(text);
    }
    return std::nullopt;
}

bool isWebAddress(std::string_view url) {
    auto startsWith = [url](std::string_view scheme) {
        return url.size() >= scheme.size() && std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
                   return a == std::tolower(static_cast<unsigned char>(b));
               });
    };
    // Both must agree: the scheme is narrowed to these two here, and Opener may still turn the
    // address down.
    return (startsWith("http://") || startsWith("https://")) && platform::Opener::isAllowed(url);
}

std::string checkedWebAddress(const nlohmann::json& value, std::string_view what) {
    std::string url = checkedText(value, what);
    if (!isWebAddress(url)) {
        throw platform::Error(fmt::format("{} must be an http or https address, not {}", what, shown(value)));
    }
    return url;
}

// The value as the property takes it, or an error naming the key.
nlohmann::json converted(const PropertySpec& spec, const nlohmann::json& value) {
    switch (spec.kind) {
    case Kind::Number:
    case Kind::Integer: {
        // A value that isn't a number becomes NaN. Comparisons with NaN are false, so the negated
        // test below refuses it with the same message as a number out of range; writing the test
        // as number < min || number > max would let it through.
        double number = value.is_number() ? value.get<double>() : std::nan("");
        if (!(number >= spec.min && number <= spec.max)) {
            throw platform::Error(fmt::format("{} must be a number from {} to {}, not {}", spec.name,
                                              platform::numberText(spec.min), platform::numberText(spec.max),
                                              shown(value)));
        }
        // The fraction is dropped after the range check: a fontSize of 12.9 becomes 12, but a
        // borderThickness of 100.5 is refused, not cut to 100.
        return spec.kind == Kind::Integer ? nlohmann::json(static_cast<std::int64_t>(number)) : nlohmann::json(number);
    }
    case Kind::Boolean:
        // No conversion from 0, 1 or "true".
        if (!value.is_boolean()) {
            throw platform::Error(fmt::format("{} must be true or false, not {}", spec.name, shown(value)));
        }
        return value;
    case Kind::Text:
        return checkedText(value, spec.name);
    case Kind::WebAddress:
        return checkedWebAddress(value, spec.name);
    case Kind::Colour:
        // Needs an integer in the JSON, so 255.0 is refused. An unsigned value too large for int64
        // turns negative in the conversion and fails the first comparison.
        if (value.is_number_integer() && value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() <= 0xFFFFFFFFll) {
            return value;
        }
        if (value.is_string()) {
            if (auto colour = colourFromText(value.get_ref<const std::string&>())) {
                return *colour;
            }
        }
        throw platform::Error(
            fmt::format("{} must be a colour name, \"#rrggbb\" or a colour number, not {}", spec.name, shown(value)));
    }
    return value;
}

void setProperty(const platform::ObjectRef& ref, const std::string& name, const nlohmann::json& value) {
    if (!ref.has(name)) {
        // The class of this build lacks it: nothing to set.
        platform::Log::debug("widget import: {} has no property {}", ref.classInfo()->name(), name);
        return;
    }
    ref.set(name, value);
}

// The listener keeps its own copy of the address, so it doesn't depend on the JSON after the
// import. Opener::current() is asked at the click, not here.
void openOnClick(const std::shared_ptr<UIElement>& element, std::string url) {
    element->setButtonMode(true);
    element->setMouseEnabled(true);
    element->setMouseChildren(true);
    framework::ListenerMgr::addListener(element, platform::MouseEvent::CLICK,
                                        platform::Listener::function([url = std::move(url)](platform::Event&) {
                                            platform::Opener::current()->open(url);
                                        }),
                                        Importer::LISTENER_GROUP);
}

// Builds and fills one widget; the caller names the entry in errors.
std::shared_ptr<UIElement> build(const WidgetType& type, const nlohmann::json& entry) {
    std::optional<std::string> link;
    std::optional<std::string> text;
    // Filled in the key order of nlohmann::json, which is alphabetical and not the order of the
    // text: height is set before width.
    std::vector<std::pair<std::string, nlohmann::json>> values;
    // Checks the whole entry before a widget exists, so an error in this loop leaves nothing to
    // destroy.
    for (const auto& [key, value] : entry.items()) {
        if (key == "type") {
            continue;
        }
        if (key == "link") {
            link = checkedWebAddress(value, "link");
        } else if (key == "text") {
            // Checked for every type, so a "text" that isn't a string refuses even a group, though
            // it is set later only where takesText is true.
            text = checkedText(value, "text");
        } else if (const PropertySpec* spec = findProperty(type, key)) {
            values.emplace_back(key, converted(*spec, value));
        } else {
            platform::Log::debug("widget import: {} ignored on {}", key, type.type);
        }
    }

    // Has to come before the lookup, which would not find the toolkit's classes if they weren't
    // registered yet.
    registerOndrelClasses();
    auto& registry = platform::ClassRegistry::instance();
    // A listed type whose class isn't registered gives null, like an unknown type: this entry is
    // left out and the rest of the description goes on.
    if (registry.find(type.className) == nullptr) {
        platform::Log::warning("widget import: {} is not available, entry skipped", type.type);
        return nullptr;
    }
    auto element = registry.create<UIElement>(type.className);
    platform::ObjectRef ref = platform::ObjectRef::of(element);
    // Until it is returned the widget belongs to no group, so on failure it must be destroyed here
    // before the error goes on.
    try {
        // Set ahead of the values, because source is one of them and the flag must be in place by
        // then.
        if (ref.has("useCache")) {
            // Pictures of server popups never go through the download cache.
            ref.set("useCache", false);
        }
        for (const auto& [name, value] : values) {
            setProperty(ref, name, value);
        }
        // Comes after the values, so the font and alignment are already set when the text arrives.
        if (text && type.takesText) {
            setProperty(ref, "text", framework::Translator::tr(*text));
        }
        if (link) {
            openOnClick(element, std::move(*link));
        }
    } catch (...) {
        element->destroy();
        throw;
    }
    return element;
}

// Separates what is skipped from what is refused: a missing or unknown type returns null, whereas
// an entry that isn't an object, or a type that isn't a string, throws. The argument where opens
// the messages and tells the entries apart.
std::shared_ptr<UIElement> createChecked(const nlohmann::json& entry, const std::string& where) {
    if (!entry.is_object()) {
        throw platform::Error(fmt::format("{} must be an object, not {}", where, shown(entry)));
    }
    auto typeIt = entry.find("type");
    if (typeIt == entry.end()) {
        return nullptr;
    }
    if (!typeIt->is_string()) {
        throw platform::Error(fmt::format("{}: type must be a text, not {}", where, shown(*typeIt)));
    }
    const WidgetType* type = findType(typeIt->get_ref<const std::string&>());
    if (type == nullptr) {
        platform::Log::debug("widget import: type {} skipped", shown(*typeIt));
        return nullptr;
    }
    // Adds the position and type to an error that names just the key, for example "widget
    // description: children[3] (zumrak.ondrel.controls::UIText): fontSize must be a number from 0
    // to 720, not 900".
    try {
        return build(*type, entry);
    } catch (const platform::Error& e) {
        throw platform::Error(fmt::format("{} ({}): {}", where, type->type, e.what()));
    }
}

} // namespace

// The widget is in no group yet; adding it is up to the caller. A null result means skipped, and a
// malformed entry throws.
std::shared_ptr<UIElement> Importer::createContent(const nlohmann::json& entry) {
    return createChecked(entry, "widget entry");
}

std::shared_ptr<UIGroup> Importer::importFromJSON(const nlohmann::json& description,
                                                  const std::shared_ptr<UIGroup>& group) {
    if (!group) {
        throw platform::Error("widget description: no group to fill");
    }
    if (!description.is_object()) {
        throw platform::Error(fmt::format("widget description must be an object, not {}", shown(description)));
    }
    auto children = description.find("children");
    // No children key means nothing to add, not an error; a children value that isn't a list is
    // one.
    if (children == description.end()) {
        return group;
    }
    if (!children->is_array()) {
        throw platform::Error(fmt::format("widget description: children must be a list, not {}", shown(*children)));
    }
    // Refused before the first widget is made, so an oversized list costs nothing to build.
    if (children->size() > kMaxEntries) {
        throw platform::Error(fmt::format("widget description: more than {} children", kMaxEntries));
    }
    // Everything is built before anything is shown, so a bad entry leaves the group as it was.
    std::vector<std::shared_ptr<UIElement>> built;
    try {
        // The index in the messages counts from 0 and includes skipped entries, so it is the
        // position in the description's own list.
        for (std::size_t i = 0; i < children->size(); ++i) {
            if (auto element = createChecked((*children)[i], fmt::format("widget description: children[{}]", i))) {
                built.push_back(std::move(element));
            }
        }
    } catch (...) {
        // The entry that failed has cleaned up after itself in build; these are the ones finished
        // before it.
        for (const auto& element : built) {
            element->destroy();
        }
        throw;
    }
    // List order is kept, so later entries end up above earlier ones.
    for (auto& element : built) {
        group->addChild(element);
    }
    return group;
}

std::shared_ptr<UIGroup> Importer::importFromJSONText(std::string_view text, const std::shared_ptr<UIGroup>& group) {
    // Tested before decoding, so that a text over the limit is never parsed.
    if (text.size() > kMaxDescriptionBytes) {
        throw platform::Error(fmt::format("widget description is larger than {} bytes", kMaxDescriptionBytes));
    }
    std::string error;
    // Bad JSON is reported through the empty result and error. Valid JSON that isn't an object,
    // such as a lone number, gets past here and is refused by importFromJSON.
    std::optional<nlohmann::json> description = platform::JsonText::tryDecode(text, &error);
    if (!description) {
        throw platform::Error("widget description is not valid JSON (" + error + ")");
    }
    return importFromJSON(*description, group);
}

} // namespace ondrel
