#pragma once

#include "app/bank/APurchaseMgr.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Stage;
}

namespace app {

// The generic bank front: builds the store products from the server's pack list, creates the purchase manager once
// (later logins only hand it the new player id) and hands each registered purchase to the game's callback. Without
// a player id it also sends the bank service the mobile notification of each purchase.
class Banque final {
public:
    // (units bought, store id): the pack's plix, or -1 for a product that is not consumable.
    using PurchaseCallback = std::function<void(int units, const std::string& productId)>;

    Banque() = delete;

    static void initBanque(platform::Stage* stage, const std::string& prefix, PurchaseCallback callback, int siteId,
                           std::int64_t jid = -1, std::optional<std::string> skin = std::nullopt,
                           nlohmann::json productList = nullptr, nlohmann::json extra = nullptr);
    static void initPurchases(const std::string& prefix, int siteId, std::int64_t jid,
                              const nlohmann::json& productList, const nlohmann::json& extra);
    // The PURCHASED handler handed to the manager.
    static void onProductPurchased(PurchaseEvent& event);

    static std::int64_t jid();
    static int siteId();
    // The list entries by store id, as the products were built from them.
    static const std::map<std::string, nlohmann::json>& entries();
    static void resetForTesting();
};

} // namespace app
