#pragma once

#include "ondrel/core/UIElement.h"

#include <memory>

namespace platform {
class Event;
}

namespace ondrel {

// Shows one tooltip near the pointer while it is over an element whose toolTip is set, on top of
// the toolkit root: the element's toolTipClass with the value as its "data", or the default
// ToolTip box with the value as its text. Near the root's right or bottom edge the box opens to the
// left of or above the pointer.
class ToolTipManager final : public UIElement::ToolTipRegistry {
public:
    // Only this class can make one.
    class Token {
        friend class ToolTipManager;
        Token() = default;
    };

    explicit ToolTipManager(Token token);

    // The single instance, made by the first call.
    static ToolTipManager& getInstance();
    static ToolTipManager& gI() { return getInstance(); }

    // "mouseOver" shows the element's tooltip and "mouseOut" hides it (touch types on touch
    // devices); registering twice changes nothing.
    void addTooltip(UIElement& element) override;
    void removeTooltip(UIElement& element) override;

    // The tooltip on screen, or null.
    std::shared_ptr<UIElement> shown() const { return shown_.lock(); }

private:
    void onOver(platform::Event& event);
    void onOut(platform::Event& event);
    void show(UIElement& element);
    void hide();
    void place(UIElement& element, UIElement& tip) const;

    // The root owns what it shows; a tooltip it dropped is forgotten here too.
    std::weak_ptr<UIElement> shown_;
};

} // namespace ondrel
