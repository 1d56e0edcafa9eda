/*
 * Exercises the card holder and the booster holder on small JSON records, with no gateway or
 * server involved. The fixture refills one HolderCards before each test: catalogue first, then
 * groups, then the player's cards. Tests read it back through lookups that take an id as a number
 * or as text. Lookups hand out the held record, so a write through one handle shows in later
 * reads. The group checks combine all three sets of data: card to group, group to its grade-1
 * list, list to owned or displayed cards.
 */
#include "app/controls/HolderCards.h"
#include "app/controls/HolderBooster.h"

#include <gtest/gtest.h>

namespace {

using json = nlohmann::json;

// A catalogue of two groups: group 7 holds cards 1, 2, 3 (grades 1 to 3), group 8 card 4; the player owns card 2.
class HolderCardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        cards.setGlobal(json::parse(R"({
            "1": {"id": 1, "groupe": 7, "niveau": 1}, "2": {"id": 2, "groupe": 7, "niveau": 1},
            "3": {"id": 3, "groupe": 7, "niveau": 2}, "4": {"id": 4, "groupe": 8, "niveau": 1}})"));
        cards.setGroups(json::parse(R"({"7": {"1": [1, 2], "2": [3]}, "8": {"1": [4]}})"));
        // Key 9 has a null value, so the tests can tell an entry that merely exists from a card
        // that is owned.
        cards.setPlayerCards(json::parse(R"({"2": {"id_carte": 2, "xp": 10}, "9": null})"));
    }
    app::HolderCards cards;
};

TEST_F(HolderCardsTest, RecordsAreHandedOutThemselvesAndIdsMatchAsNumberOrText) {
    auto card = cards.getCardInfos(3);
    ASSERT_TRUE(card);
    // This compares the handles, so a copy with equal fields would fail.
    EXPECT_EQ(card, cards.getCardInfos("3"));
    // The home screen marks owned cards in the catalogue; every reader sees it.
    (*card)["possede"] = true;
    EXPECT_EQ((*cards.getCardInfos(3))["possede"], true);
    EXPECT_EQ(cards.getGlobalList().size(), 4u);

    // An id that is unknown or of an unusable type gives an empty result instead of throwing.
    for (const json& missing : {json(5), json("x"), json(nullptr), json(2.5), json::object()}) {
        EXPECT_FALSE(cards.getCardInfos(missing)) << missing.dump();
    }
}

TEST_F(HolderCardsTest, ACatalogueListIsKeyedByItsRecordsIdsAndLeavesOutWhatIsNoRecord) {
    // Of the four entries, 5 is no object and one has no id, so two remain; the text id "11" is
    // found by the number 11.
    cards.setGlobal(json::parse(R"([{"id": 10}, 5, {"name": "no id"}, {"id": "11"}])"));
    EXPECT_TRUE(cards.getCardInfos(10));
    EXPECT_TRUE(cards.getCardInfos(11));
    EXPECT_EQ(cards.getGlobalList().size(), 2u);
    // A value that is neither list nor object empties the catalogue; the two records from before
    // do not stay.
    cards.setGlobal("not a record");
    EXPECT_TRUE(cards.getGlobalList().empty());
}

TEST_F(HolderCardsTest, AddDisplayCardRefusesOwnedAndShownCardsAndAppendsANewOneOnce) {
    cards.setDisplayCards(json::array({4}));
    struct Case {
        json id;
        bool accepted;
    };
    // The order of the cases matters: card 1 is accepted once and refused next because the first
    // call listed it. Card 2 is owned and card 4 already shown. Card 9 is accepted because its
    // player entry is null.
    for (const Case& c : std::vector<Case>{
             {2, false}, {"2", false}, {4, false}, {"4", false}, {9, true}, {1, true}, {1, false}, {nullptr, false}}) {
        EXPECT_EQ(cards.addDisplayCard(c.id), c.accepted) << c.id.dump();
    }
    EXPECT_EQ(json(cards.getDisplayCards()), json::parse("[4, 9, 1]"));
    EXPECT_TRUE(cards.displayHasCard("9"));
}

TEST_F(HolderCardsTest, PlayerCardsCountOnlyEntriesWithARecord) {
    EXPECT_TRUE(cards.playerHasCard(2));
    EXPECT_FALSE(cards.playerHasCard(9)); // an entry whose value is null
    EXPECT_FALSE(cards.playerHasCard(1));
    // The raw collection still counts the null entry of card 9, unlike playerHasCard.
    EXPECT_EQ(cards.getPlayerCards().size(), 2u);
    EXPECT_EQ((*cards.getPlayerCardById("2"))["xp"], 10);
}

TEST_F(HolderCardsTest, GroupTestsLookAtTheGradeOneListOfTheCardsGroup) {
    EXPECT_EQ(cards.getCardGroups(7), json::parse("[1, 2]"));
    EXPECT_EQ(cards.getCardGroups("7", 2), json::parse("[3]"));
    // An unknown grade or group gives an empty array, not null, so the result can be looped over
    // directly.
    EXPECT_EQ(cards.getCardGroups(7, 3), json::array());
    EXPECT_EQ(cards.getCardGroups(99), json::array());

    // Card 3 is of group 7, whose grade-1 card 2 the player owns.
    EXPECT_TRUE(cards.playerHasCardInGroupByIdCard(3));
    EXPECT_FALSE(cards.playerHasCardInGroupByIdCard(4));
    // Card 99 is not in the catalogue, so it leads to no group and the answer is false.
    EXPECT_FALSE(cards.playerHasCardInGroupByIdCard(99));
    EXPECT_FALSE(cards.displayHasCardInGroupByIdCard(4));
    cards.addDisplayCard(4);
    EXPECT_TRUE(cards.displayHasCardInGroupByIdCard(4));
}

TEST_F(HolderCardsTest, DecksAreReplacedOneByOneAndOwnedOnesAreThoseWithPossedeSet) {
    cards.setDecks(json::parse(R"({"1": {"id": 1, "possede": true, "competences": []},
                                   "2": {"id": 2, "possede": 0, "nom": "b"},
                                   "3": {"id": 3, "possede": "1"}, "4": {"id": 4}})"));
    // A second call merges: deck 2 is replaced at its position, decks 1, 3 and 4 stay, and the
    // entry under "x" adds nothing, which leaves four.
    cards.setDecks(json::parse(R"({"2": {"id": 2, "possede": 1, "nom": "B"}, "x": {"id": 5}})"));
    ASSERT_EQ(cards.getDecks().size(), 4u);
    EXPECT_EQ((*cards.getDecks()[1])["nom"], "B");

    std::vector<int> owned;
    for (const auto& deck : cards.getPlayerDecks()) {
        owned.push_back((*deck)["id"].get<int>());
    }
    // The values true, 1 and "1" all count as owned; deck 4 has no such field and is left out.
    EXPECT_EQ(owned, (std::vector<int>{1, 2, 3}));

    // Only a field the deck already has is written: "absent" is not created, and deck 42, which is
    // not held, is ignored.
    cards.setDeckInfos(1, "competences", json::array({7}));
    cards.setDeckInfos(1, "absent", 1);
    cards.setDeckInfos(42, "competences", 1);
    EXPECT_EQ((*cards.getDecks()[0])["competences"], json::array({7}));
    EXPECT_FALSE(cards.getDecks()[0]->contains("absent"));
}

TEST(HolderBoosterTest, ARecordByIdGivesItsValuesAndAListKeepsItsOrder) {
    app::HolderBooster boosters;
    boosters.setBoosterList(json::parse(R"({"3": {"id": 3}, "1": {"id": 1}, "2": 7})"));
    ASSERT_EQ(boosters.getBoosterList().size(), 2u);
    // JSON objects sort their keys, so only a list can show that the order 3, 1, 2 is kept; it
    // also replaces the earlier boosters.
    boosters.setBoosterList(json::parse(R"([{"id": 3}, {"id": 1}, {"id": 2}])"));
    std::vector<int> ids;
    for (const auto& booster : boosters.getBoosterList()) {
        ids.push_back((*booster)["id"].get<int>());
    }
    EXPECT_EQ(ids, (std::vector<int>{3, 1, 2}));
}

} // namespace
