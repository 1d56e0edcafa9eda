#pragma once

#include <string>

namespace app {

// The stores' price list, built into the app (bank/priceTiers.xml): for each price tier and currency the price the
// customer pays and the maker's proceeds, both as the list writes them. It also holds the current currency, chosen
// once from the device language unless forced.
class IOSPriceTier final {
public:
    // Only static members: constructing one raises "static class dont instanciate !".
    IOSPriceTier();

    static std::string getCurrentCurrency();
    static void forceCurrentCurrency(const std::string& code, const std::string& sign);
    // The customer price and the proceeds of the tier in the current currency; empty when either is not listed.
    static std::string getPriceByTier(int tier);
    static std::string getReverseByTier(int tier);
    // The price directly followed by the sign ("0.89€").
    static std::string getPriceStringByTier(int tier);
    static std::string getCurrentCurrencySign();
    // The sign of a currency code; an unlisted code is its own sign.
    static std::string getSign(const std::string& code);

    // Forgets the current currency (and the list, read again at the next look-up).
    static void resetForTesting();

private:
    static void decideCurrency();
    static std::string lookUp(int tier, const char* field);
};

} // namespace app
