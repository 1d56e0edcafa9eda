#pragma once

#include "app/core/dialogs/SimpleTextDialog.h"

namespace platform {
class MovieClip;
}

namespace app {

// The content of "levelup": the level reached and its crystal reward, zooming in from its middle.
class LevelUpDialog : public SimpleTextDialog {
public:
    static constexpr double kZoomSeconds = 0.6;

    // Raises platform::Error for a reward of a type it cannot show (the popup is then not shown).
    std::shared_ptr<platform::DisplayObject> generateContent(const PopupDescriptor& descriptor, double popupWidth,
                                                             double popupHeight) override;

    const std::shared_ptr<platform::MovieClip>& clip() const { return clip_; }

private:
    std::shared_ptr<platform::MovieClip> clip_;
};

} // namespace app
