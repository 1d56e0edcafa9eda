#pragma once

#include "app/core/dialogs/SimpleTextDialog.h"
#include "app/gui/boutique/SocialOffer.h"

#include <memory>

namespace app {

// The content of the popup "social": the sharing rewards (SocialOffer) in a 565 by 900 frame with a close button.
// Closing (its button or the back key) reloads the balances and shows the next queued popup.
class BanqueSocial : public SimpleTextDialog {
public:
    static constexpr const char* LISTENER_GROUP = "banqueSocial";
    static constexpr double kWidth = 565;
    static constexpr double kHeight = 900;

    std::shared_ptr<platform::DisplayObject> generateContent(const PopupDescriptor& descriptor, double popupWidth,
                                                             double popupHeight) override;
    bool dismiss() override;
    void close();
    const SocialOffer& offer() const { return offer_; }

private:
    SocialOffer offer_{LISTENER_GROUP};
    std::shared_ptr<int> alive_;
};

} // namespace app
