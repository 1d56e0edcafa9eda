/*
 * Turns reports and questions into signed JSON POSTs and the replies into typed values, all
 * asynchronously, so callers get results by callback. A body goes through post, which stamps and
 * signs it and gives it to an Exchange of its own; the raw reply comes back through readAnswer to
 * the caller's lambda, which checks the fields. An empty optional stands for every failure alike:
 * time-out, another status, a body that is no record. Duel results alone are sent again, and their
 * handlers hold a plain `this`, so the object must outlive the work pending on its io_context.
 */
#include "realtime/StandinReports.h"

#include "content/PlayerToken.h"

#include "content/GameContent.h"
#include "platform/core/JsonText.h"

#include <charconv>
#include <memory>
#include <optional>
#include <random>

namespace realtime {

namespace {

// One exchange: connect, write the request, read until the services close, all within the time-out.
struct Exchange : std::enable_shared_from_this<Exchange> {
    Exchange(asio::io_context& io, std::string request, std::function<void(std::optional<std::string>)> done)
        : socket(io), timer(io), request(std::move(request)), done(std::move(done)) {}

    void start(const asio::ip::tcp::endpoint& to, std::chrono::milliseconds timeout) {
        // The handlers' copies of this pointer keep the exchange alive, since post lets go of its
        // own as soon as start returns.
        auto self = shared_from_this();
        // Set once and not renewed by later reads, so an answer that trickles in still ends at
        // this time.
        timer.expires_after(timeout);
        timer.async_wait([self](std::error_code ec) {
            // finish cancels the timer, which brings this handler here with an error; only a real
            // expiry counts as a failure.
            if (!ec) {
                self->finish(false);
            }
        });
        socket.async_connect(to, [self](std::error_code ec) {
            if (ec) {
                self->finish(false);
                return;
            }
            // The write refers to the member string without copying it, so the request has to stay
            // unchanged until the handler runs.
            asio::async_write(self->socket, asio::buffer(self->request), [self](std::error_code wec, std::size_t) {
                if (wec) {
                    self->finish(false);
                    return;
                }
                self->readMore();
            });
        });
    }

    void readMore() {
        auto self = shared_from_this();
        socket.async_read_some(asio::buffer(buffer), [self](std::error_code ec, std::size_t n) {
            self->answer.append(self->buffer.data(), n);
            // Checked after each piece, so at most one buffer goes over the cap: with 65536 bytes
            // held, 4096 more make 69632 and end the exchange, while exactly 65536 may still
            // succeed.
            if (self->answer.size() > StandinReports::kMaxAnswer) {
                self->finish(false);
            } else if (ec == asio::error::eof) {
                // The request asks for "Connection: close", so the end of the stream marks the end
                // of the answer; no length header is read.
                self->finish(true);
            } else if (ec) {
                self->finish(false);
            } else {
                self->readMore();
            }
        });
    }

    // Reports the outcome once. Cancelling the timer and closing the socket make the pending
    // handlers run with errors and call in here again, where the empty `done` turns them back.
    void finish(bool ok) {
        if (!done) {
            return;
        }
        auto callback = std::move(done);
        // A moved-from std::function is in an unspecified state, so it is emptied explicitly for
        // the test above to hold.
        done = nullptr;
        std::error_code ignored;
        timer.cancel();
        socket.close(ignored);
        callback(ok ? std::optional<std::string>(std::move(answer)) : std::nullopt);
    }

    asio::ip::tcp::socket socket;
    asio::steady_timer timer;
    std::string request;
    std::string answer;
    std::array<char, 4096> buffer{};
    std::function<void(std::optional<std::string>)> done;
};

std::string randomId() {
    std::random_device device;
    std::uniform_int_distribution<unsigned long long> pick;
    return std::to_string(pick(device));
}

// The whole number from 0 to `max` under `name`, or nothing (missing, another type, out of range).
std::optional<std::int64_t> boundedWhole(const nlohmann::json& record, const char* name, std::int64_t max) {
    // A record that is not an object has no such member either: find gives end() for it.
    const auto it = record.find(name);
    // An unsigned number above the signed 64-bit range also passes is_number_integer, but turns
    // negative in the conversion and is refused by the test against 0.
    if (it == record.end() || !it->is_number_integer() || it->get<std::int64_t>() < 0 ||
        it->get<std::int64_t>() > max) {
        return std::nullopt;
    }
    return it->get<std::int64_t>();
}

} // namespace

StandinReports::StandinReports(asio::io_context& io, Options options)
    : io_(io), options_(std::move(options)), bootId_(randomId()) {}

std::optional<nlohmann::json> StandinReports::readAnswer(std::string_view text) {
    // "HTTP/1.1 200 OK\r\n...\r\n\r\n<body>"
    if (text.size() > kMaxAnswer || text.substr(0, 9) != "HTTP/1.1 " || text.size() < 12 ||
        text.substr(9, 3) != "200") {
        return std::nullopt;
    }
    const auto end = text.find("\r\n\r\n");
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    auto body = platform::JsonText::tryDecode(text.substr(end + 4));
    if (!body || !body->is_object()) {
        return std::nullopt;
    }
    return body;
}

void StandinReports::post(const std::string& path, nlohmann::json body,
                          std::function<void(std::optional<nlohmann::json>)> answer) {
    // The body is this call's own copy, so a result sent again gets a fresh time with otherwise
    // the same content.
    body["time"] = options_.unixNow ? options_.unixNow() : 0;
    const std::string text = body.dump();
    // The signature covers exactly the bytes sent as the body; encoding the record a second time
    // for the request could break the match.
    const std::string signature = content::PlayerToken::sign(options_.key, path + "\n" + text);
    std::string request = "POST " + path + " HTTP/1.1\r\nHost: " + options_.host + ":" + std::to_string(options_.port) +
                          "\r\nContent-Type: application/json\r\nX-Realtime-Signature: " + signature +
                          "\r\nContent-Length: " + std::to_string(text.size()) + "\r\nConnection: close\r\n\r\n" + text;
    std::error_code ec;
    // Takes a numeric address only, with no name lookup: "localhost" fails here, and `answer` is
    // then called before post returns.
    const auto address = asio::ip::make_address(options_.host, ec);
    if (ec) {
        answer(std::nullopt);
        return;
    }
    auto exchange = std::make_shared<Exchange>(io_, std::move(request),
                                               [answer = std::move(answer)](std::optional<std::string> raw) {
                                                   answer(raw ? readAnswer(*raw) : std::nullopt);
                                               });
    exchange->start({address, options_.port}, options_.timeout);
}

StandinReports::Awards StandinReports::awardsOf(const nlohmann::json& answer) {
    Awards awards;
    const auto sides = answer.is_object() ? answer.find("sides") : answer.end();
    // The entries are matched to the sides by position, so a list of another length awards nobody.
    if (!answer.is_object() || sides == answer.end() || !sides->is_array() || sides->size() != awards.size()) {
        return awards;
    }
    const auto amount = [](const nlohmann::json& record, const char* name) {
        return boundedWhole(record, name, kMaxAward);
    };
    for (std::size_t i = 0; i < awards.size(); ++i) {
        const auto& side = (*sides)[i];
        const auto gains = side.is_object() ? side.find("gains") : side.end();
        if (!side.is_object() || gains == side.end() || !gains->is_object()) {
            continue;
        }
        const auto cash = amount(*gains, "cash");
        const auto xp = amount(*gains, "xp");
        const auto points = amount(side, "ptsLigue");
        // All three or nothing: a side with cash 50 and xp 10 but no "ptsLigue" stays empty, while
        // the other side is still read.
        if (cash && xp && points) {
            const auto level = gains->find("new_level");
            // A missing or non-boolean "new_level" counts as false and does not cost the side its
            // award.
            awards[i] = Award{*cash, *xp, *points, level != gains->end() && level->is_boolean() && level->get<bool>()};
            // A rating is a whole number of at most the award's bound; anything else is left out.
            if (side.contains("newELO")) {
                awards[i]->newElo = boundedWhole(side, "newELO", kMaxAward);
            }
        }
    }
    return awards;
}

void StandinReports::duelEnded(const Result& result, std::function<void(const Awards&)> done) {
    nlohmann::json sides = nlohmann::json::array();
    for (const auto& side : result.sides) {
        nlohmann::json cards = nlohmann::json::array();
        for (const Duel::CardFigures& card : side.cards) {
            cards.push_back({{"card", card.card},
                             {"damage", card.damage},
                             {"victims", card.victims},
                             {"killedBy", card.killedBy ? nlohmann::json(*card.killedBy) : nlohmann::json(nullptr)}});
        }
        sides.push_back({{"player", side.player ? nlohmann::json(*side.player) : nlohmann::json(nullptr)},
                         {"result", side.result},
                         {"score", side.score},
                         {"pseudo", side.pseudo},
                         {"deck", side.deck},
                         {"cards", std::move(cards)}});
    }
    nlohmann::json rounds = nlohmann::json::array();
    for (const Duel::Round& round : result.rounds) {
        // Becomes an array of three values in this order, not an object with names.
        rounds.push_back({round.card0, round.card1, round.winner});
    }
    // The per-run prefix keeps a duel number used again after a restart apart from the earlier
    // one: run "123" and duel 7 give "123-7". Every repeat carries the same id.
    sendResult({{"duel", bootId_ + "-" + std::to_string(result.duel)},
                {"mode", result.mode},
                {"challenge", result.challenge},
                {"sides", sides},
                {"rounds", std::move(rounds)}},
               options_.resultAttempts, std::move(done));
}

// Makes one attempt and plans the next. With the default options, five attempts of up to 5 s and
// four pauses of 1 s take about 29 s at most; a count of 1 or less still sends once.
void StandinReports::sendResult(nlohmann::json body, int attemptsLeft, std::function<void(const Awards&)> done) {
    post("/_realtime/result", body,
         [this, body, attemptsLeft, done = std::move(done)](std::optional<nlohmann::json> answer) mutable {
             if (done) {
                 // The first answer, or its failure, lets the duel end; the sending goes on alone.
                 done(answer ? awardsOf(*answer) : Awards{});
             }
             // Any JSON record with status 200 ends the sending, even one from which awardsOf
             // reads no award.
             if (answer || attemptsLeft <= 1) {
                 return;
             }
             // The services were away: the same duel again a little later (they take each duel once).
             auto timer = std::make_shared<asio::steady_timer>(io_, options_.retryPause);
             // The handler holds the timer, which would otherwise be destroyed at the end of this
             // block and cancel its own wait.
             timer->async_wait([this, timer, body, attemptsLeft](std::error_code ec) {
                 if (!ec) {
                     // No callback this time: `done` has had its call, and awards in a later
                     // answer are not passed on.
                     sendResult(body, attemptsLeft - 1, nullptr);
                 }
             });
         });
}

// Sent once, with the outcome ignored: a lost report is not repeated.
void StandinReports::presence(std::int64_t player, bool online, std::int32_t session) {
    post("/_realtime/presence", {{"player", player}, {"online", online}, {"sfsID", session}},
         [](std::optional<nlohmann::json>) {});
}

void StandinReports::load(int process, const std::string& address, std::int64_t load,
                          const std::vector<std::int64_t>& players) {
    post("/_realtime/load", {{"process", process}, {"address", address}, {"load", load}, {"players", players}},
         [](std::optional<nlohmann::json>) {});
}

void StandinReports::challenge(std::int64_t id, std::function<void(std::optional<Challenge>)> answer) {
    post("/_realtime/challenge", {{"idDefi", id}}, [answer = std::move(answer)](std::optional<nlohmann::json> got) {
        // The index operator adds a null for a missing key, so absent fields fail the type tests
        // like wrong ones. It needs an object, which readAnswer has made sure of.
        if (!got || !(*got)["challenger"].is_number_integer() || !(*got)["challenged"].is_number_integer() ||
            !(*got)["state"].is_string()) {
            answer(std::nullopt);
            return;
        }
        answer(Challenge{(*got)["challenger"].get<std::int64_t>(), (*got)["challenged"].get<std::int64_t>(),
                         (*got)["state"].get<std::string>()});
    });
}

void StandinReports::player(std::int64_t id, std::function<void(std::optional<PlayerFacts>)> answer) {
    post("/_realtime/player", {{"player", id}}, [answer = std::move(answer)](std::optional<nlohmann::json> got) {
        // Cards and the admin flag are required; without them the player counts as unknown.
        if (!got || !(*got)["cards"].is_array() || (*got)["cards"].size() > content::PlayerToken::kMaxCards ||
            !(*got)["admin"].is_boolean()) {
            answer(std::nullopt);
            return;
        }
        PlayerFacts facts;
        facts.admin = (*got)["admin"].get<bool>();
        for (const auto& card : (*got)["cards"]) {
            if (!card.is_number_integer()) {
                answer(std::nullopt);
                return;
            }
            facts.cards.push_back(card.get<std::int64_t>());
        }
        // An absent or overlong list leaves the emotes unset, which differs from an empty list.
        // Once the list is accepted, one bad entry refuses the whole answer.
        if (const auto& emotes = (*got)["emotes"];
            emotes.is_array() && emotes.size() <= content::PlayerToken::kMaxEmotes) {
            facts.emotes.emplace();
            for (const auto& emote : emotes) {
                if (!emote.is_number_integer() || emote.get<std::int64_t>() < 0 || emote.get<std::int64_t>() > 1000) {
                    answer(std::nullopt);
                    return;
                }
                facts.emotes->push_back(emote.get<int>());
            }
        }
        if (const auto& lang = (*got)["lang"];
            lang.is_string() && content::GameContent::isLanguageCode(lang.get_ref<const std::string&>())) {
            facts.lang = lang.get<std::string>();
        }
        // A league the services give as anything but a small whole number leaves the player unranked here.
        constexpr std::int64_t kMaxLeague = 1000000;
        // The bound also keeps the value within an int for the cast.
        facts.ligue = static_cast<int>(boundedWhole(*got, "ligue", kMaxLeague).value_or(0));
        // A position counts only within a league: league 3 with position 12 keeps both, while
        // position 12 without a league gives 0 and 0.
        facts.liguePosition =
            facts.ligue > 0 ? static_cast<int>(boundedWhole(*got, "position", kMaxLeague).value_or(0)) : 0;
        answer(facts);
    });
}

} // namespace realtime
