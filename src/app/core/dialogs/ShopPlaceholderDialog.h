#pragma once

#include "app/core/dialogs/SimpleTextDialog.h"

namespace app {

// What the shop popups ("banque", "social", "promo") show while this build has no shop behind them: the message
// and a line saying that purchases are not available, in a box with a button that closes the popup, so that a player
// who is sent there is never left under a popup without a way back. The shop's own handlers replace it.
class ShopPlaceholderDialog : public SimpleTextDialog {
public:
    static constexpr double WIDTH = 600;
    static constexpr double HEIGHT = 300;

    std::shared_ptr<platform::DisplayObject> generateContent(const PopupDescriptor& descriptor, double popupWidth,
                                                             double popupHeight) override;
};

} // namespace app
