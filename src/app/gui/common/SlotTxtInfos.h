#pragma once

#include "ondrel/containers/UIGroup.h"

#include <memory>
#include <string>

namespace platform {
class MovieClip;
}

namespace ondrel {
class UISymbolicText;
}

namespace app {

// The information box: a dark box that grows to hold a rich text, 15 px in from its left and top.
class SlotTxtInfos : public ondrel::UIGroup {
public:
    static constexpr double kMargin = 15;

    explicit SlotTxtInfos(const std::string& message, double width = NaN, double height = NaN);
    ~SlotTxtInfos() override;

    const std::shared_ptr<ondrel::UISymbolicText>& text() const { return text_; }

private:
    std::shared_ptr<platform::MovieClip> fond1_;
    std::shared_ptr<platform::MovieClip> fond2_;
    std::shared_ptr<platform::MovieClip> clipTxt_;
    std::shared_ptr<ondrel::UISymbolicText> text_;
};

} // namespace app
