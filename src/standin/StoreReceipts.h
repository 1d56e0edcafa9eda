#pragma once

#include "standin/KeyFile.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

// The store stand-in's signatures: every receipt it hands out carries an HMAC-SHA256 under the store key (a setting:
// the key file), so that the bank stand-in can tell a receipt the store issued from one a client made up. What a
// signature covers is also looked up in the store's state before anything is credited.
//
//     App Store receipt:   hex(JSON of the transaction) "." hex(mac)        openAppleReceipt gives the JSON back
//     Google purchase:     its data JSON's "purchaseToken" is mac("google|" orderId "|" productId "|" purchaseTime)
//     Amazon purchase:     purchaseToken = id "." hex(mac("amazon|" id "|" sku "|" user id))
class StoreReceipts {
public:
    explicit StoreReceipts(const KeyFile::Key& key) : key_(key) {}

    std::string mac(std::string_view text) const;
    // Compared in constant time.
    bool matches(std::string_view text, std::string_view mac) const;

    std::string appleReceipt(const nlohmann::json& transaction) const;
    // The transaction record of a receipt this key signed; nothing for any other text.
    std::optional<nlohmann::json> openAppleReceipt(std::string_view receipt) const;

    std::string googleToken(std::string_view orderId, std::string_view productId, std::string_view purchaseTime) const;
    // The purchase record of a data text whose token this key signed; nothing for any other text.
    std::optional<nlohmann::json> openGooglePurchase(std::string_view data) const;

    std::string amazonToken(std::int64_t id, std::string_view sku, std::string_view userId) const;
    // The transaction id of a token this key signed for that SKU and user; nothing otherwise.
    std::optional<std::int64_t> openAmazonToken(std::string_view token, std::string_view sku,
                                                std::string_view userId) const;

    // "AmazonPurchaseReceipt(sku=S,type=T,purchaseToken=P,subscriptionStartDate=N,subscriptionEndDate=M)", strictly:
    // the three texts without ",", "(", ")" or "=", the dates decimal integers. Nothing for any other text.
    struct AmazonReceipt {
        std::string sku;
        std::string type;
        std::string purchaseToken;
        std::int64_t subscriptionStartDate = 0;
        std::int64_t subscriptionEndDate = 0;
    };
    static std::optional<AmazonReceipt> parseAmazonReceipt(std::string_view text);

    // Longest receipt text taken; the stand-in's are far shorter.
    static constexpr std::size_t kMaxReceiptBytes = 16 * 1024;

private:
    KeyFile::Key key_;
};

} // namespace standin
