#pragma once

#include "app/core/dialogs/SimpleTextDialog.h"
#include "app/gui/boutique/StorePurchaseWait.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

namespace platform {
class DisplayObject;
class Timer;
} // namespace platform

namespace app {

class RdrPlixPallier;

// The content of the popup "banque": the plix packs of the server define "_PLIX_PALLIER" with the store's prices and,
// where enabled, the free offer-wall row. A pack is bought through the purchase manager behind the payment overlay;
// 2000 ms after the flow ends the balances are reloaded from the game server and the popup stays open. Closing (its
// button or the back key) reloads the balances and leads on to the sharing rewards unless a store purchase was made
// in the last ten minutes.
class BanquePlix : public SimpleTextDialog {
public:
    static constexpr const char* LISTENER_GROUP = "banque";
    static constexpr double kWidth = 565;
    static constexpr double kHeight = 900;
    static constexpr double kReloadDelayMs = 2000;
    static constexpr double kRecentPurchaseMs = 600000;

    BanquePlix();
    ~BanquePlix() override;

    std::shared_ptr<platform::DisplayObject> generateContent(const PopupDescriptor& descriptor, double popupWidth,
                                                             double popupHeight) override;
    bool dismiss() override;

    // The rows in display order: the define's packs (each with its `index`), one left out for a message, and the
    // free row last when enabled.
    static std::vector<nlohmann::json> packRows(const nlohmann::json& packs, bool withMessage, bool offerWall);
    // The offer-wall row shows: on the simulator, for an administrator, or where the platform's define allows it.
    static bool offerWallEnabled();

    void buy(const nlohmann::json& pack);
    void close();
    bool buying() const { return wait_.running(); }
    const std::vector<std::shared_ptr<RdrPlixPallier>>& rows() const { return rows_; }

private:
    void onPurchaseEnded();
    void onReload();
    void dropTimer();

    StorePurchaseWait wait_{LISTENER_GROUP};
    std::shared_ptr<platform::Timer> timer_;
    std::shared_ptr<int> alive_;
    std::vector<std::shared_ptr<RdrPlixPallier>> rows_;
};

} // namespace app
