/*
 * Keeps duel figures per player and card in two tables, one for totals and one for the foes met,
 * and serves them through two gateway actions and a control route. recordDuel adds to the stored
 * figures, seed replaces them, and figuresOf reads both tables back into one Figures. The actions
 * take a collection id, look it up among the cards of the session's player, and go on with that
 * copy's cardId, which is the key of the tables. unlockMythique joins the kill count with the
 * defines and the player's cash to change a copy's frame.
 */
#include "standin/CardStatsActions.h"

#include "standin/BoundedServer.h"
#include "standin/ContentActions.h"
#include "standin/DataStore.h"
#include "standin/Database.h"
#include "standin/Gateway.h"
#include "standin/JsonReply.h"
#include "standin/Players.h"
#include "standin/SessionStore.h"

#include "platform/core/JsonText.h"

#include <stdexcept>
#include <string>

namespace standin {
namespace {

using json = nlohmann::json;

// A session without a "player" value and one whose value is not an integer look the same to the
// callers: no player.
std::optional<std::int64_t> sessionPlayer(SessionStore& sessions, const std::string& sessionId) {
    if (std::optional<json> bound = sessions.value(sessionId, "player"); bound && bound->is_number_integer()) {
        return bound->get<std::int64_t>();
    }
    return std::nullopt;
}

// The player's copy of that collection id.
std::optional<Players::OwnedCard> ownedCard(Players& players, std::int64_t player, std::int64_t idCollection) {
    // The search covers just the cards listed for this player, so a collection id outside that
    // list gives nothing. The card is returned as a copy, and changes to it are stored only
    // through saveCard.
    for (const Players::OwnedCard& card : players.cards(player)) {
        if (card.id == idCollection) {
            return card;
        }
    }
    return std::nullopt;
}

// A define that is a whole number of 0 or more; nothing when it is missing or of another kind.
std::optional<std::int64_t> defineOf(const json& defines, const char* name) {
    // The order of the tests matters: the key is looked up only once defines is known to be an
    // object that has it, as indexing a const json by a missing key is undefined. A value of 0
    // passes, while 12.0 is a floating-point number and does not.
    if (!defines.is_object() || !defines.contains(name) || !defines[name].is_number_integer() ||
        defines[name].get<std::int64_t>() < 0) {
        return std::nullopt;
    }
    return defines[name].get<std::int64_t>();
}

// A missing field counts as 0, but one that is present and negative, fractional or null gives
// nothing, so parseSeed can tell "left out" from "wrong".
std::optional<std::int64_t> countOf(const json& body, const char* name) {
    if (!body.contains(name)) {
        return 0;
    }
    if (!body[name].is_number_integer() || body[name].get<std::int64_t>() < 0) {
        return std::nullopt;
    }
    return body[name].get<std::int64_t>();
}

// A missing field is an empty list. A list longer than kListLength is refused rather than cut, and
// a single bad id voids the whole list.
std::optional<std::vector<std::int64_t>> idsOf(const json& body, const char* name) {
    std::vector<std::int64_t> ids;
    if (!body.contains(name)) {
        return ids;
    }
    if (!body[name].is_array() || body[name].size() > CardStatsActions::kListLength) {
        return std::nullopt;
    }
    for (const json& id : body[name]) {
        std::optional<std::int64_t> whole = ContentActions::idOf(id);
        if (!whole) {
            return std::nullopt;
        }
        ids.push_back(*whole);
    }
    return ids;
}

// The refusals of the unlock action share this shape and differ in the reason alone.
json refusal(const char* reason) {
    return json{{"success", false}, {"reason", reason}};
}

} // namespace

// IF NOT EXISTS keeps the figures of a database that already has the tables. The upserts below
// name these primary keys as their conflict target, so a changed key must be changed there too. A
// foe has one row per player and card, which holds both its kills and its deaths.
CardStatsActions::CardStatsActions(Database& db, Players& players) : db_(db), players_(players) {
    db_.execScript(R"(
        CREATE TABLE IF NOT EXISTS card_stats (
            player INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
            card INTEGER NOT NULL,
            nb_kills INTEGER NOT NULL DEFAULT 0,
            max_degats INTEGER NOT NULL DEFAULT 0,
            cumul_degats INTEGER NOT NULL DEFAULT 0,
            PRIMARY KEY (player, card)
        );
        CREATE TABLE IF NOT EXISTS card_stats_foes (
            player INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
            card INTEGER NOT NULL,
            foe INTEGER NOT NULL,
            kills INTEGER NOT NULL DEFAULT 0,
            deaths INTEGER NOT NULL DEFAULT 0,
            PRIMARY KEY (player, card, foe)
        );
    )");
}

// Adds one duel's results to the player's figures. The whole input is checked before the
// transaction starts, so an id below 1, negative damage or an unknown player throws
// std::invalid_argument with nothing written.
void CardStatsActions::recordDuel(std::int64_t player, const std::vector<DuelCard>& cards) {
    auto checkId = [](std::int64_t id) {
        if (id < 1) {
            throw std::invalid_argument("card ids are 1 or more");
        }
    };
    checkId(player);
    if (!players_.exists(player)) {
        throw std::invalid_argument("no such player");
    }
    for (const DuelCard& card : cards) {
        checkId(card.card);
        if (card.damage < 0) {
            throw std::invalid_argument("a card's damage is 0 or more");
        }
        for (std::int64_t victim : card.victims) {
            checkId(victim);
        }
        if (card.killedBy) {
            checkId(*card.killedBy);
        }
    }
    db_.transaction([&] {
        for (const DuelCard& card : cards) {
            // The duel's damage is bound twice, as a candidate for the maximum and as an addition
            // to the sum. Stored figures of 3 kills, maximum 40 and sum 90 become 5, 55 and 145
            // after a duel with 2 victims and 55 damage.
            db_.run("INSERT INTO card_stats (player, card, nb_kills, max_degats, cumul_degats) VALUES (?, ?, ?, ?, ?) "
                    "ON CONFLICT (player, card) DO UPDATE SET nb_kills = nb_kills + excluded.nb_kills, "
                    "max_degats = MAX(max_degats, excluded.max_degats), "
                    "cumul_degats = cumul_degats + excluded.cumul_degats",
                    {player, card.card, static_cast<std::int64_t>(card.victims.size()), card.damage, card.damage});
            // Each call adds to the foe's row, so repeated ids add up: victims 7 and 7 with
            // killedBy 7 leave foe 7 with 2 more kills and 1 more death.
            auto addFoe = [&](std::int64_t foe, std::int64_t kills, std::int64_t deaths) {
                db_.run("INSERT INTO card_stats_foes (player, card, foe, kills, deaths) VALUES (?, ?, ?, ?, ?) "
                        "ON CONFLICT (player, card, foe) DO UPDATE SET kills = kills + excluded.kills, "
                        "deaths = deaths + excluded.deaths",
                        {player, card.card, foe, kills, deaths});
            };
            for (std::int64_t victim : card.victims) {
                addFoe(victim, 1, 0);
            }
            if (card.killedBy) {
                addFoe(*card.killedBy, 0, 1);
            }
        }
    });
}

// A card without a row in card_stats is no error: its numbers stay as Figures starts them.
CardStatsActions::Figures CardStatsActions::figuresOf(std::int64_t player, std::int64_t card) {
    Figures figures;
    auto rows = db_.query("SELECT nb_kills, max_degats, cumul_degats FROM card_stats WHERE player = ? AND card = ?",
                          {player, card});
    if (!rows.empty()) {
        figures.nbKills = Database::integer(rows[0][0]);
        figures.maxDegats = Database::integer(rows[0][1]);
        figures.cumulDegats = Database::integer(rows[0][2]);
    }
    const auto limit = static_cast<std::int64_t>(kListLength);
    // The filter is needed because a foe that has only beaten this card also has a row, with 0
    // kills. Ties go to the lower id, which keeps the list stable: kills of 2 for foe 5, 4 for foe
    // 9 and 2 for foe 3 give 9, 3, 5.
    for (const auto& row : db_.query("SELECT foe FROM card_stats_foes WHERE player = ? AND card = ? AND kills > 0 "
                                     "ORDER BY kills DESC, foe LIMIT ?",
                                     {player, card, limit})) {
        figures.idsMaxWin.push_back(Database::integer(row[0]));
    }
    for (const auto& row : db_.query("SELECT foe FROM card_stats_foes WHERE player = ? AND card = ? AND deaths > 0 "
                                     "ORDER BY deaths DESC, foe LIMIT ?",
                                     {player, card, limit})) {
        figures.idsMaxLoose.push_back(Database::integer(row[0]));
    }
    return figures;
}

// Replaces the card's figures instead of adding to them. The old foes are deleted first, or those
// absent from the new lists would still show up in figuresOf. nb_kills is stored as given and need
// not match the counts made up for the lists.
void CardStatsActions::seed(std::int64_t player, std::int64_t card, const Figures& figures) {
    db_.transaction([&] {
        db_.run("DELETE FROM card_stats_foes WHERE player = ? AND card = ?", {player, card});
        db_.run("INSERT OR REPLACE INTO card_stats (player, card, nb_kills, max_degats, cumul_degats) "
                "VALUES (?, ?, ?, ?, ?)",
                {player, card, figures.nbKills, figures.maxDegats, figures.cumulDegats});
        // Counts that fall along the list keep its order.
        auto addList = [&](const std::vector<std::int64_t>& ids, const char* column) {
            // The ids 12, 7, 30 get the counts 3, 2, 1, which figuresOf sorts back into the same
            // order.
            auto count = static_cast<std::int64_t>(ids.size());
            for (std::int64_t foe : ids) {
                // The column name cannot be a bound parameter, so it is joined into the text; it
                // comes from the two literals below. A foe in both lists gets its row from the
                // first, and the second then sets only its own column.
                db_.run(std::string("INSERT INTO card_stats_foes (player, card, foe, ") + column +
                            ") VALUES (?, ?, ?, ?) ON CONFLICT (player, card, foe) DO UPDATE SET " + column +
                            " = excluded." + column,
                        {player, card, foe, count--});
            }
        };
        addList(figures.idsMaxWin, "kills");
        addList(figures.idsMaxLoose, "deaths");
    });
}

// Reads a seed as ((player, card), figures). Only player and card are required; one malformed
// field makes the whole seed nothing. Whether the player exists is left to the caller.
std::optional<std::pair<std::pair<std::int64_t, std::int64_t>, CardStatsActions::Figures>>
CardStatsActions::parseSeed(const json& body) {
    if (!body.is_object() || !body.contains("player") || !body.contains("card")) {
        return std::nullopt;
    }
    std::optional<std::int64_t> player = ContentActions::idOf(body["player"]);
    std::optional<std::int64_t> card = ContentActions::idOf(body["card"]);
    std::optional<std::int64_t> kills = countOf(body, "nb_kills");
    std::optional<std::int64_t> best = countOf(body, "max_degats");
    std::optional<std::int64_t> total = countOf(body, "cumul_degats");
    std::optional<std::vector<std::int64_t>> wins = idsOf(body, "ids_max_win");
    std::optional<std::vector<std::int64_t>> losses = idsOf(body, "ids_max_loose");
    if (!player || !card || !kills || !best || !total || !wins || !losses) {
        return std::nullopt;
    }
    // Figures is filled by position, so swapping two of its integer fields would still compile and
    // mix up the numbers.
    return std::make_pair(std::make_pair(*player, *card), Figures{*kills, *best, *total, *wins, *losses});
}

void CardStatsActions::clear() {
    // One transaction, so that totals and foes go together or not at all.
    db_.transaction([&] {
        db_.run("DELETE FROM card_stats");
        db_.run("DELETE FROM card_stats_foes");
    });
}

// The keys are those parseSeed reads, so these figures can be posted back once player and card are
// added.
json CardStatsActions::toJson(const Figures& figures) {
    return json{{"nb_kills", figures.nbKills},
                {"max_degats", figures.maxDegats},
                {"cumul_degats", figures.cumulDegats},
                {"ids_max_win", figures.idsMaxWin},
                {"ids_max_loose", figures.idsMaxLoose}};
}

// The handlers keep this object, data and sessions by reference, so these must outlive the actions
// registered here.
void CardStatsActions::install(Gateway& gateway, DataStore& data, SessionStore& sessions) {
    // params: [idCollection].
    gateway.registerAction("Collection_getStatistique", [this, &sessions](const Gateway::Call& call) {
        std::optional<std::int64_t> player = sessionPlayer(sessions, call.sessionId);
        std::optional<std::int64_t> idCollection =
            call.params.empty() ? std::nullopt : ContentActions::idOf(call.params[0]);
        std::optional<Players::OwnedCard> card =
            player && idCollection ? ownedCard(players_, *player, *idCollection) : std::nullopt;
        // No player, no usable id and a card the player does not own end in the same answer,
        // without a reason.
        if (!card) {
            return json{{"success", false}};
        }
        // The figures belong to cardId, not to the copy: two copies of one card show the same
        // numbers.
        return json{{"success", true}, {"stats", toJson(figuresOf(*player, card->cardId))}};
    });
    // params: [idCollection].
    gateway.registerAction("Collection_unlockMythique", [this, &data, &sessions](const Gateway::Call& call) {
        std::optional<std::int64_t> player = sessionPlayer(sessions, call.sessionId);
        if (!player) {
            return refusal("no_player");
        }
        return unlockMythique(data, *player, call.params.empty() ? json() : call.params[0]);
    });
}

json CardStatsActions::unlockMythique(DataStore& data, std::int64_t player, const json& param) {
    // Held from reading the card to saving it. Without it two requests for the same copy could
    // both see the old frame and both pay; now the second one finds the frame set and gets
    // already_mythic.
    std::lock_guard lock(unlockMutex_);
    std::optional<std::int64_t> idCollection = ContentActions::idOf(param);
    std::optional<Players::OwnedCard> card = idCollection ? ownedCard(players_, player, *idCollection) : std::nullopt;
    std::optional<Players::Player> owner = card ? players_.find(player) : std::nullopt;
    if (!card || !owner) {
        return refusal("unknown_card");
    }
    if (card->typeCadre == 1) {
        return refusal("already_mythic");
    }
    const json defines = data.get("defines");
    std::optional<std::int64_t> kills = defineOf(defines, "NB_KILLS_MYTHIQUE");
    std::optional<std::int64_t> price = defineOf(defines, "PRIX_CASH_MYTHIQUE");
    // Both defines must be usable, so leaving out either one turns the unlock off.
    if (!kills || !price) {
        return refusal("not_offered");
    }
    // Reaching the number is enough: with 50 asked for, 49 kills are refused and 50 pass. Kills
    // made with another copy of the same card count as well.
    if (figuresOf(player, card->cardId).nbKills < *kills) {
        return refusal("kills_short");
    }
    // The price is taken from the balance as it stands when the frame is set (a credit may have come meanwhile), and
    // nothing is set when it is short.
    bool paid = false;
    // Changes the local copy only, so nothing has to be undone when the payment fails.
    card->typeCadre = 1;
    db_.transaction([&] {
        paid = players_.spend(player, 0, *price);
        if (paid) {
            players_.saveCard(player, *card);
        }
    });
    if (!paid) {
        return refusal("cash_short");
    }
    // Read again because owner was read before the payment; the client is to get the balance that
    // is left.
    std::optional<Players::Player> after = players_.find(player);
    return json{{"success", true}, {"idCarte", card->cardId}, {"cash", after ? after->cash : 0}};
}

void CardStatsActions::registerControl(BoundedServer& server) {
    server.Post("/_control/cards/stats", [this, &server](const httplib::Request& req, httplib::Response& res,
                                                         const httplib::ContentReader& reader) {
        std::string text;
        // readBody has already set the refusal in res, so a second answer here would overwrite it.
        if (!server.readBody(req, res, reader, text)) {
            return;
        }
        // Text that is not JSON and JSON of the wrong shape both leave seedOf empty and share the
        // 400 below.
        std::optional<json> body = platform::JsonText::tryDecode(text);
        auto seedOf = body ? parseSeed(*body) : std::nullopt;
        if (!seedOf) {
            JsonReply::sendError(res, 400, "bad_card_stats",
                                 "The body must be {\"player\": id, \"card\": id, \"nb_kills\", \"max_degats\", "
                                 "\"cumul_degats\": n, \"ids_max_win\", \"ids_max_loose\": up to 3 ids}");
            return;
        }
        // Checked before the write because the rows refer to players(id); an unknown player gets a
        // 404 and no insert is tried.
        if (!players_.exists(seedOf->first.first)) {
            JsonReply::sendError(res, 404, "unknown_player", "No such player");
            return;
        }
        seed(seedOf->first.first, seedOf->first.second, seedOf->second);
        JsonReply::send(res, 200, json{{"ok", true}});
    });
}

} // namespace standin
