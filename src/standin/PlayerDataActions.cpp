/*
 * Builds the one large answer that gives a logged-in client its texts, catalogue, settings and own
 * player data. install() stores default tables in the DataStore and registers the action, whose
 * handler finds the player through the session on each call. The handler refreshes the card
 * trophies' progress and issues a new token before it assembles the reply, because the trophies
 * and the player record use them. The helpers turn stored players, cards and addresses into the
 * JSON shapes of that reply.
 */
#include "standin/PlayerDataActions.h"

#include "content/GameContent.h"
#include "standin/ContentActions.h"
#include "standin/DataStore.h"
#include "standin/DeckActions.h"
#include "standin/Gateway.h"
#include "standin/LoginActions.h"
#include "standin/Players.h"
#include "standin/SessionStore.h"

#include <algorithm>
#include <set>

namespace standin {
namespace {

using json = nlohmann::json;

// The entries of the player panel's menu, in the order shown.
const json kMenu = {"options",     "tutoriel",   "aide",    "classement", "historique",
                    "recrutement", "communaute", "liaison", "logout"};

// Most entries are relative, since the server's base address is only asked for when a request
// comes; resolvedUrls() completes them then.
json defaultUrls(const std::string& googleLicenceKey) {
    return {{"aide", "aide.html"},
            {"parrainage", "parrainage.php"},
            {"registerAPNS", "push/register_apns.php"},
            {"registerGPNS", "push/register_gpns.php"},
            {"fb", "https://facebook.example.invalid/dozuzezo"},
            {"twitter", "https://twitter.example.invalid/dozuzezo"},
            {"opengraphroot", "og/"},
            {"imagePublishFB", "publish/share.png"},
            {"imagePublishFBWin", "publish/win.png"},
            {"imagePublishFBLose", "publish/lose.png"},
            {"imagePublishFBDraw", "publish/draw.png"},
            {"googleLicenceKey", googleLicenceKey}};
}

// Base and text are joined as they are, so the base has to bring its own closing slash:
// "aide.html" becomes the base followed directly by "aide.html". Values that are not strings are
// copied unchanged, and a table that is not an object gives {}.
json resolvedUrls(const json& urls, const std::string& base) {
    json out = json::object();
    if (!urls.is_object()) {
        return out;
    }
    for (auto it = urls.begin(); it != urls.end(); ++it) {
        if (it->is_string()) {
            const std::string& text = it->get_ref<const std::string&>();
            bool absolute = text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
            // The licence key rides in the table but is no address.
            const bool address = it.key() != "googleLicenceKey";
            // The three tests are grouped before the ?: applies, so any one of them leaves the
            // text alone. An empty entry thus stays empty and does not turn into the bare base
            // address.
            out[it.key()] = absolute || text.empty() || !address ? text : base + text;
        } else {
            out[it.key()] = *it;
        }
    }
    return out;
}

} // namespace

// The player must exist, because the result of find() is used without a test; the handler below
// calls exists() first. The token is passed in so that the record carries the same one the session
// stores.
json PlayerDataActions::playerRecord(Players& players, std::int64_t id, const std::string& token,
                                     std::string_view lang) {
    const Players::Player p = players.settled(*players.find(id));
    const Players::Level level = players.level(p.xp);
    json networks = json::array();
    if (p.hasPassword) {
        networks.push_back("zumrak");
    }
    if (!p.deviceId.empty()) {
        networks.push_back("mobile");
    }
    json record = {
        {"id", p.id},
        {"pseudo", p.pseudo.empty() ? json() : json(p.pseudo)},
        {"avatar", p.avatar},
        {"cash", p.cash},
        {"coins", p.coins},
        {"xp", p.xp},
        {"xpInfos", {{"niveau", level.niveau}, {"xp_min", level.xpMin}, {"xp_max", level.xpMax}, {"xp", level.xp}}},
        {"energyInfos", {{"pe", p.energy}, {"pe_max", p.energyMax}, {"pe_regen", p.energyRegen}}},
        {"menu_infos", kMenu},
        {"admin", p.admin ? 1 : 0},
        {"sound_mute", p.soundMute ? 1 : 0},
        {"volume_fx", p.volumeFx},
        {"volume_music", p.volumeMusic},
        {"code_parrainage", p.sponsorCode},
        {"platform", p.platform},
        {"networks", networks},
        {"token", token},
        {"tutoriel", p.tutoriel ? json(*p.tutoriel) : json()},
        {"lang", p.lang}};
    // Without a nickname, "pseudo" is null and the record gains a provisional name: the login if
    // there is one, else the guest text in the asked language followed by the id, so player 42
    // gets that text ending in 42. "tmpparrain" is then present too, and stays null when there is
    // no sponsor or the sponsor is not found.
    if (p.pseudo.empty()) {
        record["tmpPseudo"] =
            p.login.empty() ? players.content().text(content::GameContent::kGuestNameText, lang) + std::to_string(p.id)
                            : p.login;
        record["tmpparrain"] = nullptr;
        if (p.sponsor) {
            if (std::optional<Players::Player> sponsor = players.find(*p.sponsor)) {
                record["tmpparrain"] = sponsor->sponsorCode;
            }
        }
    }
    return record;
}

// Keyed by catalogue id, with the collection id inside as "id". An owned card's catalogue id must
// exist in cartes(), since the const operator[] does not check for it; only a missing "niveau" has
// a fallback, 1. An empty collection gives {}.
json PlayerDataActions::playerCards(Players& players, std::int64_t player) {
    json cards = json::object();
    for (const Players::OwnedCard& card : players.cards(player)) {
        const json& catalogue = players.content().cartes()[std::to_string(card.cardId)];
        cards[std::to_string(card.cardId)] = {{"id", card.id},
                                              {"id_carte", card.cardId},
                                              {"xp", card.xp},
                                              {"type_cadre", card.typeCadre},
                                              {"active", card.active ? 1 : 0},
                                              {"position", card.position},
                                              {"niveau", catalogue.value("niveau", 1)}};
    }
    return cards;
}

void PlayerDataActions::install(Gateway& gateway, DataStore& data, SessionStore& sessions, Players& players,
                                LoginActions& login, std::shared_ptr<const content::GameContent> content,
                                BaseUrl baseUrl, DailyBlock daily, PendingBooster pendingBooster,
                                const std::string& googleLicenceKey) {
    data.setDefault("urls", defaultUrls(googleLicenceKey));
    data.setDefault("access",
                    {{"amis", true}, {"defis", true}, {"ligues", true}, {"card_stats", true}, {"sounds", true}});
    // Taken once at installation and sent as the time of both configuration files, so their times
    // stay the same from one request to the next.
    const std::int64_t started = players.now();

    // The stores and the login are held by reference and must outlive the gateway's use of the
    // action, while the content is kept alive by the copied shared pointer. The base address is a
    // function called on each request, so a later change of it is followed.
    gateway.registerAction("Load_get_datas", [&data, &sessions, &players, &login, content, baseUrl, started, daily,
                                              pendingBooster](const Gateway::Call& call) {
        // A session can name a player who no longer exists, so both cases answer as a lost
        // session. The check also protects playerRecord(), which needs an existing player.
        std::optional<std::int64_t> player = LoginActions::sessionPlayer(sessions, call.sessionId);
        if (!player || !players.exists(*player)) {
            return LoginActions::sessionLost();
        }
        const std::string base = baseUrl();
        // The texts in the player's language, as the interface's translations are chosen.
        const std::string lang = players.answerLanguage(call.lang, player);
        // The collection trophies count the cards owned now, whichever way they came.
        std::set<std::int64_t> distinct;
        // A set counts each catalogue card once: owning cards 12, 12 and 30 gives a progress of 2.
        for (const Players::OwnedCard& card : players.cards(*player)) {
            distinct.insert(card.cardId);
        }
        // Has to come before the loop below, so that the trophies are built from the count just
        // stored.
        ContentActions::setProgress(*content, data, *player, "cartes", static_cast<std::int64_t>(distinct.size()));
        json trophees = json::array();
        for (const json& trophee : content->trophees()) {
            if (std::optional<json> mine = ContentActions::tropheeFor(*content, data, player, trophee["id"])) {
                trophees.push_back(std::move(*mine));
            }
        }
        json emotes = json::array();
        const std::vector<std::int64_t> owned = players.items(*player, "emote");
        // Each emote is copied, because "owned" belongs to this player while the content is shared
        // by all requests.
        for (json emote : content->emotes()) {
            // By id, as the table keeps them.
            const std::int64_t id = emote["id"].get<std::int64_t>();
            emote["owned"] = std::find(owned.begin(), owned.end(), id) != owned.end() ? 1 : 0;
            emotes.push_back(std::move(emote));
        }
        // Compares the ids as JSON numbers, so 9 comes before 10, which it would not as text.
        std::sort(emotes.begin(), emotes.end(), [](const json& a, const json& b) { return a["id"] < b["id"]; });
        // A fresh token: its claims (rights, deck, emotes) as the player stands now, for the real-time lobby.
        const std::string token = login.issueToken(*player);
        sessions.setValue(call.sessionId, "token", token);
        // Replaced by {} when it is not an object, because the value() call for "paliers_banque"
        // below throws on any other type.
        json defines = data.get("defines");
        if (!defines.is_object()) {
            defines = json::object();
        }
        // The two optional callbacks may be unset: "booster_en_cours" is then false and "daily"
        // null, so both keys are present either way. The record and the session share the token
        // issued above.
        return json{{"filemtime",
                     json::array({{{"fn", "config.xml"}, {"t", started}}, {{"fn", "config2.xml"}, {"t", started}}})},
                    {"textes", content->textes(lang)},
                    {"aggregats", content->aggregats()},
                    {"capas", content->capas()},
                    {"defines", defines},
                    {"time", players.now()},
                    {"urls", resolvedUrls(data.get("urls"), base)},
                    {"access", data.get("access")},
                    {"emotes", emotes},
                    {"player", playerRecord(players, *player, token, lang)},
                    {"cartes", content->cartes()},
                    {"decks", DeckActions::playerDecks(players, *player, lang)},
                    {"groupes", content->groupes()},
                    {"trophees", trophees},
                    {"ligues", content->ligues()},
                    {"loading_img", {"IMAGE_01", "IMAGE_02"}},
                    {"cartes_display", players.items(*player, "carte_display")},
                    {"cartes_player", playerCards(players, *player)},
                    {"boosters", content->boosters()},
                    {"booster_en_cours", pendingBooster ? pendingBooster(*player) : json(false)},
                    {"internet_check", {{"url", base + "check_connect.php"}, {"interval", 1}, {"fail_interval", 5}}},
                    {"paliers_banque", defines.value("_PLIX_PALLIER", json::array())},
                    {"daily", daily ? daily(*player) : json()}};
    });
}

} // namespace standin
