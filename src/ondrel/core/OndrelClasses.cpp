#include "ondrel/core/OndrelClasses.h"

#include "ondrel/containers/Layer.h"
#include "ondrel/containers/UIGroup.h"
#include "ondrel/controls/UIBitmap.h"
#include "ondrel/controls/UIFTEText.h"
#include "ondrel/controls/UISymbolicText.h"
#include "ondrel/containers/UIHGroup.h"
#include "ondrel/containers/UIStackGroup.h"
#include "ondrel/containers/UIVGroup.h"
#include "ondrel/controls/UIButton.h"
#include "ondrel/controls/UIFTEText.h"
#include "ondrel/controls/UIText.h"
#include "ondrel/controls/UITextArea.h"
#include "ondrel/controls/UITextInput.h"
#include "ondrel/core/UIElement.h"
#include "ondrel/core/UIElementLeaf.h"
#include "ondrel/core/UIElementLeafWithPadding.h"
#include "ondrel/core/UIElementWithPadding.h"
#include "ondrel/utils/ToolTip.h"

#include "platform/display/Sprite.h"
#include "platform/reflect/ClassRegistry.h"

#include <optional>

namespace ondrel {

namespace {

void registerStacks(platform::ClassRegistry& r) {
    r.define<UIStackGroup, UIGroup>("ondrel.containers::UIStackGroup")
        .factory()
        .property("horizontalGap", &UIStackGroup::horizontalGap,
                  [](UIStackGroup& g, std::int32_t v) { g.setHorizontalGap(v); })
        .property("verticalGap", &UIStackGroup::verticalGap,
                  [](UIStackGroup& g, std::int32_t v) { g.setVerticalGap(v); })
        .property(
            "horizontalAlign", [](const UIStackGroup& g) { return g.horizontalAlign().value_or(""); },
            [](UIStackGroup& g, const std::string& v) { g.setHorizontalAlign(v); })
        .property(
            "verticalAlign", [](const UIStackGroup& g) { return g.verticalAlign().value_or(""); },
            [](UIStackGroup& g, const std::string& v) { g.setVerticalAlign(v); });
    r.define<UIVGroup, UIStackGroup>("ondrel.containers::UIVGroup").factory();
    r.define<UIHGroup, UIStackGroup>("ondrel.containers::UIHGroup").factory();
}

void registerClassicText(platform::ClassRegistry& r) {
    r.define<UIText, UIElementLeaf>("ondrel.controls::UIText")
        .factory()
        .property(
            "text", [](const UIText& t) { return t.text().value_or(""); },
            [](UIText& t, const std::string& v) { t.setText(v); })
        .property("htmlText", &UIText::htmlText, [](UIText& t, const std::string& v) { t.setHtmlText(v); })
        .property("font", &UIText::font, [](UIText& t, const std::string& v) { t.setFont(v); })
        .property("fontSize", &UIText::fontSize, [](UIText& t, std::uint32_t v) { t.setFontSize(v); })
        .property("fontColor", &UIText::fontColor, [](UIText& t, std::uint32_t v) { t.setFontColor(v); })
        .property("fontBold", &UIText::fontBold, [](UIText& t, bool v) { t.setFontBold(v); })
        .property("fontItalic", &UIText::fontItalic, [](UIText& t, bool v) { t.setFontItalic(v); })
        .property(
            "alignment", [](const UIText& t) { return t.alignment().value_or(""); },
            [](UIText& t, const std::string& v) { t.setAlignment(v); })
        .property(
            "verticalAlignment", [](const UIText& t) { return t.verticalAlignment().value_or(""); },
            [](UIText& t, const std::string& v) { t.setVerticalAlignment(v); })
        .property("useEmbedFonts", &UIText::useEmbedFonts, &UIText::setUseEmbedFonts)
        .property("passwordMode", &UIText::passwordMode, &UIText::setPasswordMode)
        .readOnly("textWidth", &UIText::textWidth)
        .readOnly("textHeight", &UIText::textHeight);
    r.define<UITextInput, UIText>("ondrel.controls::UITextInput")
        .factory()
        .property("maxChars", &UITextInput::maxChars, &UITextInput::setMaxChars);
    r.define<UITextArea, UITextInput>("ondrel.controls::UITextArea").factory();
}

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
    r.define<UIElementWithPadding, UIElement>("ondrel.core::UIElementWithPadding").factory();
    r.define<UIElementLeaf, UIElement>("ondrel.core::UIElementLeaf").factory();
    r.define<UIElementLeafWithPadding, UIElementLeaf>("ondrel.core::UIElementLeafWithPadding").factory();
    r.define<UIGroup, UIElementWithPadding>("ondrel.containers::UIGroup")
        .factory()
        .property("overflow", &UIGroup::overflow,
                  [](UIGroup& g, const std::string& v) { g.setOverflow(std::optional<std::string>(v)); });
    r.define<Layer, UIGroup>("ondrel.containers::Layer");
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
    r.define<UISymbolicText, UIFTEText>("ondrel.controls::UISymbolicText")
        .factory()
        .property("graphicBaselineShift", &UISymbolicText::graphicBaselineShift,
                  &UISymbolicText::setGraphicBaselineShift);
    r.define<UIBitmap, UIElementLeaf>("ondrel.controls::UIBitmap").factory();
    registerStacks(r);
    registerClassicText(r);
    r.define<UIButton, UIElementLeafWithPadding>("ondrel.controls::UIButton")
        .factory()
        .property(
            "label", [](const UIButton& b) { return b.label().value_or(""); },
            [](UIButton& b, const std::string& v) { b.setLabel(v); })
        .property("labelAlignment", &UIButton::labelAlignment,
                  [](UIButton& b, const std::string& v) { b.setLabelAlignment(v); })
        .property("iconAlignment", &UIButton::iconAlignment,
                  [](UIButton& b, const std::string& v) { b.setIconAlignment(v); });
    r.define<ToolTip, UIButton>("ondrel.utils::ToolTip").factory();
}

} // namespace

void registerOndrelClasses() {
    static const bool registered = [] {
        auto& registry = platform::ClassRegistry::instance();
        if (registry.find(kUIElementClassName) == nullptr) {
            registerAll(registry);
        }
        return true;
    }();
    (void)registered;
}

} // namespace ondrel
