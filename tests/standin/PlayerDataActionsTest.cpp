#include "AppSession.h"

#include "content/PlayerToken.h"
#include "support/StandinSuite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace standin {
namespace {

using nlohmann::json;

class PlayerDataActionsTest : public testsupport::StandinSuite {
protected:
    static void SetUpTestSuite() { startStandin({"--password-iterations", "100000"}); }

    // A player made through the control routes and logged in by its own account.
    struct LoggedIn {
        std::int64_t id;
        // The token from the login answer, or empty if the answer had none.
        std::string token;
    };
    // Creates the player from state and logs in with the same name and password. A name in state
    // is kept, otherwise "Ana" is used; a password in state is overwritten, since the login below
    // relies on "secret1". A failed login is reported without stopping the test.
    static LoggedIn logIn(AppSession& app, json state = json::object()) {
        state["pseudo"] = state.value("pseudo", std::string("Ana"));
        state["password"] = "secret1";
        std::int64_t id = standin().control("POST", "players", state)["id"].get<std::int64_t>();
        json answer = app.call("LoginGateway_login", {state["pseudo"], "secret1"});
        EXPECT_EQ(answer["success"], true);
        return {id, answer.value("token", std::string())};
    }
    // Posts new values for an existing player without going through the app's session, which sees
    // them at its next call.
    static void change(std::int64_t id, const json& state) {
        standin().control("POST", "players/" + std::to_string(id), state);
    }
};

TEST_F(PlayerDataActionsTest, ASessionWithoutAPlayerIsToldItsSessionIsLost) {
    AppSession app(standin());
    // The comparison is exact, so no other member may come with the two.
    EXPECT_EQ(app.call("Load_get_datas"), (json{{"fatal", true}, {"session_lost", true}}));
}

TEST_F(PlayerDataActionsTest, TheAnswerCarriesEveryMemberTheAppReadsFromTheRealState) {
    AppSession app(standin());
    LoggedIn ana = logIn(app);
    json datas = app.call("Load_get_datas");

    for (const char* member :
         {"filemtime", "textes",           "aggregats",      "capas",         "defines",        "time",
          "urls",      "access",           "emotes",         "player",        "cartes",         "decks",
          "groupes",   "trophees",         "ligues",         "loading_img",   "cartes_display", "cartes_player",
          "boosters",  "booster_en_cours", "internet_check", "paliers_banque"}) {
        // Checked by contains, because reading a missing key of a const json is not allowed and on
        // a non-const one would insert null.
        EXPECT_TRUE(datas.contains(member)) << member;
    }
    EXPECT_TRUE(datas["time"].is_number_integer());
    EXPECT_NEAR(datas["time"].get<double>(), static_cast<double>(std::time(nullptr)), 5.0);
    EXPECT_EQ(datas["defines"]["TICK_AMIS_PERIODE"], 3000);
    // The base URL ends with a slash, so the page name is appended directly.
    EXPECT_EQ(datas["urls"]["aide"], standin().baseUrl() + "aide.html");
    EXPECT_EQ(datas["internet_check"]["url"], standin().baseUrl() + "check_connect.php");
    EXPECT_EQ(datas["access"]["amis"], true);

    const json& player = datas["player"];
    EXPECT_EQ(player["id"], ana.id);
    EXPECT_EQ(player["pseudo"], "Ana");
    EXPECT_TRUE(content::PlayerToken::verify(testsupport::StandinProcess::kRealtimeKey,
                                             player["token"].get<std::string>(), std::time(nullptr)))
        << "the token the real-time lobby gets";
    EXPECT_EQ(player["admin"], 0);
    EXPECT_TRUE(player["tutoriel"].is_null());
    // The braces make an array with one entry. A player with an own account has "zumrak" here,
    // where a device guest has "mobile".
    EXPECT_EQ(player["networks"], (json{"zumrak"}));
    EXPECT_EQ(player["menu_infos"].back(), "logout");
    for (const char* key :
         {"avatar", "cash", "coins", "xp", "sound_mute", "volume_fx", "volume_music", "code_parrainage", "platform"}) {
        EXPECT_TRUE(player.contains(key)) << key;
    }
    for (const char* key : {"niveau", "xp_min", "xp_max", "xp"}) {
        EXPECT_TRUE(player["xpInfos"][key].is_number_integer()) << key;
    }
    for (const char* key : {"pe", "pe_max", "pe_regen"}) {
        EXPECT_TRUE(player["energyInfos"][key].is_number_integer()) << key;
    }

    // The starting collection: keyed by catalogue id, five of them chosen, one per rank slot.
    int active = 0;
    // JSON object keys are strings, so the numeric id is converted before it is compared. Each
    // owned card must also be in the catalogue.
    for (const auto& [key, card] : datas["cartes_player"].items()) {
        EXPECT_EQ(std::to_string(card["id_carte"].get<std::int64_t>()), key);
        EXPECT_TRUE(datas["cartes"].contains(key));
        // The flag is a number, 0 or 1, so the sum counts the chosen cards.
        active += card["active"].get<int>();
    }
    EXPECT_EQ(active, 5);
    int owned = 0;
    for (const auto& [key, deck] : datas["decks"].items()) {
        owned += deck["possede"].get<bool>() ? 1 : 0;
    }
    // A new player owns at least one deck but not all of them, which shows that the flag really
    // differs between entries. The emotes below are checked alike.
    EXPECT_GE(owned, 1);
    EXPECT_LT(owned, static_cast<int>(datas["decks"].size()));
    int ownedEmotes = 0;
    for (const json& emote : datas["emotes"]) {
        ownedEmotes += emote["owned"].get<int>();
    }
    EXPECT_GT(ownedEmotes, 0);
    EXPECT_LT(ownedEmotes, static_cast<int>(datas["emotes"].size()));
}

TEST_F(PlayerDataActionsTest, AChangedStateShowsInTheNextAnswer) {
    AppSession app(standin());
    LoggedIn ana = logIn(app);
    const json before = app.call("Load_get_datas");
    // The define is in minutes, while the times in the answer are in seconds.
    const std::int64_t period = 60 * before["defines"]["JOUEUR_ENERGIE_REFILL_TIME"].get<std::int64_t>();
    // Two and a half periods ago: two refills are complete, and the spare half keeps a slow run
    // from reaching a third.
    const std::int64_t regen = std::time(nullptr) - 2 * period - period / 2;
    // The entry at index 1 is the experience at which level 2 begins, so a player with exactly
    // this much must already be level 2.
    const std::int64_t second = before["defines"]["JOUEUR_XP_NIVEAUX"][1].get<std::int64_t>();

    // One request sets many unrelated fields, each to a value a new player would not have by
    // chance, so that a field that is ignored shows up below.
    change(ana.id, {{"coins", 321},
                    {"cash", 45},
                    {"xp", second},
                    {"admin", 1},
                    {"sound_mute", true},
                    {"volume_fx", 30},
                    {"tutoriel", 0},
                    {"energy", 1},
                    {"energy_max", 5},
                    {"energy_regen", regen},
                    {"items", {{"emote", {6}}, {"carte_display", {7}}}},
                    {"cards", {{{"card", 2}, {"xp", 55}, {"type_cadre", 1}}}}});
    // Trophy progress has its own control route and is not part of the player's record.
    standin().control("POST", "trophees/progress",
                      {{"player", ana.id}, {"trophee", before["trophees"][0]["id"]}, {"progression", 1}});
    const json after = app.call("Load_get_datas");
    const json& player = after["player"];
    EXPECT_EQ(player["coins"], 321);
    EXPECT_EQ(player["cash"], 45);
    EXPECT_EQ(player["xp"], second);
    EXPECT_EQ(player["xpInfos"]["niveau"], 2);
    EXPECT_EQ(player["xpInfos"]["xp_min"], second);
    EXPECT_EQ(player["admin"], 1);
    EXPECT_EQ(player["sound_mute"], 1);
    EXPECT_EQ(player["volume_fx"], 30);
    EXPECT_EQ(player["tutoriel"], 0);
    // Energy 1 plus two refills gives 3, below the maximum of 5. The start time moves on by the
    // two periods used up, so the half period already waited still counts.
    EXPECT_EQ(player["energyInfos"], (json{{"pe", 3}, {"pe_max", 5}, {"pe_regen", regen + 2 * period}}))
        << "two refill periods have passed";
    EXPECT_EQ(after["cartes_player"]["2"]["xp"], 55);
    EXPECT_EQ(after["cartes_player"]["2"]["type_cadre"], 1);
    EXPECT_EQ(after["cartes_display"], (json{7}));
    // Emote 6 is granted above and read at index 5, as the list starts with emote 1.
    EXPECT_EQ(after["emotes"][5]["owned"], 1);
    EXPECT_EQ(after["trophees"][0]["progression"], 1);
    // The earlier answer is a separate copy, which proves that the progress was 0 before the
    // change.
    EXPECT_EQ(before["trophees"][0]["progression"], 0);

    // Defines, URLs and rights are control records.
    standin().setData("defines", {{"TICK_AMIS_PERIODE", 1000}});
    standin().setData("access", {{"amis", false}});
    standin().setData("urls", {{"aide", "https://help.example.test/"}});
    // The same session sees the new records at its next call, without another login.
    const json steered = app.call("Load_get_datas");
    EXPECT_EQ(steered["defines"]["TICK_AMIS_PERIODE"], 1000);
    EXPECT_EQ(steered["access"]["amis"], false);
    EXPECT_EQ(steered["urls"]["aide"], "https://help.example.test/");
}

TEST_F(PlayerDataActionsTest, AGuestWithoutANicknameGetsASuggestion) {
    AppSession app(standin());
    // Logs in by device name alone, which makes a guest with neither nickname nor password.
    json login = app.call("LoginGateway_autologin", {"device-42"});
    ASSERT_EQ(login["success"], true);
    const json player = app.call("Load_get_datas")["player"];
    EXPECT_TRUE(player["pseudo"].is_null()) << "the app then asks for a nickname";
    // The suggestion is built from the player's own id, so player 12 would be offered "Joueur12".
    EXPECT_EQ(player["tmpPseudo"], "Joueur" + std::to_string(player["id"].get<std::int64_t>()));
    EXPECT_TRUE(player.contains("tmpparrain"));
    EXPECT_EQ(player["networks"], (json{"mobile"}));
    EXPECT_EQ(player["platform"], "mobile");
    EXPECT_TRUE(player["token"].is_string());
}

// The content's texts come in the language the request names, as the interface's translations do (a language the
// content lacks gets the fallback's); a request that names none gets the one the player's requests named last.
TEST_F(PlayerDataActionsTest, TheContentTextsAreInTheLanguageOfTheRequestElseTheOneThePlayerLastAskedIn) {
    // One text from each place that is translated, so that a part left in the wrong language can
    // be told from the rest.
    struct Texts {
        std::string ability;     // text 2001, an ability's name
        std::string description; // text 2101, its description
        std::string league;      // text 4002
        std::string deck;        // deck 1's name
        std::string competence;  // deck 1's first competence, named after its ability
        std::string guest;       // the start of a guest's suggested nickname
    };
    const Texts english{"Free strike", "Deals [VALUE] damage to the opposing card.", "Silver", "The Blades", "Heal",
                        "Player"};
    const Texts french{"Coup franc", "Inflige [VALUE] dégâts à la carte adverse.", "Argent", "Les Lames", "Soin",
                       "Joueur"};
    struct Case {
        std::vector<std::string> langs; // of the intakes, in order: the last one's answer is read
        Texts expected;
        const char* remembered; // the player's language then
    };
    // "null" stands for a request that names no language. After "fr" it must still give French,
    // whereas a named "us" after "fr" switches to English. The unknown "de" gives English and is
    // remembered as "us", the language really served.
    const std::vector<Case> cases = {
        {{"us"}, english, "us"},         {{"fr"}, french, "fr"},         {{"de"}, english, "de"},
        {{"us", "null"}, english, "us"}, {{"fr", "null"}, french, "fr"}, {{"fr", "us"}, english, "us"},
    };
    // Each case gets a new device and so a new guest; otherwise the language remembered from one
    // case would carry over into the next.
    int device = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.langs.back() + " after " + c.langs.front());
        AppSession app(standin());
        // The login already goes out in the first language, before any data is loaded.
        app.lang = c.langs.front();
        const json login = app.call("LoginGateway_autologin", {"device-lang-" + std::to_string(++device)});
        ASSERT_EQ(login["success"], true);
        json datas;
        // Only the last answer is kept; the earlier calls just leave their language behind with
        // the player.
        for (const std::string& lang : c.langs) {
            app.lang = lang;
            datas = app.call("Load_get_datas");
        }
        EXPECT_EQ(datas["textes"]["2001"], c.expected.ability);
        EXPECT_EQ(datas["textes"]["2101"], c.expected.description);
        EXPECT_EQ(datas["textes"]["4002"], c.expected.league);
        EXPECT_EQ(datas["decks"]["1"]["nom"], c.expected.deck);
        EXPECT_EQ(datas["decks"]["1"]["competences"][0]["nom"], c.expected.competence);
        const std::int64_t id = datas["player"]["id"].get<std::int64_t>();
        EXPECT_EQ(datas["player"]["tmpPseudo"], c.expected.guest + std::to_string(id));
        // The deck actions' competence lists are named alike.
        const json competences = app.call("Collection_reinitCompetence", {1});
        ASSERT_TRUE(competences.is_array()) << competences.dump();
        EXPECT_EQ(competences[0]["nom"], c.expected.competence);
        // What the real-time server is told of the player (and names the computer by).
        EXPECT_EQ(standin().control("GET", "players/" + std::to_string(id))["lang"], c.remembered);
    }
}

TEST_F(PlayerDataActionsTest, TheTokenClaimsTheRightsDeckAndEmotesThePlayerHasAtEachIntake) {
    AppSession app(standin());
    LoggedIn ana = logIn(app);
    // Decodes a token into its claims. An invalid one fails the test but yields empty claims, so
    // the optional is not dereferenced when it has no value.
    auto claimsOf = [](const json& token) {
        auto claims = content::PlayerToken::verifyClaims(testsupport::StandinProcess::kRealtimeKey,
                                                         token.get<std::string>(), std::time(nullptr));
        EXPECT_TRUE(claims);
        return claims.value_or(content::PlayerToken::Claims{});
    };
    const json datas = app.call("Load_get_datas");
    content::PlayerToken::Claims claims = claimsOf(datas["player"]["token"]);
    EXPECT_EQ(claims.player, ana.id);
    EXPECT_FALSE(claims.admin);
    // Fatal, because the next check reads the first card.
    ASSERT_EQ(claims.cards.size(), 5u);
    EXPECT_EQ(datas["cartes"][std::to_string(claims.cards[0])]["rang"]["slug"], "rang3") << "slot order";
    for (std::int64_t card : claims.cards) {
        EXPECT_EQ(datas["cartes_player"][std::to_string(card)]["active"], 1);
    }
    // Collected in the order of the answered list; the comparison with the claim is between
    // vectors, so the order has to agree as well.
    std::vector<int> owned;
    for (const json& emote : datas["emotes"]) {
        if (emote["owned"] == 1) {
            owned.push_back(emote["id"].get<int>());
        }
    }
    EXPECT_EQ(claims.emotes, owned);
    EXPECT_EQ(claimsOf(json(ana.token)).cards, claims.cards) << "the login's token says the same";

    // The token issued earlier cannot change, so the new right and emote are looked for in the
    // token of a new load.
    change(ana.id, {{"admin", true}, {"items", {{"emote", {7}}}}});
    const json again = app.call("Load_get_datas");
    claims = claimsOf(again["player"]["token"]);
    EXPECT_TRUE(claims.admin);
    // The emote claim is optional and has to be present before it is searched.
    ASSERT_TRUE(claims.emotes);
    EXPECT_NE(std::find(claims.emotes->begin(), claims.emotes->end(), 7), claims.emotes->end());
    // The intake's token relogs a lost session as the login's does.
    AppSession lost(standin());
    EXPECT_EQ(lost.call("LoginGateway_relogFromToken", json::array({again["player"]["token"]}))["success"], true);
}

TEST_F(PlayerDataActionsTest, BalancesAndEnergyAreCheckedAndTheRefillSpendsPlixOnce) {
    AppSession app(standin());
    LoggedIn ana = logIn(app);
    const json defines = app.call("Load_get_datas")["defines"];
    const std::int64_t price = defines["COUT_ENERGIE_REFILL_PLIX"].get<std::int64_t>();
    const std::int64_t period = 60 * defines["JOUEUR_ENERGIE_REFILL_TIME"].get<std::int64_t>();
    // One period and ten seconds ago, so exactly one refill is due: energy goes from 1 to 2 and
    // the start time moves on by one period.
    const std::int64_t regen = std::time(nullptr) - period - 10;
    // Three coins above the price, so that a single purchase leaves 3.
    change(ana.id, {{"coins", price + 3}, {"cash", 9}, {"energy", 1}, {"energy_max", 5}, {"energy_regen", regen}});

    EXPECT_EQ(app.call("Player_cashCheck"), (json{{"cash", 9}, {"coins", price + 3}}));
    EXPECT_EQ(app.call("Player_energyCheck"), (json{{"pe", 2}, {"pe_max", 5}, {"pe_regen", regen + period}}));

    // The purchase fills the energy from 2 to the maximum of 5, whatever was missing.
    json bought = app.call("Player_energyAchat");
    EXPECT_EQ(bought["success"], true);
    EXPECT_EQ(bought["coins"], 3);
    EXPECT_EQ(bought["energyInfos"]["pe"], 5);
    EXPECT_EQ(app.call("Player_energyAchat")["error"]["key"], "_ENERGIE_PLEINE") << "a full energy is not sold";
    EXPECT_EQ(app.call("Player_cashCheck")["coins"], 3);

    // Energy is emptied so that the next refusal comes from the 3 remaining coins and not from a
    // full energy.
    change(ana.id, {{"energy", 0}});
    EXPECT_EQ(app.call("Player_energyAchat"),
              (json{{"success", false}, {"error", {{"type", "currency"}, {"currency", "coins"}}}}))
        << "short of plix: the app offers the bank";
    // The refusal must not have taken any of the coins.
    EXPECT_EQ(app.call("Player_cashCheck")["coins"], 3);

    AppSession nobody(standin());
    for (const char* action : {"Player_cashCheck", "Player_energyCheck", "Player_energyAchat"}) {
        EXPECT_EQ(nobody.call(action)["session_lost"], true) << action;
    }
}

TEST_F(PlayerDataActionsTest, RefillsAskedAtOnceSpendThePlixOnce) {
    AppSession app(standin());
    LoggedIn ana = logIn(app);
    const std::int64_t price = app.call("Load_get_datas")["defines"]["COUT_ENERGIE_REFILL_PLIX"].get<std::int64_t>();
    // Coins for exactly one refill and no energy, so every buyer has a reason to ask but only one
    // can pay.
    change(ana.id, {{"coins", price}, {"energy", 0}, {"energy_max", 5}});
    std::vector<std::thread> buyers;
    std::atomic<int> sold{0};
    for (int i = 0; i < 8; ++i) {
        // All eight threads use the same session and add to one counter, which therefore is
        // atomic. An answer without "success" counts as not sold.
        buyers.emplace_back([&] {
            if (app.call("Player_energyAchat").value("success", false)) {
                ++sold;
            }
        });
    }
    // Joined before the counter is read, and before the objects that the threads hold by reference
    // go out of scope.
    for (std::thread& buyer : buyers) {
        buyer.join();
    }
    EXPECT_EQ(sold, 1);
    // A balance of 0 rules out a second charge that was made but not reported as a sale.
    EXPECT_EQ(app.call("Player_cashCheck")["coins"], 0);
}

TEST_F(PlayerDataActionsTest, AfterLogoutTheSessionNoLongerLoadsThePlayer) {
    AppSession app(standin());
    logIn(app);
    // Shows that the session did load the player, so the loss below comes from the logout.
    ASSERT_TRUE(app.call("Load_get_datas").contains("player"));
    app.call("LoginGateway_logout");
    EXPECT_EQ(app.call("Load_get_datas")["session_lost"], true);
}

} // namespace
} // namespace standin
