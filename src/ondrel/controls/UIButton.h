#pragma once

#include "ondrel/controls/UIBitmap.h"
#include "ondrel/core/UIElementLeafWithPadding.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class BitmapData;
class Event;
} // namespace platform

namespace ondrel {

class UIText;

// The toolkit's push button: a box drawn by the skin, a text label and an optional icon beside,
// above or below it, inside the padding. A hidden hit area of the box's shape takes the pointer,
// and the HOVERED (computers only) and PRESSED state bits follow it so that the skin's metrics for
// those states apply. The button sends no event of its own: callers listen for "click" on it.
class UIButton : public UIElementLeafWithPadding {
public:
    static void registerClass(platform::ClassRegistry& registry);
    static constexpr const char* ICON_LEFT = "left";
    static constexpr const char* ICON_RIGHT = "right";
    static constexpr const char* ICON_TOP = "top";
    static constexpr const char* ICON_BOTTOM = "bottom";
    static constexpr const char* LISTENER_GROUP = "UIButton";

    explicit UIButton(std::optional<std::string> label = std::nullopt, double x = NaN, double y = NaN,
                      bool active = true);
    ~UIButton() override;

    // Takes the pointer and shows the hand cursor exactly while enabled.
    void setEnabled(bool value) override;

    const std::optional<std::string>& label() const { return label_; }
    // The first label that is not null makes the label element; null clears the text shown.
    void setLabel(std::optional<std::string> value);
    // Null before the first label.
    const std::shared_ptr<UIText>& uiText() const { return uiText_; }
    // Given to the label element when the layout widens it to the inner width.
    const std::string& labelAlignment() const { return labelAlignment_; }
    void setLabelAlignment(std::string value);

    const std::shared_ptr<UIElement>& icon() const { return icon_; }
    // A toolkit element (the image control) becomes the icon and replaces the previous one; a bitmap
    // is wrapped in a new image control; any other source, null included, is refused.
    void setIcon(const std::shared_ptr<platform::DisplayObject>& source);
    // Pixel data or a picture class, wrapped in a new image control.
    void setIcon(const std::shared_ptr<platform::BitmapData>& source);
    void setIcon(const UIBitmap::BitmapClass& source);
    // One of the ICON_ positions; any other value leaves the icon out of measuring and placing.
    const std::string& iconAlignment() const { return iconAlignment_; }
    void setIconAlignment(std::string value);

    // The label element is named "txt" + name.
    void setName(std::string value) override;

    double measuredWidth() const override;
    double measuredHeight() const override;

    // The invisible shape that takes the pointer.
    const std::shared_ptr<platform::Sprite>& hitAreaShape() const { return hitArea_; }

protected:
    void updateLayout(double w, double h) override;
    void updateEvents() override;

    void onOver(platform::Event& event);
    void onOut(platform::Event& event);
    void onDown(platform::Event& event);
    void onUp(platform::Event& event);

private:
    static constexpr double ICON_GAP = 5;

    bool labelShown() const;
    bool iconBeside() const;
    bool iconAboveOrBelow() const;
    void drawHitArea(double w, double h);
    void placeIcon(double innerWidth, double innerHeight);
    void useIcon(std::shared_ptr<UIElement> icon);

    std::optional<std::string> label_;
    std::string labelAlignment_ = "center";
    std::shared_ptr<UIText> uiText_;
    std::shared_ptr<UIElement> icon_;
    std::string iconAlignment_ = ICON_LEFT;
    std::shared_ptr<platform::Sprite> hitArea_;
};

} // namespace ondrel
