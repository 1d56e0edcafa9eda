#include "standin/RealtimeReports.h"

#include "content/GameContent.h"
#include "standin/BoundedServer.h"
#include "standin/DataStore.h"
#include "standin/Gateway.h"
#include "standin/JsonReply.h"
#include "standin/SessionStore.h"

#include "content/PlayerToken.h"
#include "platform/core/JsonText.h"

#include <chrono>
#include <ctime>
#include <stdexcept>

namespace standin {

namespace {

// Wall-clock time, because it is compared with the time another process puts into its reports.
std::int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Returns a copy, so changes to it last only after data_.set. A value that is not an object, such
// as one not yet stored, becomes an empty object, which lets callers look up and add keys at once.
nlohmann::json recordOf(DataStore& data, const char* name) {
    nlohmann::json record = data.get(name);
    return record.is_object() ? record : nlohmann::json::object();
}

// A missing field and a wrong type give the same error; a number written as 3.0 is refused too.
// The std::invalid_argument thrown here and by the other parsers reaches the sender as a 400 reply
// with its text.
std::int64_t integer(const nlohmann::json& body, const char* name) {
    const auto it = body.find(name);
    if (it == body.end() || !it->is_number_integer()) {
        throw std::invalid_argument(std::string("\"") + name + "\" must be a whole number");
    }
    return it->get<std::int64_t>();
}

std::int64_t cardId(const nlohmann::json& value, const char* what) {
    if (!value.is_number_integer() || value.get<std::int64_t>() < 1) {
        throw std::invalid_argument(std::string(what) + " must be a card id");
    }
    return value.get<std::int64_t>();
}

// A side's "cards": [{"card", "damage", "victims": [ids], "killedBy": id or null}].
std::vector<CardStatsActions::DuelCard> cardsOf(const nlohmann::json& list) {
    // The length is checked before any entry is read, which bounds the work and the memory one
    // side can cost.
    if (!list.is_array() || list.size() > RealtimeReports::kMaxCards) {
        throw std::invalid_argument("a side's \"cards\" must be a list of at most " +
                                    std::to_string(RealtimeReports::kMaxCards) + " cards");
    }
    std::vector<CardStatsActions::DuelCard> cards;
    for (const auto& entry : list) {
        if (!entry.is_object()) {
            throw std::invalid_argument("a card of a side must be a record");
        }
        CardStatsActions::DuelCard card;
        const auto id = entry.find("card");
        // A missing id is passed on as null, so cardId refuses it with the same message as a bad
        // one.
        card.card = cardId(id == entry.end() ? nlohmann::json() : *id, "a card's \"card\"");
        card.damage = integer(entry, "damage");
        if (card.damage < 0 || card.damage > RealtimeReports::kMaxDamage) {
            throw std::invalid_argument("a card's \"damage\" is 0 to " + std::to_string(RealtimeReports::kMaxDamage));
        }
        const auto victims = entry.find("victims");
        if (victims == entry.end() || !victims->is_array() || victims->size() > RealtimeReports::kMaxCards) {
            throw std::invalid_argument("a card's \"victims\" must be a list of card ids");
        }
        for (const auto& victim : *victims) {
            card.victims.push_back(cardId(victim, "a card's victim"));
        }
        const auto killedBy = entry.find("killedBy");
        // The field must be there even for a card that nobody killed: null says so, while leaving
        // it out is an error.
        if (killedBy == entry.end()) {
            throw std::invalid_argument("a card's \"killedBy\" must be a card id or null");
        }
        if (!killedBy->is_null()) {
            card.killedBy = cardId(*killedBy, "a card's \"killedBy\"");
        }
        cards.push_back(std::move(card));
    }
    return cards;
}

// What each side of a recorded duel was given: {"player", "gains", "ptsLigue"} (none for the computer's side).
nlohmann::json awardsOf(const nlohmann::json& sides) {
    // Works from the stored sides, not from the report, so the first answer and the answer to a
    // repeated report are built the same way.
    nlohmann::json out = nlohmann::json::array();
    for (const auto& side : sides) {
        nlohmann::json award{{"player", side.value("player", nlohmann::json())}};
        // Gains are stored just for sides with a player, so their absence marks the computer's
        // side. The league points read as 0 where no hook supplied them, while newELO is left out
        // altogether for an unrated side.
        if (side.contains("gains")) {
            award["gains"] = side["gains"];
            award["ptsLigue"] = side.value("ptsLigue", std::int64_t{0});
            if (side.contains("newELO")) {
                award["newELO"] = side["newELO"];
            }
        }
        out.push_back(std::move(award));
    }
    return out;
}

} // namespace

// Turns the report into a Result or throws at the first fault. It touches no stored record, so
// result can call it before taking the lock and a refused report leaves no trace.
RealtimeReports::Result RealtimeReports::parseResult(const nlohmann::json& body) {
    if (!body.is_object()) {
        throw std::invalid_argument("the report must be a record");
    }
    Result r;
    const auto duel = body.find("duel");
    const auto mode = body.find("mode");
    // The key becomes a member name in the stored results, so it must not be empty, and its length
    // is bounded in bytes.
    if (duel == body.end() || !duel->is_string() || duel->get_ref<const std::string&>().empty() ||
        duel->get_ref<const std::string&>().size() > 64) {
        throw std::invalid_argument("\"duel\" must be the duel's key (1 to 64 characters)");
    }
    r.duel = *duel;
    if (mode == body.end() || !mode->is_string() || (*mode != "pve" && *mode != "pvp" && *mode != "defi")) {
        throw std::invalid_argument("\"mode\" must be \"pve\", \"pvp\" or \"defi\"");
    }
    r.mode = *mode;
    // The field is required for every mode; a value of 0 or less stands for a duel without a
    // challenge, since result calls the hook just for ids above 0.
    r.challenge = integer(body, "challenge");
    const auto sides = body.find("sides");
    // Exactly two sides are a precondition of result, which finds the opponent of side i at 1 - i.
    if (sides == body.end() || !sides->is_array() || sides->size() != 2) {
        throw std::invalid_argument("\"sides\" must list the duel's two sides");
    }
    for (const auto& side : *sides) {
        if (!side.is_object()) {
            throw std::invalid_argument("a side must be a record");
        }
        Result::Side s;
        const auto player = side.find("player");
        // null is the computer's side, but a missing field is an error, so a forgotten player is
        // not taken for the computer.
        if (player == side.end() || (!player->is_null() && (!player->is_number_integer() || *player < 1))) {
            throw std::invalid_argument("a side's \"player\" must be a player id or null");
        }
        if (!player->is_null()) {
            s.player = player->get<std::int64_t>();
        }
        s.result = static_cast<int>(integer(side, "result"));
        s.score = static_cast<int>(integer(side, "score"));
        if (s.result < 0 || s.result > 2 || s.score < 0 || s.score > 100) {
            throw std::invalid_argument("a side's \"result\" is 0 to 2 and its \"score\" 0 to 100");
        }
        // Cards, pseudo and deck are optional: when left out, the member keeps its default. When
        // given, they are checked in full.
        if (const auto cards = side.find("cards"); cards != side.end()) {
            s.cards = cardsOf(*cards);
        }
        if (const auto pseudo = side.find("pseudo"); pseudo != side.end()) {
            if (!pseudo->is_string() || pseudo->get_ref<const std::string&>().size() > kMaxPseudo) {
                throw std::invalid_argument("a side's \"pseudo\" must be a text of at most " +
                                            std::to_string(kMaxPseudo) + " bytes");
            }
            s.pseudo = *pseudo;
        }
        if (const auto deck = side.find("deck"); deck != side.end()) {
            if (!deck->is_array() || deck->size() > kMaxCards) {
                throw std::invalid_argument("a side's \"deck\" must be a list of card ids");
            }
            for (const auto& card : *deck) {
                s.deck.push_back(cardId(card, "a card of a side's deck"));
            }
        }
        r.sides.push_back(s);
    }
    if (const auto rounds = body.find("rounds"); rounds != body.end()) {
        if (!rounds->is_array() || rounds->size() > kMaxCards) {
            throw std::invalid_argument("\"rounds\" must be a list of at most " + std::to_string(kMaxCards) +
                                        " rounds");
        }
        for (const auto& round : *rounds) {
            // The type test on the winner comes before the comparisons, so these see a whole
            // number. [12, 40, 1] passes; [12, 40] and [12, 40, 3] do not.
            if (!round.is_array() || round.size() != 3 || !round[2].is_number_integer() || round[2] < 0 ||
                round[2] > 2) {
                throw std::invalid_argument("a round must be [card of side 0, card of side 1, winner 0 to 2]");
            }
            r.rounds.push_back(
                {cardId(round[0], "a round's card"), cardId(round[1], "a round's card"), round[2].get<int>()});
        }
    }
    return r;
}

// The gains of one result (0 won, 1 lost, 2 draw) from the content: {"cash", "xp"}.
nlohmann::json RealtimeReports::gainsFor(int result) const {
    // result must be 0 to 2, as parseResult makes sure for reported sides.
    const auto& gains = content_->duelGains(result);
    return {{"cash", gains.cash}, {"xp", gains.xp}};
}

// The data store and the session store are held by reference and must outlive this object. Any
// hook may be left empty; its step is then skipped or answered as not found.
RealtimeReports::RealtimeReports(DataStore& data, SessionStore& sessions, std::string key,
                                 std::shared_ptr<const content::GameContent> content, Hooks hooks)
    : data_(data), sessions_(sessions), key_(std::move(key)), content_(std::move(content)), hooks_(std::move(hooks)) {}

// Books a duel once. It updates copies of the three records, saves them, then runs the hooks with
// effects elsewhere and saves again what they add. The lock is held to the end, so two copies of
// one report cannot both pass the check for a known duel, and the hooks run with mutex_ held.
nlohmann::json RealtimeReports::result(const nlohmann::json& body) {
    const Result r = parseResult(body);
    std::lock_guard lock(mutex_);
    nlohmann::json results = recordOf(data_, "realtimeResults");
    // A duel is recognised for as long as it is among the kMaxResults kept.
    if (results.contains(r.duel)) {
        // Sent again after a lost answer: credited once only, answered as the first time.
        return {{"success", true}, {"again", true}, {"sides", awardsOf(results[r.duel]["sides"])}};
    }
    nlohmann::json gains = recordOf(data_, "realtimeGains");
    nlohmann::json latest = recordOf(data_, "realtimeLatest");
    nlohmann::json sides = nlohmann::json::array();
    // Read once, so the duel and both players' latest entries carry the same time.
    const std::int64_t now = unixNow();
    for (std::size_t i = 0; i < r.sides.size(); ++i) {
        const auto& side = r.sides[i];
        const auto& other = r.sides[1 - i];
        nlohmann::json entry{{"player", side.player ? nlohmann::json(*side.player) : nlohmann::json(nullptr)},
                             {"result", side.result},
                             {"score", side.score}};
        // The computer's side gets neither gains nor totals, but its entry is still pushed below,
        // so indexes in the stored sides match those in r.sides.
        if (side.player) {
            const auto gain = gainsFor(side.result);
            entry["gains"] = gain;
            const std::string key = std::to_string(*side.player);
            nlohmann::json& total = gains[key];
            // A player's first duel starts from zeros, because the additions below need whole
            // numbers to read. A player at 3 duels and 1 won who wins goes to 4 and 2; a draw or a
            // loss raises just the duels.
            if (!total.is_object()) {
                total = {{"cash", 0}, {"xp", 0}, {"duels", 0}, {"won", 0}};
            }
            total["cash"] = total["cash"].get<std::int64_t>() + gain["cash"].get<std::int64_t>();
            total["xp"] = total["xp"].get<std::int64_t>() + gain["xp"].get<std::int64_t>();
            total["duels"] = total["duels"].get<std::int64_t>() + 1;
            total["won"] = total["won"].get<std::int64_t>() + (side.result == 0 ? 1 : 0);
            // Overwrites the player's former entry: Game_endGame knows one duel per player, the
            // last one reported. The scores are turned to this player's view, so each side sees
            // its own as user_score.
            latest[key] = {{"duel", r.duel},
                           {"mode", r.mode},
                           {"leave_result", side.result},
                           {"user_score", side.score},
                           {"opp_score", other.score},
                           {"gains", gain},
                           {"time", now}};
        }
        sides.push_back(std::move(entry));
    }
    // Stores a copy of sides; later additions must go through results[r.duel], as changing sides
    // would have no effect.
    results[r.duel] = {{"mode", r.mode}, {"challenge", r.challenge}, {"sides", sides}, {"time", now}};
    // This hook runs before the first save, unlike those below.
    if (r.challenge > 0 && hooks_.played) {
        hooks_.played(r.challenge);
    }
    // The members are ordered by key and not by age, so the oldest is found by comparing all
    // times. The loop also shrinks a record that was more than one over the limit.
    while (results.size() > kMaxResults) {
        // The oldest result goes.
        auto oldest = results.begin();
        for (auto it = results.begin(); it != results.end(); ++it) {
            if ((*it)["time"].get<std::int64_t>() < (*oldest)["time"].get<std::int64_t>()) {
                oldest = it;
            }
        }
        results.erase(oldest);
    }
    data_.set("realtimeResults", results);
    data_.set("realtimeGains", gains);
    data_.set("realtimeLatest", latest);
    // The duel is on record before anything goes beyond it, so a report sent again finds it and adds nothing.
    bool amended = false;
    for (std::size_t i = 0; i < r.sides.size(); ++i) {
        const auto& side = r.sides[i];
        if (!side.player) {
            continue;
        }
        // A true return from the hook means that the player reached a new level. The mark goes
        // into both copies of the gains, since a repeated report is answered from results and the
        // app from latest.
        if (hooks_.credit) {
            const auto& won = content_->duelGains(side.result);
            if (hooks_.credit(*side.player, won.cash, won.xp)) {
                // The match result offers the level's reward ("Player_rewardOnNewLevel").
                results[r.duel]["sides"][i]["gains"]["new_level"] = true;
                latest[std::to_string(*side.player)]["gains"]["new_level"] = true;
                amended = true;
            }
        }
        // Gets the cards as reported, which is an empty list when the side had none.
        if (hooks_.duelCards) {
            hooks_.duelCards(*side.player, side.cards);
        }
        if (hooks_.leaguePoints) {
            // The points are kept beside the gains, not inside them; awardsOf and the Game_endGame
            // answer expose them as ptsLigue.
            const std::int64_t points = hooks_.leaguePoints(*side.player, side.result);
            results[r.duel]["sides"][i]["ptsLigue"] = points;
            latest[std::to_string(*side.player)]["ptsLigue"] = points;
            amended = true;
        }
    }
    // Writes again only if a hook added something. The totals are not written again, as no hook
    // changes them.
    if (amended) {
        data_.set("realtimeResults", results);
        data_.set("realtimeLatest", latest);
    }
    // Comes before the rating hook, so a rating that this hook changes is read below with its new
    // value.
    if (hooks_.finished) {
        hooks_.finished(r);
    }
    if (hooks_.rating) {
        bool rated = false;
        for (std::size_t i = 0; i < r.sides.size(); ++i) {
            if (const auto& side = r.sides[i]; side.player) {
                // An empty return leaves the side without newELO. The value goes into results
                // alone, so the answer to this report carries it and the one of Game_endGame does
                // not.
                if (const auto elo = hooks_.rating(*side.player, r.mode)) {
                    results[r.duel]["sides"][i]["newELO"] = *elo;
                    rated = true;
                }
            }
        }
        if (rated) {
            data_.set("realtimeResults", results);
        }
    }
    return {{"success", true}, {"sides", awardsOf(results[r.duel]["sides"])}};
}

// Notes the player's current session when it comes online and removes it when it leaves. The
// fields are checked before the lock is taken and before anything is written.
nlohmann::json RealtimeReports::presence(const nlohmann::json& body) {
    const std::int64_t player = integer(body, "player");
    const std::int64_t sfsId = integer(body, "sfsID");
    const auto online = body.find("online");
    if (player < 1 || online == body.end() || !online->is_boolean()) {
        throw std::invalid_argument("presence needs a \"player\" id and \"online\" true or false");
    }
    std::lock_guard lock(mutex_);
    nlohmann::json record = recordOf(data_, "realtimeOnline");
    const std::string key = std::to_string(player);
    if (online->get<bool>()) {
        record[key] = {{"sfsID", sfsId}};
    } else if (record.contains(key) && record[key]["sfsID"] == sfsId) {
        record.erase(key); // only the session that came goes; a newer one of the player stays
    }
    data_.set("realtimeOnline", record);
    // Called for every valid report, also for an offline one that left the record alone, so the
    // hook gets sfsId to tell sessions apart itself.
    if (hooks_.presence) {
        hooks_.presence(player, online->get<bool>(), sfsId);
    }
    return {{"success", true}};
}

// The hook's answer wins; the stored record, which the control route below fills, is asked only
// when the hook is empty or does not know the id. An empty return becomes a 404.
std::optional<nlohmann::json> RealtimeReports::challenge(const nlohmann::json& body) {
    const std::int64_t id = integer(body, "idDefi");
    if (hooks_.challenge) {
        if (auto found = hooks_.challenge(id)) {
            return found;
        }
    }
    nlohmann::json record = recordOf(data_, "realtimeChallenges");
    const std::string key = std::to_string(id);
    if (!record.contains(key)) {
        return std::nullopt;
    }
    return record[key];
}

void RealtimeReports::registerRoutes(BoundedServer& server) {
    // Registers a handler behind the common checks. The path and the handler are copied into the
    // callback because they must outlive this call; this object and the server are referred to and
    // must live as long as the route is served.
    const auto route = [this, &server](const std::string& path, auto handler) {
        server.Post(path, [this, &server, path, handler](const httplib::Request& req, httplib::Response& res,
                                                         const httplib::ContentReader& reader) {
            std::string text;
            if (!server.readBody(req, res, reader, text)) {
                return;
            }
            // Only the real-time server, which holds the key, reports; a report replayed later is stale.
            const std::string signature = req.get_header_value("X-Realtime-Signature");
            // The signature covers the path and the body as received, so it is checked before
            // decoding, and a body signed for one route does not pass on another.
            if (!content::PlayerToken::signedBy(key_, path + "\n" + text, signature)) {
                JsonReply::sendError(res, 403, "bad_signature", "the report is not signed by the real-time server");
                return;
            }
            const auto body = platform::JsonText::tryDecode(text);
            if (!body || !body->is_object() || !(*body)["time"].is_number_integer() ||
                std::abs((*body)["time"].get<std::int64_t>() - unixNow()) > kMaxSkewSeconds) {
                JsonReply::sendError(res, 400, "bad_report", "the report must be a record with a current \"time\"");
                return;
            }
            try {
                // Handlers may throw std::invalid_argument for bad fields; only that type becomes
                // a 400 here, other exceptions go on to the caller.
                handler(*body, res);
            } catch (const std::invalid_argument& e) {
                JsonReply::sendError(res, 400, "bad_report", e.what());
            }
        });
    };
    route("/_realtime/result",
          [this](const nlohmann::json& body, httplib::Response& res) { JsonReply::send(res, 200, result(body)); });
    route("/_realtime/presence",
          [this](const nlohmann::json& body, httplib::Response& res) { JsonReply::send(res, 200, presence(body)); });
    route("/_realtime/challenge", [this](const nlohmann::json& body, httplib::Response& res) {
        if (auto found = challenge(body)) {
            JsonReply::send(res, 200, *found);
        } else {
            JsonReply::sendError(res, 404, "no_challenge", "no such challenge");
        }
    });

    route("/_realtime/load", [this](const nlohmann::json& body, httplib::Response& res) {
        if (!hooks_.load) {
            JsonReply::sendError(res, 404, "no_load", "the address files take no load reports");
            return;
        }
        // The hook takes the undecorated report and may refuse it by throwing
        // std::invalid_argument, as RealtimeAddressFiles::parseLoad does.
        hooks_.load(body);
        JsonReply::send(res, 200, nlohmann::json{{"success", true}});
    });

    route("/_realtime/player", [this](const nlohmann::json& body, httplib::Response& res) {
        const std::int64_t player = integer(body, "player");
        // Without the hook every player is unknown, and the reply is the same 404.
        std::optional<nlohmann::json> facts = hooks_.player ? hooks_.player(player) : std::nullopt;
        if (facts) {
            JsonReply::send(res, 200, *facts);
        } else {
            JsonReply::sendError(res, 404, "no_player", "no such player");
        }
    });

    for (const char* name : {"results", "gains", "online"}) {
        // Raises the first letter and appends the rest: "results" gives "realtimeResults". The
        // callback keeps its own copy of the string, as this one ends with the loop pass.
        const std::string record = std::string("realtime") + static_cast<char>(name[0] - 'a' + 'A') + (name + 1);
        server.Get(std::string("/_control/realtime/") + name,
                   [this, record](const httplib::Request&, httplib::Response& res) {
                       JsonReply::send(res, 200, recordOf(data_, record.c_str()));
                   });
    }
    server.Post("/_control/realtime/challenge", [this, &server](const httplib::Request& req, httplib::Response& res,
                                                                const httplib::ContentReader& reader) {
        std::string text;
        if (!server.readBody(req, res, reader, text)) {
            return;
        }
        const auto body = platform::JsonText::tryDecode(text);
        try {
            if (!body || !body->is_object() || !(*body)["state"].is_string()) {
                throw std::invalid_argument("needs \"idDefi\", \"challenger\", \"challenged\" and \"state\"");
            }
            const std::int64_t id = integer(*body, "idDefi");
            // Held from the read to the write, so two requests at once cannot lose each other's
            // challenge.
            std::lock_guard lock(mutex_);
            nlohmann::json record = recordOf(data_, "realtimeChallenges");
            // A bad field throws while only the local copy is at hand, so nothing is saved. An
            // entry with the same id is replaced.
            record[std::to_string(id)] = {{"challenger", integer(*body, "challenger")},
                                          {"challenged", integer(*body, "challenged")},
                                          {"state", (*body)["state"]}};
            data_.set("realtimeChallenges", record);
            // Replies with all stored challenges, not just the new one.
            JsonReply::send(res, 200, record);
        } catch (const std::invalid_argument& e) {
            JsonReply::sendError(res, 400, "bad_challenge", e.what());
        }
    });
}

// Answers the app's question about its finished duel from the latest record. What the hooks add
// goes into a copy and is not saved, so each call gets the figures current at that time.
void RealtimeReports::install(Gateway& gateway) {
    gateway.registerAction("Game_endGame", [this](const Gateway::Call& call) {
        const auto player = sessions_.value(call.sessionId, "player");
        if (!player || !player->is_number_integer()) {
            throw Gateway::Error("not_logged", "Game_endGame needs a logged-in player");
        }
        nlohmann::json latest = recordOf(data_, "realtimeLatest");
        const std::string key = std::to_string(player->get<std::int64_t>());
        // The duel must have been reported first; until then the app gets the no_duel error.
        if (!latest.contains(key)) {
            throw Gateway::Error("no_duel", "no finished duel of this player was reported");
        }
        nlohmann::json answer = latest[key];
        answer["success"] = true;
        if (hooks_.balances) {
            if (auto now = hooks_.balances(player->get<std::int64_t>())) {
                // Merges into the gains: names already there, such as cash, are overwritten if the
                // hook returns them, and the others stay.
                answer["gains"].update(*now);
            }
        }
        // The block is left out of the answer, not sent as null, when the hook is empty or returns
        // nothing; the trophies below follow the same rule.
        if (hooks_.leagueStatus) {
            if (auto block = hooks_.leagueStatus(player->get<std::int64_t>())) {
                answer["ligue"] = std::move(*block);
            }
        }
        if (hooks_.trophies) {
            if (auto events = hooks_.trophies(player->get<std::int64_t>())) {
                answer["tropheesDeclenchement"] = std::move(*events);
            }
        }
        return answer;
    });
}

} // namespace standin
