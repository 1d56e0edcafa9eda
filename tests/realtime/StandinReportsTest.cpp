/*
 * Checks how StandinReports::awardsOf turns the JSON answer to a duel's result into two optional
 * awards, one for each side. The tests start from the well-formed answer() and alter one part of a
 * copy. A fault in a required part leaves the side without awards, whereas a bad rating costs only
 * the rating.
 */
#include "realtime/StandinReports.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace realtime {
namespace {

using nlohmann::json;

// The stand-in's answer to a result: the player's side given gains and points, the computer's nothing.
json answer() {
    // The second side has a null player and no gains, so its entry in the awards stays empty.
    return json::parse(R"({"success": true, "sides": [
        {"player": 7, "gains": {"cash": 20, "xp": 30}, "ptsLigue": 30}, {"player": null}]})");
}

TEST(StandinReportsAwards, ReadsWhatEachSideWasGiven) {
    const auto awards = StandinReports::awardsOf(answer());
    ASSERT_TRUE(awards[0]);
    EXPECT_EQ(awards[0]->cash, 20);
    EXPECT_EQ(awards[0]->xp, 30);
    EXPECT_EQ(awards[0]->ptsLigue, 30);
    // answer() carries no newELO, and its absence does not cost the side its other awards.
    EXPECT_FALSE(awards[0]->newElo);
    EXPECT_FALSE(awards[1]);
}

// A ranked duel's rating comes with the awards when it is a whole number in bounds; any other leaves it out alone.
TEST(StandinReportsAwards, ARatingComesWithTheAwardsOnlyWhenItIsAWholeNumberInBounds) {
    struct Case {
        json rating;
        std::optional<std::int64_t> read;
    };
    // Zero is the lowest rating taken and kMaxAward + 1 the first one too high. 1016.5 is a number
    // but not whole, and "1016" is text, which is not converted.
    for (const Case& c : {Case{1016, 1016}, Case{0, 0}, Case{-5, std::nullopt}, Case{1016.5, std::nullopt},
                          Case{"1016", std::nullopt}, Case{StandinReports::kMaxAward + 1, std::nullopt}}) {
        SCOPED_TRACE(c.rating.dump());
        json a = answer();
        a["sides"][0]["newELO"] = c.rating;
        const auto awards = StandinReports::awardsOf(a);
        ASSERT_TRUE(awards[0]);
        EXPECT_EQ(awards[0]->newElo, c.read);
        EXPECT_EQ(awards[0]->ptsLigue, 30);
    }
}

TEST(StandinReportsAwards, ASideOfAnotherShapeGetsNothing) {
    struct Case {
        const char* name;
        std::function<void(json&)> spoil;
    };
    // Each spoil edits a fresh answer in place. With "one side only" the first side is intact and
    // still gets nothing: the list must hold both sides.
    const Case cases[] = {
        {"no sides", [](json& a) { a.erase("sides"); }},
        {"sides not a list", [](json& a) { a["sides"] = json::object(); }},
        {"one side only", [](json& a) { a["sides"].erase(1); }},
        {"a side not a record", [](json& a) { a["sides"][0] = 7; }},
        {"gains not a record", [](json& a) { a["sides"][0]["gains"] = 20; }},
        {"negative crystals", [](json& a) { a["sides"][0]["gains"]["cash"] = -1; }},
        {"experience as text", [](json& a) { a["sides"][0]["gains"]["xp"] = "30"; }},
        {"no points", [](json& a) { a["sides"][0].erase("ptsLigue"); }},
        {"points past the bound", [](json& a) { a["sides"][0]["ptsLigue"] = StandinReports::kMaxAward + 1; }},
        {"points a fraction", [](json& a) { a["sides"][0]["ptsLigue"] = 2.5; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json a = answer();
        c.spoil(a);
        const auto awards = StandinReports::awardsOf(a);
        EXPECT_FALSE(awards[0]);
        EXPECT_FALSE(awards[1]);
    }
    // An answer that is a list instead of an object must give an empty side, not an exception.
    EXPECT_FALSE(StandinReports::awardsOf(json::array())[0]);
}

} // namespace
} // namespace realtime
