/*
 * Makes, changes and reads back players over HTTP for tests. The creation and update routes read
 * the body, decode it under withState, lay the plain fields over a player record with facts(), and
 * then let addOwned() write cards, decks, items and the chosen cards. Checks report a problem by
 * throwing, and withState alone turns those exceptions into 400 answers. Both writing routes do
 * their database work in one transaction, with the player's row written before its collection.
 * describe() gives the state as JSON to the read route and to the answer of an update.
 */
#include "standin/PlayerControl.h"

#include "content/GameContent.h"
#include "standin/BoundedServer.h"
#include "standin/DailyBonuses.h"
#include "standin/JsonReply.h"
#include "standin/LoginActions.h"

#include "platform/core/JsonText.h"

#include <fmt/format.h>

#include <set>
#include <stdexcept>

namespace standin {
namespace {

using json = nlohmann::json;

// Quotes the field name and throws, so the message withState sends back starts with the culprit,
// as in "coins" must be a whole number. Being noreturn, it lets flag() end on a call to it without
// a return value.
[[noreturn]] void wrong(std::string_view field, std::string_view what) {
    throw std::invalid_argument(fmt::format("\"{}\" {}", field, what));
}

// The field must be present: operator[] on a const json does not check for a missing key, so
// callers test contains() first. This holds for the three readers below too. Both bounds are
// inclusive, and 5.0 is refused because it is a float. An unsigned number above INT64_MAX turns
// negative in the conversion and so fails a minimum of 0 or 1.
std::int64_t whole(const json& state, const char* name, std::int64_t min, std::int64_t max) {
    const json& value = state[name];
    if (!value.is_number_integer() || value.get<std::int64_t>() < min || value.get<std::int64_t>() > max) {
        wrong(name, fmt::format("must be a whole number from {} to {}", min, max));
    }
    return value.get<std::int64_t>();
}

// The limit counts bytes, not characters: an accented letter in UTF-8 takes two or more. Null is
// refused here, so a field that may be null has to be tested before the call.
std::string text(const json& state, const char* name, std::size_t maxLength) {
    const json& value = state[name];
    if (!value.is_string() || value.get_ref<const std::string&>().size() > maxLength) {
        wrong(name, fmt::format("must be a text of at most {} bytes", maxLength));
    }
    return value.get<std::string>();
}

// Takes 1 and 0 besides true and false. The number 2, the text "true" and null all go on to
// wrong().
bool flag(const json& state, const char* name) {
    const json& value = state[name];
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_number_integer() && (value.get<std::int64_t>() == 0 || value.get<std::int64_t>() == 1)) {
        return value.get<std::int64_t>() == 1;
    }
    wrong(name, "must be true, false, 0 or 1");
}

// Returns a reference into the state, not a copy, so the state must outlive the loop over it. A
// list of 1000 entries passes and one of 1001 is refused; the type of the entries is left to the
// caller.
const json& listField(const json& state, const char* name) {
    const json& value = state[name];
    if (!value.is_array() || value.size() > 1000) {
        wrong(name, "must be a list of at most 1000 entries");
    }
    return value;
}

// Upper bound for amounts and catalogue ids: 2147483647, though the fields read with it are held
// in 64 bits.
constexpr std::int64_t kBig = INT32_MAX;

// An empty body counts as {}, so creating a player needs no body at all and an update without one
// changes no field. A valid JSON text that is not an object, such as [] or 3, is refused like
// broken JSON.
json bodyOf(const std::string& text) {
    if (text.empty()) {
        return json::object();
    }
    std::string reason;
    std::optional<json> body = platform::JsonText::tryDecode(text, &reason);
    if (!body || !body->is_object()) {
        throw std::invalid_argument("The body must be a JSON object");
    }
    return std::move(*body);
}

void refuse(httplib::Response& res, std::string_view code, std::string_view why) {
    JsonReply::sendError(res, 400, code, why);
}

// Runs work on the decoded state of a body; what it refuses becomes a 400 naming the reason.
template <class Work> void withState(const std::string& text, httplib::Response& res, Work&& work) {
    // The handlers go from the particular to the general. Refused stays ahead of runtime_error so
    // that it answers with its own code and not "conflict". The JSON library's own exceptions
    // derive from neither invalid_argument nor runtime_error, which is why the fields' types have
    // to be checked before get() or value() is used on them.
    try {
        work(bodyOf(text));
    } catch (const std::invalid_argument& e) {
        refuse(res, "bad_player", e.what());
    } catch (const Players::Refused& e) {
        refuse(res, e.code(), e.what());
    } catch (const std::runtime_error& e) {
        // A nickname, e-mail, device or sponsor code that another player holds.
        refuse(res, "conflict", e.what());
    }
}

} // namespace

// Works on its own copy of the base record and returns it, so a throw halfway leaves the caller's
// record as it was. A field absent from the state keeps the value of the base: a default player at
// creation, the stored one at an update.
Players::Player PlayerControl::facts(const json& state, Players::Player p) {
    if (!state.is_object()) {
        throw std::invalid_argument("The state must be a JSON object");
    }
    // The owned things and "starter" are listed although they do not land in the record, since the
    // whole state passes through here. "daily" is not listed, so the creation route has to take it
    // out first and an update that carries it is refused. A new field must be added here as well
    // as read below.
    static const std::set<std::string> known = {
        "email",        "pseudo",     "password",     "device",  "coins",    "cash",       "xp",
        "energy",       "energy_max", "energy_regen", "admin",   "lang",     "sound_mute", "volume_fx",
        "volume_music", "avatar",     "sponsor_code", "sponsor", "platform", "tutoriel",   "opt_in",
        "starter",      "cards",      "chosen",       "decks",   "items"};
    // An unknown key is an error, not ignored, so a misspelt "coin" gives a 400 instead of a
    // player without the coins the test asked for.
    for (auto it = state.begin(); it != state.end(); ++it) {
        if (known.count(it.key()) == 0) {
            wrong(it.key(), "is not a field of a player's state");
        }
    }
    if (state.contains("email")) {
        p.email = text(state, "email", Players::kMaxEmail);
        if (!p.email.empty() && !Players::validEmail(p.email)) {
            wrong("email", "must be an e-mail address");
        }
    }
    // Null and "" both clear the nickname; validPseudo judges only a text that is not empty. The
    // e-mail above and the device below are cleared with "" alone, as text() refuses null.
    if (state.contains("pseudo")) {
        p.pseudo = state["pseudo"].is_null() ? std::string() : text(state, "pseudo", Players::kMaxPseudo);
        if (!p.pseudo.empty() && !Players::validPseudo(p.pseudo)) {
            wrong("pseudo", "must be 3 to 24 characters without \"@\"");
        }
    }
    if (state.contains("device")) {
        p.deviceId = text(state, "device", Players::kMaxDeviceId);
        if (!p.deviceId.empty() && !Players::validDeviceId(p.deviceId)) {
            wrong("device", "must be printable ASCII without blanks");
        }
    }
    // Each pair ties a field name to the address of its member in the local copy, so the five
    // amounts share one range check, 0 to kBig.
    for (auto [name, target] : {std::pair{"coins", &p.coins}, std::pair{"cash", &p.cash}, std::pair{"xp", &p.xp},
                                std::pair{"energy", &p.energy}, std::pair{"energy_max", &p.energyMax}}) {
        if (state.contains(name)) {
            *target = whole(state, name, 0, kBig);
        }
    }
    // Stopping at half of INT64_MAX leaves headroom: another amount of up to the same size can be
    // added without overflowing 64 bits.
    if (state.contains("energy_regen")) {
        p.energyRegen = whole(state, "energy_regen", 0, INT64_MAX / 2);
    }
    if (state.contains("volume_fx")) {
        p.volumeFx = whole(state, "volume_fx", 0, 100);
    }
    if (state.contains("volume_music")) {
        p.volumeMusic = whole(state, "volume_music", 0, 100);
    }
    if (state.contains("admin")) {
        p.admin = flag(state, "admin");
    }
    if (state.contains("sound_mute")) {
        p.soundMute = flag(state, "sound_mute");
    }
    if (state.contains("opt_in")) {
        p.optIn = flag(state, "opt_in");
    }
    if (state.contains("lang")) {
        p.lang = text(state, "lang", 8);
    }
    if (state.contains("avatar")) {
        p.avatar = text(state, "avatar", 500);
    }
    if (state.contains("platform")) {
        p.platform = text(state, "platform", 32);
    }
    if (state.contains("sponsor_code")) {
        p.sponsorCode = text(state, "sponsor_code", 32);
    }
    // Null removes the sponsor, while an absent field leaves the base's sponsor in place. Ids
    // start at 1, so 0 is refused and does not stand for none.
    if (state.contains("sponsor")) {
        p.sponsor = state["sponsor"].is_null() ? std::nullopt : std::optional(whole(state, "sponsor", 1, INT64_MAX));
    }
    if (state.contains("tutoriel")) {
        p.tutoriel = state["tutoriel"].is_null() ? std::nullopt : std::optional(whole(state, "tutoriel", 0, 1000));
    }
    // Only the type and length are checked, as the record has no place for the clear text. The
    // routes hand the password to create() or setPassword() with the hasher, and they rely on this
    // check having run before they read it as a string.
    if (state.contains("password")) {
        const std::string password = text(state, "password", PasswordHash::kMaxPasswordBytes);
        (void)password;
    }
    // Called for its check alone; the creation route reads the value itself.
    if (state.contains("starter")) {
        flag(state, "starter");
    }
    return p;
}

// Writes as it goes: each entry is checked just before it is stored, so a throw can come after
// earlier entries were written. Call it inside a transaction, as both routes do, and after the
// player's row exists.
void PlayerControl::addOwned(Players& players, std::int64_t player, const json& state) {
    if (state.contains("cards")) {
        for (const json& entry : listField(state, "cards")) {
            if (!entry.is_object() || !entry.contains("card")) {
                wrong("cards", "lists records with a \"card\" id");
            }
            std::int64_t cardId = whole(entry, "card", 1, kBig);
            if (!players.content().cartes().contains(std::to_string(cardId))) {
                wrong("cards", fmt::format("names card {}, which the catalogue lacks", cardId));
            }
            Players::OwnedCard card;
            // addCard gives the collection id, which differs in meaning from the catalogue id. The
            // stored card is then read back so that saveCard keeps what it holds in the fields the
            // entry leaves out. With {"card": 12, "xp": 50}, only xp is changed before the save.
            card.id = players.addCard(player, cardId);
            card.cardId = cardId;
            if (std::optional<Players::OwnedCard> owned = players.card(player, card.id)) {
                card = *owned;
            }
            if (entry.contains("xp")) {
                card.xp = whole(entry, "xp", 0, kBig);
            }
            if (entry.contains("type_cadre")) {
                card.typeCadre = whole(entry, "type_cadre", 0, 1);
            }
            if (entry.contains("position")) {
                card.position = whole(entry, "position", 0, kBig);
            }
            players.saveCard(player, card);
        }
    }
    if (state.contains("decks")) {
        for (const json& entry : listField(state, "decks")) {
            if (!entry.is_object() || !entry.contains("deck")) {
                wrong("decks", "lists records with a \"deck\" id");
            }
            // Starts from a default deck and not from a stored one, so "active" or "competences"
            // left out of the entry go to ownDeck with their default values.
            Players::OwnedDeck deck;
            deck.deckId = whole(entry, "deck", 1, kBig);
            if (!players.content().decks().contains(std::to_string(deck.deckId))) {
                wrong("decks", fmt::format("names deck {}, which the content lacks", deck.deckId));
            }
            if (entry.contains("active")) {
                deck.active = flag(entry, "active");
            }
            if (entry.contains("competences")) {
                for (const json& id : listField(entry, "competences")) {
                    if (!id.is_number_integer()) {
                        wrong("competences", "lists competence ids");
                    }
                    deck.competences.push_back(id.get<std::int64_t>());
                }
            }
            // Switches off the other active decks before this one is stored, to keep a single
            // active deck. When the list marks decks 1 and 2 both active, deck 1 is stored active,
            // then deck 2 switches it off: the last one wins.
            if (deck.active) {
                for (Players::OwnedDeck other : players.decks(player)) {
                    if (other.active && other.deckId != deck.deckId) {
                        other.active = false;
                        players.ownDeck(player, other);
                    }
                }
            }
            players.ownDeck(player, deck);
        }
    }
    if (state.contains("items")) {
        const json& items = state["items"];
        if (!items.is_object()) {
            wrong("items", "must be a record of kind to ids");
        }
        // The key is the kind and each number in its list becomes one addItem call: {"emote": [3,
        // 5]} makes two. The kind must not be empty, and its limit of 32 is counted in bytes.
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (it.key().empty() || it.key().size() > 32 || !it->is_array()) {
                wrong("items", "maps a kind of up to 32 characters to a list of ids");
            }
            for (const json& id : *it) {
                if (!id.is_number_integer()) {
                    wrong("items", "lists whole ids");
                }
                players.addItem(player, it.key(), id.get<std::int64_t>());
            }
        }
    }
    if (state.contains("chosen")) {
        // Collection ids, or catalogue ids of owned cards.
        std::vector<std::int64_t> chosen;
        // Read after the cards above were added, so a request can choose cards that it brings
        // itself. Keep this block behind the one for "cards".
        std::vector<Players::OwnedCard> owned = players.cards(player);
        for (const json& id : listField(state, "chosen")) {
            if (!id.is_number_integer()) {
                wrong("chosen", "lists five card ids");
            }
            std::int64_t value = id.get<std::int64_t>();
            // A number equal to an owned card's catalogue id is replaced by that card's collection
            // id; any other number passes unchanged as a collection id. With an owned card of id 7
            // and catalogue id 120, 120 becomes 7. If a number fits both readings, the catalogue
            // one wins, and the first matching card is taken.
            for (const Players::OwnedCard& card : owned) {
                if (card.cardId == value) {
                    value = card.id;
                    break;
                }
            }
            chosen.push_back(value);
        }
        // The count and the ownership are not tested in the loop above; selectCards has the last
        // word. Its refusal is thrown again through wrong(), so the answer names "chosen" and
        // carries the code "bad_player" instead of the refusal's own.
        try {
            players.selectCards(player, chosen);
        } catch (const Players::Refused& refused) {
            wrong("chosen", refused.what());
        }
    }
}

// Gives JSON null for an unknown id, which the read route turns into a 404. The plain facts come
// from settled() and not straight from the row that was found.
json PlayerControl::describe(Players& players, std::int64_t id) {
    std::optional<Players::Player> found = players.find(id);
    if (!found) {
        return nullptr;
    }
    const Players::Player p = players.settled(*found);
    json cards = json::array();
    for (const Players::OwnedCard& card : players.cards(id)) {
        cards.push_back({{"id", card.id},
                         {"card", card.cardId},
                         {"xp", card.xp},
                         {"type_cadre", card.typeCadre},
                         {"position", card.position},
                         {"active", card.active}});
    }
    json chosen = json::array();
    for (const Players::OwnedCard& card : players.chosenCards(id)) {
        chosen.push_back(card.id);
    }
    json decks = json::array();
    for (const Players::OwnedDeck& deck : players.decks(id)) {
        decks.push_back({{"deck", deck.deckId}, {"active", deck.active}, {"competences", deck.competences}});
    }
    // Starts as an object so that a player without items reads as {} and not null. The query finds
    // which kinds the player has, then items() fetches the ids of each.
    json items = json::object();
    for (const auto& row :
         players.database().query("SELECT DISTINCT kind FROM player_items WHERE player_id = ? ORDER BY kind", {id})) {
        std::string kind = Database::text(row[0]);
        items[kind] = players.items(id, kind);
    }
    return {{"id", p.id},
            {"email", p.email},
            {"login", p.login},
            {"pseudo", p.pseudo},
            {"device", p.deviceId},
            {"has_password", p.hasPassword},
            {"credential_version", p.credentialVersion},
            {"coins", p.coins},
            {"cash", p.cash},
            {"xp", p.xp},
            {"energy", p.energy},
            {"energy_max", p.energyMax},
            {"energy_regen", p.energyRegen},
            {"admin", p.admin},
            {"lang", p.lang},
            {"sound_mute", p.soundMute},
            {"volume_fx", p.volumeFx},
            {"volume_music", p.volumeMusic},
            {"avatar", p.avatar},
            {"sponsor_code", p.sponsorCode},
            {"sponsor", p.sponsor ? json(*p.sponsor) : json()},
            {"platform", p.platform},
            {"tutoriel", p.tutoriel ? json(*p.tutoriel) : json()},
            {"opt_in", p.optIn},
            {"created_at", p.createdAt},
            {"cards", cards},
            {"chosen", chosen},
            {"decks", decks},
            {"items", items}};
}

// The handlers keep references to these objects, so all four must outlive the server's use of the
// routes.
void PlayerControl::registerRoutes(BoundedServer& server, Players& players, LoginActions& login, DailyBonuses& daily) {
    server.Post("/_control/players",
                [&server, &players, &login, &daily](const httplib::Request& req, httplib::Response& res,
                                                    const httplib::ContentReader& reader) {
                    std::string text;
                    if (!server.readBody(req, res, reader, text)) {
                        return;
                    }
                    // Takes the state by value because "daily" is cut out of it below.
                    withState(text, res, [&](json state) {
                        // A player made here has claimed today's bonus unless its state says otherwise.
                        const json series =
                            state.contains("daily") ? state["daily"] : json{{"last_day", 0}, {"consecutive_days", 1}};
                        // facts() would refuse the key as unknown, so the series is copied out
                        // first and then removed.
                        state.erase("daily");
                        // Checked before the transaction opens, so a malformed series is refused
                        // before a player is created. A null series skips both this check and
                        // setSeries.
                        if (!series.is_null()) {
                            DailyBonuses::checkSeries(series);
                        }
                        Players::Player p = facts(state, {});
                        const bool starter = !state.contains("starter") || flag(state, "starter");
                        // Must come after facts(), which has proved that a password, if present,
                        // is a string. An absent one becomes an empty string for create().
                        const std::string password = state.value("password", std::string());
                        std::int64_t id = 0;
                        // One transaction for the whole request: a player with thousands of cards is one commit.
                        players.database().transaction([&] {
                            id = players.create(p, starter, password, login.hasher());
                            addOwned(players, id, state);
                            if (!series.is_null()) {
                                daily.setSeries(id, series);
                            }
                        });
                        // Reached only when the transaction returned normally: a throw inside it
                        // goes to withState, and no token is issued.
                        JsonReply::send(res, 200, json{{"id", id}, {"token", login.issueToken(id)}});
                    });
                });
    // At most 18 digits are matched, so the largest id, 999999999999999999, fits in 64 bits and
    // stoll cannot overflow. A longer id does not match the route.
    server.Get(R"(/_control/players/([0-9]{1,18}))", [&players](const httplib::Request& req, httplib::Response& res) {
        json state = describe(players, std::stoll(req.matches[1]));
        if (state.is_null()) {
            JsonReply::sendError(res, 404, "unknown_player", "No such player");
            return;
        }
        JsonReply::send(res, 200, state);
    });
    server.Post(R"(/_control/players/([0-9]{1,18}))",
                [&server, &players, &login](const httplib::Request& req, httplib::Response& res,
                                            const httplib::ContentReader& reader) {
                    std::string text;
                    if (!server.readBody(req, res, reader, text)) {
                        return;
                    }
                    const std::int64_t id = std::stoll(req.matches[1]);
                    std::optional<Players::Player> found = players.find(id);
                    if (!found) {
                        JsonReply::sendError(res, 404, "unknown_player", "No such player");
                        return;
                    }
                    withState(text, res, [&](const json& state) {
                        // facts() accepts "starter" as a known field, so an update has to refuse
                        // it here, before anything is written.
                        if (state.contains("starter")) {
                            throw std::invalid_argument("\"starter\" is for a new player only");
                        }
                        // facts() runs first and throws before the first write if a plain field is
                        // wrong; it also proves the password is a string for the get() below. The
                        // description is made after the transaction, so the answer shows the state
                        // as stored.
                        players.database().transaction([&] {
                            players.save(facts(state, *found));
                            if (state.contains("password")) {
                                players.setPassword(id, state["password"].get<std::string>(), login.hasher());
                            }
                            addOwned(players, id, state);
                        });
                        JsonReply::send(res, 200, describe(players, id));
                    });
                });
}

} // namespace standin
