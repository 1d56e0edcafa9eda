/*
 * Gathers the game's packs, licence key, site id and player id, and passes them to Banque with
 * onPurchase as callback. The values come from loosely typed server data and configuration, so
 * they are checked or converted before use.
 */
#include "app/bank/BanqueMobile.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/bank/Banque.h"
#include "app/core/ServerDefMgr.h"
#include "app/gui/player/PlayerInfos.h"
#include "framework/core/LogMgr.h"
#include "framework/mobile/ConfigXMLManager.h"
#include "platform/core/JsonText.h"
#include "platform/time/Loop.h"

#include <charconv>
#include <cstdint>

namespace app {

namespace {

// Accepts a number or a numeric string. Text is read up to its first non-digit, so "12ab" gives
// 12; text without leading digits, and any other JSON type, gives 0.
std::int64_t integerOf(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number()) {
        return platform::JsonText::whole<std::int64_t>(value);
    }
    std::int64_t parsed = 0;
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        std::from_chars(text.data(), text.data() + text.size(), parsed);
    }
    return parsed;
}

} // namespace

void BanqueMobile::init(platform::Stage* stage) {
    nlohmann::json list = nlohmann::json::array();
    for (const char* define : {"_PLIX_PALLIER", "PROMO_PALLIERS"}) {
        const nlohmann::json packs = ServerDefMgr::getDefine(define);
        if (packs.is_array()) {
            // Packs are appended in the order of the two names; a define that is not an array adds
            // nothing. The list itself is always an array, so Banque's default packs are not used
            // from here, even when it stays empty.
            list.insert(list.end(), packs.begin(), packs.end());
        }
    }
    const nlohmann::json urls = Globals::urls.is_object() ? Globals::urls : nlohmann::json::object();
    nlohmann::json extra{{"googleLicenceKey", urls.value("googleLicenceKey", nlohmann::json())}};
    // Stays -1 without an app, a player record or an id, which puts Banque on its path without a
    // player.
    std::int64_t jid = -1;
    if (Globals::app) {
        if (auto player = Globals::app->playerInfo(); player && !player->get("id").is_null()) {
            jid = integerOf(player->get("id"));
        }
    }
    const auto siteId = static_cast<int>(integerOf(nlohmann::json(framework::ConfigXMLManager::getOption("idBanque"))));
    Banque::initBanque(stage, "", &BanqueMobile::onPurchase, siteId, jid, std::nullopt, std::move(list),
                       std::move(extra));
}

void BanqueMobile::onPurchase(int units, const std::string& productId) {
    if (Globals::app) {
        if (auto player = Globals::app->playerInfo()) {
            // The units are not added locally: the balances are loaded again, whatever was bought.
            player->reloadCreditInfos();
            player->set("achat", platform::Loop::current().clock().unixMillis());
        }
    }
    framework::LogMgr::log("BanqueMobile - bought", units, "of", productId);
}

} // namespace app
