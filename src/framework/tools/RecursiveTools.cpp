#include "framework/tools/RecursiveTools.h"

#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/InteractiveObject.h"
#include "platform/display/Loader.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/reflect/Reflection.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"

#include <memory>
#include <vector>

namespace framework {

namespace {

bool isStage(const platform::DisplayObject& node) {
    return dynamic_cast<const platform::Stage*>(&node) != nullptr;
}

// The platform names its classes "platform.display::..."; a simple button is known by its class so
// that the rule holds for any kind of it the platform registers.
bool isSimpleButton(const platform::DisplayObject& node) {
    return platform::isInstanceOf(node, "platform.display::SimpleButton");
}

void mouseEnabledOff(platform::DisplayObject& node) {
    if (auto* interactive = node.asInteractive(); interactive != nullptr && !isStage(node)) {
        interactive->setMouseEnabled(false);
    }
}

} // namespace

void RecursiveTools::walk(platform::DisplayObject* node, bool noButtons, const Visit& visit) {
    if (node == nullptr) {
        return;
    }
    struct Level {
        std::shared_ptr<platform::EventDispatcher> hold; // keeps the container alive while its children go by
        platform::DisplayObjectContainer* container;
        int next;
    };
    // An explicit stack: however deep a tree is, the walk does not use the call stack for it.
    std::vector<Level> levels;
    auto enter = [&](platform::DisplayObject& current, std::shared_ptr<platform::EventDispatcher> hold) {
        if (!(noButtons && isSimpleButton(current))) {
            visit(current);
        }
        platform::DisplayObjectContainer* container = current.asContainer();
        if (container == nullptr) {
            return;
        }
        // NOTE: the platform has no security domains: every loader's content counts as the app's own,
        // so the plain walk enters every container.
        if (noButtons && !isAccessible(&current)) {
            return;
        }
        levels.push_back({std::move(hold), container, 0});
    };

    enter(*node, node->weak_from_this().lock());
    while (!levels.empty()) {
        Level& top = levels.back();
        // The count is read again every step: the visit may have added or removed children.
        if (top.next >= top.container->numChildren()) {
            levels.pop_back();
            continue;
        }
        // The child operations are virtual: a container may answer another child than its list holds,
        // or none (a toolkit leaf hides its parts), and a null child walks nothing.
        std::shared_ptr<platform::DisplayObject> child = top.container->getChildAt(top.next++);
        if (child) {
            enter(*child, child);
        }
    }
}

void RecursiveTools::walkParents(platform::DisplayObject* node, const Visit& visit) {
    std::shared_ptr<platform::EventDispatcher> hold = node != nullptr ? node->weak_from_this().lock() : nullptr;
    while (node != nullptr) {
        visit(*node);
        if (isStage(*node)) {
            return;
        }
        platform::DisplayObject* parent = node->parent();
        if (parent != nullptr) {
            hold = parent->weak_from_this().lock();
        }
        node = parent;
    }
}

bool RecursiveTools::isAccessible(platform::DisplayObject* node) {
    auto* loader = dynamic_cast<platform::Loader*>(node);
    if (loader == nullptr) {
        return true;
    }
    // The loader hands its bytes to the decoder and keeps their count: bytes counted as loaded are
    // bytes it holds. Whether the parent may reach the content is always yes without security domains.
    const platform::LoaderInfo& info = loader->contentLoaderInfo();
    return info.bytesLoaded() > 0 && info.bytesLoaded() == info.bytesTotal();
}

void RecursiveTools::recursiveSetMouseOff(platform::DisplayObject* node) {
    walk(node, false, [](platform::DisplayObject& visited) {
        mouseEnabledOff(visited);
        // NOTE: the stage keeps passing input down, or the whole app would stop taking any.
        if (auto* container = visited.asContainer(); container != nullptr && !isStage(visited)) {
            container->setMouseChildren(false);
        }
    });
}

void RecursiveTools::recursiveSetMouseEnabledOff(platform::DisplayObject* node) {
    walk(node, false, mouseEnabledOff);
}

void RecursiveTools::recursiveSetMouseEnabledOffNoButtons(platform::DisplayObject* node) {
    walk(node, true, mouseEnabledOff);
}

void RecursiveTools::setParentsMouseEnabledOff(platform::DisplayObject* node) {
    if (node != nullptr) {
        walkParents(node->parent(), mouseEnabledOff);
    }
}

void RecursiveTools::recursiveStop(platform::DisplayObjectContainer* container) {
    walk(container, false, [](platform::DisplayObject& visited) {
        if (auto* clip = dynamic_cast<platform::MovieClip*>(&visited)) {
            clip->stop();
        }
    });
}

void RecursiveTools::recursivePlay(platform::DisplayObjectContainer* container) {
    walk(container, false, [](platform::DisplayObject& visited) {
        if (auto* clip = dynamic_cast<platform::MovieClip*>(&visited)) {
            clip->play();
        }
    });
}

void RecursiveTools::recursiveRemoveTextField(platform::DisplayObjectContainer* container) {
    // Collected first: removing during the walk would hand each removed field's index to its next
    // sibling, which the walk would then step over.
    std::vector<std::shared_ptr<platform::DisplayObject>> fields;
    walk(container, false, [&](platform::DisplayObject& visited) {
        if (dynamic_cast<platform::TextField*>(&visited) != nullptr && visited.parent() != nullptr) {
            fields.push_back(visited.sharedFromThis());
        }
    });
    for (const auto& field : fields) {
        if (platform::DisplayObjectContainer* parent = field->parent()) {
            parent->removeChild(field.get());
        }
    }
}

int RecursiveTools::recursiveCount(platform::DisplayObject* node) {
    int count = 0;
    walk(node, false, [&](platform::DisplayObject&) { ++count; });
    return count;
}

std::string RecursiveTools::fontWithSuffix(std::string_view font, std::string_view defaultFontBaseName,
                                           std::string_view suffix) {
    std::string name(font.empty() ? defaultFontBaseName : font);
    if (name.size() > suffix.size() && name.find(suffix) != std::string::npos) {
        return name;
    }
    name += suffix;
    return name;
}

void RecursiveTools::recursiveSetTextFieldFontSuffix(platform::DisplayObject* node,
                                                     std::string_view defaultFontBaseName, std::string_view suffix) {
    walk(node, false, [&](platform::DisplayObject& visited) {
        auto* field = dynamic_cast<platform::TextField*>(&visited);
        if (field == nullptr) {
            return;
        }
        platform::TextFormat format = field->getTextFormat();
        format.font = fontWithSuffix(format.font.value_or(std::string()), defaultFontBaseName, suffix);
        field->setEmbedFonts(true);
        field->setTextFormat(format);
        field->setDefaultTextFormat(format);
    });
}

void RecursiveTools::recursiveSetBitmapSmoothingAndSnappingTrue(platform::DisplayObject* node) {
    walk(node, false, [](platform::DisplayObject& visited) {
        if (auto* bitmap = dynamic_cast<platform::Bitmap*>(&visited)) {
            bitmap->setSmoothing(true);
            bitmap->setPixelSnapping(platform::PixelSnapping::Always);
        }
    });
}

} // namespace framework
