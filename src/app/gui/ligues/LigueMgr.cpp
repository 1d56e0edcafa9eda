/*
 * Keeps one process-wide JSON table of leagues, which load overwrites and which getName and
 * getIdLigueMaitre walk afresh at each call, so no derived value can go stale. traitementResult
 * takes a server block to a popup: it filters the block, picks the message by status, names the
 * league through the table and hands the result to PopMessageMgr. A season reward is not granted
 * there but later, when the popup's callback runs grantReward. The table has to be loaded before a
 * block is handled, or the message carries the undefined name.
 */
#include "app/gui/ligues/LigueMgr.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/RecordKey.h"
#include "app/core/ScreenMgr.h"
#include "app/core/TxtMgr.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "app/gui/player/IPlayerInfos.h"
#include "framework/i18n/Translator.h"

namespace app {

namespace {

// A key holding JSON null counts as absent. The order of the tests matters: the const operator[]
// needs a real object in which the key exists.
bool present(const nlohmann::json& record, const char* key) {
    return record.is_object() && record.contains(key) && !record[key].is_null();
}

} // namespace

// Built at its first use, so it is ready whatever the order in which other statics are set up.
nlohmann::json& LigueMgr::table() {
    static nlohmann::json ligues;
    return ligues;
}

void LigueMgr::load(const nlohmann::json& ligues) {
    table() = ligues;
}

const nlohmann::json& LigueMgr::getLigues() {
    return table();
}

int LigueMgr::getIdLigueMaitre() {
    // NOTE: a decoded record keeps its keys sorted, so the server's order survives only in a list (what the server
    // sends); of a record the smallest key comes first.
    const auto entries = RecordKey::entries(table());
    return entries.empty() ? 0 : RecordKey::intField(*entries.front().value, "id", 0);
}

std::string LigueMgr::getName(int idLigue) {
    for (const auto& entry : RecordKey::entries(table())) {
        if (RecordKey::integerOf(entry.id) == idLigue) {
            // A matching league without a name ends the search: a later entry with the same id is
            // not consulted.
            if (!present(*entry.value, "id_nom")) {
                break;
            }
            return TxtMgr::getText((*entry.value)["id_nom"], NAME_UNDEFINED);
        }
    }
    return NAME_UNDEFINED;
}

int LigueMgr::getIconeId(int idLigue, int position) {
    int band = 0;
    if (position >= 1 && position <= 10) {
        band = 3;
    } else if (position >= 11 && position <= 25) {
        band = 2;
    } else if (position >= 26 && position <= 50) {
        band = 1;
    }
    // Positions outside 1 to 50, the default -1 included, keep band 0: league 3 gives 302 at
    // position 12 and 300 without a position.
    return idLigue * 100 + band;
}

std::shared_ptr<UiBitmapDatas> LigueMgr::getIcone(int idLigue, int position, std::function<void()> callback, int width,
                                                  int height) {
    // Stays empty when the caller passes no callback; a wrapper around an empty function would
    // throw std::bad_function_call once invoked.
    UiBitmapDatas::Callback ready;
    if (callback) {
        ready = [callback](bool) { callback(); };
    }
    return std::make_shared<UiBitmapDatas>("ligues", getIconeId(idLigue, position), 1, ready, width, height);
}

void LigueMgr::traitementResult(const nlohmann::json& block) {
    // The access test applies only when an app exists; without one the block is still handled.
    if (!block.is_object() || block.empty() || (Globals::app && !Globals::app->hasAccess("ligues"))) {
        return;
    }
    // A working copy, because the keys added below travel with the block to the popup as its
    // options.
    nlohmann::json options = block;
    const bool endSeason = present(options, "endSeason");
    // A season end overrides whatever "moved" and "status" the block brought, so it passes the two
    // tests below.
    if (endSeason) {
        options["moved"] = true;
        options["status"] = STATUS_END_SEASON;
    }
    if (!RecordKey::truthy(options.value("moved", nlohmann::json(false))) || !present(options, "status")) {
        return;
    }
    const int status = RecordKey::intField(options, "status", 0);
    if (status == 0) {
        return;
    }
    options["popupHeight"] = kPopupHeight;
    const std::string ligueName = getName(RecordKey::intField(options, "idLigue", 0));
    std::string message;
    IPopMessageMgr::Callback callback;
    switch (status) {
    case STATUS_CLASSE:
        message = framework::Translator::tr(
            "MESSAGE_LIGUE_CLASSE",
            "Vous venez de faire votre entrée dans le classement. Vous avez été placé en ligue '{0}'.", ligueName);
        break;
    case STATUS_DECLASSE:
        message = framework::Translator::tr(
            "MESSAGE_LIGUE_DECLASSE", "Vous venez d'être déclassé... Vous avez été replacé en ligue '{0}'.", ligueName);
        break;
    case STATUS_SURCLASSE:
        message = framework::Translator::tr("MESSAGE_LIGUE_SURCLASSE",
                                            "Vous venez d'être surclassé!!! Vous avez été replacé en ligue '{0}'.",
                                            ligueName);
        break;
    case STATUS_END_SEASON: {
        // Status 8 can also come without an "endSeason" record; the empty object then has no
        // reward, and the new-season message is shown.
        const nlohmann::json end = endSeason ? options["endSeason"] : nlohmann::json::object();
        if (present(end, "reward")) {
            message = framework::Translator::tr(
                "_MESSAGE_LIGUE_END_SEASON", "La saison precedente est finie, vous avez terminé dans la ligue {0}",
                getName(RecordKey::intField(end, "ligue", 0)), RecordKey::intField(end, "position", 0));
            // The popup's options now name the league the season ended in, in place of any league
            // the block gave.
            options["idLigue"] = RecordKey::intField(end, "ligue", 0);
            options["popupHeight"] = kPopupHeightReward;
            const nlohmann::json reward = end["reward"];
            // The closure owns its copy of the reward, since it can run after this call and its
            // block are gone.
            callback = [reward](const nlohmann::json&) { grantReward(reward); };
        } else {
            message = framework::Translator::tr(
                "MESSAGE_LIGUE_NEW_SEASON",
                "Une nouvelle saison de ligue a débuté, vous devez faire vos matchs de placement.");
        }
        break;
    }
    default:
        return;
    }
    PopMessageMgr::gI()->showCustomMessage(POPUP_TYPE, message, callback,
                                           {{framework::Translator::tr("_OK", "Ok"), nullptr}}, options);
}

void LigueMgr::grantReward(const nlohmann::json& reward) {
    if (!reward.is_object() || !reward.contains("type") || !reward["type"].is_string() || Globals::app == nullptr) {
        return;
    }
    const std::string type = reward["type"].get<std::string>();
    const int value = RecordKey::intField(reward, "value", 0);
    auto player = Globals::app->playerInfos();
    // Both types credit the same coin balance. A type matched by no branch grants nothing.
    if (type == "coins" || type == "plix") {
        if (player) {
            player->grantCoins(value);
        }
    } else if (type == "cash") {
        if (player) {
            player->grantCash(value);
        }
    } else if (type == "card" || type == "booster") {
        // Granted after a duel, the shop leaves the duel first: its client goes and the app is no longer in a duel.
        if (Globals::app->isInGame()) {
            Globals::app->closeGame();
        }
        Globals::app->screenMgr()->chargerBoutique(reward.value("boosterInfos", nlohmann::json()));
    }
}

void LigueMgr::resetForTesting() {
    table() = nullptr;
}

} // namespace app
