/*
 * Holds the bank's run-wide state and routes purchases between the purchase manager and the game.
 * initBanque stores the context first, then initPurchases turns the pack list into products and
 * creates the manager, which reports back through onProductPurchased. That handler is static and
 * finds the callback, site and player only in the shared state. The player id decides its path: -1
 * stands for no player, and the purchase is then also reported by a mobile notification.
 */
#include "app/bank/Banque.h"

#include "app/bank/APurchasableProduct.h"
#include "app/bank/APurchaseMgr_WithSQLLite.h"
#include "app/bank/BankNotification.h"
#include "app/bank/PurchaseEvent.h"
#include "framework/core/LogMgr.h"
#include "framework/i18n/Translator.h"
#include "platform/core/JsonText.h"

#include <array>
#include <utility>

namespace app {

namespace {

// What the static methods share. It must be filled before the manager can report a purchase; until
// then the ids are -1 and the callback is empty.
struct State {
    platform::Stage* stage = nullptr;
    int siteId = -1;
    std::int64_t jid = -1;
    Banque::PurchaseCallback callback;
    std::optional<std::string> skin;
    APurchaseMgr::ProductList products;
    std::map<std::string, nlohmann::json> entries;
};

State& state() {
    static State s;
    return s;
}

struct DefaultPack {
    const char* id;
    int tier;
    int plix;
    const char* nameKey;
};

// Used when the caller passes no pack array. The packs carry a price tier, not a price; with the
// prefix "x." the second one becomes "x.packPlix2", tier 4, 230 plix.
constexpr std::array<DefaultPack, 5> kDefaultPacks{{
    {"packPlix1", 1, 60, "_NOM_PACK_BANQUE1"},
    {"packPlix2", 4, 230, "_NOM_PACK_BANQUE2"},
    {"packPlix3", 12, 800, "_NOM_PACK_BANQUE3"},
    {"packPlix4", 31, 2200, "_NOM_PACK_BANQUE4"},
    {"packPlix5", 60, 8800, "_NOM_PACK_BANQUE5"},
}};

nlohmann::json defaultList(const std::string& prefix) {
    nlohmann::json list = nlohmann::json::array();
    for (const DefaultPack& pack : kDefaultPacks) {
        list.push_back({{"inAppProductId", prefix + pack.id},
                        {"priceTier", pack.tier},
                        {"consumable", true},
                        {"nbItem", pack.plix},
                        {"name", framework::Translator::tr(pack.nameKey, pack.nameKey)},
                        {"desc", ""}});
    }
    return list;
}

// A missing key and a value that is not a string both give empty text, so a malformed entry does
// not throw here.
std::string textOf(const nlohmann::json& entry, const char* key) {
    const auto found = entry.find(key);
    return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
}

int intOf(const nlohmann::json& entry, const char* key) {
    const auto found = entry.find(key);
    return found != entry.end() ? platform::JsonText::whole<int>(*found) : 0;
}

} // namespace

void Banque::initBanque(platform::Stage* stage, const std::string& prefix, PurchaseCallback callback, int siteId,
                        std::int64_t jid, std::optional<std::string> skin, nlohmann::json productList,
                        nlohmann::json extra) {
    // Stored before initPurchases runs, and on every call, so that a later login replaces the
    // callback and ids even though the manager already exists.
    State& s = state();
    s.stage = stage;
    s.siteId = siteId;
    s.jid = jid;
    s.callback = std::move(callback);
    // Only the full-screen bank would read it, and nothing opens that screen.
    s.skin = std::move(skin);
    initPurchases(prefix, siteId, jid, productList, extra);
}

void Banque::initPurchases(const std::string& prefix, int siteId, std::int64_t jid, const nlohmann::json& productList,
                           const nlohmann::json& extra) {
    // The manager is made once. On later calls the new pack list and extra values are not read,
    // and the products and entries of the first call stay in place.
    if (auto manager = APurchaseMgr::gI()) {
        manager->setJid(jid);
        return;
    }
    State& s = state();
    // Only a value that is not an array brings in the default packs; an empty array is kept and
    // yields no products.
    const nlohmann::json list = productList.is_array() ? productList : defaultList(prefix);
    s.products.clear();
    s.entries.clear();
    for (const nlohmann::json& entry : list) {
        if (!entry.is_object()) {
            continue;
        }
        const std::string id = textOf(entry, "inAppProductId");
        // Keeps "no description" apart from an empty one: an absent key gives nullopt, a present
        // value that is not a string gives empty text.
        const std::optional<std::string> desc =
            entry.contains("desc") ? std::optional<std::string>(textOf(entry, "desc")) : std::nullopt;
        // The flag has to be a JSON boolean when present, since value() throws on another type.
        // Without it the product is not consumable and its "nbItem" is not read.
        if (entry.value("consumable", false) == true) {
            s.products.push_back(std::make_shared<APurchasableProductConsomable>(
                id, textOf(entry, "name"), intOf(entry, "priceTier"), intOf(entry, "nbItem"), desc));
        } else {
            s.products.push_back(
                std::make_shared<APurchasableProduct>(id, textOf(entry, "name"), intOf(entry, "priceTier"), desc));
        }
        // With a repeated id the last entry wins here, while the product list keeps one product
        // for each entry.
        s.entries[id] = entry;
    }
    AirPurchaseMgr::initialize(s.products, siteId, &Banque::onProductPurchased, jid, extra);
}

void Banque::onProductPurchased(PurchaseEvent& event) {
    State& s = state();
    if (!event.product) {
        return;
    }
    const auto* pack = dynamic_cast<const APurchasableProductConsomable*>(event.product.get());
    // The cast tells the kinds apart: a pack of 230 plix gives 230, any other product -1.
    const int units = pack ? pack->qtyItems : -1;
    // With a player the callback hears of every product, -1 included, and no mobile notification
    // is sent from here.
    if (s.jid != -1) {
        if (s.callback) {
            s.callback(units, event.product->id_Loc);
        }
        return;
    }
    // Without a player the callback is called only for a positive number of units; the
    // notification below goes out whatever the product.
    if (s.callback && units > 0) {
        s.callback(units, event.product->id_Loc);
    }
    const platform::URLVariables form = BankNotification::mobileNotification(*event.product, event.receipt, s.siteId);
    // Anything but a string gives an empty id for the manager, whereas the form's "code" field
    // also takes a number.
    const std::string transactionId = event.receipt.is_object() && event.receipt.contains("transaction_id") &&
                                              event.receipt["transaction_id"].is_string()
                                          ? event.receipt["transaction_id"].get<std::string>()
                                          : std::string();
    // The cast is null both when there is no manager and when it is of another kind; the
    // notification is then only logged as unsent.
    if (auto manager = std::dynamic_pointer_cast<APurchaseMgr_WithSQLLite>(APurchaseMgr::gI())) {
        manager->sendMobileNotification(form, transactionId);
    } else {
        framework::LogMgr::log("Banque - no store manager sends the mobile notification");
    }
}

std::int64_t Banque::jid() {
    return state().jid;
}

int Banque::siteId() {
    return state().siteId;
}

// Refers to the live map, whose contents change when initPurchases rebuilds it or the state is
// reset.
const std::map<std::string, nlohmann::json>& Banque::entries() {
    return state().entries;
}

void Banque::resetForTesting() {
    // The purchase manager is not touched: while one exists, the next initPurchases only hands it
    // the player id and leaves the lists empty.
    state() = State{};
}

} // namespace app
