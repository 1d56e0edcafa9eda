/*
 * Plays one whole duel over a loopback connection and keeps the commands that came back, so that
 * tests can feed a duel screen without a server of their own. The first call of shared() runs
 * record(), which logs in, enters a pve duel and answers the server until "leave", a closed
 * connection or the message limit. Incoming extension messages pass through decode(), which turns
 * their different forms into a name and a record, and send() wraps the answers. Tests then walk
 * `commands` in order or pick one record with first().
 */
#pragma once

#include "content/PlayerToken.h"
#include "framework/tools/GZIPInflater.h"
#include "platform/core/Base64.h"
#include "realtime/protocol/Wire.h"
#include "support/RawRealtimeClient.h"
#include "support/RealtimeProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace apptest {

// The commands one player received in a whole duel against the computer on our real-time server, in order, as
// the duel screen gets them ({command, record}). Played on loopback by a headless player that plays its first
// card, rethrows two dice once, then keeps them all, and sends one emote.
class DuelRecording {
public:
    // `data` is the whole record, `_cmd` included, for an object message, and an array of the
    // values left after the header for an array message.
    struct Command {
        std::string name;
        nlohmann::json data;
    };

    // The static local is filled once per process, so the tests of one binary share the same duel,
    // and a failure while recording shows up in the test that called first.
    static const DuelRecording& shared() {
        static const DuelRecording recording = record();
        return recording;
    }

    std::vector<Command> commands;
    int ownUserId = 0;

    // The first record of a command that `match` accepts; null when none.
    template <class Match> const nlohmann::json& first(const std::string& name, Match match) const {
        // Static, so that the reference given back for no match outlives the call. contains() is
        // false on this null, which lets a caller test for a key before reading it.
        static const nlohmann::json none;
        for (const auto& c : commands) {
            if (c.name == name && match(c.data)) {
                return c.data;
            }
        }
        return none;
    }
    const nlohmann::json& first(const std::string& name) const {
        return first(name, [](const nlohmann::json&) { return true; });
    }

private:
    static DuelRecording record() {
        DuelRecording out;
        testsupport::RealtimeProcess server;
        server.start({"--content", DOZ_TEST_SOURCE_DIR "/assets/content", "--computer-delay-ms", "0",
                      "--fight-pause-ms", "0", "--reconnect-ms", "0"});
        testsupport::RawRealtimeClient client(server.port());
        client.send(R"({"v":1,"k":"login","zone":"DozuzeZOLobby","name":"","password":""})");
        auto login = client.next();
        out.ownUserId = login["d"].value("id", 0);
        const std::string token = content::PlayerToken::issue(server.tokenKey(), 7, std::time(nullptr) + 3600);
        send(client, "DozuzeZOLobby", "lobby", {token, "pve", "0"});
        bool rethrown = false;
        bool emoteSent = false;
        // The limit counts messages of any kind, also those skipped below, so a duel that never
        // sends "leave" still ends.
        for (int step = 0; step < 2000; ++step) {
            auto message = client.next();
            if (message.is_null()) {
                ADD_FAILURE() << "the server closed the connection";
                break;
            }
            if (message["k"] != "xt") {
                continue;
            }
            auto [name, data] = decode(message["d"]);
            out.commands.push_back({name, data});
            if (name == "mactchLaunch" && !emoteSent) {
                // One of the content's default emotes, which every player owns.
                emoteSent = true;
                send(client, "GameLogicPve", "sendEmote", {"1"});
            }
            // Mode 0 is the attacking side, which opens the round unasked; a defender waits for
            // "choiceCardDef" instead. A record without the field reads as -1 and sends no card.
            if (name == "mactchLaunch" && data.value("user_mode_fight", -1) == 0) {
                send(client, "GameLogicPve", "playCard", {"0"});
            } else if (name == "choiceCardDef") {
                send(client, "GameLogicPve", "playCard", {"0"});
            } else if (name == "choiceCard" && data.contains("dice_result")) {
                // A new throw clears the flag, so the dice are kept once per round. The zeros mark
                // the dice to throw again, here the second and the fourth.
                rethrown = false;
                send(client, "GameLogicPve", "playDice", {1, 0, 1, 0, 1});
            } else if (name == "diceResult" && !rethrown && data.value("nb_retry", 0) > 0) {
                // With a retry left after the rethrow, say nb_retry 1, the five dice are kept
                // explicitly. At 0 there is nothing left to decide and no answer goes out.
                rethrown = true;
                send(client, "GameLogicPve", "validDice", {1, 1, 1, 1, 1});
            } else if (name == "leave") {
                break;
            }
        }
        return out;
    }

    static void send(testsupport::RawRealtimeClient& client, const std::string& module, const std::string& command,
                     const nlohmann::json& params) {
        // An extension request in "str" format to the active room.
        auto request = realtime::wire::envelope(realtime::wire::kExtension);
        request.update({{"module", module}, {"cmd", command}, {"room", -1}, {"format", "str"}, {"params", params}});
        client.send(request.dump());
    }

    static std::pair<std::string, nlohmann::json> decode(nlohmann::json d) {
        if (d.is_array()) {
            const std::string name = d[0];
            // The name is copied out before the erase, which drops it and the element after it:
            // ["x", -1, "a", "b"] gives "x" with ["a", "b"].
            d.erase(d.begin(), d.begin() + 2);
            return {name, d};
        }
        // A deflated message holds its record as Base64 over gzip. The inflated record replaces
        // the envelope, so `_cmd` has to be read after this step.
        if (d.value("deflated", false)) {
            const auto bytes = platform::Base64::decode(d["compressed_data"].get<std::string>());
            d = nlohmann::json::parse(framework::GZIPInflater::execute(std::span<const std::uint8_t>(bytes)));
        }
        const std::string name = d.value("_cmd", "");
        return {name, d};
    }
};

} // namespace apptest
