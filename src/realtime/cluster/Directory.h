#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace realtime::cluster {

// What the duel host shares with the other processes of the game: the "pvp" queue, the waiting side of each
// challenge, each player's seat and who is online. `LocalDirectory` keeps it in the process (one process serves
// everything); `RedisDirectory` keeps it in Redis, for several processes on one or several machines.
// Answers come on the host's loop, possibly before the call returns.
class Directory {
public:
    // One connection of a proven player, on this process.
    struct Waiter {
        std::int32_t session = -1;
        std::int64_t player = 0;
    };
    struct Pairing {
        enum class Kind {
            Wait,     // nobody to meet: the player waits here (the directory keeps its place)
            Meet,     // meet `other`, which waits on this process (the host checks it is still there)
            Elsewhere // the other side waits on the process at `address` ("host:port"): the player goes there
        };
        Kind kind = Kind::Wait;
        Waiter other;
        std::string address;
    };
    using Answer = std::function<void(Pairing)>;

    virtual ~Directory() = default;

    // A "pvp" player looks for an opponent. A place of the same player waiting before is given up.
    virtual void seekOpponent(const Waiter& me, Answer answer) = 0;
    // The session waits for an opponent no more (it cancelled, it went, or it met one).
    virtual void stopSeeking(std::int32_t session) = 0;
    // The first side of a challenge waits for the other: Wait when it is the first, Elsewhere when the first waits on
    // another process. Never Meet: the host finds a first side of its own process itself.
    virtual void awaitChallenge(std::int64_t challenge, const Waiter& me, Answer answer) = 0;
    virtual void challengeClosed(std::int64_t challenge) = 0;
    // The player has a seat in a duel of this process, or no longer.
    virtual void seated(std::int64_t player, bool seated) = 0;
    virtual void online(std::int64_t player, bool online) = 0;
    // The address of the other process that holds the player's duel; nothing when none does.
    virtual void placeOf(std::int64_t player, std::function<void(std::optional<std::string>)> answer) = 0;
};

// Everything in this process: one player waits for "pvp" at a time, and nothing is ever elsewhere.
class LocalDirectory : public Directory {
public:
    void seekOpponent(const Waiter& me, Answer answer) override;
    void stopSeeking(std::int32_t session) override;
    void awaitChallenge(std::int64_t, const Waiter&, Answer answer) override { answer({}); }
    void challengeClosed(std::int64_t) override {}
    void seated(std::int64_t, bool) override {}
    void online(std::int64_t, bool) override {}
    void placeOf(std::int64_t, std::function<void(std::optional<std::string>)> answer) override {
        answer(std::nullopt);
    }

private:
    std::optional<Waiter> waiting_;
};

} // namespace realtime::cluster
