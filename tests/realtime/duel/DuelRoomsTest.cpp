#include "DuelLoopback.h"

#include <thread>

namespace {

using namespace duelloop;
using nlohmann::json;
using Claims = content::PlayerToken::Claims;

Claims admin(std::int64_t player) {
    Claims c;
    c.player = player;
    c.admin = true;
    return c;
}

TEST_F(PveDuel, AnAdministratorWatchesADuelAndGetsItsCommandsWhileOthersAreRefused) {
    Player watcher(server_->port());
    Player stranger(server_->port());
    watcher.call("DozuzeZOLobby", "lobby", {token(admin(501)), "Spectate", "0"});
    // Not an administrator: watching sends it home, and its requests to watch are refused.
    stranger.call("DozuzeZOLobby", "lobby", {token(502), "Spectate", "0"});
    EXPECT_EQ(stranger.command(), std::make_pair(std::string("annulationOK"), json::array()));

    Player player(server_->port());
    player.call("DozuzeZOLobby", "lobby", {token(503), "pve", "0"});
    const json room = watcher.awaitRoom();
    ASSERT_TRUE(room.is_object());
    EXPECT_EQ(room["maxSpectators"], 8);
    const std::string name = room["name"];
    // Only administrators have the duels' rooms in their room list.
    EXPECT_TRUE(stranger.awaitRoom(1).is_null());

    for (const char* command : {"getRoomVars", "spectatePartie"}) {
        stranger.call("MatchMaker", command, {name});
        EXPECT_EQ(stranger.command().second["code"], "notAdmin") << command;
    }
    watcher.call("MatchMaker", "getRoomVars", {"no-such-room"});
    EXPECT_EQ(watcher.command().second["code"], "noSuchDuel");
    watcher.call("MatchMaker", "getRoomVars", {name});
    auto [varsCommand, vars] = watcher.command();
    ASSERT_EQ(varsCommand, "roomVars");
    EXPECT_EQ(vars["id"], room["id"]);
    EXPECT_EQ(json::parse(vars["joueur2"].get<std::string>())["name"], "Computer")
        << "no services: the fallback language";
    EXPECT_EQ(json::parse(vars["deck1"].get<std::string>()).size(), 5u);
    EXPECT_EQ(vars["round"], 1);

    watcher.call("MatchMaker", "spectatePartie", {name});
    auto [launch, params] = watcher.command();
    ASSERT_EQ(launch, "mactchLaunch");
    EXPECT_EQ(params["user_mode_fight"], 0);    // the first seat's mode: it attacks first
    EXPECT_FALSE(params.contains("stack_try")); // the watcher has no stock and no moves
    EXPECT_EQ(watcher.markedRoom, room["id"]);
    watcher.call("GameLogicPve", "playCard", {"0"});
    EXPECT_EQ(until(watcher, "error").second["code"], "spectator");

    std::thread play([&] { expectAFinishedDuel(playToTheEnd(player, "GameLogicPve")); });
    std::map<std::string, int> seen;
    for (int i = 0; i < 5000; ++i) {
        auto [command, data] = watcher.command();
        ASSERT_NE(command, "closed");
        ++seen[command];
        if (command == "leave") {
            EXPECT_EQ(data["anim_list"][0][0]["id"], 1);
            break;
        }
    }
    play.join();
    EXPECT_GE(seen["startRound"], 3);
    EXPECT_GE(seen["choiceCard"], 3);
    EXPECT_EQ(seen["leave"], 1);
}

TEST_F(PveDuel, ADuelsRoomTakesOnlyItsPlayersAndWatchersAndItsNameCannotBeGuessed) {
    Player player(server_->port());
    player.call("DozuzeZOLobby", "lobby", {token(561), "pve", "0"});
    ASSERT_EQ(player.command().first, "mactchLaunch");
    Player watcher(server_->port());
    watcher.call("DozuzeZOLobby", "lobby", {token(admin(562)), "Spectate", "0"});
    const json room = watcher.awaitRoom();
    ASSERT_TRUE(room.is_object());
    const std::string name = room["name"];
    ASSERT_EQ(name.rfind("duel-", 0), 0u);
    EXPECT_GE(name.size(), 5u + 16u) << "a random suffix, not a sequence number: " << name;

    // Strangers who know the room's name or id (ids are sequential) cannot enter it, so they neither see the
    // players nor talk into the duel, and they take none of the watchers' places.
    std::vector<std::unique_ptr<Player>> strangers;
    for (int i = 0; i < 9; ++i) {
        auto& stranger = *strangers.emplace_back(std::make_unique<Player>(server_->port()));
        for (const json& key : {json(name), room["id"]}) {
            SCOPED_TRACE(key.dump());
            stranger.raw().send(json{{"v", 1}, {"k", "join"}, {"room", key}, {"leave", -1}}.dump());
            const json answer = stranger.raw().next(std::chrono::seconds(30)).value_or(nullptr);
            ASSERT_EQ(answer["k"], "joinKO") << answer.dump();
            EXPECT_EQ(answer["code"], "roomClosed");
        }
        stranger.raw().send(json{{"v", 1}, {"k", "pubMsg"}, {"room", room["id"]}, {"text", "hello"}}.dump());
        EXPECT_EQ(stranger.raw().next(std::chrono::seconds(30)).value_or(nullptr)["code"], "notInRoom");
    }
    watcher.call("MatchMaker", "spectatePartie", {name});
    EXPECT_EQ(until(watcher, "mactchLaunch").first, "mactchLaunch");
    EXPECT_EQ(watcher.markedRoom, room["id"]);
}

TEST_F(PveDuel, AWatcherWhoAsksForAnotherDuelLeavesTheFirstAndHearsOnlyTheSecond) {
    Player watcher(server_->port());
    watcher.call("DozuzeZOLobby", "lobby", {token(admin(531)), "Spectate", "0"});
    // Each player reads its first round's parameters here and plays from its first card on later.
    const auto start = [](Player& p, std::int64_t id) {
        p.call("DozuzeZOLobby", "lobby", {token(id), "pve", "0"});
        const auto [command, launch] = p.command();
        EXPECT_EQ(command, "mactchLaunch");
        return launch.value("user_mode_fight", 1) == 0;
    };
    const auto finish = [](Player& p, bool attacks) {
        if (attacks) {
            p.call("GameLogicPve", "playCard", {"0"});
        }
        EXPECT_FALSE(playToTheEnd(p, "GameLogicPve").leave.is_null());
    };
    Player first(server_->port());
    const bool firstAttacks = start(first, 532);
    const json firstRoom = watcher.awaitRoom();
    ASSERT_TRUE(firstRoom.is_object());
    watcher.call("MatchMaker", "spectatePartie", json::array({firstRoom["name"]}));
    ASSERT_EQ(until(watcher, "mactchLaunch").first, "mactchLaunch");
    EXPECT_EQ(watcher.markedRoom, firstRoom["id"]);
    // Asked again for the duel it watches, it goes on watching and is sent no launch again.
    watcher.call("MatchMaker", "spectatePartie", json::array({firstRoom["name"]}));
    watcher.call("MatchMaker", "getRoomVars", json::array({firstRoom["name"]}));
    auto again = watcher.command();
    while (again.first == "startTimer" || again.first == "endTimer") {
        again = watcher.command();
    }
    EXPECT_EQ(again.first, "roomVars") << again.second.dump();

    Player second(server_->port());
    const bool secondAttacks = start(second, 533);
    const json secondRoom = watcher.awaitRoom(2000, firstRoom["name"]);
    ASSERT_TRUE(secondRoom.is_object());
    const std::string secondName = secondRoom["name"];
    watcher.call("MatchMaker", "getRoomVars", {secondName});
    const auto vars = until(watcher, "roomVars").second;
    ASSERT_TRUE(vars.is_object()) << "the second duel's room is " << secondName;
    watcher.call("MatchMaker", "spectatePartie", {secondName});
    watcher.markedRoom = -1;
    // The first duel waits for its player's card, so the next answer is the second duel's (no refusal).
    auto next = watcher.command();
    while (next.first == "startTimer" || next.first == "endTimer") {
        next = watcher.command();
    }
    ASSERT_EQ(next.first, "mactchLaunch") << next.second.dump();
    EXPECT_EQ(watcher.markedRoom, vars["id"]);

    // The first duel plays to its end before the second: none of its commands reach the watcher any more.
    finish(first, firstAttacks);
    std::thread play([&] { finish(second, secondAttacks); });
    int leaves = 0;
    for (int i = 0; i < 5000 && leaves == 0; ++i) {
        watcher.markedRoom = -1;
        auto [command, data] = watcher.command();
        ASSERT_NE(command, "closed");
        EXPECT_EQ(watcher.markedRoom, vars["id"]) << command;
        leaves += command == "leave" ? 1 : 0;
    }
    play.join();
    EXPECT_EQ(leaves, 1);
}

TEST_F(PveDuel, AnAdministratorWatchesTheComputerPlayItselfAndOthersCannotStartIt) {
    Player other(server_->port());
    other.call("DozuzeZOLobby", "lobby", {token(511), "PvePve", "12345"});
    EXPECT_EQ(other.command(), std::make_pair(std::string("annulationOK"), json::array()));

    Player watcher(server_->port());
    watcher.call("DozuzeZOLobby", "lobby", {token(admin(512)), "PvePve", "12345"});
    auto [launch, params] = watcher.command();
    ASSERT_EQ(launch, "mactchLaunch");
    EXPECT_EQ(params["pvepve"], 1);
    EXPECT_FALSE(params.contains("pve"));
    EXPECT_EQ(params["user_pseudo"], "Computer 1");
    EXPECT_EQ(params["opp_pseudo"], "Computer 2");
    // The computer plays without pause, so the duel may be over before any move of the watcher's arrives;
    // the watcher's refused moves are shown with a duel that waits for its player (above).
    const auto [command, leave] = until(watcher, "leave");
    ASSERT_EQ(command, "leave");
    const int s1 = leave["user_score"];
    const int s2 = leave["opp_score"];
    EXPECT_TRUE(s1 >= 3 || s2 >= 3 || s1 + s2 <= 5);
    watcher.call("GameLogicPvePve", "validDice", {1, 1, 1, 1, 1});
    EXPECT_EQ(until(watcher, "error").second["code"], "notInDuel");
}

TEST_F(PveDuel, ThePlayerPlaysTheDeckAndEmotesItsTokenNames) {
    Claims claims;
    claims.player = 521;
    claims.cards = {2, 5, 8, 11, 14};
    claims.emotes = std::vector<int>{7};
    Player player(server_->port());
    player.call("DozuzeZOLobby", "lobby", {token(claims), "pve", "0"});
    auto [launch, params] = player.command();
    ASSERT_EQ(launch, "mactchLaunch");
    std::vector<std::int64_t> bench;
    for (const auto& card : params["user_bench"]) {
        bench.push_back(card["id_collection"]);
    }
    EXPECT_EQ(bench, claims.cards);

    struct Case {
        json params;
        const char* answer; // the command that comes, or the refusal's code
    };
    const Case cases[] = {
        {{"1"}, "emoteNotOwned"}, // a default emote, but the token lists the player's own
        {{"8"}, "emoteNotOwned"}, {{"x"}, "emoteNotOwned"},
        {{"7"}, "receiveEmote"},  {{"7"}, "emoteCooldown"}, // 15 s between two
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params.dump());
        player.call("GameLogicPve", "sendEmote", c.params);
        auto [command, data] = player.command();
        while (command == "startTimer" || command == "endTimer") {
            std::tie(command, data) = player.command();
        }
        EXPECT_EQ(command == "error" ? data["code"].get<std::string>() : command, c.answer);
        if (command == "receiveEmote") {
            EXPECT_EQ(data["id_emote"], 7);
        }
    }

    Player another(server_->port());
    claims.player = 522;
    claims.cards = {2, 5, 99999};
    another.call("DozuzeZOLobby", "lobby", {token(claims), "pve", "0"});
    EXPECT_EQ(another.command().second["code"], "badDeck");
}

TEST_F(PveDuel, IllegalActionsAreEachRefusedAndTheDuelGoesOn) {
    Player player(server_->port());
    player.call("DozuzeZOLobby", "lobby", {token(541), "pve", "0"});
    auto [launch, params] = player.command();
    ASSERT_EQ(launch, "mactchLaunch");
    ASSERT_EQ(params["user_mode_fight"], 0); // the player attacks first
    struct Case {
        const char* module;
        const char* command;
        json params;
        const char* code;
    };
    const Case cases[] = {
        {"GameLogic", "playCard", {"0"}, "wrongModule"},
        {"GameLogicPvePve", "playCard", {"0"}, "wrongModule"},
        {"GameLogicPve", "playCard", {"5"}, "noSuchCard"},
        {"GameLogicPve", "playCard", {"-1"}, "noSuchCard"},
        {"GameLogicPve", "playCard", {"-0"}, "noSuchCard"}, // a number has one written form
        {"GameLogicPve", "playCard", {"00"}, "noSuchCard"},
        {"GameLogicPve", "playCard", {"zero"}, "noSuchCard"},
        {"GameLogicPve", "playCard", {"0", "1"}, "badParams"},
        {"GameLogicPve", "playDice", {0, 0, 0, 0, 0}, "wrongPhase"},
        {"GameLogicPve", "validDice", {1, 1, 1, 1, 1}, "wrongPhase"},
        {"GameLogicPve", "sendEmote", {"99"}, "emoteNotOwned"},
        {"GameLogicPve", "cheat", json::array(), "unknownCommand"},
        {"MatchMaker", "annulerPartie", json::array(), "inDuel"},
        {"MatchMaker", "spectatePartie", {"duel-1"}, "notAdmin"},
        {"DozuzeZOLobby", "lobby", {token(541), "pvp", "0"}, "inDuel"}, // a second duel on one connection
        {"DozuzeZOLobby", "lobby", {"541.1.forged", "pve", "0"}, "badToken"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.module) + " " + c.command + " " + c.params.dump());
        player.call(c.module, c.command, c.params);
        auto [command, data] = player.command();
        while (command == "startTimer") { // the round's timer, sent after its parameters
            std::tie(command, data) = player.command();
        }
        ASSERT_EQ(command, "error");
        EXPECT_EQ(data["code"], c.code);
    }
    // Nothing of it changed the duel: the first card is still the player's to play, and the duel ends.
    player.call("GameLogicPve", "playCard", {"0"});
    auto played = playToTheEnd(player, "GameLogicPve");
    ASSERT_FALSE(played.leave.is_null());
    EXPECT_EQ(played.leave["anim_list"][0][0]["id"], 1);
}

TEST_F(DuelReconnection, ASecondConnectionWithTheSameTokenTakesTheSeatInsteadOfASecondDuel) {
    Player first(server_->port());
    first.call("DozuzeZOLobby", "lobby", {token(531), "pve", "0"});
    ASSERT_EQ(first.command().first, "mactchLaunch");
    Player second(server_->port());
    second.call("DozuzeZOLobby", "lobby", {token(531), "pve", "0"});
    auto [launch, params] = second.command();
    ASSERT_EQ(launch, "mactchLaunch");
    EXPECT_EQ(params["user_mode_fight"], 0);
    // The first connection plays no more; the second plays on.
    first.call("GameLogicPve", "playCard", {"0"});
    EXPECT_EQ(until(first, "error").second["code"], "notInDuel");
    second.call("GameLogicPve", "playCard", {"0"});
    auto played = playToTheEnd(second, "GameLogicPve");
    ASSERT_FALSE(played.leave.is_null());
    EXPECT_EQ(played.leave["anim_list"][0][0]["id"], 1);
}

} // namespace
