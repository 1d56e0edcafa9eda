#pragma once

#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

namespace app {

class RdrCashPallier;

// The crystal shop: the packs of the server constant "_CASH_PLIX_PALLIER" (crystals for plix), each bought after the
// plix balance check and a confirmation with "Player_buyCash" and its position; the balances shown are the answer's.
// Closing leads home after an exchange of this visit, else to the sharing rewards.
class BoutiqueCristaux : public ondrel::UIGroup {
public:
    static constexpr const char* ACTION_BUY = "Player_buyCash";
    static constexpr const char* LISTENER_GROUP = "boutiqueCristaux";

    BoutiqueCristaux();
    ~BoutiqueCristaux() override;

    // A row's tap: the check, the confirmation, the exchange.
    void buy(const nlohmann::json& pack);

    bool bought() const { return bought_; }
    bool requesting() const { return requesting_; }
    const std::vector<std::shared_ptr<RdrCashPallier>>& rows() const { return rows_; }
    // The list's height for that many packs: 145 each, at most 500.
    static double listHeight(std::size_t packs);

protected:
    void onDestroy() override;

private:
    void onAnswer(const nlohmann::json& answer);
    void close();

    std::shared_ptr<BoutiqueCristaux*> alive_;
    std::vector<std::shared_ptr<RdrCashPallier>> rows_;
    bool bought_ = false;
    bool requesting_ = false;
};

} // namespace app
