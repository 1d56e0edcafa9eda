#pragma once

#include "realtime/cluster/Directory.h"
#include "realtime/cluster/RedisClient.h"

#include <asio.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace realtime::cluster {

// The directory in Redis, shared by every process of the game (each with its own `process` number):
//   pvp            sorted set of "<process> <session> <player>" by arrival (ms); ZPOPMIN takes one, so two
//                  processes never take the same player
//   defi:<id>      the waiting side of a challenge, "<process> <session> <player>", SET NX with the challenge's wait
//   seat:<player>  the process that holds the player's duel, with an expiry past any duel's length
//   online:<proc>  the players online on that process (a set that expires with its process)
//   proc:<proc>    "<address> <load>", refreshed every heartbeat, gone three heartbeats after its process
//   channel proc:<proc>  "expect <player> <session> <waiting player>": a player popped from the queue by another
//                  process is promised to a newcomer who comes here; unclaimed, it goes back to the queue
// What this process holds is kept here too and written again whenever the connection is made again (a restarted
// Redis starts empty). While Redis cannot be reached, the process pairs its own players only.
class RedisDirectory : public Directory {
public:
    struct Options {
        RedisClient::Options redis;
        int process = 1;
        std::string address; // "host:port" where this process's clients connect
        std::chrono::milliseconds heartbeat{1000};
        std::chrono::milliseconds challengeWait{60000};
        std::chrono::milliseconds handover{20000}; // how long a promised player waits for the newcomer
        std::chrono::milliseconds seatTime{std::chrono::minutes(30)};
        // Each heartbeat: this process's load (its connections) ...
        std::function<std::int64_t()> load;
        // ... reported with the players whose duel, challenge or promised match is here.
        std::function<void(std::int64_t load, const std::vector<std::int64_t>& players)> report;
    };

    RedisDirectory(asio::io_context& io, Options options);
    ~RedisDirectory() override;

    void seekOpponent(const Waiter& me, Answer answer) override;
    void stopSeeking(std::int32_t session) override;
    void awaitChallenge(std::int64_t challenge, const Waiter& me, Answer answer) override;
    void challengeClosed(std::int64_t challenge) override;
    void seated(std::int64_t player, bool seated) override;
    void online(std::int64_t player, bool online) override;
    void placeOf(std::int64_t player, std::function<void(std::optional<std::string>)> answer) override;

private:
    struct Entry {
        int process = 0;
        Waiter waiter;
    };
    struct Queued {
        std::int64_t player = 0;
        std::int64_t arrival = 0; // ms since the epoch: the queue's order across machines
    };
    struct Promise {
        Waiter waiter;
        std::int64_t arrival = 0;
        std::unique_ptr<asio::steady_timer> timeout;
    };

    std::string entry(const Waiter& waiter) const;
    static std::optional<Entry> parseEntry(const std::string& text);
    std::string self() const { return std::to_string(options_.process); }
    void pop(const Waiter& me, Answer answer, int tries);
    // Pairs with another player of this process while Redis cannot be reached.
    void pairHere(const Waiter& me, Answer answer);
    void queue(const Waiter& me, std::int64_t arrival);
    void claim(std::int64_t challenge, const Waiter& me, Answer answer, int tries);
    // The address of a live process, or nothing.
    void addressOf(int process, std::function<void(std::optional<std::string>)> answer);
    void expected(const std::string& message);
    void beat();
    void restore();

    asio::io_context& io_;
    Options options_;
    std::shared_ptr<RedisClient> redis_;
    std::shared_ptr<RedisClient> subscriber_;
    asio::steady_timer heartbeat_;
    std::map<std::int32_t, Queued> queued_;     // session -> its place in the queue
    std::map<std::int64_t, Promise> promised_;  // newcomer -> the waiting player promised to it
    std::map<std::int64_t, Waiter> challenges_; // challenge -> its waiting side here
    std::set<std::int64_t> seats_;              // players seated here
    std::map<std::int64_t, int> online_;        // player -> its connections here
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace realtime::cluster
