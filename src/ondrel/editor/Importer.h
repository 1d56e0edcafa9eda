#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string_view>

namespace ondrel {

class UIElement;
class UIGroup;

// Builds the widgets of a server description ({"children": [entry, ...]}, first entry lowest) and
// adds them to a group. An entry names one of six toolkit classes by its qualified name ("."
// or "::" before the class name); entries of other types are skipped. Only the properties listed
// for the type are set, each checked and converted to its type (colours from names or "#rrggbb");
// "text" is a translation key, and "link" an http(s) address opened outside the app on click.
//
// Descriptions come from the server: anything malformed (wrong JSON types, values out of range,
// links that are not web addresses) is refused with platform::Error naming the entry and the key,
// and then nothing of the description is added.
class Importer final {
public:
    static constexpr const char* LISTENER_GROUP = "Importer";

    Importer() = delete;

    // The group, with the described widgets above its own children.
    static std::shared_ptr<UIGroup> importFromJSON(const nlohmann::json& description,
                                                   const std::shared_ptr<UIGroup>& group);
    // The same from JSON text (at most 1 MiB).
    static std::shared_ptr<UIGroup> importFromJSONText(std::string_view text, const std::shared_ptr<UIGroup>& group);
    // The widget of one entry, or null when its type is missing or not one of the six.
    static std::shared_ptr<UIElement> createContent(const nlohmann::json& entry);
};

} // namespace ondrel
