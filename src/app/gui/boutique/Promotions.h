#pragma once

#include "app/core/dialogs/SimpleTextDialog.h"
#include "app/gui/boutique/StorePurchaseWait.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class MovieClip;
class Timer;
} // namespace platform

namespace ondrel {
class UIGroup;
}

namespace app {

// The content of the popup "promo": asks the server whether the promotion runs ("Load_get_promos") and fills the art
// "clipPopupPromo" with the answer: the countdown to its end, ticking every second, and the first three packs of
// "PROMO_PALLIERS" with their plix before and after the discount and their store prices. A pack is bought through
// the purchase manager behind the payment overlay; the end of the flow closes the popup. The close button and the
// back key close it from the start, so a promotion that never answers still lets the player out.
class Promotions : public SimpleTextDialog {
public:
    static constexpr const char* ACTION_GET_PROMOS = "Load_get_promos";
    static constexpr const char* LISTENER_GROUP = "promo";
    static constexpr std::size_t kMaxPacks = 3;

    Promotions();
    ~Promotions() override;

    std::shared_ptr<platform::DisplayObject> generateContent(const PopupDescriptor& descriptor, double popupWidth,
                                                             double popupHeight) override;
    bool dismiss() override;

    // "HH:MM:SS" of what is left until `fin` (Unix seconds) at `nowMs`; the hours are not bounded and a passed end
    // reads 00:00:00.
    static std::string countdownText(std::int64_t fin, double nowMs);

    void buy(const std::string& productId);
    void close();
    bool buying() const { return wait_.running(); }

private:
    void fill(const nlohmann::json& answer);
    void fillPack(platform::MovieClip& part, const nlohmann::json& pack, std::size_t rank);
    void tick();
    void dropTimer();

    StorePurchaseWait wait_{LISTENER_GROUP};
    std::shared_ptr<platform::Timer> timer_;
    std::shared_ptr<int> alive_;
    std::shared_ptr<ondrel::UIGroup> content_;
    std::shared_ptr<platform::MovieClip> art_;
    std::int64_t fin_ = 0;
};

} // namespace app
