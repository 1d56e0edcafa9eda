#pragma once

#include <limits>
#include <optional>
#include <string>

namespace app {

// One store product as the purchase manager sells it: its store id (SKU), display name, price tier and, once the
// store described it, its price and price locale. `bought_Loc` survives restarts through the local records.
class APurchasableProduct {
public:
    APurchasableProduct(std::string id, std::string name, int priceTier,
                        std::optional<std::string> desc = std::nullopt);
    APurchasableProduct(const APurchasableProduct&) = delete;
    APurchasableProduct& operator=(const APurchasableProduct&) = delete;
    virtual ~APurchasableProduct() = default;

    virtual bool isConsumable() const { return false; }

    // "<locale>@currency=<code>": also sets the country code (before the at sign) and the currency (after
    // "currency="), when the text holds an at sign.
    void setPriceLocale(const std::string& locale);
    const std::string& priceLocale() const { return priceLocale_; }
    const std::string& currency() const { return currency_; }

    std::string id_Loc;
    std::string nameTrId_Loc;
    std::optional<std::string> descTrId_Loc;
    int priceTier_Loc = 0;
    // Reported by the App Store only; not a number until then.
    double price = std::numeric_limits<double>::quiet_NaN();
    std::string countryCode;
    bool bought_Loc = false;
    int index = -1;

private:
    std::string priceLocale_;
    std::string currency_;
};

// A pack that can be bought again and again: each purchase grants `qtyItems` units (plix).
class APurchasableProductConsomable final : public APurchasableProduct {
public:
    APurchasableProductConsomable(std::string id, std::string name, int priceTier, int qtyItems,
                                  std::optional<std::string> desc = std::nullopt);

    bool isConsumable() const override { return true; }

    int qtyItems = 0;
    int qty_Loc = 0;
};

} // namespace app
