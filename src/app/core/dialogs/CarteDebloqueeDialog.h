#pragma once

#include "app/core/dialogs/SimpleTextDialog.h"

namespace app {

// The content of "carte_debloquee": the heroes now in the shop, as portraits that open the card's preview.
class CarteDebloqueeDialog : public SimpleTextDialog {
public:
    static constexpr const char* LISTENER_GROUP = "carte_debloquee";
    static constexpr double kPortrait = 130;
    static constexpr double kRowY = 200;

    std::shared_ptr<platform::DisplayObject> generateContent(const PopupDescriptor& descriptor, double popupWidth,
                                                             double popupHeight) override;
};

} // namespace app
