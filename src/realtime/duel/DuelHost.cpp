#include "realtime/duel/DuelHost.h"

#include "realtime/Server.h"
#include "realtime/duel/ComputerPlayer.h"
#include "realtime/duel/DuelDeck.h"
#include "realtime/duel/LobbyRequest.h"
#include "realtime/protocol/PlayerToken.h"
#include "realtime/protocol/Wire.h"

#include "platform/core/Error.h"
#include "standin/GameContent.h"

namespace realtime {

namespace {

// The deck a player brings and the one the computer plays. FIXME: the player's own deck comes with the
// result reporting to the web services; until then every player plays the content's first active deck.
std::pair<std::int64_t, std::int64_t> pveDecks(const standin::GameContent& content, std::uint64_t seed) {
    const auto ids = DuelDeck::ids(content);
    if (ids.empty()) {
        throw platform::Error("lobby: the game content has no deck");
    }
    std::int64_t player = ids.front();
    for (auto id : ids) {
        if (content.decks().at(std::to_string(id)).value("active", 0) == 1) {
            player = id;
            break;
        }
    }
    return {player, ids[seed % ids.size()]};
}

} // namespace

DuelHost::DuelHost(asio::io_context& io, Options options)
    : io_(io), options_(std::move(options)), nextSeed_(options_.seed) {
    if (!options_.content) {
        throw platform::Error("the duel host needs the game content");
    }
}

DuelHost::~DuelHost() = default;

void DuelHost::install(Server& server, const std::shared_ptr<DuelHost>& host) {
    server.addExtension(kLobbyModule, host);
    server.addExtension(kPveModule, host);
    server.addExtension(kPvpModule, host);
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
        if (call.command != "annulerPartie") {
            return false;
        }
        if (seats_.count(call.session.id()) != 0) {
            server.refuse(call.session, "inDuel", "a duel that has begun is left, not cancelled", wire::kExtension);
        } else {
            if (waiting_ && waiting_->session == call.session.id()) {
                waiting_.reset();
            }
            server.sendExtension(call.session, "annulationOK", nlohmann::json::array(), false, call.room);
        }
        return true;
    }
    if (call.command == "playCard" || call.command == "playDice" || call.command == "validDice" ||
        call.command == "sendEmote") {
        move(server, call);
        return true;
    }
    return false;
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
    // The token proves the player; a session logged in as a player may only bring its own.
    const auto player = PlayerToken::verify(server.options().tokenKey, request.token, server.options().unixNow());
    if (!player || (s.playerId && *s.playerId != *player)) {
        server.refuse(s, "badToken", "lobby: the player token is not valid", wire::kExtension);
        return;
    }
    if (seats_.count(s.id()) == 0 && rejoin(server, s, *player, call.room)) {
        return;
    }
    if (seats_.count(s.id()) != 0 || (waiting_ && waiting_->session == s.id())) {
        server.refuse(s, "inDuel", "lobby: already in a duel or waiting for one", wire::kExtension);
        return;
    }
    switch (request.mode) {
    case LobbyRequest::Mode::Pve:
        startDuel(server, s, *player, call.room, nullptr, 0, -1);
        break;
    case LobbyRequest::Mode::Pvp: {
        // The first player waits; the next one meets it.
        Session* other = waiting_ ? server.session(waiting_->session) : nullptr;
        if (other == nullptr || other->closed()) {
            waiting_ = Waiting{s.id(), call.room, *player};
        } else {
            const Waiting first = *waiting_;
            waiting_.reset();
            startDuel(server, *other, first.player, first.room, &s, *player, call.room);
        }
        break;
    }
    case LobbyRequest::Mode::Defi:
        // FIXME: challenges between friends come with the next work; the challenger hears it is off.
        server.sendExtension(s, "annulationOK", nlohmann::json::array({"noDefy"}), false, call.room);
        break;
    case LobbyRequest::Mode::PvePve:
    case LobbyRequest::Mode::Spectate:
        // FIXME: not served yet; the client goes home.
        server.sendExtension(s, "annulationOK", nlohmann::json::array(), false, call.room);
        break;
    }
}

void DuelHost::startDuel(Server& server, Session& player, std::int64_t playerId, std::int32_t room, Session* opponent,
                         std::int64_t opponentId, std::int32_t opponentRoom) {
    const std::uint64_t seed = nextSeed_++;
    const auto [playerDeck, computerDeck] = pveDecks(*options_.content, seed);
    std::array<Duel::Seat, 2> seats;
    seats[0].userId = player.id();
    seats[0].pseudo = player.name;
    seats[0].bench = DuelDeck::cards(*options_.content, playerDeck);
    seats[1].userId = opponent != nullptr ? opponent->id() : 0;
    seats[1].pseudo = opponent != nullptr ? opponent->name : "IA";
    seats[1].bench = DuelDeck::cards(*options_.content, opponent != nullptr ? playerDeck : computerDeck);

    const std::int64_t id = nextTable_++;
    auto table = std::make_unique<Table>(io_, seed);
    const bool pve = opponent == nullptr;
    table->duel = std::make_unique<Duel>(std::move(seats), table->dice, pve, options_.fightPause);
    table->sessions = {player.id(), pve ? -1 : opponent->id()};
    table->rooms = {room, opponentRoom};
    table->players[0] = playerId;
    if (!pve) {
        table->players[1] = opponentId;
    }
    table->module = pve ? kPveModule : kPvpModule;
    Duel& duel = *table->duel;
    tables_.emplace(id, std::move(table));
    seats_[player.id()] = {id, 0};
    if (!pve) {
        seats_[opponent->id()] = {id, 1};
    }
    dispatch(server, id, duel.start(Duel::Clock::now()));
}

void DuelHost::move(Server& server, const Call& call) {
    Session& s = call.session;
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

void DuelHost::sessionClosed(Server& server, Session& session) {
    const auto seat = seats_.find(session.id());
    if (seat == seats_.end()) {
        return;
    }
    const auto [tableId, seatIndex] = seat->second;
    seats_.erase(seat);
    Table& table = *tables_.at(tableId);
    table.sessions[seatIndex] = -1;
    if (options_.reconnectWindow.count() <= 0) {
        dispatch(server, tableId, table.duel->forfeit(seatIndex, Duel::Clock::now()));
        return;
    }
    table.absence[seatIndex] = std::make_unique<asio::steady_timer>(io_, options_.reconnectWindow);
    table.absence[seatIndex]->async_wait([this, &server, tableId, seat = seatIndex](std::error_code ec) {
        const auto it = tables_.find(tableId);
        if (ec || it == tables_.end() || it->second->sessions[seat] != -1) {
            return;
        }
        dispatch(server, tableId, it->second->duel->forfeit(seat, Duel::Clock::now()));
    });
}

bool DuelHost::rejoin(Server& server, Session& session, std::int64_t playerId, std::int32_t room) {
    for (auto& [tableId, table] : tables_) {
        for (int seat : {0, 1}) {
            if (table->sessions[seat] != -1 || table->players[seat] != playerId) {
                continue;
            }
            table->sessions[seat] = session.id();
            table->rooms[seat] = room;
            table->absence[seat].reset(); // its wait ends as aborted
            seats_[session.id()] = {tableId, seat};
            const auto events = table->duel->rejoin(seat, Duel::Clock::now());
            dispatch(server, tableId, events);
            return true;
        }
    }
    return false;
}

void DuelHost::dispatch(Server& server, std::int64_t tableId, const std::vector<DuelEvent>& events) {
    Table& table = *tables_.at(tableId);
    for (const auto& e : events) {
        if (e.to == DuelEvent::kSpectators) {
            continue; // FIXME: spectating comes with the next work
        }
        const std::int32_t to = table.sessions[e.to];
        if (Session* session = to < 0 ? nullptr : server.session(to); session != nullptr && !session->closed()) {
            server.sendExtension(*session, e.command, e.data, e.json, table.rooms[e.to]);
        }
    }
    if (table.duel->phase() == Duel::Phase::Over) {
        remove(tableId);
        return;
    }
    arm(server, tableId);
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
        if (table.sessions[seat] != -1 || !ComputerPlayer::next(*table.duel, seat)) {
            continue;
        }
        table.computerTimer.expires_after(options_.computerDelay);
        table.computerTimer.async_wait([this, &server, tableId, seat](std::error_code ec) {
            const auto it = tables_.find(tableId);
            if (ec || it == tables_.end()) {
                return;
            }
            Duel& duel = *it->second->duel;
            if (const auto move = ComputerPlayer::next(duel, seat)) {
                const auto out = duel.apply(move->command, move->params, seat, Duel::Clock::now());
                dispatch(server, tableId, out.events);
            }
        });
    }
}

void DuelHost::remove(std::int64_t tableId) {
    const auto it = tables_.find(tableId);
    if (it == tables_.end()) {
        return;
    }
    for (std::int32_t session : it->second->sessions) {
        if (session >= 0) {
            seats_.erase(session);
        }
    }
    // NOTE: the table may be in the middle of its own timer's handler; the pending waits end as aborted.
    tables_.erase(it);
}

} // namespace realtime
