#pragma once

#include "ondrel/containers/UIGroup.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class BitmapFilter;
class DisplayObject;
class MovieClip;
} // namespace platform

namespace ondrel {
class UIFTEText;
class UISymbolicText;
} // namespace ondrel

namespace app {

// One text in a named colour style of the art ("gris", "gold", "vert", "menu_haut"), centred in the label's box;
// in symbolic mode bracketed tokens are drawn as icons or values and the text shrinks evenly to fit its art clip.
class LabelTxt : public ondrel::UIGroup {
public:
    explicit LabelTxt(const std::string& label = "", double pWidth = NaN, double pHeight = NaN, bool useUIST = false,
                      const std::string& color = "gris", bool filter = true);
    ~LabelTxt() override;

    // The art symbol of a colour style; a style not listed gives the grey one.
    static const char* artOfStyle(const std::string& color);

    std::string text() const;
    // Lays nothing out again by itself: the next layout fits the new text.
    void setText(const std::string& value);

    bool useUISymbolicText() const { return clipTextField_ != nullptr; }
    // True switches symbolic mode on for good; false does nothing.
    void setUseUISymbolicText(bool value);

    // Takes the clip's own filters away and gives these to the text.
    void setTextFilters(const std::vector<std::shared_ptr<platform::BitmapFilter>>& filters);

    const std::shared_ptr<platform::MovieClip>& clipTxt() const { return clipTxt_; }
    const std::shared_ptr<ondrel::UISymbolicText>& clipTextField() const { return clipTextField_; }
    // The label now showing the text: the symbolic one in symbolic mode, else the art's.
    std::shared_ptr<ondrel::UIFTEText> label() const;

protected:
    void updateLayout(double w, double h) override;

private:
    std::shared_ptr<platform::MovieClip> clipTxt_;
    std::shared_ptr<ondrel::UIFTEText> txt_;
    std::shared_ptr<ondrel::UISymbolicText> clipTextField_;
};

} // namespace app
