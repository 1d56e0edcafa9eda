#pragma once

#include "platform/net/URLVariables.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace app {

class APurchasableProduct;

// The reports of a store transaction to the bank service, which credits the plix: one URL-encoded form each, signed
// with the MD5 of the hashed fields' values (ordered by name, joined by "|") followed by a salt. The service's base
// address ("bank.url", default the gateway's root and "bank") and the two salts ("bank.storeSalt" for the three store
// notifications, "bank.mobileSalt" for the mobile one; the stand-in's test values by default) are settings.
class BankNotification final {
public:
    static constexpr const char* APPLE_PATH = "/mobile/apple_callback.php";
    static constexpr const char* GOOGLE_PATH = "/mobile/google_callback.php";
    static constexpr const char* AMAZON_PATH = "/mobile/amazon_callback.php";
    static constexpr const char* MOBILE_PATH = "/mobile/mobile_callback.php";

    BankNotification() = delete;

    // The values every report carries for the product.
    struct Shared {
        std::string cost;
        std::string proceeds;
        std::string country;
        std::string currency;
    };
    static Shared shared(const APurchasableProduct& product);

    using Fields = std::vector<std::pair<std::string, std::string>>;
    // "hash": the fields ordered by name without regard to case, their values joined by "|", the salt appended,
    // then MD5 as 32 lowercase hexadecimal digits.
    static std::string sign(Fields hashed, const std::string& salt);
    // The hashed text before the salt (what sign digests, less the salt).
    static std::string signedText(Fields hashed);

    // The store notification: the hashed fields cout, currency, jid, pays, reverse and site, then the receipt and
    // the store's own unhashed fields (device, amazonid), then the hash.
    static platform::URLVariables storeNotification(const APurchasableProduct& product, std::int64_t jid, int siteId,
                                                    const std::string& receipt, const Fields& unhashed);
    // The mobile notification, from the purchase event's receipt record ("unique_identifier", "transaction_id",
    // "store").
    static platform::URLVariables mobileNotification(const APurchasableProduct& product, const nlohmann::json& receipt,
                                                     int siteId);

    // The bank service's address for the path.
    static std::string url(const std::string& path);
    // The CRC-32 (IEEE 802.3) of the text, as an unsigned decimal number.
    static std::string crc32Text(const std::string& text);
    // The shortest decimal text of the number (0.99, 13, 0).
    static std::string numberText(double value);
    // "result" of an answer, under loose comparison with true (1 and "1" count). Throws platform::Error for an
    // answer that is not JSON.
    static bool accepted(const nlohmann::json& answer);
};

} // namespace app
