#include "realtime/duel/DuelHost.h"

#include "realtime/Server.h"
#include "realtime/duel/ComputerPlayer.h"
#include "realtime/duel/DuelDeck.h"
#include "realtime/duel/LobbyRequest.h"
#include "realtime/protocol/Wire.h"

#include "content/GameContent.h"
#include "platform/core/Error.h"

#include <algorithm>

namespace realtime {

namespace {

// The content's first active deck: what a player plays whose token names no deck of its own.
std::int64_t activeDeck(const content::GameContent& content) {
    const auto ids = DuelDeck::ids(content);
    if (ids.empty()) {
        throw platform::Error("lobby: the game content has no deck");
    }
    for (auto id : ids) {
        if (content.decks().at(std::to_string(id)).value("active", 0) == 1) {
            return id;
        }
    }
    return ids.front();
}

nlohmann::json cardIds(const Duel::Seat& seat) {
    nlohmann::json ids = nlohmann::json::array();
    for (const auto& card : seat.bench) {
        ids.push_back(card.idCollection);
    }
    return ids;
}

} // namespace

void DuelHost::Shared::seat(std::int64_t player, Seat seat) {
    std::lock_guard lock(mutex_);
    seats_[player] = seat;
}

void DuelHost::Shared::unseat(std::int64_t player, std::size_t loop, std::int64_t table) {
    std::lock_guard lock(mutex_);
    if (auto it = seats_.find(player); it != seats_.end() && it->second.loop == loop && it->second.table == table) {
        seats_.erase(it);
    }
}

std::optional<DuelHost::Shared::Seat> DuelHost::Shared::seatOf(std::int64_t player) const {
    std::lock_guard lock(mutex_);
    auto it = seats_.find(player);
    return it == seats_.end() ? std::nullopt : std::optional(it->second);
}

DuelHost::DuelHost(asio::io_context& io, Options options) : io_(io), options_(std::move(options)) {
    if (!options_.content) {
        throw platform::Error("the duel host needs the game content");
    }
    if (!options_.shared) {
        options_.shared = std::make_shared<Shared>(options_.seed);
    }
    if (!options_.directory) {
        options_.directory = std::make_shared<cluster::LocalDirectory>();
    }
}

DuelHost::~DuelHost() = default;

void DuelHost::install(Server& server, const std::shared_ptr<DuelHost>& host) {
    server.addExtension(kLobbyModule, host);
    server.addExtension(kPveModule, host);
    server.addExtension(kPvpModule, host);
    server.addExtension(kPvePveModule, host);
    server.addExtension(kMatchMaker, host);
}

bool DuelHost::handle(Server& server, const Call& call) {
    if (call.module == kLobbyModule) {
        if (call.command != "lobby") {
            return false;
        }
        lobby(server, call);
        return true;
    }
    if (call.module == kMatchMaker) {
        if (call.command != "annulerPartie" && call.command != "getRoomVars" && call.command != "spectatePartie") {
            return false;
        }
        matchMaker(server, call);
        return true;
    }
    if (call.command == "playCard" || call.command == "playDice" || call.command == "validDice" ||
        call.command == "sendEmote") {
        move(server, call);
        return true;
    }
    return false;
}

std::optional<Duel::Seat> DuelHost::seatOf(Session& session, const content::PlayerToken::Claims& claims) const {
    const auto& content = *options_.content;
    Duel::Seat seat;
    seat.userId = session.id();
    seat.pseudo = session.name;
    try {
        seat.bench = claims.cards.empty() ? DuelDeck::cards(content, activeDeck(content))
                                          : DuelDeck::cardsOf(content, claims.cards);
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
    // Owned emotes: those the token names, else every default one; only emotes of the table count.
    for (auto it = content.emotes().begin(); it != content.emotes().end(); ++it) {
        const int id = (*it)["id"].get<int>();
        const bool owned = claims.emotes
                               ? std::find(claims.emotes->begin(), claims.emotes->end(), id) != claims.emotes->end()
                               : (*it)["defaut"].get<bool>();
        if (owned) {
            seat.emotes.insert(id);
            seat.emoteCooldowns[id] = std::chrono::milliseconds((*it)["delai"].get<std::int64_t>());
        }
    }
    return seat;
}

Duel::Seat DuelHost::computerSeat(std::uint64_t seed, const std::string& lang) const {
    const auto ids = DuelDeck::ids(*options_.content);
    if (ids.empty()) {
        throw platform::Error("lobby: the game content has no deck");
    }
    Duel::Seat seat;
    seat.userId = 0;
    seat.pseudo = options_.content->text(content::GameContent::kComputerNameText, lang);
    seat.bench = DuelDeck::cards(*options_.content, ids[seed % ids.size()]);
    return seat;
}

void DuelHost::lobby(Server& server, const Call& call) {
    Session& s = call.session;
    if (call.json) {
        throw platform::Error("lobby: takes the \"str\" format");
    }
    LobbyRequest request;
    try {
        request = LobbyRequest::parse(call.params);
    } catch (const LobbyRequest::Error& e) {
        throw platform::Error(e.what());
    }
    request.askedAt = s.receivedAt();
    // The token proves the player; a session logged in as a player may only bring its own.
    const auto claims =
        content::PlayerToken::verifyClaims(server.options().tokenKey, request.token, server.options().unixNow());
    if (!claims || (s.playerId && *s.playerId != claims->player)) {
        server.refuse(s, "badToken", "lobby: the player token is not valid", wire::kExtension);
        return;
    }
    if (online_.count(s.id()) == 0) {
        online_[s.id()] = claims->player;
        options_.directory->online(claims->player, true);
        if (options_.reports) {
            options_.reports->presence(claims->player, true, s.id());
        }
    }
    if (const auto loop = route(server, s, request, claims->player)) {
        server.moveTo(s, *loop); // the request is handled there
        return;
    }
    // A player who comes for a challenge goes to the challenge, not back to a duel it left (that seat forfeits once
    // the challenge is confirmed); only the challenge's own duel takes it back.
    std::optional<std::int64_t> onlyChallenge;
    if (request.mode == LobbyRequest::Mode::Defi) {
        onlyChallenge = request.challengeId.value_or(-1);
    }
    if (seats_.count(s.id()) == 0 && rejoin(server, s, claims->player, onlyChallenge)) {
        return;
    }
    if (busy(s.id())) {
        server.refuse(s, "inDuel", "lobby: already in a duel or waiting for one", wire::kExtension);
        return;
    }
    if (!onlyChallenge && seats_.count(s.id()) == 0) {
        // A duel of the player's on another process takes it back there.
        asking_.insert(s.id());
        options_.directory->placeOf(claims->player, [this, &server, sessionId = s.id(), request, call_room = call.room,
                                                     claims = *claims](std::optional<std::string> address) {
            asking_.erase(sessionId);
            Session* session = server.session(sessionId);
            if (session == nullptr || session->closed()) {
                return;
            }
            if (address) {
                sendElsewhere(server, *session, call_room, *address);
                return;
            }
            lobbyWithFacts(server, *session, call_room, request, claims);
        });
        return;
    }
    lobbyWithFacts(server, s, call.room, request, *claims);
}

void DuelHost::lobbyWithFacts(Server& server, Session& s, std::int32_t room, const LobbyRequest& request,
                              const content::PlayerToken::Claims& claims) {
    if (!options_.reports) {
        admit(server, s.id(), room, request, claims);
        return;
    }
    // The services' word on the player's deck and rights goes beyond the token's (issued at login).
    asking_.insert(s.id());
    options_.reports->player(claims.player, [this, &server, sessionId = s.id(), room, request,
                                             claims = claims](std::optional<Reports::PlayerFacts> facts) mutable {
        asking_.erase(sessionId);
        Session* session = server.session(sessionId);
        if (session == nullptr || session->closed()) {
            return;
        }
        std::pair<int, int> league;
        std::string lang;
        if (facts) {
            league = {facts->ligue, facts->liguePosition};
            lang = facts->lang;
            claims.admin = claims.admin || facts->admin;
            if (facts->cards.size() == DuelRules::kDice) { // a full choice of five cards
                claims.cards = facts->cards;
            }
            if (facts->emotes) {
                claims.emotes = facts->emotes;
            }
        }
        if (busy(sessionId)) {
            server.refuse(*session, "inDuel", "lobby: already in a duel or waiting for one", wire::kExtension);
            return;
        }
        admit(server, sessionId, room, request, claims, league, lang);
    });
}

std::optional<std::size_t> DuelHost::route(Server& server, Session& session, const LobbyRequest& request,
                                           std::int64_t player) const {
    if (busy(session.id()) || !server.mayMove(session)) {
        return std::nullopt;
    }
    if (const auto seat = options_.shared->seatOf(player)) {
        // A "defi" request takes back only the duel of its own challenge.
        if (request.mode != LobbyRequest::Mode::Defi || seat->challenge == request.challengeId.value_or(-1)) {
            return seat->loop == server.loop() ? std::nullopt : std::optional(seat->loop);
        }
    }
    const bool matched = request.mode == LobbyRequest::Mode::Pvp || request.mode == LobbyRequest::Mode::Defi;
    return matched && server.loop() != kMatchingLoop ? std::optional(kMatchingLoop) : std::nullopt;
}

bool DuelHost::busy(std::int32_t session) const {
    const bool challenging = std::any_of(challenges_.begin(), challenges_.end(),
                                         [&](const auto& c) { return c.second.entrant.session == session; });
    return seats_.count(session) != 0 || watching_.count(session) != 0 || waiters_.count(session) != 0 || challenging ||
           asking_.count(session) != 0 || forming_.count(session) != 0;
}

void DuelHost::admit(Server& server, std::int32_t sessionId, std::int32_t room, const LobbyRequest& request,
                     const content::PlayerToken::Claims& claims, std::pair<int, int> league, const std::string& lang) {
    Session& s = *server.session(sessionId);
    if (claims.admin) {
        admins_.insert(s.id());
        s.seesAllRooms = true; // the spectator screen lists the duels' rooms
    }
    const bool admin = claims.admin;
    if ((request.mode == LobbyRequest::Mode::PvePve || request.mode == LobbyRequest::Mode::Spectate) && !admin) {
        // Administrators only: the client goes home.
        server.countRefusal("notAdmin");
        server.sendExtension(s, "annulationOK", nlohmann::json::array(), false, room);
        return;
    }
    if (request.mode == LobbyRequest::Mode::Spectate) {
        return; // the spectator screen lists the duels' rooms and asks for one with "spectatePartie"
    }
    if (request.mode == LobbyRequest::Mode::PvePve) {
        const std::uint64_t seed = options_.shared->nextSeed.load();
        Entrant first;
        first.seat = computerSeat(seed, lang);
        first.seat.pseudo += " 1";
        first.seat.userId = -1;
        Entrant second;
        second.seat = computerSeat(seed + 1, lang);
        second.seat.pseudo += " 2";
        second.seat.userId = -2;
        const auto id = startDuel(server, {std::move(first), std::move(second)}, "pvepve");
        watch(server, s, id);
        return;
    }
    auto seat = seatOf(s, claims);
    if (!seat) {
        server.refuse(s, "badDeck", "lobby: the deck names a card the game does not have", wire::kExtension);
        return;
    }
    seat->ligue = league.first;
    seat->liguePosition = league.second;
    Entrant me{s.id(), room, claims.player, std::move(*seat), request.askedAt};
    switch (request.mode) {
    case LobbyRequest::Mode::Pve: {
        Entrant computer;
        computer.seat = computerSeat(options_.shared->nextSeed.load(), lang);
        startDuel(server, {std::move(me), std::move(computer)}, "pve");
        break;
    }
    case LobbyRequest::Mode::Pvp: {
        seekOpponent(server, std::move(me));
        break;
    }
    case LobbyRequest::Mode::Defi:
        if (!request.challengeId) {
            // A challenge without its id names nobody.
            server.countRefusal("noDefy");
            server.sendExtension(s, "annulationOK", nlohmann::json::array({"noDefy"}), false, room);
        } else {
            defi(server, s, room, claims.player, std::move(me.seat), *request.challengeId);
        }
        break;
    case LobbyRequest::Mode::PvePve:
    case LobbyRequest::Mode::Spectate:
        break;
    }
}

void DuelHost::defi(Server& server, Session& s, std::int32_t room, std::int64_t player, Duel::Seat seat,
                    std::int64_t challenge) {
    const auto noDefy = [&server, room](Session& to) {
        server.sendExtension(to, "annulationOK", nlohmann::json::array({"noDefy"}), false, room);
    };
    if (!options_.reports) {
        noDefy(s); // nobody can say who was challenged
        return;
    }
    // The web services say who is in the challenge; the client's word is not taken for it.
    asking_.insert(s.id());
    options_.reports->challenge(challenge, [this, &server, sessionId = s.id(), room, player, challenge,
                                            seat = std::move(seat),
                                            noDefy](std::optional<Reports::Challenge> found) mutable {
        asking_.erase(sessionId);
        Session* session = server.session(sessionId);
        if (session == nullptr || session->closed()) {
            return;
        }
        const bool member = found && (found->challenger == player || found->challenged == player);
        const bool live = found && (found->state == "open" || found->state == "accepted");
        if (!member || !live || busy(sessionId)) {
            server.countRefusal("noDefy");
            noDefy(*session);
            return;
        }
        forfeitOtherDuel(server, player, challenge);
        const std::int64_t opponent = found->challenger == player ? found->challenged : found->challenger;
        Entrant me{sessionId, room, player, std::move(seat)};
        const auto waiting = challenges_.find(challenge);
        if (waiting != challenges_.end() && waiting->second.entrant.player == opponent &&
            server.session(waiting->second.entrant.session) != nullptr) {
            Entrant first = std::move(waiting->second.entrant);
            challenges_.erase(waiting);
            options_.directory->challengeClosed(challenge);
            form(server, {std::move(first), std::move(me)}, "defi", challenge);
            return;
        }
        if (waiting != challenges_.end()) {
            // The same player again (a second connection): it takes the place.
            if (waiting->second.entrant.player != player) {
                server.countRefusal("noDefy");
                noDefy(*session);
                return;
            }
            challenges_.erase(waiting);
            awaitChallenger(server, challenge, opponent, std::move(me));
            return;
        }
        // The first side may wait on another process.
        asking_.insert(sessionId);
        options_.directory->awaitChallenge(
            challenge, {sessionId, player},
            [this, &server, challenge, opponent, me = std::move(me)](cluster::Directory::Pairing pairing) mutable {
                asking_.erase(me.session);
                Session* waiter = server.session(me.session);
                if (waiter == nullptr || waiter->closed()) {
                    options_.directory->challengeClosed(challenge);
                    return;
                }
                if (pairing.kind == cluster::Directory::Pairing::Kind::Elsewhere) {
                    sendElsewhere(server, *waiter, me.room, pairing.address);
                    return;
                }
                awaitChallenger(server, challenge, opponent, std::move(me));
            });
    });
}

void DuelHost::awaitChallenger(Server& server, std::int64_t challenge, std::int64_t opponent, Entrant me) {
    Challenger& c = challenges_[challenge];
    c.entrant = std::move(me);
    c.opponent = opponent;
    c.timeout = std::make_unique<asio::steady_timer>(io_, options_.challengeWait);
    c.timeout->async_wait([this, &server, challenge](std::error_code ec) {
        if (!ec) {
            cancelChallenge(server, challenge);
        }
    });
    recheckChallenge(server, challenge);
}

void DuelHost::seekOpponent(Server& server, Entrant me) {
    const std::int32_t sessionId = me.session;
    asking_.insert(sessionId);
    options_.directory->seekOpponent(
        {sessionId, *me.player}, [this, &server, me = std::move(me)](cluster::Directory::Pairing pairing) mutable {
            asking_.erase(me.session);
            Session* session = server.session(me.session);
            if (session == nullptr || session->closed()) {
                options_.directory->stopSeeking(me.session);
                return;
            }
            switch (pairing.kind) {
            case cluster::Directory::Pairing::Kind::Wait:
                // A second connection of the waiting player replaces it.
                std::erase_if(waiters_, [&](const auto& w) { return w.second.player == me.player; });
                waiters_.emplace(me.session, std::move(me));
                return;
            case cluster::Directory::Pairing::Kind::Meet: {
                const auto other = waiters_.find(pairing.other.session);
                Session* first = other == waiters_.end() ? nullptr : server.session(other->first);
                if (first == nullptr || first->closed()) {
                    if (other != waiters_.end()) {
                        waiters_.erase(other);
                    }
                    seekOpponent(server, std::move(me)); // it went meanwhile: the next one
                    return;
                }
                Entrant waiting = std::move(other->second);
                waiters_.erase(other);
                // The one who asked first plays first, whichever loop its request came through to be matched here.
                if (me.asked < waiting.asked) {
                    std::swap(waiting, me);
                }
                form(server, {std::move(waiting), std::move(me)}, "pvp");
                return;
            }
            case cluster::Directory::Pairing::Kind::Elsewhere:
                sendElsewhere(server, *session, me.room, pairing.address);
                return;
            }
        });
}

void DuelHost::stopWaiting(std::int32_t session) {
    if (waiters_.erase(session) != 0) {
        options_.directory->stopSeeking(session);
    }
    for (auto it = challenges_.begin(); it != challenges_.end(); ++it) {
        if (it->second.entrant.session == session) {
            options_.directory->challengeClosed(it->first);
            challenges_.erase(it);
            break;
        }
    }
}

void DuelHost::sendElsewhere(Server& server, Session& session, std::int32_t room, const std::string& address) {
    server.sendExtension(session, "annulationOK", nlohmann::json::array({"moved", address}), false, room);
}

void DuelHost::recheckChallenge(Server& server, std::int64_t challenge) {
    const auto it = challenges_.find(challenge);
    if (it == challenges_.end()) {
        return;
    }
    it->second.recheck = std::make_unique<asio::steady_timer>(io_, options_.challengeRecheck);
    it->second.recheck->async_wait([this, &server, challenge](std::error_code ec) {
        if (ec || challenges_.count(challenge) == 0) {
            return;
        }
        options_.reports->challenge(challenge, [this, &server, challenge](std::optional<Reports::Challenge> found) {
            if (challenges_.count(challenge) == 0) {
                return;
            }
            if (!found || (found->state != "open" && found->state != "accepted")) {
                cancelChallenge(server, challenge); // refused meanwhile
            } else {
                recheckChallenge(server, challenge);
            }
        });
    });
}

void DuelHost::cancelChallenge(Server& server, std::int64_t challenge) {
    const auto it = challenges_.find(challenge);
    if (it == challenges_.end()) {
        return;
    }
    const Entrant entrant = std::move(it->second.entrant);
    challenges_.erase(it); // its timers' waits end as aborted
    options_.directory->challengeClosed(challenge);
    server.countRefusal("noDefy");
    if (Session* session = server.session(entrant.session); session != nullptr && !session->closed()) {
        server.sendExtension(*session, "annulationOK", nlohmann::json::array({"noDefy"}), false, entrant.room);
    }
}

void DuelHost::matchMaker(Server& server, const Call& call) {
    Session& s = call.session;
    if (call.command == "annulerPartie") {
        if (seats_.count(s.id()) != 0 || forming_.count(s.id()) != 0) {
            server.refuse(s, "inDuel", "a duel that has begun is left, not cancelled", wire::kExtension);
            return;
        }
        stopWaiting(s.id());
        server.sendExtension(s, "annulationOK", nlohmann::json::array(), false, call.room);
        return;
    }
    // Watching is for administrators, as their token said at the lobby.
    if (admins_.count(s.id()) == 0) {
        server.refuse(s, "notAdmin", call.command + ": for administrators only", wire::kExtension);
        return;
    }
    const auto tableId = call.json || call.params.size() != 1 ? std::nullopt : tableOfRoom(server, call.params[0]);
    const auto elsewhere = tableId || call.params.size() != 1 || !call.params[0].is_string()
                               ? std::nullopt
                               : server.group().loopOfRoom(call.params[0].get<std::string>());
    if (elsewhere && *elsewhere != server.loop() && call.command == "getRoomVars") {
        // The duel lives on another loop: its host reads it there, and the answer comes back here.
        const std::string room = call.params[0].get<std::string>();
        server.group().post(
            *elsewhere, [here = server.loop(), session = s.id(), asked = call.room, room](Server& there) {
                auto* host = dynamic_cast<DuelHost*>(there.extensionOf(kLobbyModule));
                const auto table = host == nullptr ? std::nullopt : host->tableOfRoom(there, room);
                std::optional<nlohmann::json> vars;
                if (table) {
                    vars = roomVars(*host->tables_.at(*table));
                }
                there.group().post(here, [session, asked, vars](Server& back) {
                    if (Session* to = back.session(session); to == nullptr) {
                        return;
                    } else if (vars) {
                        back.sendExtension(*to, "roomVars", *vars, true, asked);
                    } else {
                        back.refuse(*to, "noSuchDuel", "getRoomVars: no duel in that room", wire::kExtension);
                    }
                });
            });
        return;
    }
    if (elsewhere && *elsewhere != server.loop() && seats_.count(s.id()) == 0) {
        // The duel lives on another loop: the administrator goes there to watch it, leaving the duel it watches here.
        unwatch(server, s, true);
        if (server.mayMove(s)) {
            server.moveTo(s, *elsewhere);
            return;
        }
    }
    if (!tableId) {
        server.refuse(s, "noSuchDuel", call.command + ": no duel in that room", wire::kExtension);
        return;
    }
    if (call.command == "spectatePartie") {
        if (seats_.count(s.id()) != 0) {
            server.refuse(s, "inDuel", "spectatePartie: already in a duel", wire::kExtension);
            return;
        }
        // Asked again for the duel it watches: nothing changes (leaving it first could end a duel only it watched).
        if (const auto w = watching_.find(s.id()); w != watching_.end() && w->second == *tableId) {
            return;
        }
        // One who watches a duel and asks for another stops watching the first.
        unwatch(server, s, true);
        watch(server, s, *tableId);
        return;
    }
    server.sendExtension(s, "roomVars", roomVars(*tables_.at(*tableId)), true, call.room);
}

nlohmann::json DuelHost::roomVars(const Table& table) {
    const Duel& duel = *table.duel;
    return {{"id", table.room},
            {"joueur1", nlohmann::json{{"name", duel.seat(0).pseudo}}.dump()},
            {"joueur2", nlohmann::json{{"name", duel.seat(1).pseudo}}.dump()},
            {"score1", duel.score(0)},
            {"score2", duel.score(1)},
            {"round", duel.round()},
            {"deck1", cardIds(duel.seat(0)).dump()},
            {"deck2", cardIds(duel.seat(1)).dump()}};
}

std::optional<std::int64_t> DuelHost::tableOfRoom(Server& server, const nlohmann::json& name) {
    if (!name.is_string()) {
        return std::nullopt;
    }
    for (const auto& [id, table] : tables_) {
        const Room* room = server.findRoom(table->room);
        if (room != nullptr && room->name() == name.get_ref<const std::string&>()) {
            return id;
        }
    }
    return std::nullopt;
}

void DuelHost::form(Server& server, std::array<Entrant, 2> entrants, const std::string& mode, std::int64_t challenge) {
    LoopGroup& group = server.group();
    const std::size_t loop = group.claimLeastLoaded();
    if (loop == server.loop()) {
        startDuel(server, std::move(entrants), mode, challenge, true);
        return;
    }
    const bool movable = std::all_of(entrants.begin(), entrants.end(), [&](const Entrant& e) {
        const Session* session = server.session(e.session);
        return session != nullptr && server.movable(*session);
    });
    if (!movable) {
        group.addLoad(loop, -1);
        startDuel(server, std::move(entrants), mode, challenge);
        return;
    }
    // The order of the seats (who attacks) was settled here; the sessions keep their ids on the other loop.
    auto match = std::make_shared<Match>(Match{std::move(entrants), mode, challenge});
    for (const Entrant& e : match->entrants) {
        server.moveTo(*server.session(e.session), loop, [match](Server& there, Session* session) {
            if (auto* host = dynamic_cast<DuelHost*>(there.extensionOf(kLobbyModule))) {
                host->arrived(there, match, session);
            }
        });
    }
}

void DuelHost::arrived(Server& server, const std::shared_ptr<Match>& match, Session* session) {
    if (session != nullptr && !session->closed()) {
        forming_.insert(session->id());
    }
    if (--match->awaited > 0) {
        return;
    }
    bool anyone = false;
    for (const Entrant& e : match->entrants) {
        anyone = forming_.erase(e.session) != 0 || anyone;
    }
    if (!anyone) {
        server.group().addLoad(server.loop(), -1); // both went on the way: nobody to play
        return;
    }
    // One who closed on the way is as one who left just after the start: its seat waits for it.
    startDuel(server, std::move(match->entrants), match->mode, match->challenge, true);
}

std::int64_t DuelHost::startDuel(Server& server, std::array<Entrant, 2> entrants, const std::string& mode,
                                 std::int64_t challenge, bool counted) {
    if (!counted) {
        server.group().addLoad(server.loop(), 1);
    }
    const std::uint64_t seed = options_.shared->nextSeed++;
    const std::int64_t id = options_.shared->nextTable++;
    auto table = std::make_unique<Table>(io_, seed);
    const bool pve = mode == "pve";
    std::array<Duel::Seat, 2> seats{std::move(entrants[0].seat), std::move(entrants[1].seat)};
    table->duel = std::make_unique<Duel>(std::move(seats), table->dice, pve, options_.fightPause, options_.choiceTime);
    table->module = pve ? kPveModule : (mode == "pvepve" ? kPvePveModule : kPvpModule);
    if (mode == "pvepve") {
        table->duel->setComputerOnly();
    }
    table->mode = mode;
    table->challenge = challenge;
    // The duel's room: its commands go there, in order, to the players and those who watch.
    Zone* lobby = server.zone(std::string(Server::kLobbyZone));
    if (lobby == nullptr) {
        throw platform::Error("the duel host needs the lobby zone");
    }
    // Its name cannot be guessed, and only the players and the watchers let in enter it.
    std::string name;
    do {
        name = "duel-" + Server::randomHex(8);
    } while (lobby->roomNamed(name) != nullptr);
    Room& room = server.createRoom(*lobby, name, 2 + kSpectatorPlaces, true, false, kSpectatorPlaces, false);
    room.setByModuleOnly(true);
    table->room = room.id();
    server.control().start(room.id(), table->module);
    for (int seat : {0, 1}) {
        table->players[seat] = entrants[seat].player;
        if (entrants[seat].player) {
            tableOfPlayer_[*entrants[seat].player] = id;
            options_.shared->seat(*entrants[seat].player, {server.loop(), id, challenge});
            options_.directory->seated(*entrants[seat].player, true);
        }
        Session* session = entrants[seat].session < 0 ? nullptr : server.session(entrants[seat].session);
        if (session == nullptr || session->closed()) {
            continue;
        }
        table->sessions[seat] = session->id();
        seats_[session->id()] = {id, seat};
        server.enter(*session, room);
    }
    Duel& duel = *table->duel;
    tables_.emplace(id, std::move(table));
    dispatch(server, id, duel.start(Duel::Clock::now()));
    for (int seat : {0, 1}) {
        if (const auto it = tables_.find(id); it != tables_.end() && !it->second->computer(seat) &&
                                              it->second->sessions[seat] == -1 && !it->second->absence[seat]) {
            absent(server, id, seat);
        }
    }
    return id;
}

void DuelHost::watch(Server& server, Session& session, std::int64_t tableId) {
    Table& table = *tables_.at(tableId);
    Room* room = server.findRoom(table.room);
    if (room == nullptr || !server.enter(session, *room)) {
        server.refuse(session, "roomFull", "spectatePartie: no place left to watch", wire::kExtension);
        return;
    }
    table.watchers.push_back(session.id());
    watching_[session.id()] = tableId;
    for (const auto& e : table.duel->rejoin(Duel::kSpectator, Duel::Clock::now())) {
        send(server, table, session.id(), e);
    }
}

void DuelHost::unwatch(Server& server, Session& session, bool leaveRoom) {
    const auto watched = watching_.find(session.id());
    if (watched == watching_.end()) {
        return;
    }
    const std::int64_t tableId = watched->second;
    watching_.erase(watched);
    Table& table = *tables_.at(tableId);
    std::erase(table.watchers, session.id());
    if (leaveRoom && session.inRoom(table.room)) {
        server.leave(session, table.room, true);
    }
    // A duel of the computer against itself is played only for those who watch it.
    if (table.mode == "pvepve" && table.watchers.empty()) {
        remove(server, tableId);
    }
}

void DuelHost::move(Server& server, const Call& call) {
    Session& s = call.session;
    if (const auto watched = watching_.find(s.id()); watched != watching_.end()) {
        // Those who watch make no move; the referee says so.
        const auto out =
            tables_.at(watched->second)->duel->apply(call.command, call.params, Duel::kSpectator, Duel::Clock::now());
        server.refuse(s, out.refusal, call.command + ": refused by the referee", wire::kExtension);
        return;
    }
    const auto seat = seats_.find(s.id());
    if (seat == seats_.end()) {
        server.refuse(s, "notInDuel", call.command + ": not in a duel", wire::kExtension);
        return;
    }
    const auto [tableId, seatIndex] = seat->second;
    Table& table = *tables_.at(tableId);
    if (call.module != table.module) {
        server.refuse(s, "wrongModule", call.command + ": this duel is played with " + table.module, wire::kExtension);
        return;
    }
    const auto out = table.duel->apply(call.command, call.params, seatIndex, Duel::Clock::now());
    if (!out.accepted()) {
        server.refuse(s, out.refusal, call.command + ": refused by the referee", wire::kExtension);
        return;
    }
    dispatch(server, tableId, out.events);
}

void DuelHost::sessionLoggedIn(Server&, Session& session) {
    if (session.playerId && online_.count(session.id()) == 0) {
        online_[session.id()] = *session.playerId;
        options_.directory->online(*session.playerId, true);
        if (options_.reports) {
            options_.reports->presence(*session.playerId, true, session.id());
        }
    }
}

void DuelHost::sessionLoggedOut(Server&, Session& session) {
    if (const auto online = online_.find(session.id()); online != online_.end()) {
        options_.directory->online(online->second, false);
        if (options_.reports) {
            options_.reports->presence(online->second, false, session.id());
        }
        online_.erase(online);
    }
}

void DuelHost::sessionClosed(Server& server, Session& session) {
    admins_.erase(session.id());
    asking_.erase(session.id());
    forming_.erase(session.id()); // its match forms without it: its seat waits for it
    sessionLoggedOut(server, session);
    stopWaiting(session.id());
    if (watching_.count(session.id()) != 0) {
        unwatch(server, session, false);
        return;
    }
    const auto seat = seats_.find(session.id());
    if (seat == seats_.end()) {
        return;
    }
    const auto [tableId, seatIndex] = seat->second;
    seats_.erase(seat);
    tables_.at(tableId)->sessions[seatIndex] = -1;
    absent(server, tableId, seatIndex);
}

void DuelHost::absent(Server& server, std::int64_t tableId, int seat) {
    Table& table = *tables_.at(tableId);
    if (options_.reconnectWindow.count() <= 0) {
        dispatch(server, tableId, table.duel->forfeit(seat, Duel::Clock::now()));
        return;
    }
    table.absence[seat] = std::make_unique<asio::steady_timer>(io_, options_.reconnectWindow);
    table.absence[seat]->async_wait([this, &server, tableId, seat](std::error_code ec) {
        const auto it = tables_.find(tableId);
        if (ec || it == tables_.end() || it->second->sessions[seat] != -1) {
            return;
        }
        dispatch(server, tableId, it->second->duel->forfeit(seat, Duel::Clock::now()));
    });
}

void DuelHost::sessionLeaving(Server& server, Session& session, nlohmann::json& carry) {
    carry["duelAdmin"] = admins_.erase(session.id()) != 0;
    if (const auto online = online_.find(session.id()); online != online_.end()) {
        carry["duelOnline"] = online->second; // still online: the presence report stays as it was
        online_.erase(online);
    }
    // Nothing else holds a session that may move; these go as a closed connection's would, without a word.
    asking_.erase(session.id());
    stopWaiting(session.id());
    unwatch(server, session, false);
}

void DuelHost::sessionArrived(Server&, Session& session, const nlohmann::json& carry) {
    if (carry.value("duelAdmin", false)) {
        admins_.insert(session.id());
    }
    if (const auto online = carry.find("duelOnline"); online != carry.end() && online->is_number_integer()) {
        online_[session.id()] = online->get<std::int64_t>();
    }
}

bool DuelHost::holds(const Session& session) const {
    return busy(session.id());
}

void DuelHost::roomLeft(Server& server, Session& session, std::int32_t room) {
    const auto watched = watching_.find(session.id());
    if (watched != watching_.end() && tables_.at(watched->second)->room == room) {
        unwatch(server, session, false);
        return;
    }
    const auto seat = seats_.find(session.id());
    if (seat != seats_.end() && tables_.at(seat->second.first)->room == room) {
        // Its "leave" reaches it outside the room.
        const auto [tableId, seatIndex] = seat->second;
        dispatch(server, tableId, tables_.at(tableId)->duel->forfeit(seatIndex, Duel::Clock::now()));
    }
}

bool DuelHost::rejoin(Server& server, Session& session, std::int64_t playerId,
                      std::optional<std::int64_t> onlyChallenge) {
    const auto found = tableOfPlayer_.find(playerId);
    if (found == tableOfPlayer_.end()) {
        return false;
    }
    const std::int64_t tableId = found->second;
    auto& table = tables_.at(tableId);
    if (onlyChallenge && table->challenge != *onlyChallenge) {
        return false;
    }
    for (int seat : {0, 1}) {
        if (table->players[seat] != playerId || table->sessions[seat] == session.id()) {
            continue;
        }
        // A second connection of the same player takes the seat over; the first one plays no more.
        if (table->sessions[seat] != -1) {
            seats_.erase(table->sessions[seat]);
        }
        table->sessions[seat] = session.id();
        table->absence[seat].reset(); // its wait ends as aborted
        seats_[session.id()] = {tableId, seat};
        // The client knows itself by its connection's user id: the seat is named by the new one.
        table->duel->setUserId(seat, session.id());
        if (Room* room = server.findRoom(table->room)) {
            server.enter(session, *room);
        }
        const auto events = table->duel->rejoin(seat, Duel::Clock::now());
        dispatch(server, tableId, events);
        return true;
    }
    return false;
}

void DuelHost::forfeitOtherDuel(Server& server, std::int64_t playerId, std::int64_t challenge) {
    if (const auto seat = options_.shared->seatOf(playerId); seat && seat->loop != server.loop()) {
        // That duel lives on another loop: its host ends the seat there.
        server.group().post(seat->loop, [playerId, challenge](Server& there) {
            if (auto* host = dynamic_cast<DuelHost*>(there.extensionOf(kLobbyModule))) {
                host->forfeitOtherDuel(there, playerId, challenge);
            }
        });
        return;
    }
    const auto found = tableOfPlayer_.find(playerId);
    if (found == tableOfPlayer_.end()) {
        return;
    }
    const std::int64_t tableId = found->second;
    Table& table = *tables_.at(tableId);
    if (table.challenge == challenge) {
        return;
    }
    for (int seat : {0, 1}) {
        if (table.players[seat] == playerId) {
            table.absence[seat].reset(); // its wait ends as aborted
            // A connection still seated there hears the duel's end.
            dispatch(server, tableId, table.duel->forfeit(seat, Duel::Clock::now()));
            return;
        }
    }
}

void DuelHost::send(Server& server, Table& table, std::int32_t to, const DuelEvent& event) {
    Session* session = to < 0 ? nullptr : server.session(to);
    if (session == nullptr || session->closed()) {
        return;
    }
    if (server.control().controlled(table.room) && session->inRoom(table.room)) {
        server.control().send(*session, table.room, event.command, event.data, event.json);
    } else {
        server.sendExtension(*session, event.command, event.data, event.json, table.room);
    }
}

void DuelHost::deliver(Server& server, Table& table, const std::vector<DuelEvent>& events) {
    for (const auto& e : events) {
        if (e.to == DuelEvent::kSpectators) {
            for (std::int32_t watcher : table.watchers) {
                send(server, table, watcher, e);
            }
            continue;
        }
        send(server, table, table.sessions[e.to], e);
    }
}

void DuelHost::dispatch(Server& server, std::int64_t tableId, const std::vector<DuelEvent>& events) {
    Table& table = *tables_.at(tableId);
    if (table.duel->phase() != Duel::Phase::Over) {
        deliver(server, table, events);
        arm(server, tableId);
        return;
    }
    if (table.reporting) {
        return; // the table goes once its report is taken
    }
    if (!options_.reports || table.mode == "pvepve") {
        deliver(server, table, events);
        remove(server, tableId);
        return;
    }
    Reports::Result result;
    result.duel = tableId;
    result.mode = table.mode;
    result.challenge = table.challenge;
    const int winner = table.duel->winner();
    for (int seat : {0, 1}) {
        result.sides[seat].player = table.players[seat];
        result.sides[seat].result = winner == 2 ? 2 : (winner == seat ? 0 : 1);
        result.sides[seat].score = table.duel->score(seat);
        result.sides[seat].pseudo = table.duel->seat(seat).pseudo;
        for (const Duel::CardFigures& card : table.duel->figures(seat)) {
            result.sides[seat].deck.push_back(card.card);
            if (card.fought) {
                result.sides[seat].cards.push_back(card);
            }
        }
    }
    result.rounds = table.duel->playedRounds();
    // "leave" waits for the services to take the result, so the app's "Game_endGame" that follows it finds it.
    table.reporting = true;
    options_.reports->duelEnded(result, [this, &server, tableId, events](const Reports::Awards& awards) {
        const auto it = tables_.find(tableId);
        if (it == tables_.end()) {
            return;
        }
        deliver(server, *it->second, withAwards(events, awards));
        remove(server, tableId);
    });
}

std::vector<DuelEvent> DuelHost::withAwards(std::vector<DuelEvent> events, const Reports::Awards& awards) {
    for (auto& e : events) {
        if (e.command != "leave" || e.to < 0 || e.to > 1 || !awards[static_cast<std::size_t>(e.to)]) {
            continue;
        }
        auto& list = e.data["anim_list"];
        if (!list.is_array() || list.empty() || !list[0].is_array() || list[0].empty()) {
            continue;
        }
        // The match result anim is the result screen's record: the gains and league points go beside its fields.
        const auto& award = *awards[static_cast<std::size_t>(e.to)];
        list[0][0]["gains"] = {{"cash", award.cash}, {"xp", award.xp}};
        if (award.newLevel) {
            list[0][0]["gains"]["new_level"] = true;
        }
        list[0][0]["ptsLigue"] = award.ptsLigue;
        if (award.newElo) {
            list[0][0]["newELO"] = *award.newElo;
        }
    }
    return events;
}

void DuelHost::arm(Server& server, std::int64_t tableId) {
    Table& table = *tables_.at(tableId);
    // NOTE: the handlers look the table up again by id: it may have ended before they run. The host and the
    // server outlive every run of the io_context.
    if (const auto deadline = table.duel->deadline()) {
        table.timer.expires_at(*deadline);
        table.timer.async_wait([this, &server, tableId](std::error_code ec) {
            const auto it = tables_.find(tableId);
            if (ec || it == tables_.end()) {
                return;
            }
            dispatch(server, tableId, it->second->duel->advance(Duel::Clock::now()));
        });
    }
    for (int seat : {0, 1}) {
        if (!table.computer(seat) || !ComputerPlayer::next(*table.duel, seat)) {
            continue;
        }
        if (options_.computerDelay.count() <= 0) {
            // Without a pause the move is made at once, before any command that arrives meanwhile: a computer's
            // moves then never depend on how the server's thread and the other player's frames interleave (the
            // dice of a seeded duel are the same in every run).
            playComputer(server, tableId, *table.duel, seat);
            break;
        }
        table.computerTimer.expires_after(options_.computerDelay);
        table.computerTimer.async_wait([this, &server, tableId, seat](std::error_code ec) {
            const auto it = tables_.find(tableId);
            if (ec || it == tables_.end()) {
                return;
            }
            playComputer(server, tableId, *it->second->duel, seat);
        });
        break; // one computer move at a time; the next is armed when this one is sent
    }
}

void DuelHost::playComputer(Server& server, std::int64_t tableId, Duel& duel, int seat) {
    if (const auto move = ComputerPlayer::next(duel, seat)) {
        const auto out = duel.apply(move->command, move->params, seat, Duel::Clock::now());
        dispatch(server, tableId, out.events);
    }
}

void DuelHost::remove(Server& server, std::int64_t tableId) {
    const auto it = tables_.find(tableId);
    if (it == tables_.end()) {
        return;
    }
    for (std::int32_t session : it->second->sessions) {
        if (session >= 0) {
            seats_.erase(session);
        }
    }
    for (std::int32_t watcher : it->second->watchers) {
        watching_.erase(watcher);
    }
    for (const auto& player : it->second->players) {
        // A player who left this duel for a challenge may be in the challenge's duel already.
        if (const auto mapped = player ? tableOfPlayer_.find(*player) : tableOfPlayer_.end();
            mapped != tableOfPlayer_.end() && mapped->second == tableId) {
            tableOfPlayer_.erase(mapped);
            options_.directory->seated(*player, false);
        }
        if (player) {
            options_.shared->unseat(*player, server.loop(), tableId);
        }
    }
    const std::int32_t room = it->second->room;
    // NOTE: the table may be in the middle of its own timer's handler; the pending waits end as aborted.
    tables_.erase(it);
    server.group().addLoad(server.loop(), -1);
    if (server.findRoom(room) != nullptr) {
        server.control().stop(room);
        server.destroyRoom(room);
    }
}

} // namespace realtime
