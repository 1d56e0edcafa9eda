#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {
class DisplayObject;
class DisplayObjectContainer;
} // namespace platform

namespace framework {

// Walks of the display tree: a node and its descendants, a node and its ancestors, and the
// ready-made walks built on them. A null node walks nothing.
class RecursiveTools final {
public:
    RecursiveTools() = delete;

    // Calls function(node, argument) on the node, then depth first on every descendant in child
    // order. A container's child count is read again after each child, so children the function adds
    // are visited too; when it removes a visited child, the next sibling takes that index and is
    // stepped over. Nodes are kept alive while they are visited.
    template <class Arg, class Function>
    static void doOnAllChildren(platform::DisplayObject* node, Arg&& argument, Function&& function) {
        walk(node, false, [&](platform::DisplayObject& visited) { function(visited, argument); });
    }

    // The same walk, except that simple buttons are not given to the function and a container that
    // isAccessible refuses is not entered.
    template <class Arg, class Function>
    static void doOnAllChildrenNoButtons(platform::DisplayObject* node, Arg&& argument, Function&& function) {
        walk(node, true, [&](platform::DisplayObject& visited) { function(visited, argument); });
    }

    // Calls function(node, argument) on the node, then on each ancestor up to and including the stage.
    template <class Arg, class Function>
    static void doOnAllParents(platform::DisplayObject* node, Arg&& argument, Function&& function) {
        walkParents(node, [&](platform::DisplayObject& visited) { function(visited, argument); });
    }

    // False for a loader whose load is not complete (nothing loaded, or fewer bytes than announced);
    // true for every other node. The platform has no security domains, so a completed loader's
    // content is always reachable.
    static bool isAccessible(platform::DisplayObject* node);

    // Every interactive node but the stage stops taking pointer input, and every container but the
    // stage stops passing it to its children.
    static void recursiveSetMouseOff(platform::DisplayObject* node);
    // Every interactive node but the stage stops taking pointer input itself; containers keep
    // passing it to their children.
    static void recursiveSetMouseEnabledOff(platform::DisplayObject* node);
    static void recursiveSetMouseEnabledOffNoButtons(platform::DisplayObject* node);
    // Every ancestor of the node but the stage stops taking pointer input itself; the node keeps its own.
    static void setParentsMouseEnabledOff(platform::DisplayObject* node);

    // Every timeline clip of the tree stops, or plays.
    static void recursiveStop(platform::DisplayObjectContainer* container);
    static void recursivePlay(platform::DisplayObjectContainer* container);
    // Takes every text field of the tree out of its parent.
    static void recursiveRemoveTextField(platform::DisplayObjectContainer* container);
    // How many nodes the walk visits, the node itself included.
    static int recursiveCount(platform::DisplayObject* node);

    // For every text field of the tree: the font of its whole text (defaultFontBaseName when it names
    // none) gets the suffix unless it already holds it, the field switches to the app's embedded fonts,
    // and that format goes to the whole text and becomes the field's default format.
    static void recursiveSetTextFieldFontSuffix(platform::DisplayObject* node, std::string_view defaultFontBaseName,
                                                std::string_view suffix = "--2");
    // Every bitmap of the tree draws smoothed and always snapped to whole pixels.
    static void recursiveSetBitmapSmoothingAndSnappingTrue(platform::DisplayObject* node);

private:
    using Visit = std::function<void(platform::DisplayObject&)>;
    static void walk(platform::DisplayObject* node, bool noButtons, const Visit& visit);
    static void walkParents(platform::DisplayObject* node, const Visit& visit);
    // The font name recursiveSetTextFieldFontSuffix gives a field whose font is `font` (empty: none).
    static std::string fontWithSuffix(std::string_view font, std::string_view defaultFontBaseName,
                                      std::string_view suffix);
};

} // namespace framework
