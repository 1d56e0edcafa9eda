#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace ondrel {

class UIAbstractSkinRenderer;
class UIElement;
class UISkinMetrics;

// A registry from element class (qualified name) to skin renderer. An element's renderer is the
// one of its own class or of its nearest ancestor that has one; the answer is then stored under
// the element's class, so the next lookup is direct.
class UIAbstractSkin {
public:
    UIAbstractSkin();
    UIAbstractSkin(const UIAbstractSkin&) = delete;
    UIAbstractSkin& operator=(const UIAbstractSkin&) = delete;
    virtual ~UIAbstractSkin();

    // Paints the element with its renderer; without one nothing is painted.
    void drawElement(UIElement& element, double measuredWidth, double measuredHeight);
    // The metrics of the element's renderer, or null.
    const UISkinMetrics* getMetricsForElement(const UIElement& element);

    // The renderer found for the element, or null.
    UIAbstractSkinRenderer* findRenderer(const UIElement& element);

protected:
    // A name that names no class is skipped in silence; a class that does not derive from
    // UIElement, or one that already has a renderer (without explicitOverride), is refused.
    void registerRenderer(std::string_view qualifiedClassName, std::shared_ptr<UIAbstractSkinRenderer> renderer,
                          bool explicitOverride = false);

private:
    std::map<std::string, std::shared_ptr<UIAbstractSkinRenderer>, std::less<>> renderers_;
};

} // namespace ondrel
