/*
 * Holds a product's store data and splits the store's price locale into country code and currency.
 */
#include "app/bank/APurchasableProduct.h"

#include <string_view>
#include <utility>

namespace app {

APurchasableProduct::APurchasableProduct(std::string id, std::string name, int priceTier,
                                         std::optional<std::string> desc)
    : id_Loc(std::move(id)), nameTrId_Loc(std::move(name)), descTrId_Loc(std::move(desc)), priceTier_Loc(priceTier) {}

void APurchasableProduct::setPriceLocale(const std::string& locale) {
    priceLocale_ = locale;
    const auto at = locale.find('@');
    // Without an at sign only the stored text changes; country code and currency keep their former
    // values.
    if (at == std::string::npos) {
        return;
    }
    countryCode = locale.substr(0, at);
    static constexpr std::string_view kCurrency = "currency=";
    // For "en_US@currency=USD" the at sign is at 5, so the country code is "en_US" and the
    // currency "USD", which runs to the end of the text.
    const auto code = locale.find(kCurrency, at);
    currency_ = code == std::string::npos ? std::string() : locale.substr(code + kCurrency.size());
}

APurchasableProductConsomable::APurchasableProductConsomable(std::string id, std::string name, int priceTier,
                                                             int qtyItems_, std::optional<std::string> desc)
    : APurchasableProduct(std::move(id), std::move(name), priceTier, std::move(desc)), qtyItems(qtyItems_) {}

} // namespace app
