/*
 * Checks that a server with several event loops behaves as one to its players: a shared lobby,
 * rooms joined from another loop, duels between loops, reconnection and watching. One server
 * process serves the whole suite, so the tests that log players in use different player ids.
 * Connections are opened in a chosen order to land on different loops, and launches are awaited
 * before play goes on. Duels between two players are finished on two threads, as each side blocks
 * until the other moves.
 */
#include "DuelLoopback.h"

#include <algorithm>
#include <set>
#include <thread>

namespace {

using namespace duelloop;
using nlohmann::json;

// A server of four event loops: the acceptor hands connections to the loops in turn, so consecutive connections are
// served by different loops.
class FourLoops : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        server_ = std::make_unique<testsupport::RealtimeProcess>();
        // With both delays at zero duels run on at once, while the window of 300 seconds keeps a
        // duel open for a player who is between two connections.
        server_->start({"--threads", "4", "--content", DOZ_TEST_SOURCE_DIR "/assets/content", "--computer-delay-ms",
                        "0", "--fight-pause-ms", "0", "--reconnect-ms", "300000"});
    }
    static void TearDownTestSuite() { server_.reset(); }

protected:
    // Signed with the running server's own key and valid for an hour, so it can be made only once
    // the suite's server has started.
    static std::string token(std::int64_t player, bool admin = false) {
        content::PlayerToken::Claims claims;
        claims.player = player;
        claims.admin = admin;
        return content::PlayerToken::issue(server_->tokenKey(), claims, std::time(nullptr) + 3600);
    }
    static int port() { return server_->port(); }
    static inline std::unique_ptr<testsupport::RealtimeProcess> server_;
};

// The next message of that kind (others are skipped); null when the connection closes first.
json nextOf(testsupport::RawRealtimeClient& client, const std::string& kind) {
    for (;;) {
        json message = client.next();
        // Null is tested first because indexing a null json value by key would turn it into an
        // object and hide the closed connection.
        if (message.is_null() || message["k"] == kind) {
            return message;
        }
    }
}

TEST_F(FourLoops, TheLobbyIsOneRoomOverAllLoops) {
    std::vector<std::unique_ptr<Player>> players;
    for (int i = 0; i < 4; ++i) {
        players.push_back(std::make_unique<Player>(port()));
        players.back()->send(R"({"v":1,"k":"autoJoin"})");
        EXPECT_EQ(nextOf(players.back()->raw(), "joinOK")["room"]["id"], 1);
        // The count of the lobby's members is of all loops.
        EXPECT_EQ(players.back()->raw().next()["d"]["count"], i + 1);
    }
    players[1]->send(R"({"v":1,"k":"pubMsg","room":1,"text":"hello, all loops"})");
    for (auto& player : players) {
        // The earlier players also have the counts of later joins waiting; nextOf skips those. The
        // sender must get its own message too.
        const json message = nextOf(player->raw(), "msg");
        EXPECT_EQ(message["text"], "hello, all loops");
        EXPECT_EQ(message["from"], players[1]->userId);
    }
}

TEST_F(FourLoops, AGameRoomOfOneLoopTakesItsMemberFromAnotherAndBothHearItsBroadcast) {
    Player first(port());
    Player second(port());
    first.call("Probe", "createRoom", {"pair"});
    const auto [created, ids] = first.command();
    ASSERT_EQ(created, "roomCreated");
    // The first player joins by the id it was given, the second below by the room's name, so both
    // ways of naming a room are used.
    first.send(json{{"v", 1}, {"k", "join"}, {"room", ids[0]}}.dump());
    EXPECT_EQ(nextOf(first.raw(), "joinOK")["room"]["name"], "pair");
    // The second connection's loop does not hold the room: the join goes where it is.
    second.send(R"({"v":1,"k":"join","room":"pair"})");
    const json joined = nextOf(second.raw(), "joinOK");
    ASSERT_TRUE(joined.is_object());
    EXPECT_EQ(joined["users"].size(), 2U);
    EXPECT_EQ(nextOf(first.raw(), "userEnter")["user"]["id"], second.userId);

    first.send(json{
        {"v", 1},
        {"k", "xt"},
        {"module", "Probe"},
        {"cmd", "relay"},
        {"room", ids[0]},
        {"format", "str"},
        {"params",
         {7}}}.dump());
    for (Player* p : {&first, &second}) {
        const auto [command, data] = until(*p, "relay");
        ASSERT_EQ(command, "relay");
        EXPECT_EQ(data[0], 7);
    }
    // The moved connection still answers as it did.
    second.send(R"({"v":1,"k":"ping","t":5})");
    EXPECT_EQ(nextOf(second.raw(), "pong")["t"], 5);
}

TEST_F(FourLoops, PlayersOfDifferentLoopsMeetAndOneComesBackThroughAThirdLoopToPlayOn) {
    auto first = std::make_unique<Player>(port());
    auto second = std::make_unique<Player>(port());
    first->call("DozuzeZOLobby", "lobby", {token(201), "pvp", "0"});
    second->call("DozuzeZOLobby", "lobby", {token(202), "pvp", "0"});
    const auto [launched, launch] = until(*first, "mactchLaunch");
    ASSERT_EQ(launched, "mactchLaunch");
    EXPECT_EQ(launch["user_mode_fight"], 0) << "the first to ask attacks first";
    // Both launches must be seen before the connection is dropped, so that the player leaves a
    // duel under way and not a queue.
    ASSERT_EQ(until(*second, "mactchLaunch").first, "mactchLaunch");

    // The second player's connection goes; it comes back on a connection another loop serves.
    second.reset();
    auto back = std::make_unique<Player>(port());
    // The player id in the token, 202 again, is what links the new connection to the old duel; the
    // connection's own user id is new.
    back->call("DozuzeZOLobby", "lobby", {token(202), "pvp", "0"});
    const auto [again, rejoined] = until(*back, "mactchLaunch");
    ASSERT_EQ(again, "mactchLaunch");
    EXPECT_EQ(rejoined["userID_1"], back->userId);

    // until() has already taken the launch, so playToTheEnd will not see it and would not play the
    // attacker's opening card. Without this move both sides would wait.
    first->call("GameLogic", "playCard", {"0"});
    Played theirs;
    // Each side's next message can depend on the other's move, so one thread could not play the
    // two in sequence.
    std::thread other([&] { theirs = playToTheEnd(*back, "GameLogic"); });
    const Played mine = playToTheEnd(*first, "GameLogic");
    // Joined before any ASSERT: a failing one returns from the test, and destroying a thread that
    // is still joinable ends the process. The join also makes it sound to read the other side's
    // result.
    other.join();
    ASSERT_FALSE(mine.leave.is_null());
    ASSERT_FALSE(theirs.leave.is_null());
    const int result = mine.leave["leave_result"];
    // A result is 0 for a win, 1 for a loss and 2 for a draw, so 0 here must be 1 there, while a
    // draw is 2 on both sides.
    EXPECT_EQ(theirs.leave["leave_result"], result == 2 ? 2 : 1 - result);
}

TEST_F(FourLoops, PvpDuelsAreFormedOnSeveralLoopsAndOneWhoComesBackLandsOnItsDuelsLoopAndPlaysOn) {
    struct Pair {
        std::unique_ptr<Player> first;
        std::unique_ptr<Player> second;
        // Kept so that a token for the same player can be issued again after the connection is
        // gone.
        std::int64_t secondPlayer = 0;
        int loop = -1;
    };
    std::vector<Pair> pairs(4);
    std::set<int> loops;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        Pair& pair = pairs[i];
        pair.first = std::make_unique<Player>(port());
        pair.second = std::make_unique<Player>(port());
        // The pairs are players 301 and 302, 303 and 304, up to 307 and 308. They all stay
        // connected, so the four duels exist side by side.
        pair.secondPlayer = 302 + 2 * static_cast<std::int64_t>(i);
        pair.first->call("DozuzeZOLobby", "lobby", {token(pair.secondPlayer - 1), "pvp", "0"});
        pair.second->call("DozuzeZOLobby", "lobby", {token(pair.secondPlayer), "pvp", "0"});
        const auto [launched, launch] = until(*pair.first, "mactchLaunch");
        ASSERT_EQ(launched, "mactchLaunch");
        EXPECT_EQ(launch["user_mode_fight"], 0) << "the first to ask attacks first, wherever the duel is formed";
        ASSERT_EQ(until(*pair.second, "mactchLaunch").first, "mactchLaunch");
        pair.loop = loopOf(*pair.first);
        EXPECT_EQ(loopOf(*pair.second), pair.loop) << "both players are served by their duel's loop";
        loops.insert(pair.loop);
    }
    EXPECT_GT(loops.size(), 1U) << "the duels are spread over the loops";

    // A player of a duel away from the matching loop drops and comes back on another connection.
    const auto away = std::find_if(pairs.begin(), pairs.end(), [](const Pair& p) { return p.loop > 0; });
    ASSERT_NE(away, pairs.end());
    away->second.reset();
    auto back = std::make_unique<Player>(port());
    back->call("DozuzeZOLobby", "lobby", {token(away->secondPlayer), "pvp", "0"});
    const auto [again, rejoined] = until(*back, "mactchLaunch");
    ASSERT_EQ(again, "mactchLaunch");
    EXPECT_EQ(rejoined["userID_1"], back->userId);
    // Asked before any card is played: loopOf drops what arrives ahead of its answer, and a lost
    // choiceCardDef would leave playToTheEnd waiting.
    EXPECT_EQ(loopOf(*back), away->loop);

    away->first->call("GameLogic", "playCard", {"0"});
    Played theirs;
    std::thread other([&] { theirs = playToTheEnd(*back, "GameLogic"); });
    const Played mine = playToTheEnd(*away->first, "GameLogic");
    other.join();
    ASSERT_FALSE(mine.leave.is_null());
    ASSERT_FALSE(theirs.leave.is_null());
    EXPECT_EQ(mine.leave["user_score"], theirs.leave["opp_score"]);
}

TEST_F(FourLoops, AnAdministratorOfAnotherLoopListsReadsAndWatchesADuel) {
    Player player(port());
    Player watcher(port());
    watcher.call("DozuzeZOLobby", "lobby", {token(211, true), "Spectate", "0"});
    player.call("DozuzeZOLobby", "lobby", {token(212), "pve", "0"});
    const auto [launched, launch] = until(player, "mactchLaunch");
    ASSERT_EQ(launched, "mactchLaunch");

    // The duel may not be listed yet, so the list is asked for repeatedly; null comes back if it
    // never shows a room with places for watchers.
    const json room = watcher.awaitRoom();
    ASSERT_TRUE(room.is_object()) << "the duel of the other loop is in the room list";
    watcher.call("MatchMaker", "getRoomVars", json::array({room["name"]}));
    const auto [read, vars] = until(watcher, "roomVars");
    ASSERT_EQ(read, "roomVars");
    EXPECT_EQ(vars["id"], room["id"]);
    watcher.call("MatchMaker", "spectatePartie", json::array({room["name"]}));
    ASSERT_EQ(until(watcher, "mactchLaunch").first, "mactchLaunch");
    // The id comes from the marker on the launch, and Player also checks that the watcher's marked
    // commands count up from 1.
    EXPECT_EQ(watcher.markedRoom, room["id"]);

    // Mode 0 means the player attacks and has to open. Otherwise the computer opens and
    // playToTheEnd answers its choiceCardDef.
    if (launch["user_mode_fight"] == 0) {
        player.call("GameLogicPve", "playCard", {"0"});
    }
    const Played played = playToTheEnd(player, "GameLogicPve");
    ASSERT_FALSE(played.leave.is_null());
    // The watcher has read nothing since its launch, so this goes through the duel's waiting
    // messages up to the end.
    EXPECT_EQ(until(watcher, "leave").first, "leave") << "the watcher sees the duel to its end";
}

} // namespace
