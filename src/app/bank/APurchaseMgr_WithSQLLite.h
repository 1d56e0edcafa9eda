#pragma once

#include "app/bank/AirPurchaseMgr.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The base of the three store managers: the local purchase records ("purchases": bought flag and count per
// product, read at creation and written on every registered purchase) and the reports to the bank service that
// have no answer yet. Each report is kept in "purchase_transactions" before it leaves and until the bank answers,
// and sent again at start and whenever the link comes back, so that a purchase paid for is never lost.
class APurchaseMgr_WithSQLLite : public AirPurchaseMgr {
public:
    // A report to the bank, kept under its request handle while it is on its way.
    struct Pending {
        std::int64_t row = 0;
        std::string transactionId;
        nlohmann::json receipt;
        std::string productId;
        std::string kind;
    };

    APurchaseMgr_WithSQLLite(ProductList products, int siteId, std::int64_t jid, PurchaseHandler onPurchased = {});

    // How a store hands on a completed transaction. The store managers send the bank's store notification; this
    // form only records the transaction.
    virtual void registerTransaction(const std::string& transactionId, const std::string& receipt,
                                     const Product& product);
    // The mobile notification of a purchase registered without a player id, kept until the bank answered it.
    void sendMobileNotification(const platform::URLVariables& form, const std::string& transactionId);

    void start() override;
    // Sends every kept report that is not on its way.
    void resendPending();
    const std::map<RequestHandle, Pending>& pendingRequests() const { return pending_; }

protected:
    void loadLocalProducts() override;
    bool registerBought(const Product& product, const nlohmann::json& receipt, const std::string& countryCode) override;
    void onLinkBack() override { resendPending(); }

    // Keeps the store notification of a transaction and sends it. A transaction the bank already accepted is not
    // reported again: its store step runs at once (onBankAccepted).
    void notifyBank(const std::string& path, const std::string& transactionId, const nlohmann::json& receipt,
                    const Product& product, const platform::URLVariables& form);
    void onTransactionCheckComplete(const RequestHandle& handle);
    void onTransactionCheckError(const RequestHandle& handle);
    // The store's step once the bank accepted the transaction (finish, consume).
    virtual void onBankAccepted(const Pending& /*accepted*/) {}
    // Subscribes the purchase handler given to initialize to PURCHASED (the store layers do once connected).
    void subscribePurchaseHandler();

private:
    struct Kept {
        std::int64_t row = 0;
        int validated = 0;
        nlohmann::json report;
    };
    // The kept report of the store transaction, if any.
    static std::optional<Kept> keptReport(const std::string& transactionId);
    static std::vector<Kept> unanswered();
    static void markAnswered(std::int64_t row, int validated);
    void sendKept(const Kept& kept);
    bool onItsWay(std::int64_t row) const;

    std::map<RequestHandle, Pending> pending_;
    PurchaseHandler onPurchased_;
};

} // namespace app
