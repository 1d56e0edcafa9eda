#pragma once

#include "ondrel/containers/UIGroup.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class MovieClip;
}

namespace ondrel {
class UISymbolicText;
}

namespace app {

// The wide button of the fight-mode screen: a green panel as wide as the player panel, a shadow separator at one
// third and a symbolic label in the right two thirds. It takes the pointer through its background.
class BtnActionDegrad : public ondrel::UIGroup {
public:
    // The player panel's current width: the application's panel, else the toolkit's screen width (the design width
    // without a root). Tests may give another source.
    using PanelWidthSource = std::function<double()>;
    static void setPanelWidthSource(PanelWidthSource source);
    static double panelWidth();

    explicit BtnActionDegrad(const std::string& txt = "");
    ~BtnActionDegrad() override;

    // No fitting and no big size here.
    void setTxt(const std::string& txt);

    const std::shared_ptr<platform::MovieClip>& clip() const { return clip_; }
    const std::shared_ptr<platform::MovieClip>& clipSeparation() const { return clipSeparation_; }
    const std::shared_ptr<platform::MovieClip>& clipTxt() const { return clipTxt_; }
    const std::shared_ptr<ondrel::UISymbolicText>& textField() const { return textField_; }

private:
    std::shared_ptr<platform::MovieClip> clip_;
    std::shared_ptr<platform::MovieClip> clipSeparation_;
    std::shared_ptr<platform::MovieClip> clipTxt_;
    std::shared_ptr<ondrel::UISymbolicText> textField_;
};

} // namespace app
