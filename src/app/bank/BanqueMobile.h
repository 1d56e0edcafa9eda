#pragma once

#include <string>

namespace platform {
class Stage;
}

namespace app {

// The app's bank adapter: after each login whose reference data carry "paliers_banque", sets the bank front up from
// the server's packs ("_PLIX_PALLIER", then "PROMO_PALLIERS"), the site id "idBanque", the player's id and the Google
// Play licence key of the server's URL table. A purchase reloads the balances and stamps the record's "achat".
class BanqueMobile final {
public:
    BanqueMobile() = delete;

    static void init(platform::Stage* stage);
    // The game's purchase callback.
    static void onPurchase(int units, const std::string& productId);
};

} // namespace app
