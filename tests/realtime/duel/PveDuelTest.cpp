#include "realtime/protocol/PlayerToken.h"
#include "realtime/protocol/Wire.h"
#include "support/RawRealtimeClient.h"
#include "support/RealtimeProcess.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <ctime>
#include <map>
#include <string>
#include <thread>

namespace {

// Undoes the server's packing of long answers (Base64 of one gzip member).
std::string unpack(const std::string& base64) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned bits = 0;
    int count = 0;
    for (char c : base64) {
        const auto at = alphabet.find(c);
        if (at == std::string::npos) {
            continue;
        }
        bits = (bits << 6) | static_cast<unsigned>(at);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<char>((bits >> count) & 0xff));
        }
    }
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, 16 + MAX_WBITS), Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    std::array<char, 16384> buffer{};
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer.data());
        z.avail_out = buffer.size();
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buffer.data(), buffer.size() - z.avail_out);
    }
    inflateEnd(&z);
    EXPECT_EQ(rc, Z_STREAM_END);
    return out;
}

// A headless player on loopback, logged in as a guest; extension answers decoded.
class Player {
public:
    explicit Player(int port) : client_(port) {
        client_.send(R"({"v":1,"k":"login","zone":"DozuzeZOLobby","name":"","password":""})");
        EXPECT_EQ(client_.next()["d"]["_cmd"], "logOK");
        EXPECT_EQ(client_.next()["k"], "roomList");
    }
    void call(const std::string& module, const std::string& command, const nlohmann::json& params) {
        client_.send(nlohmann::json{
            {"v", 1},
            {"k", "xt"},
            {"module", module},
            {"cmd", command},
            {"room", -1},
            {"format", "str"},
            {"params",
             params}}.dump());
    }
    // The next extension answer as {command, data} (data: the record, or the list after the room), or an
    // error record as {"error", record}.
    std::pair<std::string, nlohmann::json> command() {
        for (;;) {
            auto message = client_.next();
            if (message.is_null()) {
                return {"closed", nullptr};
            }
            if (message["k"] == "error") {
                return {"error", message};
            }
            if (message["k"] != "xt") {
                continue;
            }
            auto d = message["d"];
            if (d.is_array()) {
                const std::string cmd = d[0];
                d.erase(d.begin(), d.begin() + 2);
                return {cmd, d};
            }
            if (d.value("deflated", false)) {
                d = nlohmann::json::parse(unpack(d["compressed_data"]));
            }
            return {d["_cmd"], d};
        }
    }

private:
    testsupport::RawRealtimeClient client_;
};

// A server with the content, no computer delay and no fight pause; `reconnectMs` is its reconnection window.
template <int reconnectMs> class DuelServer : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        server_ = std::make_unique<testsupport::RealtimeProcess>();
        server_->start({"--content", DOZ_TEST_SOURCE_DIR "/assets/content", "--computer-delay-ms", "0",
                        "--fight-pause-ms", "0", "--reconnect-ms", std::to_string(reconnectMs)});
    }
    static void TearDownTestSuite() { server_.reset(); }

protected:
    static std::string token(std::int64_t player) {
        return realtime::PlayerToken::issue(server_->tokenKey(), player, std::time(nullptr) + 3600);
    }
    static inline std::unique_ptr<testsupport::RealtimeProcess> server_;
};

using PveDuel = DuelServer<0>;
// NOTE: the window is far longer than the test: a player that is not back in it would make the test hang.
using DuelReconnection = DuelServer<300000>;

struct Played {
    nlohmann::json leave;
    std::map<std::string, int> seen;
};

// Plays as the client's screens do (the first card offered, every die kept) until "leave"; sends one move out
// of turn at the start, which the referee must refuse.
Played playToTheEnd(Player& player, const std::string& module) {
    Played played;
    bool refusedOnce = false;
    for (int step = 0; step < 2000 && played.leave.is_null(); ++step) {
        auto [command, data] = player.command();
        if (command == "closed") {
            ADD_FAILURE() << "the server closed the connection";
            break;
        }
        ++played.seen[command];
        if (command == "error") {
            EXPECT_EQ(data["code"], "wrongPhase");
            continue;
        }
        if (command == "mactchLaunch") {
            EXPECT_TRUE(data.contains("user_bench"));
            EXPECT_EQ(data["user_bench"].size(), data["opp_bench"].size());
            EXPECT_EQ(data.contains("pve"), module == "GameLogicPve");
            if (!refusedOnce) {
                refusedOnce = true;
                player.call(module, "validDice", {1, 1, 1, 1, 1});
            }
            if (data["user_mode_fight"] == 0) {
                player.call(module, "playCard", {"0"});
            }
        } else if (command == "choiceCardDef") {
            EXPECT_TRUE(data.contains("opp_card_active"));
            player.call(module, "playCard", {"0"});
        } else if (command == "choiceCard" && data.contains("dice_result")) {
            EXPECT_EQ(data["dice_result"].size(), data["user_nb_dice"]);
            player.call(module, "validDice", {1, 1, 1, 1, 1});
        } else if (command == "startRound") {
            EXPECT_EQ(data["anim_list"].back()[0]["id"], 0);
        } else if (command == "leave") {
            played.leave = data;
        }
    }
    return played;
}

void expectAFinishedDuel(const Played& played) {
    const auto& leave = played.leave;
    ASSERT_FALSE(leave.is_null());
    EXPECT_EQ(leave["anim_list"][0][0]["id"], 1);
    const int user = leave["user_score"];
    const int opp = leave["opp_score"];
    EXPECT_EQ(leave["leave_result"], user == opp ? 2 : (user > opp ? 0 : 1));
    auto seen = played.seen;
    EXPECT_GE(seen["mactchLaunch"], 3);
    EXPECT_EQ(seen["mactchLaunch"], seen["startRound"]);
    EXPECT_GE(seen["startTimer"], 3 * seen["startRound"]);
    EXPECT_EQ(seen["error"], 1);
}

TEST_F(PveDuel, AHeadlessPlayerPlaysAWholeDuelAgainstTheComputerFromLobbyToResult) {
    Player player(server_->port());
    player.call("DozuzeZOLobby", "lobby", {token(7), "pve", "0"});
    expectAFinishedDuel(playToTheEnd(player, "GameLogicPve"));

    // The duel is over: a further move is refused.
    player.call("GameLogicPve", "playCard", {"0"});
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
    std::thread other([&] { b = playToTheEnd(second, "GameLogic"); });
    a = playToTheEnd(first, "GameLogic");
    other.join();
    expectAFinishedDuel(a);
    expectAFinishedDuel(b);
    EXPECT_EQ(a.leave["user_score"], b.leave["opp_score"]);
    EXPECT_EQ(a.leave["opp_score"], b.leave["user_score"]);
    const int ra = a.leave["leave_result"];
    const int rb = b.leave["leave_result"];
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
    EXPECT_EQ(second.command().first, "mactchLaunch");
    first.reset();
    for (;;) {
        auto [command, data] = second.command();
        ASSERT_NE(command, "closed");
        if (command == "leave") {
            EXPECT_EQ(data["leave_result"], 0);
            break;
        }
    }
}

TEST_F(PveDuel, TheLobbyRefusesABadTokenAndAnswersModesNotServed) {
    Player player(server_->port());
    player.call("DozuzeZOLobby", "lobby", {"7.99.forged", "pve", "0"});
    EXPECT_EQ(player.command().second["code"], "badToken");
    player.call("DozuzeZOLobby", "lobby", {token(7), "nonsense", "0"});
    EXPECT_EQ(player.command().second["code"], "badArguments");
    player.call("DozuzeZOLobby", "lobby", {token(7), "defi", "0", "12"});
    auto [command, data] = player.command();
    EXPECT_EQ(command, "annulationOK");
    EXPECT_EQ(data, nlohmann::json::array({"noDefy"}));
    player.call("MatchMaker", "annulerPartie", nlohmann::json::array());
    EXPECT_EQ(player.command().first, "annulationOK");
}

TEST_F(DuelReconnection, APlayerWhoComesBackWithItsTokenTakesItsSeatAgainAndPlaysOn) {
    auto gone = std::make_unique<Player>(server_->port());
    gone->call("DozuzeZOLobby", "lobby", {token(41), "pve", "0"});
    auto [command, first] = gone->command();
    ASSERT_EQ(command, "mactchLaunch");
    gone.reset();

    Player back(server_->port());
    // Another player's token does not take the seat.
    Player stranger(server_->port());
    stranger.call("GameLogicPve", "playCard", {"0"});
    EXPECT_EQ(stranger.command().second["code"], "notInDuel");

    back.call("DozuzeZOLobby", "lobby", {token(41), "pve", "0"});
    auto played = playToTheEnd(back, "GameLogicPve");
    ASSERT_FALSE(played.leave.is_null());
    EXPECT_EQ(played.leave["anim_list"][0][0]["id"], 1);
    EXPECT_GE(played.seen["mactchLaunch"], 3);
}

} // namespace
