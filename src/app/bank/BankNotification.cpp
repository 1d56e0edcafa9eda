/*
 * Turns a product and its receipt into the signed forms sent to the bank service, and reads the
 * service's answer. Both form builders start from shared(), which settles price, country and
 * currency, then list the hashed fields once and use that one list for the form's entries and for
 * sign(). The text that is sent and the text that is digested therefore cannot differ. No state is
 * kept here: salts and base address are read from the settings at each call.
 */
#include "app/bank/BankNotification.h"

#include "app/bank/APurchasableProduct.h"
#include "app/bank/IOSPriceTier.h"
#include "framework/data/LooseEquals.h"
#include "framework/mobile/ConfigXMLManager.h"
#include "framework/tools/system/DeviceInfo.h"
#include "platform/core/Error.h"
#include "platform/core/Settings.h"
#include "platform/device/DeviceProfile.h"

#include <fmt/format.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace app {

namespace {

// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
// above 127 have where char is signed.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// The table's price text read as a number; an empty or unreadable text reads as 0.
double tablePrice(const std::string& text) {
    // The whole text must be a number: "0.99" gives 0.99, while "0,99" stops at the comma and so
    // gives 0.
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

std::string md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // Two digits per byte with a leading zero (10 becomes "0a"), so the 16 bytes of an MD5
        // always fill 32 characters.
        hex += fmt::format("{:02x}", digest[i]);
    }
    return hex;
}

std::string setting(const char* key, const char* fallback) {
    return platform::Settings::instance().getString(key, fallback);
}

// Form text of a JSON value: a string comes without its quotes, null as empty text, anything else
// as its JSON text, so both "42" and 42 give 42.
std::string text(const nlohmann::json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    return value.is_null() ? std::string() : value.dump();
}

} // namespace

// A price of NaN means that the product has none of its own, and the price table's entry for its
// tier is used. The proceeds come from the tier in either case.
BankNotification::Shared BankNotification::shared(const APurchasableProduct& product) {
    Shared values;
    const double cost =
        std::isnan(product.price) ? tablePrice(IOSPriceTier::getPriceByTier(product.priceTier_Loc)) : product.price;
    values.cost = numberText(cost);
    values.proceeds = IOSPriceTier::getReverseByTier(product.priceTier_Loc);
    // Country and currency are chosen together. With a price locale both come from the product;
    // without one the country is the device's language in capitals ("fr" gives "FR") and the
    // currency is the price table's current one.
    if (!product.priceLocale().empty()) {
        values.country = product.countryCode;
        values.currency = product.currency();
    } else {
        values.country = upper(platform::DeviceProfile::current().language);
        values.currency = IOSPriceTier::getCurrentCurrency();
    }
    return values;
}

std::string BankNotification::signedText(Fields hashed) {
    // Names are compared without case, and fields with equal names keep the order they were given
    // in. For example pays=FR and cout=0.99 give "0.99|FR": only the values are joined, yet the
    // names decide their places.
    std::stable_sort(hashed.begin(), hashed.end(),
                     [](const auto& a, const auto& b) { return lower(a.first) < lower(b.first); });
    std::string joined;
    for (std::size_t i = 0; i < hashed.size(); ++i) {
        joined += (i == 0 ? "" : "|") + hashed[i].second;
    }
    return joined;
}

std::string BankNotification::sign(Fields hashed, const std::string& salt) {
    return md5Hex(signedText(std::move(hashed)) + salt);
}

platform::URLVariables BankNotification::storeNotification(const APurchasableProduct& product, std::int64_t jid,
                                                           int siteId, const std::string& receipt,
                                                           const Fields& unhashed) {
    const Shared values = shared(product);
    // Adding, dropping or renaming a field here changes the signature as well as the form, because
    // sign() orders by name and digests every entry of this list.
    const Fields hashed{{"cout", values.cost},    {"currency", values.currency}, {"jid", std::to_string(jid)},
                        {"pays", values.country}, {"reverse", values.proceeds},  {"site", std::to_string(siteId)}};
    platform::URLVariables form;
    for (const auto& [name, value] : hashed) {
        form.add(name, value);
    }
    form.add("receipt", receipt);
    for (const auto& [name, value] : unhashed) {
        form.add(name, value);
    }
    form.add("hash", sign(hashed, setting("bank.storeSalt", "Sto8salt")));
    return form;
}

platform::URLVariables BankNotification::mobileNotification(const APurchasableProduct& product,
                                                            const nlohmann::json& receipt, int siteId) {
    const Shared values = shared(product);
    const auto* pack = dynamic_cast<const APurchasableProductConsomable*>(&product);
    // value() throws on JSON that is not an object, so any other receipt is replaced by an empty
    // one; the fields read from it are then empty text.
    const nlohmann::json record = receipt.is_object() ? receipt : nlohmann::json::object();
    // Sent twice below, as "jid" among the hashed fields and as "receipt" outside them.
    const std::string unique = text(record.value("unique_identifier", nlohmann::json()));
    const Fields hashed{{"bid", crc32Text(product.id_Loc)},
                        {"code", text(record.value("transaction_id", nlohmann::json()))},
                        {"cout", values.cost},
                        {"currency", values.currency},
                        {"jid", unique},
                        {"pays", values.country},
                        {"plix", std::to_string(pack ? pack->qtyItems : -1)},
                        {"reverse", values.proceeds},
                        {"site", std::to_string(siteId)}};
    platform::URLVariables form;
    for (const auto& [name, value] : hashed) {
        form.add(name, value);
    }
    form.add("device", framework::DeviceInfo::device());
    form.add("receipt", unique);
    form.add("hash", sign(hashed, setting("bank.mobileSalt", "Mob8salt")));
    // Left out of the form altogether, not sent empty, when the record names no store.
    if (record.contains("store")) {
        form.add("store", text(record["store"]));
    }
    return form;
}

std::string BankNotification::url(const std::string& path) {
    std::string base = setting("bank.url", "");
    if (base.empty()) {
        base = framework::ConfigXMLManager::getOption("gatewayURLRoot") + "bank";
    }
    // The paths begin with a slash, so trailing ones are dropped from the base: "host/bank/" and
    // "host/bank" give the same address. The check for empty text keeps back() valid when the base
    // holds nothing but slashes.
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    return base + path;
}

std::string BankNotification::crc32Text(const std::string& text) {
    const uLong crc = ::crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
    // uLong can be wider than 32 bits, hence the fixed-width cast before printing. Empty text
    // gives "0".
    return std::to_string(static_cast<std::uint32_t>(crc));
}

std::string BankNotification::numberText(double value) {
    // This text is part of the signed values, so another format (0.990 for 0.99) would change the
    // hash as well as the field.
    return fmt::format("{}", value);
}

bool BankNotification::accepted(const nlohmann::json& answer) {
    if (!answer.is_object()) {
        return false;
    }
    // An answer without "result" is compared as null.
    return framework::looseEquals(answer.value("result", nlohmann::json()), true);
}

} // namespace app
