#pragma once

#include "app/assets/AssetClass.h"
#include "app/assets/AssetTable.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace platform {
class DisplayObject;
class TextField;
} // namespace platform

namespace app {

// The lookup of the app's embedded art by linkage name: an ordered list of registered tables (the art
// catalogue, then the embedded sounds) and fresh display instances ready for the toolkit, with pointer
// input off on every node and dynamic text fields turned into labels. Static members only.
class Assets final {
public:
    Assets() = delete;

    // How a dynamic text field of the art becomes a label: the toolkit's UIFTEText unless replaced. The converter
    // puts the label at the field's index in the field's parent, under its name, and takes the field out.
    using TextFieldConverter = std::function<void(const std::shared_ptr<platform::TextField>& field)>;
    static void setTextFieldConverter(TextFieldConverter converter);
    static bool hasTextFieldConverter();

    // A new instance of the entry (never a cached one), or null when no table holds the name or the
    // entry is not drawn (a typeface, a sound). Broken art data throws platform::Error.
    static std::shared_ptr<platform::DisplayObject> get(std::string_view name, bool stopAnim = false,
                                                        bool toUIFTEText = true);
    // The resource class of the entry, or null: the first registered table that holds the name wins.
    static std::shared_ptr<const AssetClass> getAsClass(std::string_view name);
    // Appends a table; null is ignored.
    static void registerAssets(std::shared_ptr<const AssetTable> table);
    static const std::vector<std::shared_ptr<const AssetTable>>& gameAssets();

    // Every dynamic text field of the tree becomes a label (through the converter; without one
    // nothing changes). Input fields and other nodes stay as they are.
    static void textFieldsToUIFTEText(platform::DisplayObject* object);
    // Pointer input off on every interactive node of the tree; with stopAnim every timeline of the
    // tree also stops where it stands. Whether containers pass input to their children is untouched.
    static void disableMouse(platform::DisplayObject* object, bool stopAnim);
    // Node visitors: the pointer flag of an interactive node (other nodes are left alone), and the
    // same followed by stopping the node when it is a timeline clip.
    static void setMouseEnable(platform::DisplayObject& node, bool on);
    static void setMouseEnableAndStop(platform::DisplayObject& node, bool on);

    // Empties the registry and puts the label converter back, so that each test starts alike.
    static void resetForTesting();

private:
    static std::vector<std::shared_ptr<const AssetTable>>& tables();
    static TextFieldConverter& converter();
};

} // namespace app
