#pragma once

#include "content/PlayerToken.h"
#include "realtime/protocol/Wire.h"
#include "support/RawRealtimeClient.h"
#include "support/RealtimeProcess.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Loopback duels: a headless player of the wire format and a real server with the game content.
namespace duelloop {

// Undoes the server's packing of long answers (Base64 of one gzip member).
inline std::string unpack(const std::string& base64) {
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
        const auto logged = client_.next()["d"];
        EXPECT_EQ(logged["_cmd"], "logOK");
        userId = logged.value("id", -1);
        EXPECT_EQ(client_.next()["k"], "roomList");
    }
    // A framework request as it stands (an envelope's JSON text).
    void send(const std::string& envelope) { client_.send(envelope); }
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
        if (held_) {
            auto held = std::move(*held_);
            held_.reset();
            return held;
        }
        for (;;) {
            auto message = client_.next();
            if (message.is_null()) {
                return {"closed", nullptr};
            }
            if (message["k"] == "error") {
                return {"error", message};
            }
            if (message["k"] == "roomAdded") {
                rooms[message["room"]["name"]] = message["room"];
                continue;
            }
            if (message["k"] != "xt") {
                continue;
            }
            auto d = message["d"];
            std::string cmd;
            std::optional<std::pair<std::int64_t, std::int64_t>> mark; // room, id
            if (d.is_array()) {
                cmd = d[0];
                d.erase(d.begin(), d.begin() + 2);
                if (d.size() >= 3 && d[d.size() - 3] == "zmAdvMsgId") {
                    mark = {std::stoll(d[d.size() - 2].get<std::string>()), std::stoll(d.back().get<std::string>())};
                    d.erase(d.end() - 3, d.end());
                }
            } else {
                // The marker of a packed answer is on its outer record.
                if (d.contains("zmAdvMsgId")) {
                    mark = {d["zmAdvMsgId"]["room"].get<std::int64_t>(), d["zmAdvMsgId"]["id"].get<std::int64_t>()};
                }
                if (d.value("deflated", false)) {
                    d = nlohmann::json::parse(unpack(d["compressed_data"]));
                }
                cmd = d["_cmd"];
                if (d.contains("zmAdvMsgId")) {
                    mark = {d["zmAdvMsgId"]["room"].get<std::int64_t>(), d["zmAdvMsgId"]["id"].get<std::int64_t>()};
                }
            }
            if (cmd == "zmInitAdvancedExtension") {
                lastIds_[d[0].is_string() ? std::stoll(d[0].get<std::string>()) : d[0].get<std::int64_t>()] = 0;
                continue;
            }
            if (cmd == "userCount" || cmd == "userVars" || cmd == "zmStopAdvancedExtension" || cmd == "roomDestroyed") {
                continue;
            }
            if (mark) {
                // A controlled room's commands come with ids that rise by one from 1, after its initialisation.
                EXPECT_TRUE(lastIds_.count(mark->first)) << cmd;
                EXPECT_EQ(mark->second, ++lastIds_[mark->first]) << cmd;
                markedRoom = mark->first;
            }
            return {cmd, d};
        }
    }

    // The next command() gives this one again (a test looked at it before playing on).
    void putBack(std::pair<std::string, nlohmann::json> command) { held_ = std::move(command); }

    // The first room of the room list with places for those who watch, other than one named `other`, asking again
    // until there is one (what else comes meanwhile is dropped); null when none comes.
    nlohmann::json awaitRoom(int attempts = 2000, const std::string& other = {}) {
        for (int i = 0; i < attempts; ++i) {
            client_.send(R"({"v":1,"k":"getRoomList"})");
            for (;;) {
                auto message = client_.next();
                if (message.is_null()) {
                    return nullptr;
                }
                if (message["k"] != "roomList") {
                    continue;
                }
                for (const auto& room : message["rooms"]) {
                    if (room.value("maxSpectators", 0) > 0 && room["name"] != other) {
                        return room;
                    }
                }
                break;
            }
        }
        return nullptr;
    }
    // The connection itself, for what a test says and reads beside the extension answers.
    testsupport::RawRealtimeClient& raw() { return client_; }
    // The rooms added while this player was logged in, by name.
    std::map<std::string, nlohmann::json> rooms;
    // The controlled room of the latest marked command, or -1.
    std::int64_t markedRoom = -1;
    // The user id the login gave this connection.
    int userId = -1;

private:
    testsupport::RawRealtimeClient client_;
    std::map<std::int64_t, std::int64_t> lastIds_; // controlled room -> last id
    std::optional<std::pair<std::string, nlohmann::json>> held_;
};

// The next extension answer of that command, as `Player::command` gives it (what comes before it is dropped); fails on
// a closed connection.
inline std::pair<std::string, nlohmann::json> until(Player& player, const std::string& wanted) {
    for (int i = 0; i < 5000; ++i) {
        auto got = player.command();
        if (got.first == "closed") {
            ADD_FAILURE() << "closed while waiting for " << wanted;
            return got;
        }
        if (got.first == wanted) {
            return got;
        }
    }
    ADD_FAILURE() << "no " << wanted;
    return {};
}

// The event loop that serves the player's connection now (the "Probe" module's answer), or -1.
inline int loopOf(Player& player) {
    player.call("Probe", "loop", nlohmann::json::array());
    const auto [command, data] = until(player, "loop");
    return command == "loop" ? data[0].get<int>() : -1;
}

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
        return content::PlayerToken::issue(server_->tokenKey(), player, std::time(nullptr) + 3600);
    }
    static std::string token(const content::PlayerToken::Claims& claims) {
        return content::PlayerToken::issue(server_->tokenKey(), claims, std::time(nullptr) + 3600);
    }
    static inline std::unique_ptr<testsupport::RealtimeProcess> server_;
};

using PveDuel = DuelServer<0>;
// NOTE: the window is far longer than the test: a player that is not back in it would make the test hang.
using DuelReconnection = DuelServer<300000>;

struct Played {
    nlohmann::json leave;
    std::map<std::string, int> seen;
    std::vector<nlohmann::json> rounds; // each "startRound"'s anim list
};

// Plays as the client's screens do (the first card offered, every die kept) until "leave"; sends one move out
// of turn at the start, which the referee must refuse.
inline Played playToTheEnd(Player& player, const std::string& module) {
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
            played.rounds.push_back(data["anim_list"]);
        } else if (command == "leave") {
            played.leave = data;
        }
    }
    return played;
}

inline void expectAFinishedDuel(const Played& played) {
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

} // namespace duelloop
