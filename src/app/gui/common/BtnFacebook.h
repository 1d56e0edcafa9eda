#pragma once

#include "ondrel/containers/UIGroup.h"

#include <memory>
#include <string>

namespace platform {
class MovieClip;
}

namespace ondrel {
class UIFTEText;
}

namespace app {

// The share button: a violet panel, a white title-font label that only ever shrinks, and the Facebook icon at the
// right. Its children take the pointer too; callers listen to its click.
class BtnFacebook : public ondrel::UIGroup {
public:
    static constexpr double kFontSize = 50;

    explicit BtnFacebook(const std::string& label, double pWidth = 400, double pHeight = 100);
    ~BtnFacebook() override;

    // 50 for a button 70 high or more, else the height less 20.
    static double iconSize(double height);

    const std::shared_ptr<platform::MovieClip>& clip() const { return clip_; }
    const std::shared_ptr<ondrel::UIFTEText>& label() const { return label_; }
    const std::shared_ptr<platform::MovieClip>& iconClip() const { return icon_; }

protected:
    void updateLayout(double w, double h) override;

private:
    void placeLabel();

    std::shared_ptr<platform::MovieClip> clip_;
    std::shared_ptr<ondrel::UIFTEText> label_;
    std::shared_ptr<platform::MovieClip> icon_;
};

} // namespace app
