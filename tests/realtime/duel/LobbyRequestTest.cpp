/*
 * Checks how LobbyRequest::parse turns the positional JSON array of a lobby call into typed
 * fields, and which arrays it refuses. One test reads accepted arrays field by field; the other
 * runs a table of arrays that must each throw LobbyRequest::Error.
 */
#include "realtime/duel/LobbyRequest.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using realtime::LobbyRequest;

TEST(LobbyRequest, ReadsEveryModeAndItsChallenge) {
    // The time may be text, as here, or a JSON integer, as the 5 below; without a fourth element
    // challengeId stays empty.
    auto r = LobbyRequest::parse(json::array({"tok", "pve", "1700000000"}));
    EXPECT_EQ(r.token, "tok");
    EXPECT_EQ(r.mode, LobbyRequest::Mode::Pve);
    EXPECT_EQ(r.serverTime, 1700000000);
    EXPECT_FALSE(r.challengeId);
    r = LobbyRequest::parse(json::array({"tok", "defi", 5, "42"}));
    EXPECT_EQ(r.mode, LobbyRequest::Mode::Defi);
    EXPECT_EQ(r.challengeId, 42);
    // The device clock cut to 32 bits may be negative.
    EXPECT_EQ(LobbyRequest::parse(json::array({"", "PvePve", "-12"})).serverTime, -12);
    // Case counts in a mode: "pve" is read above, while "PVE" is refused in the next test.
    EXPECT_EQ(LobbyRequest::parse(json::array({"", "Spectate", 0})).mode, LobbyRequest::Mode::Spectate);
    EXPECT_EQ(LobbyRequest::parse(json::array({"", "pvp", 1})).mode, LobbyRequest::Mode::Pvp);
}

TEST(LobbyRequest, RefusesWhatIsNoRequest) {
    // Each row breaks one rule. "012" is refused although its value is 12, because 12 is not
    // written that way.
    const std::vector<std::pair<const char*, json>> cases = {
        {"a record", json::object({{"token", "t"}})},
        {"too short", json::array({"tok", "pve"})},
        {"too long", json::array({"tok", "defi", 1, 2, 3})},
        {"token not a text", json::array({1, "pve", 1})},
        {"token too long", json::array({std::string(1025, 't'), "pve", 1})},
        {"unknown mode", json::array({"tok", "PVE", 1})},
        {"mode not a text", json::array({"tok", 1, 1})},
        {"time not a number", json::array({"tok", "pve", "12a"})},
        {"time a fraction", json::array({"tok", "pve", 1.5})},
        {"time in another written form", json::array({"tok", "pve", "012"})},
        {"challenge outside defi", json::array({"tok", "pve", 1, 3})},
        {"challenge not positive", json::array({"tok", "defi", 1, "0"})},
    };
    for (const auto& [name, params] : cases) {
        // The trace names the row in a failure, since the loop goes on after one.
        SCOPED_TRACE(name);
        EXPECT_THROW(LobbyRequest::parse(params), LobbyRequest::Error);
    }
}

} // namespace
