#pragma once

#include "realtime/duel/DuelHost.h"

#include <asio.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace realtime {

// The duel host's reports to the web services (the stand-in) over loopback HTTP: each a POST of a JSON record
// to /_realtime/<what>, signed with the key of the player tokens (header "X-Realtime-Signature": HMAC-SHA256 of
// "<path>\n<body>") and stamped with the time, so the services take it from this server only, and only once:
//   /_realtime/result    {"duel", "mode", "challenge", "sides": [{"player" (null: the computer), "result", "score",
//                        "cards": [{"card", "damage", "victims": [card ids], "killedBy" (card id or null)}]}]}
//                        -> {"sides": [{"gains": {"cash", "xp"}, "ptsLigue", "newELO"?}]} (awardsOf)
//   /_realtime/presence  {"player", "online", "sfsID"}
//   /_realtime/challenge {"idDefi"} -> {"challenger", "challenged", "state"}
//   /_realtime/player    {"player"} -> {"cards", "admin"}
//   /_realtime/load      {"process", "address", "load", "players"}: one of several processes sharing a Redis, each
//                        heartbeat, with the players whose duel or challenge it holds (the address files' choice)
// A result the services did not take is sent again a few times; nothing here waits on the services.
class StandinReports : public DuelHost::Reports {
public:
    struct Options {
        std::string host = "127.0.0.1";
        unsigned short port = 0;
        std::string key;
        std::chrono::milliseconds timeout{5000};
        int resultAttempts = 5;
        std::chrono::milliseconds retryPause{1000};
        // Wall clock in Unix seconds (the stamp the services check).
        std::function<std::int64_t()> unixNow;
    };
    // Longest answer taken.
    static constexpr std::size_t kMaxAnswer = 64 * 1024;

    StandinReports(asio::io_context& io, Options options);

    void duelEnded(const Result& result, std::function<void(const Awards&)> done) override;
    void presence(std::int64_t player, bool online, std::int32_t session) override;
    void challenge(std::int64_t id, std::function<void(std::optional<Challenge>)> answer) override;
    void player(std::int64_t id, std::function<void(std::optional<PlayerFacts>)> answer) override;
    void load(int process, const std::string& address, std::int64_t load, const std::vector<std::int64_t>& players);

    // One signed POST; `answer` gets the decoded record of a 200 answer, or nothing.
    void post(const std::string& path, nlohmann::json body, std::function<void(std::optional<nlohmann::json>)> answer);

    // The answer's record from the whole HTTP answer text: nothing unless its status is 200 and its body a JSON
    // record.
    static std::optional<nlohmann::json> readAnswer(std::string_view text);
    // What the services gave each side, from the result's answer {"sides": [{"gains": {"cash", "xp"}, "ptsLigue"}]}:
    // a side whose entry is not of that shape (numbers 0 to kMaxAward) gets nothing.
    static Awards awardsOf(const nlohmann::json& answer);
    static constexpr std::int64_t kMaxAward = 1000000000;

private:
    void sendResult(nlohmann::json body, int attemptsLeft, std::function<void(const Awards&)> done);

    asio::io_context& io_;
    Options options_;
    std::string bootId_; // tells this run's duels from another's
};

} // namespace realtime
