// Server records as the reference holders take them in: decoded JSON of any shape into every setter, then the
// lookups and the trophy events.
#include "app/controls/HolderBooster.h"
#include "app/controls/HolderCards.h"
#include "app/controls/HolderTrophees.h"
#include "app/core/AggregatsMgr.h"
#include "app/core/ServerDefMgr.h"
#include "app/core/TxtMgr.h"
#include "platform/core/JsonText.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Decodes the input once and feeds it to the card, booster and trophy holders and then to the
// static text, define and aggregate managers. Setters run before the lookups, so the lookups work
// on what this input left behind. Nothing is compared: a run fails only by a crash or an exception
// that escapes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = platform::JsonText::tryDecode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!value) {
        return 0;
    }
    const nlohmann::json& datas = *value;
    // Without the named field the whole value is used, so a bare array or number still reaches
    // every setter.
    auto part = [&](const char* name) { return datas.is_object() && datas.contains(name) ? datas[name] : datas; };

    app::HolderCards cards;
    cards.setGlobal(part("cartes"));
    cards.setDecks(part("decks"));
    cards.setGroups(part("groupes"));
    cards.setPlayerCards(part("cartes_player"));
    cards.setDisplayCards(part("cartes_display"));
    for (const auto& card : cards.getGlobalList()) {
        // A card without an id is looked up with null, and an id of any other JSON type goes
        // through as it is.
        nlohmann::json id = card->contains("id") ? (*card)["id"] : nlohmann::json();
        cards.playerHasCardInGroupByIdCard(id);
        cards.displayHasCardInGroupByIdCard(id);
        cards.addDisplayCard(id);
    }
    cards.getPlayerDecks();
    for (const auto& deck : cards.getDecks()) {
        cards.setDeckInfos(deck->contains("id") ? (*deck)["id"] : nlohmann::json(), "possede", true);
    }

    app::HolderBooster boosters;
    boosters.setBoosterList(part("boosters"));

    auto trophees = std::make_shared<app::HolderTrophees>();
    trophees->setTrophees(part("trophees"));
    trophees->handleGatewayResult(datas);
    trophees->getTropheeByID(part("id"));

    // These managers are called statically, so what they store can outlast the run, unlike the
    // holders above.
    app::TxtMgr::setText(part("textes"));
    app::TxtMgr::getText(part("id"));
    app::ServerDefMgr::setDefines(part("defines"));
    app::AggregatsMgr::setAggregats(part("aggregats"));
    app::AggregatsMgr::getAggregatParSlug("rang1");
    app::AggregatsMgr::setCapas(part("capas"));
    app::AggregatsMgr::getCapaById(part("id"));
    return 0;
}
