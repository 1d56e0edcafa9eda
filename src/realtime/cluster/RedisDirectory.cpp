/*
 * Pairs players across processes through Redis, while keeping in memory what this process has put
 * there. A search pops the oldest entry of the shared "pvp" queue; if that player waits on another
 * process, a message on that process's channel reserves it and the newcomer is sent to its
 * address. Challenges use one expiring key each, taken by whichever side comes first. beat()
 * renews the process's own key, and restore() writes the local records back after a connection is
 * made. When Redis cannot answer, pairing falls back to the players queued here.
 */
#include "realtime/cluster/RedisDirectory.h"

#include <charconv>
#include <cstdio>
#include <sstream>

namespace realtime::cluster {

namespace {

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The whole text must be one number: "12" passes, while "12x" and the empty text do not. Negative
// numbers pass too, so callers that need a range test it themselves.
bool wholeNumber(std::string_view text, std::int64_t& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// An answer that the host's object may no longer be there to take.
template <class F> auto guarded(const std::shared_ptr<bool>& alive, F f) {
    // Holds the token weakly, so a reply arriving after the directory is gone is dropped. The
    // lambda is mutable because the wrapped handlers move their captured answer onwards.
    return [alive = std::weak_ptr<bool>(alive), f = std::move(f)](const std::optional<RespValue>& reply) mutable {
        if (alive.lock()) {
            f(reply);
        }
    };
}

// Having no reply and getting an error reply count the same. A nil reply passes, so callers test
// for it separately.
bool ok(const std::optional<RespValue>& reply) {
    return reply && !reply->isError();
}

} // namespace

RedisDirectory::RedisDirectory(asio::io_context& io, Options options)
    : io_(io), options_(std::move(options)), heartbeat_(io) {
    redis_ = RedisClient::make(io_, options_.redis);
    // A second connection is needed because a RedisClient with a channel treats whatever it
    // receives as channel traffic and never answers commands.
    subscriber_ = RedisClient::make(io_, options_.redis);
    subscriber_->subscribe("proc:" + self(), [this, alive = std::weak_ptr<bool>(alive_)](const std::string& message) {
        if (alive.lock()) {
            expected(message);
        }
    });
    // Both handlers are set before the clients start, so the first connection already runs
    // restore().
    redis_->onConnected([this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.lock()) {
            restore();
        }
    });
    redis_->start();
    subscriber_->start();
    // Starts the timer chain. The connection is not up yet, so the commands of this first beat are
    // answered with nothing; restore() beats again once it is.
    beat();
}

RedisDirectory::~RedisDirectory() {
    // stop() answers pending commands with nothing while alive_ still exists, so guarded handlers
    // still run at this point.
    redis_->stop();
    subscriber_->stop();
}

std::string RedisDirectory::entry(const Waiter& waiter) const {
    // For process 7, session 12 and player 345 the text is "7 12 345". It is also the member's
    // identity in the sorted set, so ZREM works only if the same three values are given again.
    return self() + " " + std::to_string(waiter.session) + " " + std::to_string(waiter.player);
}

std::optional<RedisDirectory::Entry> RedisDirectory::parseEntry(const std::string& text) {
    std::istringstream in(text);
    std::string process, session, player, rest;
    std::int64_t p = 0, s = 0, pl = 0;
    // Exactly three whole numbers are accepted; a fourth word refuses the entry. The bounds on
    // process and session make the narrowing casts below lossless.
    if (!(in >> process >> session >> player) || (in >> rest) || !wholeNumber(process, p) || !wholeNumber(session, s) ||
        !wholeNumber(player, pl) || p < 0 || p > 0xFFFF || s < 0 || s > INT32_MAX) {
        return std::nullopt;
    }
    return Entry{static_cast<int>(p), {static_cast<std::int32_t>(s), pl}};
}

void RedisDirectory::seekOpponent(const Waiter& me, Answer answer) {
    // A player promised to this newcomer by the process that popped it from the queue.
    if (const auto promise = promised_.find(me.player); promise != promised_.end()) {
        Pairing pairing;
        pairing.kind = Pairing::Kind::Meet;
        pairing.other = promise->second.waiter;
        // Destroying the promise also destroys its timer, which ends the wait with an error, so
        // the waiting player is not queued again.
        promised_.erase(promise);
        answer(pairing);
        return;
    }
    // The same player's earlier place here is given up.
    for (auto it = queued_.begin(); it != queued_.end();) {
        if (it->second.player == me.player) {
            redis_->command({"ZREM", "pvp", entry({it->first, it->second.player})}, [](const auto&) {});
            it = queued_.erase(it);
        } else {
            ++it;
        }
    }
    pop(me, std::move(answer), 0);
}

void RedisDirectory::pop(const Waiter& me, Answer answer, int tries) {
    // The score is the arrival time, so ZPOPMIN gives the longest waiting player. It removes the
    // entry in the same step, so two processes popping at once cannot get the same one.
    redis_->command(
        {"ZPOPMIN", "pvp"},
        guarded(alive_, [this, me, answer = std::move(answer), tries](const std::optional<RespValue>& reply) mutable {
            if (!ok(reply) || reply->type != RespValue::Type::Array) {
                // Redis gave nothing usable, so only the players queued in this process can be
                // met.
                pairHere(me, std::move(answer));
                return;
            }
            // The count of tries bounds the chain of discarded entries: after 16 of them the
            // newcomer waits instead of popping on.
            if (reply->items.empty() || tries >= 16) {
                queue(me, nowMs());
                answer({});
                return;
            }
            // The reply lists the member first, then its score.
            const auto found = parseEntry(reply->items[0].text);
            // A stale place of the same player, or one nobody can read, is dropped.
            if (!found || found->waiter.player == me.player) {
                pop(me, std::move(answer), tries + 1);
                return;
            }
            if (found->process == options_.process) {
                // The pop has already removed the entry from Redis, so only the local record is
                // left to erase.
                queued_.erase(found->waiter.session);
                Pairing pairing;
                pairing.kind = Pairing::Kind::Meet;
                pairing.other = found->waiter;
                answer(pairing);
                return;
            }
            // The other waits on another process: it is promised to this player, who goes there.
            const Entry other = *found;
            addressOf(other.process, [this, me, other, answer = std::move(answer),
                                      tries](std::optional<std::string> address) mutable {
                // The address comes from a key that its process renews with each beat, so a
                // missing key means the beats have ceased.
                if (!address) {
                    pop(me, std::move(answer), tries + 1); // its process is gone
                    return;
                }
                // For newcomer 345 meeting player 678 on session 12 this is "expect 345 12 678";
                // expected() reads the words in this order.
                const std::string message = "expect " + std::to_string(me.player) + " " +
                                            std::to_string(other.waiter.session) + " " +
                                            std::to_string(other.waiter.player);
                redis_->command({"PUBLISH", "proc:" + std::to_string(other.process), message},
                                guarded(alive_, [this, me, answer = std::move(answer), tries,
                                                 address = *address](const std::optional<RespValue>& told) mutable {
                                    // PUBLISH replies with the number of subscribers reached; 0
                                    // means the other process is not listening, so nothing was
                                    // reserved there.
                                    if (!ok(told) || told->integer == 0) {
                                        pop(me, std::move(answer), tries + 1); // nobody heard it
                                        return;
                                    }
                                    Pairing pairing;
                                    pairing.kind = Pairing::Kind::Elsewhere;
                                    // The newcomer is answered only after the message was
                                    // delivered. On the other process, seekOpponent() then looks
                                    // for the promise under the newcomer's player id.
                                    pairing.address = address;
                                    answer(pairing);
                                }));
            });
        }));
}

// Takes the first queued session that belongs to another player, without comparing arrivals. If
// there is none, the newcomer is queued locally, and restore() sends the entry once Redis is back.
void RedisDirectory::pairHere(const Waiter& me, Answer answer) {
    for (auto it = queued_.begin(); it != queued_.end(); ++it) {
        if (it->second.player != me.player) {
            Pairing pairing;
            pairing.kind = Pairing::Kind::Meet;
            pairing.other = {it->first, it->second.player};
            redis_->command({"ZREM", "pvp", entry(pairing.other)}, [](const auto&) {});
            queued_.erase(it);
            answer(pairing);
            return;
        }
    }
    queue(me, nowMs());
    answer({});
}

void RedisDirectory::queue(const Waiter& me, std::int64_t arrival) {
    // Recorded here before Redis is told, so the place survives a failed command. The arrival is
    // kept because it is the score to use if the entry must be written again.
    queued_[me.session] = {me.player, arrival};
    redis_->command({"ZADD", "pvp", "NX", std::to_string(arrival), entry(me)}, [](const auto&) {});
}

// A session is looked for in both maps, since expected() moves it from queued_ to promised_. Once
// its promise is erased, a newcomer arriving for it goes on to search the queue like anyone else.
void RedisDirectory::stopSeeking(std::int32_t session) {
    if (const auto it = queued_.find(session); it != queued_.end()) {
        redis_->command({"ZREM", "pvp", entry({session, it->second.player})}, [](const auto&) {});
        queued_.erase(it);
    }
    for (auto it = promised_.begin(); it != promised_.end(); ++it) {
        if (it->second.waiter.session == session) {
            promised_.erase(it);
            break;
        }
    }
}

void RedisDirectory::expected(const std::string& message) {
    std::istringstream in(message);
    std::string kind, newcomer, session, player;
    std::int64_t n = 0, s = 0, p = 0;
    if (!(in >> kind >> newcomer >> session >> player) || kind != "expect" || !wholeNumber(newcomer, n) ||
        !wholeNumber(session, s) || !wholeNumber(player, p)) {
        std::fprintf(stderr, "dozuzezo-realtime: redis: an unknown message on this process's channel\n");
        return;
    }
    const auto queued = queued_.find(static_cast<std::int32_t>(s));
    // The player is compared as well as the session, so a promise is made only for the very place
    // the sender popped.
    if (queued == queued_.end() || queued->second.player != p) {
        return; // it went meanwhile: the newcomer finds nobody promised and queues
    }
    // Keyed by the newcomer, because that is the id seekOpponent() has when the newcomer arrives.
    Promise& promise = promised_[n];
    promise.waiter = {queued->first, p};
    // Saved with the promise, as the queued_ record is erased next. The Redis entry went with the
    // sender's pop, so no ZREM is needed.
    promise.arrival = queued->second.arrival;
    queued_.erase(queued);
    promise.timeout = std::make_unique<asio::steady_timer>(io_, options_.handover);
    promise.timeout->async_wait([this, alive = std::weak_ptr<bool>(alive_), n](std::error_code ec) {
        // An error means the timer was destroyed or replaced, because the promise was used or
        // given up.
        if (ec || !alive.lock()) {
            return;
        }
        // Looked up again by key, since the promise may have been erased after the timer expired
        // but before this handler ran.
        const auto it = promised_.find(n);
        if (it == promised_.end()) {
            return;
        }
        // The newcomer did not come: the waiting player goes back to its place in the queue.
        const Waiter waiter = it->second.waiter;
        const std::int64_t arrival = it->second.arrival;
        promised_.erase(it);
        // Queuing with the old arrival restores the order: a player who came at 1000 is again
        // popped before one who came at 5000.
        queue(waiter, arrival);
    });
}

void RedisDirectory::awaitChallenge(std::int64_t challenge, const Waiter& me, Answer answer) {
    claim(challenge, me, std::move(answer), 0);
}

// The first try sets the key only if it is absent, so exactly one side can win it. A nil reply
// means it is taken, and the GET below tells by whom. When the holder turns out to be unusable,
// the next try writes without NX; that SET succeeds with a non-nil reply and ends the chain.
void RedisDirectory::claim(std::int64_t challenge, const Waiter& me, Answer answer, int tries) {
    const std::string key = "defi:" + std::to_string(challenge);
    // Redis refuses an expiry of zero, so a wait of 0 ms is sent as 1.
    const std::string wait = std::to_string(std::max<std::int64_t>(1, options_.challengeWait.count()));
    const bool overwrite = tries > 0;
    std::vector<std::string> set{"SET", key, entry(me), "PX", wait};
    if (!overwrite) {
        set.emplace_back("NX");
    }
    redis_->command(std::move(set), guarded(alive_, [this, key, challenge, me, answer = std::move(answer),
                                                     tries](const std::optional<RespValue>& reply) mutable {
                        if (!ok(reply) || !reply->isNil()) {
                            challenges_[challenge] = me; // the first side (or Redis is away: this process only)
                            answer({});
                            return;
                        }
                        redis_->command(
                            {"GET", key}, guarded(alive_, [this, challenge, me, answer = std::move(answer),
                                                           tries](const std::optional<RespValue>& got) mutable {
                                // Empty for an error, for an unreadable entry and for a key that
                                // expired between the SET and this GET; in all these cases the
                                // place is claimed.
                                const auto found = ok(got) && got->isBulk() ? parseEntry(got->text) : std::nullopt;
                                // A place of this process's own that the host no longer holds, or one
                                // nobody can read, is taken over.
                                if (!found || found->process == options_.process || tries >= 2) {
                                    claim(challenge, me, std::move(answer), tries + 1);
                                    return;
                                }
                                addressOf(found->process, [this, challenge, me, answer = std::move(answer),
                                                           tries](std::optional<std::string> address) mutable {
                                    // The holder's process no longer renews its address, so its
                                    // claim is overwritten instead of sending the player there.
                                    if (!address) {
                                        claim(challenge, me, std::move(answer), tries + 1);
                                        return;
                                    }
                                    Pairing pairing;
                                    pairing.kind = Pairing::Kind::Elsewhere;
                                    pairing.address = *address;
                                    answer(pairing);
                                });
                            }));
                    }));
}

void RedisDirectory::challengeClosed(std::int64_t challenge) {
    // The key is deleted only if this process recorded the challenge, so closing one held
    // elsewhere leaves the other process's key in place.
    if (challenges_.erase(challenge) != 0) {
        redis_->command({"DEL", "defi:" + std::to_string(challenge)}, [](const auto&) {});
    }
}

void RedisDirectory::seated(std::int64_t player, bool seated) {
    const std::string key = "seat:" + std::to_string(player);
    if (seated) {
        seats_.insert(player);
        // The expiry frees the seat if this process dies without clearing it. Calling this again
        // for a seated player starts the time anew.
        redis_->command({"SET", key, self(), "PX", std::to_string(options_.seatTime.count())}, [](const auto&) {});
    } else if (seats_.erase(player) != 0) {
        redis_->command({"DEL", key}, [](const auto&) {});
    }
}

void RedisDirectory::online(std::int64_t player, bool online) {
    const std::string key = "online:" + self();
    if (online) {
        // Counts connections, not players. With two connections the count goes 1, 2 and only the
        // first sends SADD; closing one leaves 1, and closing the other reaches 0 and sends SREM.
        if (online_[player]++ == 0) {
            redis_->command({"SADD", key, std::to_string(player)}, [](const auto&) {});
        }
        return;
    }
    const auto it = online_.find(player);
    // Going offline without a record here changes nothing, so the count cannot fall below zero.
    if (it != online_.end() && --it->second <= 0) {
        online_.erase(it);
        redis_->command({"SREM", key, std::to_string(player)}, [](const auto&) {});
    }
}

void RedisDirectory::placeOf(std::int64_t player, std::function<void(std::optional<std::string>)> answer) {
    // Only another process's address is of interest, so a seat held here answers at once, without
    // asking Redis.
    if (seats_.count(player) != 0) {
        answer(std::nullopt);
        return;
    }
    redis_->command({"GET", "seat:" + std::to_string(player)},
                    guarded(alive_, [this, answer = std::move(answer)](const std::optional<RespValue>& reply) mutable {
                        std::int64_t process = 0;
                        // A seat naming this process while seats_ lacks it is a leftover, and
                        // counts as none. The range test comes before the cast to int.
                        if (!ok(reply) || !reply->isBulk() || !wholeNumber(reply->text, process) ||
                            process == options_.process || process < 0 || process > 0xFFFF) {
                            answer(std::nullopt);
                            return;
                        }
                        addressOf(static_cast<int>(process), std::move(answer));
                    }));
}

void RedisDirectory::addressOf(int process, std::function<void(std::optional<std::string>)> answer) {
    redis_->command({"GET", "proc:" + std::to_string(process)},
                    guarded(alive_, [answer = std::move(answer)](const std::optional<RespValue>& reply) {
                        if (!ok(reply) || !reply->isBulk()) {
                            answer(std::nullopt);
                            return;
                        }
                        // The value is the address, a space and the load, as beat() writes it.
                        // Without a space, find() gives npos and substr() returns the whole text.
                        const auto space = reply->text.find(' ');
                        answer(reply->text.substr(0, space));
                    }));
}

void RedisDirectory::beat() {
    const std::int64_t load = options_.load ? options_.load() : 0;
    // The key lives for three beats: with a heartbeat of 1000 ms it expires after 3000, so one
    // delayed beat does not make the process look gone.
    const std::string life = std::to_string(3 * options_.heartbeat.count());
    redis_->command({"SET", "proc:" + self(), options_.address + " " + std::to_string(load), "PX", life},
                    [](const auto&) {});
    if (!online_.empty()) {
        // SADD gives the set no expiry of its own; it is renewed here so that the list of a dead
        // process disappears.
        redis_->command({"PEXPIRE", "online:" + self(), life}, [](const auto&) {});
    }
    if (options_.report) {
        // The set merges the sources, so a player who is both seated and in a challenge is
        // reported once. Players merely queued for "pvp" are not included.
        std::set<std::int64_t> players(seats_.begin(), seats_.end());
        for (const auto& [id, waiter] : challenges_) {
            players.insert(waiter.player);
        }
        for (const auto& [newcomer, promise] : promised_) {
            players.insert(newcomer);
            players.insert(promise.waiter.player);
        }
        options_.report(load, std::vector<std::int64_t>(players.begin(), players.end()));
    }
    // Resetting the expiry cancels a wait already under way. An extra beat() from restore()
    // therefore moves the single timer chain and does not start a second one.
    heartbeat_.expires_after(options_.heartbeat);
    heartbeat_.async_wait([this, alive = std::weak_ptr<bool>(alive_)](std::error_code ec) {
        if (!ec && alive.lock()) {
            beat();
        }
    });
}

void RedisDirectory::restore() {
    // A restarted Redis is empty: what this process holds goes there again.
    beat();
    // This also runs after a mere connection loss, when the entries may still exist; NX then keeps
    // them as they are. The stored arrivals give players their old order in an emptied queue.
    for (const auto& [session, queued] : queued_) {
        redis_->command({"ZADD", "pvp", "NX", std::to_string(queued.arrival), entry({session, queued.player})},
                        [](const auto&) {});
    }
    for (const auto& [challenge, waiter] : challenges_) {
        // With NX, a claim that another process made in the meantime is not overwritten.
        redis_->command({"SET", "defi:" + std::to_string(challenge), entry(waiter), "PX",
                         std::to_string(options_.challengeWait.count()), "NX"},
                        [](const auto&) {});
    }
    // Written without NX, so seats still present in Redis get their full time again.
    for (std::int64_t player : seats_) {
        redis_->command(
            {"SET", "seat:" + std::to_string(player), self(), "PX", std::to_string(options_.seatTime.count())},
            [](const auto&) {});
    }
    for (const auto& [player, count] : online_) {
        // The set ignores members it already has, and the connection count stays local. A set
        // created here gets its expiry at the next beat.
        redis_->command({"SADD", "online:" + self(), std::to_string(player)}, [](const auto&) {});
    }
}

} // namespace realtime::cluster
