/*
 * Turns a price tier number into the price or the proceeds that bank/priceTiers.xml lists for the
 * current currency. One State object holds the currency, its sign and the parsed list between
 * calls. The currency is settled first, from the device language or by a forced value; a look-up
 * then walks the list from tier to currency to field, and a step that finds nothing ends in an
 * empty string.
 */
#include "app/bank/IOSPriceTier.h"

#include "framework/core/LogMgr.h"
#include "platform/core/Error.h"
#include "platform/device/DeviceProfile.h"
#include "platform/storage/DataFolder.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>

namespace app {

namespace {

struct CountryCurrency {
    std::string_view country;
    std::string_view currency;
};

// The euro countries, then one country per other currency of the list.
constexpr std::array<CountryCurrency, 46> kByCountry{{
    {"AT", "EUR"}, {"BE", "EUR"}, {"BG", "EUR"}, {"CY", "EUR"}, {"CZ", "EUR"}, {"EE", "EUR"}, {"FI", "EUR"},
    {"FR", "EUR"}, {"DE", "EUR"}, {"GR", "EUR"}, {"HU", "EUR"}, {"IE", "EUR"}, {"IT", "EUR"}, {"LV", "EUR"},
    {"LT", "EUR"}, {"LU", "EUR"}, {"MT", "EUR"}, {"NL", "EUR"}, {"PL", "EUR"}, {"PT", "EUR"}, {"RO", "EUR"},
    {"SK", "EUR"}, {"SI", "EUR"}, {"ES", "EUR"}, {"CA", "CAD"}, {"MX", "MXN"}, {"AU", "AUD"}, {"NZ", "NZD"},
    {"JP", "JPY"}, {"CH", "CHF"}, {"NO", "NOK"}, {"GB", "GBP"}, {"DK", "DKK"}, {"SE", "SEK"}, {"CN", "CNY"},
    {"SG", "SGD"}, {"HK", "HKD"}, {"TW", "TWD"}, {"RU", "RUB"}, {"TR", "TRY"}, {"IN", "INR"}, {"ID", "IDR"},
    {"IL", "ILS"}, {"ZA", "ZAR"}, {"SA", "SAR"}, {"AE", "AED"},
}};

// getPriceStringByTier puts the sign straight after the price, so any gap has to be part of the
// sign: " Kr" turns "9" into "9 Kr".
constexpr std::array<std::pair<std::string_view, std::string_view>, 25> kSigns{{
    {"EUR", "€"},   {"CAD", "$"},   {"MXN", "$"},   {"AUD", "$"},  {"AU", "$"},     {"NZD", "$"},  {"JPY", "¥"},
    {"CHF", "Fr."}, {"NOK", "kr"},  {"GBP", "£"},   {"DKK", "kr"}, {"SEK", " Kr"},  {"CNY", "￥"}, {"SGD", "S$"},
    {"HKD", "HK$"}, {"TWD", "NT$"}, {"RUB", "P."},  {"TRY", "TL"}, {"INR", "रुपया"}, {"IDR", "Rp"}, {"ILS", "₪"},
    {"ZAR", "R"},   {"SAR", "SAR"}, {"AED", "Dhs"}, {"USD", "$"},
}};

// An empty currency means that none has been decided yet, and sign counts only once currency is
// set. A null list has not been read.
struct State {
    std::optional<std::string> currency;
    std::string sign;
    std::unique_ptr<pugi::xml_document> list;
};

State& state() {
    static State s;
    return s;
}

// NOTE: the list is parsed once and kept; reading it again for every look-up would give the same answers slower.
const pugi::xml_document& priceList() {
    State& s = state();
    if (!s.list) {
        // The document is stored before it is filled, so a failed parse is logged once and not
        // tried again until resetForTesting drops the list.
        s.list = std::make_unique<pugi::xml_document>();
        std::ifstream in(platform::DataFolder::find("bank/priceTiers.xml"), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string text = bytes.str();
        if (!s.list->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8)) {
            framework::LogMgr::log("IOSPriceTier - the price list cannot be read");
        }
    }
    return *s.list;
}

} // namespace

IOSPriceTier::IOSPriceTier() {
    throw platform::Error("static class dont instanciate !");
}

void IOSPriceTier::decideCurrency() {
    State& s = state();
    if (s.currency) {
        return;
    }
    std::string code = platform::DeviceProfile::current().language;
    // toupper does not accept negative values, which a plain char can hold, hence the unsigned
    // char.
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::toupper(c); });
    // USD stays when the table lacks the code; a language "fr" becomes "FR" and gives EUR.
    std::string currency = "USD";
    for (const CountryCurrency& entry : kByCountry) {
        if (entry.country == code) {
            currency = entry.currency;
            break;
        }
    }
    // The sign is read before the move below empties currency; setting the optional then marks the
    // choice as made.
    s.sign = getSign(currency);
    s.currency = std::move(currency);
}

std::string IOSPriceTier::getCurrentCurrency() {
    decideCurrency();
    return *state().currency;
}

// Also replaces a currency decided earlier, and keeps decideCurrency from choosing later. The sign
// is stored as given, not looked up in kSigns.
void IOSPriceTier::forceCurrentCurrency(const std::string& code, const std::string& sign) {
    state().currency = code;
    state().sign = sign;
}

std::string IOSPriceTier::lookUp(int tier, const char* field) {
    // NOTE: Mexico's ISO code is MXN while the stores' list names its column MXP: both find that column.
    std::string currency = getCurrentCurrency();
    if (currency == "MXN") {
        currency = "MXP";
    }
    const std::string id = std::to_string(tier);
    // pugixml answers a search on a null node with another null node, and its text with "", so no
    // step needs a check. Tier 3 in EUR reads root, the tier with id "3", its currency "EUR", then
    // the field.
    const pugi::xml_node row = priceList().child("root").find_child_by_attribute("tier", "id", id.c_str());
    const pugi::xml_node prices = row.find_child_by_attribute("currency", "name", currency.c_str());
    return prices.child(field).text().get();
}

std::string IOSPriceTier::getPriceByTier(int tier) {
    return lookUp(tier, "customerPrice");
}

std::string IOSPriceTier::getReverseByTier(int tier) {
    return lookUp(tier, "yourProceed");
}

std::string IOSPriceTier::getPriceStringByTier(int tier) {
    decideCurrency();
    return getPriceByTier(tier) + state().sign;
}

std::string IOSPriceTier::getCurrentCurrencySign() {
    decideCurrency();
    return state().sign;
}

std::string IOSPriceTier::getSign(const std::string& code) {
    // The comparison minds case: "EUR" gives "€", while "eur" is unlisted.
    for (const auto& [currency, sign] : kSigns) {
        if (currency == code) {
            return std::string(sign);
        }
    }
    return code;
}

void IOSPriceTier::resetForTesting() {
    state() = State{};
}

} // namespace app
