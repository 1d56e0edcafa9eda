/*
 * Keeps a table from class name to renderer and draws elements through it. registerRenderer fills
 * the table; drawElement and getMetricsForElement both go through findRenderer, which climbs from
 * the element's class to its bases. An element with no renderer along that path isn't drawn and
 * has no metrics.
 */
#include "ondrel/skins/UIAbstractSkin.h"

#include "ondrel/core/OndrelClasses.h"
#include "ondrel/core/UIElement.h"
#include "ondrel/skins/UIAbstractSkinRenderer.h"

#include "platform/core/Error.h"
#include "platform/reflect/ClassRegistry.h"

#include <fmt/format.h>

namespace ondrel {

UIAbstractSkin::UIAbstractSkin() {
    // Registrations resolve class names: the toolkit's classes must be known first.
    registerOndrelClasses();
}

UIAbstractSkin::~UIAbstractSkin() = default;

void UIAbstractSkin::registerRenderer(std::string_view qualifiedClassName,
                                      std::shared_ptr<UIAbstractSkinRenderer> renderer, bool explicitOverride) {
    if (!renderer) {
        throw platform::Error("Renderer cannot be null");
    }
    // A class unknown to the registry is passed over without an error, but a known one that isn't
    // a UIElement throws.
    const platform::ClassInfo* info = platform::ClassRegistry::instance().find(qualifiedClassName);
    if (info == nullptr) {
        return;
    }
    if (!info->isA(kUIElementClassName)) {
        throw platform::Error(fmt::format("'{}' n'hérite pas de UIElement", qualifiedClassName));
    }
    // The registry's own name is the key, since findRenderer looks entries up by that same name.
    const std::string& key = info->name();
    if (renderers_.find(key) != renderers_.end() && !explicitOverride) {
        throw platform::Error(
            fmt::format("Un renderer a déjà été has already been specified for class '{}'", qualifiedClassName));
    }
    renderers_[key] = std::move(renderer);
}

// The nearest class with an entry wins. A renderer found on a base is also stored under the
// element's own class, so the next lookup ends at the first step. Register before drawing:
// afterwards that class has its own entry, and replacing it takes explicitOverride.
UIAbstractSkinRenderer* UIAbstractSkin::findRenderer(const UIElement& element) {
    const platform::ClassInfo* own = platform::ClassRegistry::instance().classOf(element);
    for (const platform::ClassInfo* info = own; info != nullptr; info = info->base()) {
        auto it = renderers_.find(info->name());
        if (it != renderers_.end()) {
            if (info != own) {
                renderers_[own->name()] = it->second;
            }
            return it->second.get();
        }
    }
    return nullptr;
}

void UIAbstractSkin::drawElement(UIElement& element, double measuredWidth, double measuredHeight) {
    if (UIAbstractSkinRenderer* renderer = findRenderer(element)) {
        // Elements are drawn again on every invalidation: the same box again must not damage the stage.
        platform::Graphics& g = element.graphics();
        // Must be paired with endRedraw on both ways out, hence the catch that closes it and
        // rethrows.
        g.beginRedraw();
        try {
            renderer->draw(element, measuredWidth, measuredHeight);
        } catch (...) {
            g.endRedraw();
            throw;
        }
        g.endRedraw();
    }
}

// The pointer leads into the renderer, so it is good only as long as that renderer lives.
const UISkinMetrics* UIAbstractSkin::getMetricsForElement(const UIElement& element) {
    UIAbstractSkinRenderer* renderer = findRenderer(element);
    return renderer != nullptr ? &renderer->metrics() : nullptr;
}

} // namespace ondrel
