#pragma once

#include "app/gui/boutique/SocialOffer.h"
#include "ondrel/containers/UIGroup.h"

#include <memory>

namespace app {

// The screen "boutiqueSocial": the sharing rewards (SocialOffer) below the player panel; its close button and the
// back key lead home.
class BoutiqueSocial : public ondrel::UIGroup {
public:
    static constexpr const char* LISTENER_GROUP = "boutiqueSocial";

    BoutiqueSocial();
    ~BoutiqueSocial() override;

    const SocialOffer& offer() const { return offer_; }

protected:
    void onDestroy() override;

private:
    std::shared_ptr<BoutiqueSocial*> alive_;
    SocialOffer offer_;
};

} // namespace app
