/*
 * Enters the toolkit's element classes in the platform's class registry, so that data can refer to
 * them by name, build them and set their properties. registerOndrelClasses is the way in: its
 * first call runs registerAll unless UIElement is already known, and later calls do nothing more.
 * registerAll works from the root down and lists the shared size, position and style properties
 * once, on UIElement. UIText, UITextInput and UITextArea are not in this list; they have their own
 * registerClass.
 */
#include "ondrel/core/OndrelClasses.h"

#include "ondrel/containers/Layer.h"
#include "ondrel/containers/UIGroup.h"
#include "ondrel/containers/UIListRenderer.h"
#include "ondrel/containers/UIListRendererPage.h"
#include "ondrel/containers/UIRenderer.h"
#include "ondrel/containers/UIScrollGroup.h"
#include "ondrel/controls/UIFTEText.h"
#include "ondrel/controls/UIPageListControl.h"
#include "ondrel/controls/UIScroller.h"
#include "ondrel/core/UIElement.h"
#include "ondrel/core/UIElementLeaf.h"
#include "ondrel/core/UIElementLeafWithPadding.h"
#include "ondrel/core/UIElementWithPadding.h"

#include "platform/display/Sprite.h"
#include "platform/reflect/ClassRegistry.h"

#include <optional>

namespace ondrel {

namespace {

// Each define names a class and its base, then chains what data may do with it: factory() lets it
// be built, property() pairs a getter with a setter, and readOnly() gives a getter alone. Where a
// setter is wrapped in a lambda, the lambda's parameter fixes the plain type the property takes,
// which leaves no way to pass null through it. Each base is defined ahead of the classes derived
// from it; keep that order when adding one.
void registerAll(platform::ClassRegistry& r) {
    // The toolkit's setters shadow the platform's properties of the same names (size, scale,
    // visibility), so that tweens and widgets built from data go through the element model.
    r.define<UIElement, platform::Sprite>(kUIElementClassName)
        .factory()
        .property("width", &UIElement::width, &UIElement::setWidth)
        .property("height", &UIElement::height, &UIElement::setHeight)
        .property("minWidth", &UIElement::minWidth, &UIElement::setMinWidth)
        .property("maxWidth", &UIElement::maxWidth, &UIElement::setMaxWidth)
        .property("minHeight", &UIElement::minHeight, &UIElement::setMinHeight)
        .property("maxHeight", &UIElement::maxHeight, &UIElement::setMaxHeight)
        .property("left", &UIElement::left, &UIElement::setLeft)
        .property("top", &UIElement::top, &UIElement::setTop)
        .property("right", &UIElement::right, &UIElement::setRight)
        .property("bottom", &UIElement::bottom, &UIElement::setBottom)
        .property("horizontalCenter", &UIElement::horizontalCenter, &UIElement::setHorizontalCenter)
        .property("verticalCenter", &UIElement::verticalCenter, &UIElement::setVerticalCenter)
        .property("paddingLeft", &UIElement::paddingLeft, &UIElement::setPaddingLeft)
        .property("paddingRight", &UIElement::paddingRight, &UIElement::setPaddingRight)
        .property("paddingTop", &UIElement::paddingTop, &UIElement::setPaddingTop)
        .property("paddingBottom", &UIElement::paddingBottom, &UIElement::setPaddingBottom)
        .property("scaleX", &UIElement::scaleX, &UIElement::setScaleX)
        .property("scaleY", &UIElement::scaleY, &UIElement::setScaleY)
        .property("visible", &UIElement::visible, &UIElement::setVisible)
        .property("enabled", &UIElement::enabled, &UIElement::setEnabled)
        .property("cleanOnRemove", &UIElement::cleanOnRemove, [](UIElement& e, bool v) { e.setCleanOnRemove(v); })
        .property("backgroundColor", &UIElement::backgroundColor,
                  [](UIElement& e, double v) { e.setBackgroundColor(v); })
        .property("backgroundAlpha", &UIElement::backgroundAlpha,
                  [](UIElement& e, double v) { e.setBackgroundAlpha(v); })
        .property("borderColor", &UIElement::borderColor, [](UIElement& e, double v) { e.setBorderColor(v); })
        .property("borderAlpha", &UIElement::borderAlpha, [](UIElement& e, double v) { e.setBorderAlpha(v); })
        .property("borderThickness", &UIElement::borderThickness,
                  [](UIElement& e, std::uint32_t v) { e.setBorderThickness(v); })
        .property("cornerRadius", &UIElement::cornerRadius, [](UIElement& e, std::uint32_t v) { e.setCornerRadius(v); })
        .readOnly("uniqueID", &UIElement::uniqueID)
        .readOnly("depth", &UIElement::depth)
        .readOnly("measuredWidth", &UIElement::measuredWidth)
        .readOnly("measuredHeight", &UIElement::measuredHeight);
    // This class and the next two add no properties of their own: the four paddings are already
    // listed on UIElement.
    r.define<UIElementWithPadding, UIElement>("ondrel.core::UIElementWithPadding").factory();
    r.define<UIElementLeaf, UIElement>("ondrel.core::UIElementLeaf").factory();
    r.define<UIElementLeafWithPadding, UIElementLeaf>("ondrel.core::UIElementLeafWithPadding").factory();
    // setOverflow takes an optional, so the lambda wraps the plain string; a value from data is
    // therefore always an explicit one.
    r.define<UIGroup, UIElementWithPadding>("ondrel.containers::UIGroup")
        .factory()
        .property("overflow", &UIGroup::overflow,
                  [](UIGroup& g, const std::string& v) { g.setOverflow(std::optional<std::string>(v)); });
    // Has no factory, so the class is known by name but data cannot build it.
    r.define<Layer, UIGroup>("ondrel.containers::Layer");
    // Text and alignment are optional in the class. Their getters unwrap them to a plain string,
    // so a reader of the property cannot tell null from empty. The two text sizes are results, not
    // settings, and have no setter.
    r.define<UIFTEText, UIElementLeaf>("ondrel.controls::UIFTEText")
        .factory()
        .property(
            "text", [](const UIFTEText& t) { return t.text().value_or(""); },
            [](UIFTEText& t, const std::string& v) { t.setText(v); })
        .property("font", &UIFTEText::font, [](UIFTEText& t, const std::string& v) { t.setFont(v); })
        .property("fontSize", &UIFTEText::fontSize, [](UIFTEText& t, std::uint32_t v) { t.setFontSize(v); })
        .property("fontColor", &UIFTEText::fontColor, [](UIFTEText& t, std::uint32_t v) { t.setFontColor(v); })
        .property("fontBold", &UIFTEText::fontBold, [](UIFTEText& t, bool v) { t.setFontBold(v); })
        .property("fontItalic", &UIFTEText::fontItalic, [](UIFTEText& t, bool v) { t.setFontItalic(v); })
        .property(
            "alignment", [](const UIFTEText& t) { return t.alignment().value_or(""); },
            [](UIFTEText& t, const std::string& v) { t.setAlignment(v); })
        .property("letterSpacing", &UIFTEText::letterSpacing, [](UIFTEText& t, double v) { t.setLetterSpacing(v); })
        .property("useEmbedFonts", &UIFTEText::useEmbedFonts, &UIFTEText::setUseEmbedFonts)
        .property("interline", &UIFTEText::interline, &UIFTEText::setInterline)
        .readOnly("textWidth", &UIFTEText::textWidth)
        .readOnly("textHeight", &UIFTEText::textHeight);
    // Derives from UIElement directly, not from UIGroup, so it has no "overflow" property; what it
    // offers to data is its scroll policies, scroll type and bitmap caching.
    r.define<UIScroller, UIElement>("ondrel.controls::UIScroller")
        .factory()
        .property("horizontalScrollPolicy", &UIScroller::horizontalScrollPolicy, &UIScroller::setHorizontalScrollPolicy)
        .property("verticalScrollPolicy", &UIScroller::verticalScrollPolicy, &UIScroller::setVerticalScrollPolicy)
        .property("useBitmapCache", &UIScroller::useBitmapCache, &UIScroller::setUseBitmapCache)
        .property("scrollType", &UIScroller::scrollType, &UIScroller::setScrollType);
    // The content size is registered under names of its own, apart from the "width" and "height"
    // of the element, so data can set the two independently.
    r.define<UIScrollGroup, UIGroup>("ondrel.containers::UIScrollGroup")
        .factory()
        .property("contentWidth", &UIScrollGroup::contentWidth, &UIScrollGroup::setContentWidth)
        .property("contentHeight", &UIScrollGroup::contentHeight, &UIScrollGroup::setContentHeight);
    // Rows and lists need their sizes and row class, so data cannot build them.
    r.define<UIRenderer, UIGroup>("ondrel.containers::UIRenderer");
    // The list classes form a chain, UIScrollGroup, UIListRenderer, UIListRendererPage, so this
    // line has to stay between the other two.
    r.define<UIListRenderer, UIScrollGroup>("ondrel.containers::UIListRenderer");
    r.define<UIListRendererPage, UIListRenderer>("ondrel.containers::UIListRendererPage");
    // Unlike the row and list classes above, this one has a factory, so data can create it and
    // then set its page count and current page.
    r.define<UIPageListControl, UIGroup>("ondrel.controls::UIPageListControl")
        .factory()
        .property("pageCount", &UIPageListControl::pageCount, &UIPageListControl::setPageCount)
        .property("currentPage", &UIPageListControl::currentPage, &UIPageListControl::setCurrentPage);
}

} // namespace

// May be called any number of times and from several threads: C++ runs the initialiser of a local
// static once, and other callers wait until it has finished. If it throws, the static stays
// uninitialised and the exception reaches the caller.
void registerOndrelClasses() {
    static const bool registered = [] {
        auto& registry = platform::ClassRegistry::instance();
        // UIElement stands for the whole set, as it is the first class registerAll defines. Code
        // that registers UIElement by itself beforehand would make this skip all the others.
        if (registry.find(kUIElementClassName) == nullptr) {
            registerAll(registry);
        }
        // The value itself means nothing; it only gives the static something to hold, and the cast
        // to void below keeps compilers from warning that it is unused.
        return true;
    }();
    (void)registered;
}

} // namespace ondrel
