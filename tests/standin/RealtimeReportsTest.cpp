/*
 * Checks how a duel result report is turned from JSON into sides, cards and rounds, and which
 * shapes are refused. Every case starts from one valid report and changes a single detail, so a
 * refusal can only come from that detail. A bad value anywhere throws std::invalid_argument for
 * the report as a whole; nothing is dropped or corrected. Lists that may be left out come back
 * empty.
 */
#include "standin/RealtimeReports.h"

#include <gtest/gtest.h>

#include <functional>

namespace standin {
namespace {

using nlohmann::json;

// A result report as the real-time server sends it: a player against the computer, each with cards.
json report() {
    return json::parse(R"({"duel": "b-1", "mode": "pve", "challenge": 0, "sides": [
        {"player": 7, "result": 0, "score": 3, "cards": [
            {"card": 12, "damage": 9, "victims": [40], "killedBy": null},
            {"card": 13, "damage": 0, "victims": [], "killedBy": 41}]},
        {"player": null, "result": 1, "score": 1, "cards": [
            {"card": 40, "damage": 2, "victims": [], "killedBy": 12}]}]})");
}

TEST(RealtimeReportsParse, ReadsEachSidesCards) {
    const auto r = RealtimeReports::parseResult(report());
    ASSERT_EQ(r.sides.size(), 2u);
    ASSERT_EQ(r.sides[0].cards.size(), 2u);
    EXPECT_EQ(r.sides[0].cards[0].card, 12);
    EXPECT_EQ(r.sides[0].cards[0].damage, 9);
    EXPECT_EQ(r.sides[0].cards[0].victims, std::vector<std::int64_t>{40});
    // A null killer is read as no value: the card was not beaten. The key itself must still be
    // there, as the case without killedBy below is refused.
    EXPECT_FALSE(r.sides[0].cards[0].killedBy);
    EXPECT_EQ(r.sides[0].cards[1].killedBy, 41);
    EXPECT_EQ(r.sides[1].cards[0].killedBy, 12);
    // A side without the list has no figures.
    json bare = report();
    bare["sides"][1].erase("cards");
    EXPECT_TRUE(RealtimeReports::parseResult(bare).sides[1].cards.empty());
}

TEST(RealtimeReportsParse, RefusesBadShapesOfTheCards) {
    struct Case {
        const char* name;
        std::function<void(json&)> spoil;
    };
    // The json& return type is needed: without it the lambda would return a copy, the case would
    // alter that copy, and the report would stay valid.
    const auto firstCard = [](json& r) -> json& { return r["sides"][0]["cards"][0]; };
    const Case cases[] = {
        {"cards not a list", [](json& r) { r["sides"][0]["cards"] = json::object(); }},
        {"too many cards",
         [&](json& r) {
             r["sides"][0]["cards"] = json::array();
             // The <= makes one card more than the limit, the smallest list that must be refused.
             // The other bounds are tested the same way, at the limit plus one.
             for (std::size_t i = 0; i <= RealtimeReports::kMaxCards; ++i) {
                 r["sides"][0]["cards"].push_back(report()["sides"][0]["cards"][0]);
             }
         }},
        {"a card not a record", [](json& r) { r["sides"][1]["cards"][0] = 40; }},
        {"no card id", [&](json& r) { firstCard(r).erase("card"); }},
        {"card id 0", [&](json& r) { firstCard(r)["card"] = 0; }},
        {"card id a text", [&](json& r) { firstCard(r)["card"] = "12"; }},
        {"negative damage", [&](json& r) { firstCard(r)["damage"] = -1; }},
        {"damage past the bound", [&](json& r) { firstCard(r)["damage"] = RealtimeReports::kMaxDamage + 1; }},
        {"damage a fraction", [&](json& r) { firstCard(r)["damage"] = 2.5; }},
        {"no damage", [&](json& r) { firstCard(r).erase("damage"); }},
        {"victims not a list", [&](json& r) { firstCard(r)["victims"] = 40; }},
        {"a victim id 0",
         [&](json& r) {
             firstCard(r)["victims"] = {40, 0};
         }},
        {"too many victims",
         [&](json& r) { firstCard(r)["victims"] = std::vector<int>(RealtimeReports::kMaxCards + 1, 40); }},
        {"no killedBy", [&](json& r) { firstCard(r).erase("killedBy"); }},
        {"killedBy negative", [&](json& r) { firstCard(r)["killedBy"] = -3; }},
        {"killedBy a list", [&](json& r) { firstCard(r)["killedBy"] = {41}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new report for each case, so that no earlier damage is left to cause the exception.
        json body = report();
        c.spoil(body);
        EXPECT_THROW(RealtimeReports::parseResult(body), std::invalid_argument);
    }
}

TEST(RealtimeReportsParse, ReadsTheRoundsDecksAndNicknamesAndRefusesBadOnes) {
    json good = report();
    // A round is the first side's card, the second side's card and the winner, which is 0, 1 or 2:
    // {13, 41, 2} is read as card0 13, card1 41, winner 2.
    good["rounds"] = {{12, 40, 0}, {13, 41, 2}};
    good["sides"][0]["deck"] = {12, 13};
    good["sides"][0]["pseudo"] = "Ana";
    // Parsing the full report first proves it valid, which the refusals further down depend on,
    // since each starts from a copy of it.
    const auto r = RealtimeReports::parseResult(good);
    ASSERT_EQ(r.rounds.size(), 2u);
    EXPECT_EQ(r.rounds[1].card0, 13);
    EXPECT_EQ(r.rounds[1].card1, 41);
    EXPECT_EQ(r.rounds[1].winner, 2);
    EXPECT_EQ(r.sides[0].deck, (std::vector<std::int64_t>{12, 13}));
    EXPECT_EQ(r.sides[0].pseudo, "Ana");
    EXPECT_TRUE(RealtimeReports::parseResult(report()).rounds.empty()) << "all three are optional";

    // These cases have no names; a failure prints the index, counted from 0. Index 2, for
    // instance, is the round whose winner is 3. The number of rounds is held to the same limit as
    // the number of cards.
    const std::function<void(json&)> spoil[] = {
        [](json& b) { b["rounds"] = json::object(); },
        [](json& b) {
            b["rounds"] = {{12, 40}};
        },
        [](json& b) {
            b["rounds"] = {{12, 40, 3}};
        },
        [](json& b) {
            b["rounds"] = {{0, 40, 1}};
        },
        [](json& b) {
            b["rounds"] = {{"12", 40, 1}};
        },
        [](json& b) {
            b["rounds"] = std::vector<json>(RealtimeReports::kMaxCards + 1, {12, 40, 0});
        },
        [](json& b) { b["sides"][0]["deck"] = 12; },
        [](json& b) {
            // One bad id refuses the deck even though the other is valid.
            b["sides"][0]["deck"] = {12, -1};
        },
        [](json& b) { b["sides"][0]["pseudo"] = 5; },
        [](json& b) { b["sides"][0]["pseudo"] = std::string(RealtimeReports::kMaxPseudo + 1, 'x'); },
    };
    for (std::size_t i = 0; i < std::size(spoil); ++i) {
        json body = good;
        spoil[i](body);
        EXPECT_THROW(RealtimeReports::parseResult(body), std::invalid_argument) << i;
    }
}

} // namespace
} // namespace standin
