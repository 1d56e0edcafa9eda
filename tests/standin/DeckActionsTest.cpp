/*
 * Covers buying decks, selecting the active ones and choosing competences, as a logged-in client
 * sees them. Most checks come in pairs: the answer to an action, then a fresh Load_get_datas or
 * Player_cashCheck that shows what the server kept. Refusals are tested the same way, by their
 * error key and by a state that has not moved. The suite shares one server, so a test makes its
 * own player before it acts.
 */
#include "AppSession.h"

#include "support/StandinSuite.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace standin {
namespace {

using nlohmann::json;

// The content's decks: 1 (free, the starter's active deck, competences 11/12/13 at levels 1/2/3), 2 for 600
// crystals, 3 for 900, 5 for 800.
class DeckActionsTest : public testsupport::StandinSuite {
protected:
    static void SetUpTestSuite() { startStandin({"--password-iterations", "100000"}); }

    // A new player logged in on the session, with the starting collection and the given state.
    static std::int64_t logIn(AppSession& app, json state = json::object()) {
        // Static, so the numbering runs on across the tests and no two players of the suite get
        // the same pseudo.
        static std::atomic<int> next{0};
        const std::string pseudo = "Deck" + std::to_string(++next);
        state["pseudo"] = pseudo;
        state["password"] = "secret1";
        const std::int64_t id = standin().control("POST", "players", state)["id"].get<std::int64_t>();
        EXPECT_EQ(app.call("LoginGateway_login", {pseudo, "secret1"})["success"], true);
        return id;
    }
    // Asks the server again on each call, so a check made with it sees the stored state and not an
    // earlier answer.
    static json decks(AppSession& app) { return app.call("Load_get_datas")["decks"]; }
    static std::set<std::int64_t> activeDecks(AppSession& app) {
        std::set<std::int64_t> out;
        // Kept in a local because items() only refers to the value it walks; a temporary could be
        // gone before the loop reads it.
        const json all = decks(app);
        for (const auto& [key, deck] : all.items()) {
            if (deck["active"] == 1) {
                // The decks are keyed by their id as text, so the key "2" becomes the number 2 in
                // the set.
                out.insert(std::stoll(key));
            }
        }
        return out;
    }
    // {possede, achetable} of each competence of a list.
    static std::vector<std::pair<bool, bool>> states(const json& list) {
        std::vector<std::pair<bool, bool>> out;
        for (const json& c : list) {
            // A field that is missing or no boolean makes get throw, which fails the test instead
            // of passing for false.
            out.emplace_back(c["possede"].get<bool>(), c["achetable"].get<bool>());
        }
        return out;
    }
};

TEST_F(DeckActionsTest, ABoughtDeckIsPaidInCrystalsOnceAndComesWithItsCards) {
    AppSession app(standin());
    // Deck 2 costs 600, so 650 crystals leave 50; the coins are there to show that they stay at
    // 40.
    logIn(app, {{"cash", 650}, {"coins", 40}});
    json bought = app.call("Collection_acheterDeck", {2});
    ASSERT_TRUE(bought.contains("2")) << bought.dump();
    EXPECT_EQ(bought["2"]["possede"], true);
    EXPECT_EQ(bought["2"]["active"], 0);
    EXPECT_EQ(bought["monnaies"], (json{{"cash", 50}, {"coins", 40}})) << "the price from the crystals only";

    json datas = app.call("Load_get_datas");
    EXPECT_EQ(datas["decks"]["2"]["possede"], true);
    for (const json& card : datas["decks"]["2"]["cards"]) {
        // The player's cards are keyed by text while the deck lists numbers, hence the conversion.
        EXPECT_TRUE(datas["cartes_player"].contains(std::to_string(card.get<int>()))) << card;
    }

    // The 50 crystals left would not pay for the deck either, so this key also shows that
    // ownership is reported ahead of the missing money.
    EXPECT_EQ(app.call("Collection_acheterDeck", {2})["error"]["key"], "_DECK_DEJA_POSSEDE");
    EXPECT_EQ(app.call("Player_cashCheck")["cash"], 50) << "a deck owned already is not paid again";
}

TEST_F(DeckActionsTest, ADeckThePlayerCannotAffordOrThatDoesNotExistIsRefusedAndNothingChanges) {
    AppSession app(standin());
    // One crystal short of the 900 that deck 3 costs.
    logIn(app, {{"cash", 899}});
    EXPECT_EQ(app.call("Collection_acheterDeck", {3}),
              (json{{"success", false}, {"error", {{"type", "currency"}, {"currency", "cash"}}}}));
    const struct {
        json params;
        const char* why;
    } bad[] = {
        {json{99}, "no such deck"},        {json{"2"}, "an id as text"}, {json::array(), "no argument"},
        {json{2.5}, "not a whole number"}, {json{nullptr}, "null"},
    };
    for (const auto& c : bad) {
        EXPECT_EQ(app.call("Collection_acheterDeck", c.params)["error"]["key"], "_ERREUR_GENERALE") << c.why;
    }
    EXPECT_EQ(app.call("Player_cashCheck")["cash"], 899);
    EXPECT_EQ(decks(app)["3"]["possede"], false);
}

TEST_F(DeckActionsTest, PurchasesAskedAtOnceSpendTheCrystalsOnce) {
    AppSession app(standin());
    // Exactly 600 + 800, so a deck charged twice would leave too little for the other one.
    logIn(app, {{"cash", 1400}});
    // Deck 2 (600) eight times and deck 5 (800) eight times: both can be paid, each only once.
    std::vector<std::thread> buyers;
    std::atomic<int> sold{0};
    for (int i = 0; i < 16; ++i) {
        // The index is captured by value because the loop goes on changing it; the session and the
        // counter are shared by reference and outlive the threads, which are joined below. Even
        // indexes ask for deck 2, odd ones for deck 5.
        buyers.emplace_back([&app, &sold, i] {
            if (app.call("Collection_acheterDeck", {i % 2 == 0 ? 2 : 5}).contains("monnaies")) {
                ++sold;
            }
        });
    }
    // All threads must end before the counter is compared, and destroying a thread that is still
    // joinable would terminate the program.
    for (std::thread& buyer : buyers) {
        buyer.join();
    }
    EXPECT_EQ(sold, 2);
    EXPECT_EQ(app.call("Player_cashCheck")["cash"], 0);
}

TEST_F(DeckActionsTest, ASelectionAddsTheDeckOrLeavesItAloneAndOnlyOwnedDecksCanBeChosen) {
    AppSession app(standin());
    // Decks 2 and 3 are given as owned but not active, so the starter deck alone is active at
    // first.
    logIn(app, {{"decks", json::array({{{"deck", 2}}, {{"deck", 3}}})}});
    ASSERT_EQ(activeDecks(app), (std::set<std::int64_t>{1}));

    // With false the deck joins the active ones, so {1} becomes {1, 2}; with true, as in the next
    // call, it replaces them and {3} is left.
    EXPECT_EQ(app.call("Collection_selectDeck", {2, false}), (json{{"success", true}, {"active", {1, 2}}}));
    EXPECT_EQ(activeDecks(app), (std::set<std::int64_t>{1, 2}));
    EXPECT_EQ(app.call("Collection_selectDeck", {3, true})["active"], (json{3}));
    EXPECT_EQ(activeDecks(app), (std::set<std::int64_t>{3}));

    // Deck 4 and deck 99 get different keys: not owned is told apart from not known. The other
    // rows lack the flag or send the flag or the id as text.
    const struct {
        json params;
        const char* key;
    } refused[] = {
        {json{4, false}, "_DECK_NON_POSSEDE"}, {json{99, true}, "_ERREUR_GENERALE"},   {json{2}, "_ERREUR_GENERALE"},
        {json{2, "true"}, "_ERREUR_GENERALE"}, {json{"2", false}, "_ERREUR_GENERALE"},
    };
    for (const auto& c : refused) {
        json answer = app.call("Collection_selectDeck", c.params);
        EXPECT_EQ(answer["success"], false) << c.params;
        EXPECT_EQ(answer["error"]["key"], c.key) << c.params;
    }
    EXPECT_EQ(activeDecks(app), (std::set<std::int64_t>{3})) << "a refused choice changes nothing";
}

TEST_F(DeckActionsTest, CompetencesAreChosenLevelByLevelOncePerLevelAndResetTogether) {
    AppSession app(standin());
    logIn(app);
    using States = std::vector<std::pair<bool, bool>>;
    // Each pair reads {owned, can be chosen}, in the order of competences 11, 12 and 13.
    ASSERT_EQ(states(decks(app)["1"]["competences"]), (States{{false, true}, {false, false}, {false, false}}))
        << "only the first level is offered at first";

    EXPECT_EQ(app.call("Collection_activerCompetence", {1, 12})["error"]["key"], "_COMPETENCE_INDISPONIBLE")
        << "a level above one without its choice";
    json list = app.call("Collection_activerCompetence", {1, 11});
    // Choosing 11 closes it and opens the next level only: 12 can now be chosen, 13 still cannot.
    EXPECT_EQ(states(list), (States{{true, false}, {false, true}, {false, false}}));
    EXPECT_EQ(app.call("Collection_activerCompetence", {1, 11})["error"]["key"], "_COMPETENCE_INDISPONIBLE")
        << "chosen already";
    EXPECT_EQ(states(app.call("Collection_activerCompetence", {1, 12})),
              (States{{true, false}, {true, false}, {false, true}}));
    EXPECT_EQ(states(decks(app)["1"]["competences"]), (States{{true, false}, {true, false}, {false, true}}))
        << "the next intake shows the choice";

    // Both choices are dropped at once and only level 1 is on offer again, as for a new player.
    EXPECT_EQ(states(app.call("Collection_reinitCompetence", {1})),
              (States{{false, true}, {false, false}, {false, false}}));
    EXPECT_EQ(states(decks(app)["1"]["competences"]), (States{{false, true}, {false, false}, {false, false}}));

    EXPECT_EQ(app.call("Collection_activerCompetence", {2, 21})["error"]["key"], "_DECK_NON_POSSEDE");
    EXPECT_EQ(app.call("Collection_reinitCompetence", {2})["error"]["key"], "_DECK_NON_POSSEDE");
    // Deck 1 is owned here, so the refusal comes from the competence and not from the deck as two
    // checks above.
    EXPECT_EQ(app.call("Collection_activerCompetence", {1, 21})["error"]["key"], "_COMPETENCE_INDISPONIBLE")
        << "another deck's competence";
    EXPECT_EQ(app.call("Collection_activerCompetence", {1})["error"]["key"], "_ERREUR_GENERALE");
    EXPECT_EQ(app.call("Collection_reinitCompetence", {"1"})["error"]["key"], "_ERREUR_GENERALE");
}

TEST_F(DeckActionsTest, ASessionWithoutAPlayerIsToldItsSessionIsLost) {
    // This session makes no login call, so the server has no player for it.
    AppSession nobody(standin());
    const struct {
        const char* action;
        json params;
    } calls[] = {
        {"Collection_acheterDeck", {2}},
        {"Collection_selectDeck", {1, false}},
        {"Collection_activerCompetence", {1, 11}},
        {"Collection_reinitCompetence", {1}},
    };
    for (const auto& c : calls) {
        // The whole answer is compared, so an extra field, such as part of a normal result, would
        // fail too.
        EXPECT_EQ(nobody.call(c.action, c.params), (json{{"fatal", true}, {"session_lost", true}})) << c.action;
    }
}

} // namespace
} // namespace standin
