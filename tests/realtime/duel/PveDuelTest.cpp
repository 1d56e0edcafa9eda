/*
 * Drives a running duel server through headless players, each connected to the server's port. A
 * player enters with a lobby call that carries its token and mode, and then plays its moves
 * through "GameLogicPve" against the computer or "GameLogic" against another player. The duel ends
 * with a leave record holding the scores and the result, which the tests compare between the two
 * sides. Other tests drop a connection in the middle of a duel, to see the opponent win or the
 * same token take its seat again.
 */
#include "DuelLoopback.h"

#include <thread>

namespace {

using namespace duelloop;

TEST_F(PveDuel, AHeadlessPlayerPlaysAWholeDuelAgainstTheComputerFromLobbyToResult) {
    Player player(server_->port());
    player.call("DozuzeZOLobby", "lobby", {token(7), "pve", "0"});
    expectAFinishedDuel(playToTheEnd(player, "GameLogicPve"));

    // The duel is over: a further move is refused.
    player.call("GameLogicPve", "playCard", {"0"});
    // command() yields a pair of command name and data, so second is the data that holds the
    // refusal's code.
    EXPECT_EQ(player.command().second["code"], "notInDuel");
}

TEST_F(PveDuel, TwoPlayersAreMatchedAndPlayEachOtherWithOppositeResults) {
    Player first(server_->port());
    Player second(server_->port());
    first.call("DozuzeZOLobby", "lobby", {token(21), "pvp", "0"});
    // Waiting is no duel: a move is refused, and the module of the computer's duels is not this one.
    first.call("GameLogic", "playCard", {"0"});
    EXPECT_EQ(first.command().second["code"], "notInDuel");
    second.call("DozuzeZOLobby", "lobby", {token(22), "pvp", "0"});
    Played a;
    Played b;
    // Both sides must play at the same time: run one after the other, the first would wait for
    // moves of an opponent that nobody drives. The join comes before b is read, because the thread
    // writes it.
    std::thread other([&] { b = playToTheEnd(second, "GameLogic"); });
    a = playToTheEnd(first, "GameLogic");
    other.join();
    expectAFinishedDuel(a);
    expectAFinishedDuel(b);
    EXPECT_EQ(a.leave["user_score"], b.leave["opp_score"]);
    EXPECT_EQ(a.leave["opp_score"], b.leave["user_score"]);
    const int ra = a.leave["leave_result"];
    const int rb = b.leave["leave_result"];
    // A result of 2 is shared by both sides. Otherwise one side has 0, the winner's value, and the
    // other 1: with rb = 0, ra must be 1 - 0 = 1.
    EXPECT_EQ(ra == 2, rb == 2);
    if (ra != 2) {
        EXPECT_EQ(ra, 1 - rb);
    }
}

TEST_F(PveDuel, APlayerWhoLeavesLosesAndTheOtherWins) {
    auto first = std::make_unique<Player>(server_->port());
    Player second(server_->port());
    first->call("DozuzeZOLobby", "lobby", {token(31), "pvp", "0"});
    second.call("DozuzeZOLobby", "lobby", {token(32), "pvp", "0"});
    // Reading the launch first makes sure that the duel has begun before the other player goes.
    EXPECT_EQ(second.command().first, "mactchLaunch");
    // Destroying the Player is how it leaves; the test sends no command for it.
    first.reset();
    for (;;) {
        auto [command, data] = second.command();
        // Commands before the leave are skipped, and a closed connection ends the test here
        // instead of keeping the loop reading.
        ASSERT_NE(command, "closed");
        if (command == "leave") {
            EXPECT_EQ(data["leave_result"], 0);
            break;
        }
    }
}

TEST_F(PveDuel, TheLobbyRefusesABadTokenAndAnswersModesNotServed) {
    // One connection carries all these requests, so each refusal must leave it usable for the
    // next.
    Player player(server_->port());
    player.call("DozuzeZOLobby", "lobby", {"7.99.forged", "pve", "0"});
    EXPECT_EQ(player.command().second["code"], "badToken");
    player.call("DozuzeZOLobby", "lobby", {token(7), "nonsense", "0"});
    EXPECT_EQ(player.command().second["code"], "badArguments");
    // Without the web services nobody can say who was challenged; without an id, nobody was.
    for (const nlohmann::json& request :
         {nlohmann::json{token(7), "defi", "0", "12"}, nlohmann::json{token(7), "defi", "0"}}) {
        player.call("DozuzeZOLobby", "lobby", request);
        auto [command, data] = player.command();
        EXPECT_EQ(command, "annulationOK");
        EXPECT_EQ(data, nlohmann::json::array({"noDefy"}));
    }
    player.call("MatchMaker", "annulerPartie", nlohmann::json::array());
    EXPECT_EQ(player.command().first, "annulationOK");
}

TEST_F(DuelReconnection, APlayerWhoComesBackWithItsTokenTakesItsSeatAgainAndPlaysOn) {
    auto gone = std::make_unique<Player>(server_->port());
    gone->call("DozuzeZOLobby", "lobby", {token(41), "pve", "0"});
    auto [command, first] = gone->command();
    // The seat must exist before the connection is dropped, or there would be nothing to come back
    // to.
    ASSERT_EQ(command, "mactchLaunch");
    gone.reset();

    Player back(server_->port());
    // Another player's token does not take the seat.
    Player stranger(server_->port());
    stranger.call("GameLogicPve", "playCard", {"0"});
    EXPECT_EQ(stranger.command().second["code"], "notInDuel");

    // The same token on a new connection is what leads back to the duel.
    back.call("DozuzeZOLobby", "lobby", {token(41), "pve", "0"});
    auto played = playToTheEnd(back, "GameLogicPve");
    // Stops here when there is no result: on a null value, operator[] would quietly create the
    // missing keys.
    ASSERT_FALSE(played.leave.is_null());
    EXPECT_EQ(played.leave["anim_list"][0][0]["id"], 1);
    EXPECT_GE(played.seen["mactchLaunch"], 3);
}

} // namespace
