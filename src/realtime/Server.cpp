/*
 * Runs one event loop's share of a realtime server: its connections, zones, rooms and the requests
 * of its clients. An accepting thread hands sockets to the loops in turn; adopt makes a session,
 * onFrame decodes what it sends, handle picks the action, and extension passes module commands on.
 * Sessions, rooms and timers belong to one loop, while the LoopGroup holds the shared counters,
 * ids and room records and carries work between loops by post. A session that needs a room
 * elsewhere goes over through depart and arrive, and onClosed undoes whatever a connection took.
 */
#include "realtime/Server.h"

#include "content/PlayerToken.h"
#include "realtime/Deflate.h"

#include "platform/core/Error.h"
#include "platform/core/JsonText.h"

#include <fmt/format.h>

#include <openssl/rand.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <set>
#include <vector>

namespace realtime {
namespace {

// Lengths are in bytes, not characters. The name limit covers zone, user, module, command and
// variable names; the text limit covers chat and the text values of user variables. kMaxUserVars
// is compared with the set after a change is merged in.
constexpr std::size_t kMaxNameBytes = 64;
constexpr std::size_t kMaxTextBytes = 1024;
constexpr std::size_t kMaxUserVars = 32;
constexpr std::size_t kRoomCapacity = 100000;

// Null means the field is absent. A field that is present with the JSON value null gives a
// pointer, so textField and intField treat it as malformed and not as missing. The pointer leads
// into the message and lasts no longer than it does.
const nlohmann::json* field(const nlohmann::json& message, const char* name) {
    auto it = message.find(name);
    return it == message.end() ? nullptr : &*it;
}

// At most `limit` bytes and no NUL: a NUL, even sent escaped, would cut the text short in many a reader.
bool fitText(const std::string& text, std::size_t limit) {
    return text.size() <= limit && text.find('\0') == std::string::npos;
}

// A text field of at most `limit` bytes; an absent one is `fallback` when given.
std::optional<std::string> textField(const nlohmann::json& message, const char* name, std::size_t limit,
                                     std::optional<std::string> fallback = std::nullopt) {
    const nlohmann::json* value = field(message, name);
    if (value == nullptr) {
        return fallback;
    }
    // A field that is there but has the wrong type or length gives nothing even when a fallback
    // was passed, so a caller can refuse a malformed value while accepting an absent one.
    if (!value->is_string() || !fitText(value->get_ref<const std::string&>(), limit)) {
        return std::nullopt;
    }
    return value->get<std::string>();
}

std::optional<std::int32_t> intField(const nlohmann::json& message, const char* name,
                                     std::optional<std::int32_t> fallback = std::nullopt) {
    const nlohmann::json* value = field(message, name);
    if (value == nullptr) {
        return fallback;
    }
    if (!value->is_number_integer()) {
        return std::nullopt;
    }
    // The range is checked in 64 bits before narrowing: 2147483648 gives nothing instead of
    // wrapping round to a negative room id.
    const auto n = value->get<std::int64_t>();
    if (n < INT32_MIN || n > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(n);
}

// Null, lists and records are not scalars. setUserVars therefore tests for null separately, as the
// request to delete a variable.
bool scalar(const nlohmann::json& value) {
    return value.is_string() || value.is_number() || value.is_boolean();
}

// The player index is the user's place in the order of joining, counted from 1, or -1 outside a
// game room. With members 41 and 57, user 57 has index 2; once 41 has left, a new record gives it
// 1, so the index is no lasting identity.
nlohmann::json userRecord(const Session& s, const Room& room) {
    std::int32_t index = -1;
    if (room.isGame()) {
        const auto& m = room.members();
        auto it = std::find(m.begin(), m.end(), s.id());
        if (it != m.end()) {
            index = static_cast<std::int32_t>(it - m.begin()) + 1;
        }
    }
    return {{"id", s.id()}, {"name", s.name}, {"vars", s.vars}, {"playerIndex", index}};
}

} // namespace

// Gives two lower-case hex digits per byte, high half first: the byte 0xAF becomes "af", and 16
// bytes become 32 characters. If the generator fails it throws, so no key is made from the zeroed
// buffer.
std::string Server::randomHex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1) {
        throw platform::Error("no random bytes");
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : raw) {
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0x0F]);
    }
    return out;
}

// Without a group the server makes one of size 1 for itself, so the rest of the code can use
// group_ without a test for null.
Server::Server(asio::io_context& io, Options options, std::shared_ptr<LoopGroup> group, std::size_t loop)
    : io_(io), options_(std::move(options)), group_(group ? std::move(group) : std::make_shared<LoopGroup>(1)),
      loop_(loop), control_(*this), trim_(io) {
    group_->attach(loop_, *this);
    group_->output.limit = options_.maxOutputBytes;
    // Ties this loop's output count to the group's: shedOutput compares the loops by their own
    // counts but stops by the group's budget.
    output_.whole = &group_->output;
    // A clock passed in the options is kept; otherwise it is the system's time in seconds. login
    // checks player tokens against it.
    if (!options_.unixNow) {
        options_.unixNow = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
    }
    // Every loop has the lobby's rooms, with the same ids; their members count over all loops.
    auto lobby = std::make_unique<Zone>(std::string(kLobbyZone), true);
    Room& lobbyRoom = lobby->addRoom(1, "lobby", kRoomCapacity, false, false);
    Room& matchMaking = lobby->addRoom(2, "MatchMaking", kRoomCapacity, false, false);
    for (Room* room : {&lobbyRoom, &matchMaking}) {
        // A shared population is also what makes everyLoop() true. On that rest movable, which
        // lets a session in such rooms change loops, and publicMessage, which repeats a message on
        // the other loops.
        room->setPopulation(group_->population(room->id()));
    }
    lobby->setDefaultRoom(lobbyRoom.id());
    zones_.emplace(lobby->name(), std::move(lobby));
}

Server::~Server() {
    stop();
}

// The connections are taken on a thread that does nothing else: a loop busy with its duels would leave them in the
// kernel's accept queue. A full queue drops a handshake's last step, and once the kernel answers with SYN cookies the
// client believes it is connected and waits for a welcome that never comes; so the port has several listening
// sockets in one reuse-port group (as many as loops), among whose queues the kernel spreads a burst.
struct Server::Accepting {
    asio::io_context io{1};
    // Held by pointer because each pending accept keeps a reference to its acceptor, which must
    // stay put while the vector grows.
    std::vector<std::unique_ptr<asio::ip::tcp::acceptor>> acceptors;
    bool closed = false; // on the accepting thread
    std::thread thread;
};

// Opens the port and starts the accepting thread, then returns the port actually bound.
unsigned short Server::listen() {
    accepting_ = std::make_unique<Accepting>();
    asio::ip::tcp::endpoint endpoint(asio::ip::make_address(options_.host), options_.port);
    {
        // The port must be free (an exclusive bind says so, and gives the port when any was asked): a second server
        // would otherwise join this one's group and silently take part of its connections.
        asio::ip::tcp::acceptor exclusive(accepting_->io);
        exclusive.open(endpoint.protocol());
        exclusive.set_option(asio::ip::tcp::acceptor::reuse_address(true));
        exclusive.bind(endpoint);
        // When port 0 is asked for, the kernel picks one at the bind. Writing it back makes the
        // sockets below bind that same port instead of getting a different one each.
        endpoint.port(exclusive.local_endpoint().port());
    }
    using ReusePort = asio::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>;
    for (std::size_t i = 0; i < std::max<std::size_t>(1, group_->size()); ++i) {
        auto acceptor = std::make_unique<asio::ip::tcp::acceptor>(accepting_->io);
        acceptor->open(endpoint.protocol());
        acceptor->set_option(asio::ip::tcp::acceptor::reuse_address(true));
        // The option has to be set before bind, since that is when the kernel decides whether a
        // socket may share the port.
        acceptor->set_option(ReusePort(true));
        acceptor->bind(endpoint);
        acceptor->listen(asio::socket_base::max_listen_connections);
        accepting_->acceptors.push_back(std::move(acceptor));
    }
    // The first accepts are queued before the thread starts, because io.run() returns at once when
    // it has nothing to wait for.
    for (auto& acceptor : accepting_->acceptors) {
        accept(*acceptor);
    }
    accepting_->thread = std::thread([&io = accepting_->io] { io.run(); });
    return endpoint.port();
}

// Ends accepting first, then closes the sessions, so no new connection is handed out in between.
// Adoptions already posted find stopped_ set and give their socket up. A second call, such as the
// destructor's after an explicit stop, returns at once.
void Server::stop() {
    if (stopped_) {
        return;
    }
    stopped_ = true;
    if (accepting_ && accepting_->thread.joinable()) {
        // Closed on its own thread; the thread ends with its last accept.
        asio::post(accepting_->io, [&accepting = *accepting_] {
            accepting.closed = true;
            for (auto& acceptor : accepting.acceptors) {
                asio::error_code ignored;
                acceptor->close(ignored);
            }
        });
        accepting_->thread.join();
    }
    // A copy, since onClosed erases from sessions_; its shared pointers also keep the sessions
    // alive through the loop.
    auto sessions = sessions_;
    for (auto& [id, s] : sessions) {
        s->close("server stopping");
    }
    // Destroying a timer cancels its wait, and the handler returns on the error it is given.
    loginTimers_.clear();
    trim_.cancel();
}

// One extension may be registered under several module names; a name registered again gets the new
// extension.
void Server::addExtension(const std::string& module, std::shared_ptr<Extension> extension) {
    extensions_[module] = std::move(extension);
}

Extension* Server::extensionOf(const std::string& module) const {
    auto it = extensions_.find(module);
    return it == extensions_.end() ? nullptr : it->second.get();
}

// A session that has closed but is still in the map counts as gone, so callers that hold just a
// member id need no test beyond null.
Session* Server::session(std::int32_t id) {
    auto it = sessions_.find(id);
    return it == sessions_.end() || it->second->closed() ? nullptr : it->second.get();
}

Zone* Server::zone(const std::string& name) {
    auto it = zones_.find(name);
    return it == zones_.end() ? nullptr : it->second.get();
}

// Looks at this loop's zones and no further. A room held by another loop gives null here, and join
// asks the group for its loop instead.
Room* Server::findRoom(std::int32_t id) {
    Zone* z = zoneOfRoom(id);
    return z == nullptr ? nullptr : z->room(id);
}

Zone* Server::zoneOfRoom(std::int32_t id) {
    for (auto& [name, z] : zones_) {
        if (z->room(id) != nullptr) {
            return z.get();
        }
    }
    return nullptr;
}

// On the accepting thread: it reads only the group's atomic counters and posts the rest to the loops, each
// connection to the next loop in turn as it comes, whichever listening socket took it.
void Server::accept(asio::ip::tcp::acceptor& acceptor) {
    acceptor.async_accept([this, &acceptor](std::error_code ec, asio::ip::tcp::socket socket) {
        // Returning without a new accept leaves the io context without work once the acceptors are
        // closed; run() then ends and the join in stop() returns.
        if (accepting_->closed) {
            return;
        }
        if (!ec) {
            asio::error_code released;
            // The socket is bound to the accepting thread's io context. Taking the bare handle out
            // lets the chosen loop attach it to its own in adopt.
            const auto handle = socket.release(released);
            if (released) {
                socket.close(released);
            } else if (group_->connections.load() >= options_.maxConnections) {
                ::close(handle);
                group_->post(loop_, [](Server& here) { here.countRefusal("tooManyConnections"); });
            } else {
                // Counted before the post, so that connections still waiting for their loop weigh
                // against the limit. From here on one decrement is owed: adopt makes it if the
                // socket cannot be taken, otherwise onClosed does.
                ++group_->connections;
                group_->post(group_->nextLoop(), [handle](Server& to) { to.adopt(handle); });
            }
        } else if (ec == asio::error::no_descriptors) {
            group_->post(loop_, [](Server& here) { here.countRefusal("noDescriptors"); });
        }
        accept(acceptor);
    });
}

// Builds a session whose events come back to this server, and files it under its id. It does not
// begin to read here: adopt starts a new connection, while arrive resumes one that came from
// another loop.
std::shared_ptr<Session> Server::makeSession(asio::ip::tcp::socket socket, std::int32_t id) {
    Session::Handlers handlers;
    handlers.frame = [this](Session& s, std::string payload) { onFrame(s, std::move(payload)); };
    handlers.closed = [this](Session& s, const std::string& why) { onClosed(s, why); };
    handlers.broken = [this](Session& s, const std::string& why) { refuse(s, "frameTooLarge", why + "; closing"); };
    handlers.expired = [this](Session&, std::string_view code) { countRefusal(std::string(code)); };
    handlers.overBudget = [this] { shedOutput(); };
    // The extensions are asked when the question comes up, so the answer follows what they hold at
    // that moment.
    handlers.mayIdle = [this](const Session& held) {
        bool any = false;
        eachExtension([&](Extension& e) { any = any || e.holds(held); });
        return any;
    };
    Session::Limits limits;
    limits.maxQueuedBytes = options_.maxQueuedBytes;
    limits.idleTimeout = std::chrono::milliseconds(options_.idleTimeoutMs);
    limits.frameTimeout = std::chrono::milliseconds(options_.frameTimeoutMs);
    auto s = std::make_shared<Session>(std::move(socket), id, std::move(handlers), limits, output_);
    sessions_.emplace(id, s);
    return s;
}

void Server::adopt(int handle) {
    asio::ip::tcp::socket socket(io_);
    asio::error_code ec;
    // A bare handle does not say its address family, so that is taken from the configured host,
    // the address the listening sockets were bound to.
    socket.assign(asio::ip::make_address(options_.host).is_v6() ? asio::ip::tcp::v6() : asio::ip::tcp::v4(), handle,
                  ec);
    if (ec) {
        ::close(handle);
    }
    if (ec || stopped_) {
        --group_->connections;
        return;
    }
    // The id comes from the group and is unique over the loops, so a session can keep it when it
    // moves.
    const std::int32_t id = group_->nextSessionId++;
    auto s = makeSession(std::move(socket), id);
    auto timer = std::make_unique<asio::steady_timer>(io_, std::chrono::milliseconds(options_.loginTimeoutMs));
    // The timer holds the id and not the session. If the connection has closed or moved by then,
    // the lookup gives null and nothing happens.
    timer->async_wait([this, id](std::error_code wait) {
        if (wait) {
            return;
        }
        loginTimers_.erase(id);
        if (Session* late = session(id); late != nullptr && !late->logged()) {
            countRefusal("loginTimeout");
            late->close("no login in time");
        }
    });
    loginTimers_.emplace(id, std::move(timer));
    s->start();
    nlohmann::json welcome = wire::envelope(wire::kWelcome);
    welcome["server"] = "dozuzezo-realtime";
    s->send(welcome);
}

// A move of this kind sends the current frame along, so it is possible only while a frame is being
// handled. The hop limit stops a frame from circling: it starts at 0, arrives with 1, may move
// once more and arrives with 2, and is then answered where it is.
bool Server::mayMove(const Session& s) const {
    return handling_ != nullptr && handlingHops_ < 2 && movable(s);
}

// A session can go only if nothing ties it to this loop: its rooms must exist on every loop and no
// extension may hold it. With one loop there is nowhere to go.
bool Server::movable(const Session& s) const {
    if (group_->size() == 1 || s.closed()) {
        return false;
    }
    for (std::int32_t id : s.rooms) {
        const Room* room = s.zone == nullptr ? nullptr : s.zone->room(id);
        if (room == nullptr || !room->everyLoop()) {
            return false;
        }
    }
    for (const auto& [module, extension] : extensions_) {
        if (extension->holds(s)) {
            return false;
        }
    }
    return true;
}

// Needs mayMove to have been true, because handling_ is dereferenced. The frame is copied, as the
// one it points to ends with onFrame.
void Server::moveTo(Session& s, std::size_t loop) {
    depart(s, loop, *handling_, handlingHops_ + 1, nullptr);
}

// Moves a session without a frame to replay. The callback runs with the new session on the other
// loop, or with null if the connection did not get there.
void Server::moveTo(Session& s, std::size_t loop, Arrival then) {
    depart(s, loop, std::nullopt, 0, std::move(then));
}

// Takes the session out of this loop and sends its connection and state to another. The extensions
// write their part into carry first, while the session is still in its rooms. s.rooms itself is
// left as it is, because arrive reads it to enter the same rooms over there; the shared pointer
// keep holds the session alive after it has left the map.
void Server::depart(Session& s, std::size_t loop, std::optional<std::string> payload, int hops, Arrival then) {
    auto keep = sessions_.at(s.id());
    nlohmann::json carry = nlohmann::json::object();
    eachExtension([&](Extension& e) { e.sessionLeaving(*this, s, carry); });
    // The lobby's rooms are on the other loop too: the session is only counted there instead.
    for (std::int32_t id : s.rooms) {
        if (Room* room = findRoom(id)) {
            room->remove(s.id());
        }
    }
    s.streams.clear();
    loginTimers_.erase(s.id());
    sessions_.erase(s.id());
    if (then) {
        departing_[s.id()] = {loop, then}; // told on the other loop if the connection closes before it goes
    }
    s.moveOut([this, group = group_, loop, keep, payload = std::move(payload), carry, hops,
               then = std::move(then)](Session::Carried carried) {
        departing_.erase(keep->id());
        // Kept behind a shared pointer, so copying the posted function copies a pointer, and
        // arrive moves the contents out once.
        auto moved = std::make_shared<Session::Carried>(std::move(carried));
        group->post(loop, [keep, moved, payload, carry, hops, then](Server& to) {
            to.arrive(keep, std::move(*moved), payload ? &*payload : nullptr, carry, hops, then);
        });
    });
}

// Rebuilds on this loop a session that depart took out of another, under the same id. The
// connection count stays as it was, since it is still the same connection. The order matters: user
// and rooms first, then the extensions' state, then the connection, and at last the frame that
// caused the move.
void Server::arrive(const std::shared_ptr<Session>& from, Session::Carried carried, const std::string* payload,
                    const nlohmann::json& carry, int hops, const Arrival& then) {
    asio::ip::tcp::socket socket(io_);
    asio::error_code ec;
    if (carried.socket >= 0) {
        socket.assign(asio::ip::make_address(options_.host).is_v6() ? asio::ip::tcp::v6() : asio::ip::tcp::v4(),
                      carried.socket, ec);
    }
    auto s = makeSession(std::move(socket), from->id());
    // The user as it was logged in on the other loop.
    s->zone = from->zone == nullptr ? nullptr : zone(from->zone->name());
    s->name = from->name;
    s->playerId = from->playerId;
    s->vars = from->vars;
    s->seesAllRooms = from->seesAllRooms;
    s->randomKey = from->randomKey;
    // The flag moves without touching the group's guest count: the user is still one guest, and
    // endGuest on this session will take it off.
    s->guest = from->guest;
    s->messageTokens = from->messageTokens;
    s->messagesCountedAt = from->messagesCountedAt;
    for (std::int32_t id : from->rooms) {
        if (Room* room = findRoom(id)) {
            room->add(s->id());
            s->rooms.push_back(id);
        }
    }
    eachExtension([&](Extension& e) { e.sessionArrived(*this, *s, carry); });
    if (carried.socket < 0 || ec || stopped_) {
        // The new session is closed the ordinary way, so the rooms just entered and the connection
        // count are given back by onClosed.
        s->close(stopped_ ? "server stopping" : "the connection could not move");
        if (then) {
            then(*this, nullptr);
        }
        return;
    }
    s->resume(std::move(carried));
    if (payload != nullptr) {
        handlingHops_ = hops;
        // Handled as if it had been received here, so a join now finds its room on this loop. The
        // hop count is set just for this call.
        onFrame(*s, *payload);
        handlingHops_ = 0;
    }
    if (then) {
        then(*this, s.get());
    }
    // Reading goes on last, so that the replayed frame and the waiting callback come before
    // whatever the client sent next.
    s->readOn();
}

void Server::onClosed(Session& s, const std::string&) {
    const std::int32_t id = s.id();
    if (auto departing = departing_.find(id); departing != departing_.end()) {
        // It closed on its way to another loop: what awaits it there hears so.
        auto awaited = std::move(departing->second);
        departing_.erase(departing);
        if (awaited.second) {
            group_->post(awaited.first, [then = std::move(awaited.second)](Server& there) { then(there, nullptr); });
        }
    }
    // A session that closed while departing is no longer in the map; the lookup then makes an
    // empty entry, which the erase at the end removes.
    auto keep = sessions_[id]; // the session outlives its own clean-up
    --group_->connections;
    loginTimers_.erase(id);
    endGuest(s);
    if (s.logged()) {
        // Copied because leave erases from s.rooms. The false keeps leave from sending a notice to
        // the connection that has just closed.
        auto rooms = s.rooms;
        for (std::int32_t room : rooms) {
            leave(s, room, false);
        }
        s.zone = nullptr;
    }
    for (auto& [module, extension] : extensions_) {
        extension->sessionClosed(*this, s);
    }
    sessions_.erase(id);
}

// Counts the refusal under its code and tells the client; the connection stays open. A kind, when
// given, goes back as "ref", so the client can see which request was meant.
void Server::refuse(Session& to, const std::string& code, const std::string& text, std::string_view kind) {
    countRefusal(code);
    nlohmann::json error = wire::envelope(wire::kError);
    error["code"] = code;
    error["text"] = text;
    if (!kind.empty()) {
        error["ref"] = kind;
    }
    to.send(error);
}

void Server::onFrame(Session& s, std::string payload) {
    nlohmann::json message;
    try {
        message = wire::decode(payload);
    } catch (const platform::Error& e) {
        refuse(s, "badFrame", e.what());
        return;
    }
    const std::string kind = message["k"].get<std::string>();
    // moveTo copies the frame through this pointer. It leads to a local string, so both ways out
    // of the try block reset it.
    handling_ = &payload;
    try {
        handle(s, kind, message);
        handling_ = nullptr;
    } catch (const std::exception& e) {
        handling_ = nullptr;
        // A module's fault ends this request, never the server.
        refuse(s, "badArguments", e.what(), kind);
    }
}

// Ping, the random key and login are served before the login check, the other kinds after it.
// Refusals are sent from here or from the method called, while exceptions go up to onFrame.
void Server::handle(Session& s, const std::string& kind, const nlohmann::json& message) {
    if (kind == wire::kPing) {
        nlohmann::json pong = wire::envelope(wire::kPong);
        if (const nlohmann::json* t = field(message, "t"); t != nullptr) {
            if (!t->is_number()) {
                refuse(s, "badArguments", "ping: t is a number", kind);
                return;
            }
            pong["t"] = *t;
        }
        s.send(pong);
        return;
    }
    if (kind == wire::kGetRandomKey) {
        // Made at the first request and then kept: a client that asks again gets the same key.
        if (s.randomKey.empty()) {
            s.randomKey = randomHex(16);
        }
        nlohmann::json key = wire::envelope(wire::kRandomKey);
        key["key"] = s.randomKey;
        s.send(key);
        return;
    }
    if (kind == wire::kLogin) {
        login(s, message);
        return;
    }
    if (!s.logged()) {
        refuse(s, "notLogged", "log into a zone first", kind);
        return;
    }
    if (kind == wire::kLogout) {
        logout(s);
    } else if (kind == wire::kGetRoomList) {
        sendRoomList(s);
    } else if (kind == wire::kAutoJoin) {
        join(s, message, true);
    } else if (kind == wire::kJoin) {
        join(s, message, false);
    } else if (kind == wire::kLeave) {
        auto room = intField(message, "room");
        if (!room) {
            refuse(s, "badArguments", "leave needs a room id", kind);
        } else if (!s.inRoom(*room)) {
            refuse(s, "notInRoom", "not in that room", kind);
        } else {
            leave(s, *room, true);
            // Called after leave, which may have destroyed the room as its last member went; the
            // extensions therefore get the id and not the room.
            eachExtension([&](Extension& e) { e.roomLeft(*this, s, *room); });
        }
    } else if (kind == wire::kSetUserVars) {
        setUserVars(s, message);
    } else if (kind == wire::kPublicMessage) {
        publicMessage(s, message);
    } else if (kind == wire::kExtension) {
        extension(s, message);
    } else {
        refuse(s, "unknownKind", "no such message kind", kind);
    }
}

// Puts a session into a zone as a proved player or as a guest. The checks come before any change
// to the session, so a refused login leaves it as it was and the client may try again.
void Server::login(Session& s, const nlohmann::json& message) {
    auto zoneName = textField(message, "zone", kMaxNameBytes);
    // An absent name or password becomes an empty text, which is how a guest logs in; one of the
    // wrong type or too long is refused.
    auto name = textField(message, "name", kMaxNameBytes, "");
    auto password = textField(message, "password", content::PlayerToken::kMaxLength, "");
    if (!zoneName || !name || !password) {
        refuse(s, "badArguments", "login needs a zone, a name and a password as texts", wire::kLogin);
        return;
    }
    Zone* z = zone(*zoneName);
    auto answer = [&](bool ok, const std::string& error) {
        // The zone decides the form of the answer: one with a custom login replies as an extension
        // command, another with a login result. An unknown zone has no such setting and gets the
        // plain form.
        if (z != nullptr && z->customLogin()) {
            if (ok) {
                sendExtension(s, "logOK", {{"name", s.name}, {"id", s.id()}, {"zone", z->name()}}, true);
            } else {
                sendExtension(s, "logKO", {{"err", error}}, true);
            }
            return;
        }
        nlohmann::json result = wire::envelope(wire::kLoginResult);
        result["ok"] = ok;
        if (ok) {
            result["name"] = s.name;
            result["id"] = s.id();
            result["zone"] = z->name();
        } else {
            result["error"] = error;
        }
        s.send(result);
    };
    if (z == nullptr) {
        countRefusal("loginRefused");
        answer(false, "no such zone");
        return;
    }
    if (s.logged()) {
        countRefusal("loginRefused");
        answer(false, "already logged in");
        return;
    }
    // The player is proved only by a token the web services signed. An empty name and password are a
    // guest of the zone, who is proved later by the token its requests carry.
    std::optional<std::int64_t> player;
    if (!password->empty()) {
        player = content::PlayerToken::verify(options_.tokenKey, *password, options_.unixNow());
        if (!player) {
            countRefusal("loginRefused");
            answer(false, "invalid player token");
            return;
        }
    } else if (!name->empty()) {
        countRefusal("loginRefused");
        answer(false, "a name needs its player token");
        return;
    }
    // The limit is for guests alone; a player with a valid token gets in even when the guests are
    // at their maximum.
    if (!player && group_->guests.load() >= options_.maxGuests) {
        countRefusal("tooManyGuests");
        answer(false, "too many guests; log in with a player token");
        return;
    }
    s.zone = z;
    s.playerId = player;
    s.guest = !player;
    // Counts the guest that endGuest takes off again at logout or when the connection closes.
    group_->guests += s.guest ? 1 : 0;
    // A proved player is shown under the name it gives (its nickname); the name never says who it is.
    if (player) {
        // Player 42 who gives no name is shown as "player42".
        s.name = name->empty() ? fmt::format("player{}", *player) : *name;
    } else {
        s.name = fmt::format("guest{}", s.id());
    }
    loginTimers_.erase(s.id());
    // The client gets its answer and the room list before the extensions hear of the login, so
    // what they send in response comes after both.
    answer(true, "");
    sendRoomList(s);
    eachExtension([&](Extension& e) { e.sessionLoggedIn(*this, s); });
}

// An extension registered under two module names is called once, not twice: insert reports whether
// the pointer is new to the set.
void Server::eachExtension(const std::function<void(Extension&)>& f) {
    std::set<Extension*> called;
    for (auto& [module, extension] : extensions_) {
        if (called.insert(extension.get()).second) {
            f(*extension);
        }
    }
}

// Ends the login but not the connection, which may log in again. The extensions are told after the
// rooms are left but before the zone and player id are cleared, so they can still see who is
// going.
void Server::logout(Session& s) {
    auto rooms = s.rooms;
    for (std::int32_t room : rooms) {
        leave(s, room, true);
    }
    eachExtension([&](Extension& e) { e.sessionLoggedOut(*this, s); });
    endGuest(s);
    s.zone = nullptr;
    s.playerId.reset();
    s.send(wire::envelope(wire::kLogoutResult));
}

// Clearing the flag makes a second call harmless: a guest who logs out and then disconnects is
// taken off the count once.
void Server::endGuest(Session& s) {
    if (s.guest) {
        s.guest = false;
        --group_->guests;
    }
}

void Server::sendRoomList(Session& s) {
    nlohmann::json list = wire::envelope(wire::kRoomList);
    list["rooms"] = s.zone->roomList(s.seesAllRooms);
    // Rooms held by other loops come from the records they leave with the group through putRoom
    // and updateRoom, so the list can be sent without waiting for those loops.
    for (auto& record : group_->roomsElsewhere(loop_, s.seesAllRooms)) {
        list["rooms"].push_back(std::move(record));
    }
    s.send(list);
}

// Finds the room asked for, moves the session to the loop that has it if need be, and enters it
// there. The arguments are checked before a move, and the whole request is handled again on the
// other loop.
void Server::join(Session& s, const nlohmann::json& message, bool defaultRoom) {
    Room* room = nullptr;
    std::optional<std::size_t> elsewhere; // the loop that holds the room, when it is not this one
    if (defaultRoom) {
        room = s.zone->room(s.zone->defaultRoom());
    } else if (const nlohmann::json* key = field(message, "room"); key != nullptr && key->is_string()) {
        room = s.zone->roomNamed(key->get<std::string>());
        elsewhere = room == nullptr ? group_->loopOfRoom(key->get<std::string>()) : std::nullopt;
    } else if (auto id = intField(message, "room")) {
        room = s.zone->room(*id);
        elsewhere = room == nullptr ? group_->loopOfRoom(*id) : std::nullopt;
    } else {
        refuse(s, "badArguments", "join needs a room id or name", wire::kJoin);
        return;
    }
    // An absent "leave" is -1, which stands for no room to leave; a malformed one gives nothing
    // and is refused.
    auto previous = intField(message, "leave", -1);
    const nlohmann::json* dontLeave = field(message, "dontLeave");
    if (!previous || (dontLeave != nullptr && !dontLeave->is_boolean())) {
        refuse(s, "badArguments", "join: bad leave or dontLeave", wire::kJoin);
        return;
    }
    auto refuseJoin = [&](const std::string& code, const std::string& error) {
        countRefusal("joinRefused");
        nlohmann::json ko = wire::envelope(wire::kJoinKo);
        ko["code"] = code;
        ko["error"] = error;
        s.send(ko);
    };
    if (room == nullptr && elsewhere && *elsewhere != loop_ && mayMove(s)) {
        // The session is out of this loop's map and rooms after this call, so nothing more may be
        // done with it here.
        moveTo(s, *elsewhere); // the join is handled where the room is
        return;
    }
    if (room == nullptr) {
        refuseJoin("noSuchRoom", "no such room");
        return;
    }
    if (room->byModuleOnly()) {
        // This refusal is counted twice on purpose of the two codes: here as "roomClosed" and in
        // refuseJoin as "joinRefused".
        countRefusal("roomClosed");
        refuseJoin("roomClosed", "the room takes only those its module lets in");
        return;
    }
    if (s.inRoom(room->id())) {
        refuseJoin("alreadyInRoom", "already in the room");
        return;
    }
    if (room->full()) {
        refuseJoin("roomFull", "the room is full");
        return;
    }
    // The new room is entered before the old one is left, so a join that is refused above costs
    // the client nothing. Joining room 7 with "leave" 1 ends in room 7 alone, or in both if
    // dontLeave is true.
    enter(s, *room);
    const bool stay = dontLeave != nullptr && dontLeave->get<bool>();
    if (!stay && *previous >= 0 && *previous != room->id() && s.inRoom(*previous)) {
        leave(s, *previous, true);
        eachExtension([&](Extension& e) { e.roomLeft(*this, s, *previous); });
    }
}

// Adds the session to the room and tells those concerned. It does not look at byModuleOnly, since
// modules use it to let members in; join makes that check for clients. False means already inside
// or full, with nothing changed or sent.
bool Server::enter(Session& s, Room& room) {
    if (s.inRoom(room.id()) || room.full()) {
        return false;
    }
    room.add(s.id());
    s.rooms.push_back(room.id());
    if (!room.everyLoop()) {
        group_->updateRoom(room.id(), room.record());
    }
    nlohmann::json ok = wire::envelope(wire::kJoinOk);
    ok["room"] = room.record();
    nlohmann::json users = nlohmann::json::array();
    // Large rooms (the lobby) list no one: a client learns of the others as they enter.
    if (room.isGame()) {
        // The newcomer was added above, so it finds itself in the list too, with its own player
        // index.
        for (std::int32_t member : room.members()) {
            if (Session* m = session(member)) {
                users.push_back(userRecord(*m, room));
            }
        }
    }
    ok["users"] = std::move(users);
    s.send(ok);
    if (room.isGame()) {
        nlohmann::json entered = wire::envelope(wire::kUserEnter);
        entered["room"] = room.id();
        entered["user"] = userRecord(s, room);
        // Encoded once and shared by the receivers. The newcomer is left out, having had its join
        // answer already.
        const auto frame = std::make_shared<const std::string>(wire::encode(entered));
        for (std::int32_t member : room.members()) {
            if (Session* m = session(member); m != nullptr && member != s.id()) {
                m->send(frame);
            }
        }
        for (std::int32_t member : room.members()) {
            if (Session* m = session(member)) {
                sendUserCount(*m, room);
            }
        }
    } else {
        // In a room that is not a game just the newcomer gets the count, so entering a crowded
        // lobby does not cause a message to everyone in it.
        sendUserCount(s, room);
    }
    return true;
}

// Takes the session out of the room and, in a game room, tells those who stay. The session is
// removed before the broadcast, so it does not hear of its own exit. tell says whether it gets a
// "left" notice itself.
void Server::leave(Session& s, std::int32_t roomId, bool tell) {
    std::erase(s.rooms, roomId);
    control_.forget(s, roomId);
    Room* room = findRoom(roomId);
    if (room == nullptr) {
        return;
    }
    room->remove(s.id());
    if (!room->everyLoop()) {
        group_->updateRoom(roomId, room->record());
    }
    if (tell) {
        nlohmann::json left = wire::envelope(wire::kLeft);
        left["room"] = roomId;
        s.send(left);
    }
    if (room->isGame()) {
        nlohmann::json exit = wire::envelope(wire::kUserExit);
        exit["room"] = roomId;
        exit["userId"] = s.id();
        exit["name"] = s.name;
        const auto frame = std::make_shared<const std::string>(wire::encode(exit));
        for (std::int32_t member : room->members()) {
            if (Session* m = session(member)) {
                m->send(frame);
                sendUserCount(*m, *room);
            }
        }
    }
    // The room may be gone after this, so a caller must not use a Room pointer or reference it
    // took before the call.
    if (room->removeWhenEmpty() && room->members().empty()) {
        destroyRoom(roomId);
    }
}

// Makes a room on this loop, with an id from the group. It is registered with the group before it
// is announced, so a client on another loop that joins at the first word of it can be sent to the
// right place. The zone owns the room, and the reference holds until the room is destroyed.
Room& Server::createRoom(Zone& z, const std::string& name, std::size_t maxUsers, bool isGame, bool removeWhenEmpty,
                         std::size_t maxSpectators, bool announce) {
    Room& room = z.addRoom(group_->nextRoomId++, name, maxUsers, isGame, removeWhenEmpty, maxSpectators);
    z.setAnnounced(room, announce);
    group_->putRoom(room.id(), {loop_, name, announce, room.record()});
    if (!announce) {
        return room;
    }
    nlohmann::json added = wire::envelope(wire::kRoomAdded);
    added["room"] = room.record();
    toZoneEverywhere(z, std::make_shared<const std::string>(wire::encode(added)));
    return room;
}

void Server::toZoneEverywhere(const Zone& z, const Session::Frame& frame) {
    // Takes the zone's name and not the zone, because this function also runs on other loops,
    // which have their own zone objects. The frame is a constant string, so the loops can share
    // it.
    auto tell = [frame, name = z.name()](Server& server) {
        for (auto& [id, s] : server.sessions_) {
            if (s->zone != nullptr && s->zone->name() == name) {
                s->send(frame);
            }
        }
    };
    tell(*this);
    for (std::size_t loop = 0; loop < group_->size(); ++loop) {
        if (loop != loop_) {
            group_->post(loop, tell);
        }
    }
}

// Puts out whoever is still in the room, then removes it from its control, its zone and the group.
// An unknown id is ignored.
void Server::destroyRoom(std::int32_t id) {
    Zone* z = zoneOfRoom(id);
    if (z == nullptr) {
        return;
    }
    Room* room = z->room(id);
    // Read now, because the room no longer exists when the notice is sent. The members are copied
    // as well, since the loop below removes them from the room.
    const bool announced = room->announced();
    auto members = room->members();
    for (std::int32_t member : members) {
        if (Session* m = session(member)) {
            std::erase(m->rooms, id);
            m->dropStream(id);
            nlohmann::json left = wire::envelope(wire::kLeft);
            left["room"] = id;
            m->send(left);
        }
        room->remove(member);
    }
    control_.forget(id);
    z->removeRoom(id);
    group_->dropRoom(id);
    const auto frame =
        std::make_shared<const std::string>(extensionFrame("roomDestroyed", nlohmann::json::array({id}), false, -1));
    if (!announced) {
        // Nobody else was told of such a room, so the notice goes to its former members. When
        // leave destroys an empty room there are none, and nothing is sent.
        for (std::int32_t member : members) {
            if (Session* m = session(member)) {
                m->send(frame);
            }
        }
        return;
    }
    toZoneEverywhere(*z, frame);
}

void Server::setUserVars(Session& s, const nlohmann::json& message) {
    const nlohmann::json* vars = field(message, "vars");
    if (vars == nullptr || !vars->is_object()) {
        refuse(s, "badArguments", "setUserVars needs a record of variables", wire::kSetUserVars);
        return;
    }
    // The changes are made on a copy, so one bad entry refuses the request as a whole and leaves
    // the earlier variables untouched.
    nlohmann::json next = s.vars;
    for (const auto& [name, value] : vars->items()) {
        if (name.empty() || !fitText(name, kMaxNameBytes) || !(value.is_null() || scalar(value)) ||
            (value.is_string() && !fitText(value.get_ref<const std::string&>(), kMaxTextBytes))) {
            refuse(s, "badArguments", "a user variable is a named text, number or Boolean", wire::kSetUserVars);
            return;
        }
        if (value.is_null()) {
            next.erase(name);
        } else {
            next[name] = value;
        }
    }
    // Checked after merging, so deletions make room: with 32 variables held, a request that
    // deletes one of them and adds another still passes.
    if (next.size() > kMaxUserVars) {
        refuse(s, "badArguments", "too many user variables", wire::kSetUserVars);
        return;
    }
    s.vars = std::move(next);
    // What is sent is the change as requested, with null for a deleted variable, and not the full
    // set.
    sendUserVars(s, s, *vars);
    // Remembers who has been told, so a user who shares two game rooms with the sender hears of
    // the change once. The sender is in it from the start.
    std::vector<std::int32_t> told{s.id()};
    for (std::int32_t roomId : s.rooms) {
        Room* room = findRoom(roomId);
        if (room == nullptr || !room->isGame()) {
            continue;
        }
        for (std::int32_t member : room->members()) {
            if (std::find(told.begin(), told.end(), member) == told.end()) {
                told.push_back(member);
                if (Session* m = session(member)) {
                    sendUserVars(*m, s, *vars);
                }
            }
        }
    }
}

void Server::sendUserVars(Session& to, const Session& of, const nlohmann::json& changed) {
    sendExtension(to, "userVars", {{"userId", of.id()}, {"vars", changed}}, true);
}

void Server::sendUserCount(Session& to, const Room& room) {
    // For a room on every loop, count() is the shared population and not this loop's members.
    sendExtension(to, "userCount", {{"room", room.id()}, {"count", room.count()}}, true);
}

void Server::publicMessage(Session& s, const nlohmann::json& message) {
    auto room = intField(message, "room");
    auto text = textField(message, "text", kMaxTextBytes);
    if (!room || !text) {
        refuse(s, "badArguments", "pubMsg needs a room id and a text", wire::kPublicMessage);
        return;
    }
    Room* r = findRoom(*room);
    if (r == nullptr || !s.inRoom(*room)) {
        refuse(s, "notInRoom", "not in that room", wire::kPublicMessage);
        return;
    }
    // Each message goes to every member: one sender's flood would multiply by the room's size.
    if (!allowMessage(s)) {
        refuse(s, "rateLimited", "too many messages; wait a little", wire::kPublicMessage);
        return;
    }
    nlohmann::json msg = wire::envelope(wire::kMessage);
    msg["level"] = 2;
    msg["text"] = *text;
    msg["from"] = s.id();
    msg["room"] = *room;
    const auto frame = std::make_shared<const std::string>(wire::encode(msg));
    // Looks the room up again by id, since each loop has its own copy with its own members. The
    // sender is a member and gets its message back.
    auto tell = [frame, room = *room](Server& server) {
        if (Room* here = server.findRoom(room)) {
            for (std::int32_t member : here->members()) {
                if (Session* m = server.session(member)) {
                    m->send(frame);
                }
            }
        }
    };
    tell(*this);
    if (r->everyLoop()) { // its members on the other loops hear it too
        for (std::size_t loop = 0; loop < group_->size(); ++loop) {
            if (loop != loop_) {
                group_->post(loop, tell);
            }
        }
    }
}

// Each message costs one token; tokens come back at messagesPerSecond up to the burst. With a
// burst of 5 and one per second, five messages pass at once and the sixth is refused; half a
// second later there is 0.5 of a token and still a refusal, after another half second 1 and a
// pass.
bool Server::allowMessage(Session& s) {
    const auto now = std::chrono::steady_clock::now();
    const double burst = std::max(1, options_.messageBurst);
    // A negative value marks a session that has sent no message yet, and it starts with a full
    // burst. Spending needs at least one token, so it does not bring the value below zero.
    if (s.messageTokens < 0) {
        s.messageTokens = burst;
    } else {
        const std::chrono::duration<double> elapsed = now - s.messagesCountedAt;
        s.messageTokens = std::min(burst, s.messageTokens + elapsed.count() * options_.messagesPerSecond);
    }
    s.messagesCountedAt = now;
    if (s.messageTokens < 1) {
        return false;
    }
    s.messageTokens -= 1;
    return true;
}

// Brings the group's queued output back under its budget by dropping the sessions with most
// unread. The first call looks for the loop with the most output and, if that is another, posts
// the work there; here = true then keeps that loop from searching again and passing it on.
void Server::shedOutput(bool here) {
    std::size_t most = loop_;
    for (std::size_t loop = 0; loop < group_->size() && !here; ++loop) {
        if (group_->server(loop).output_.used.load() > group_->server(most).output_.used.load()) {
            most = loop;
        }
    }
    if (most != loop_) {
        group_->post(most, [](Server& there) { there.shedOutput(true); });
        return;
    }
    // The largest queue goes first: with 5, 40 and 12 MB waiting, the one with 40 is dropped, and
    // the others stay if that is enough. The loop also ends when no open session has anything
    // queued.
    while (group_->output.over()) {
        Session* largest = nullptr;
        for (auto& [id, candidate] : sessions_) {
            if (!candidate->closed() && candidate->queuedBytes() > 0 &&
                (largest == nullptr || candidate->queuedBytes() > largest->queuedBytes())) {
                largest = candidate.get();
            }
        }
        if (largest == nullptr) {
            return;
        }
        countRefusal("outputBudget");
        largest->drop("the largest unread output while the server's is over its budget");
    }
    // Freed, a flood's queues would stay with the process: the allocator keeps what it had.
    if (!trimPending_) {
        // One timer serves the drops of a whole second, so a burst of them leads to a single
        // malloc_trim, which hands free heap memory back to the system.
        trimPending_ = true;
        trim_.expires_after(std::chrono::seconds(1));
        trim_.async_wait([this](std::error_code ec) {
            if (!ec) {
                trimPending_ = false;
                malloc_trim(0);
            }
        });
    }
}

// Checks a module command and hands it to its extension. The module can rely on the outer form: a
// record for "json", a flat list for "str", and a room the session is in, or -1 when none was
// named.
void Server::extension(Session& s, const nlohmann::json& message) {
    auto module = textField(message, "module", kMaxNameBytes);
    auto command = textField(message, "cmd", kMaxNameBytes);
    auto room = intField(message, "room", -1);
    auto format = textField(message, "format", 8);
    const nlohmann::json* params = field(message, "params");
    if (!module || !command || command->empty() || !room || !format || params == nullptr) {
        refuse(s, "badArguments", "xt needs a module, a command, a room, a format and parameters", wire::kExtension);
        return;
    }
    const bool json = *format == wire::kFormatJson;
    if (!json && *format != wire::kFormatStr) {
        refuse(s, "badArguments", "the format is \"str\" or \"json\"", wire::kExtension);
        return;
    }
    if (json ? !params->is_object()
             : !params->is_array() ||
                   !std::all_of(params->begin(), params->end(), [](const nlohmann::json& p) { return scalar(p); })) {
        refuse(s, "badArguments", json ? "\"json\" parameters are a record" : "\"str\" parameters are a flat list",
               wire::kExtension);
        return;
    }
    // A client acts only in the rooms it joined.
    if (*room != -1 && !s.inRoom(*room)) {
        refuse(s, "notInRoom", "not in that room", wire::kExtension);
        return;
    }
    // These two belong to the delivery of marked commands and are dealt with here; the module does
    // not see them. They must name the module that controls the room now.
    if (*command == "zmAdvReclaimMsg" || *command == "zmAdvCleanup") {
        const std::string* controller = control_.module(*room);
        std::optional<std::int64_t> id;
        if (!json && params->size() == 1) {
            id = wire::integer((*params)[0]);
        }
        if (!id) {
            refuse(s, "badArguments", *command + " takes one message id", wire::kExtension);
        } else if (controller == nullptr || *controller != *module) {
            countRefusal("staleControl"); // the room's control ended meanwhile; nothing to answer
        } else if (*command == "zmAdvReclaimMsg") {
            control_.reclaim(s, *room, *id);
        } else {
            control_.cleanup(s, *room, *id);
        }
        return;
    }
    auto it = extensions_.find(*module);
    if (it == extensions_.end()) {
        refuse(s, "unknownModule", "no such module", wire::kExtension);
        return;
    }
    if (!it->second->handle(*this, Extension::Call{s, *module, *command, json, *room, *params})) {
        refuse(s, "unknownCommand", "the module has no such command", wire::kExtension);
    }
}

// Builds the text of one extension command. For "str" it is a flat list: "tick" in room 7 with
// data [3] and mark 12 becomes ["tick", 7, 3, "zmAdvMsgId", "7", "12"], the mark's numbers as
// texts. For "json" it is the record itself, with the command added as "_cmd".
std::string Server::extensionFrame(const std::string& command, nlohmann::json data, bool json, std::int32_t room,
                                   std::optional<MessageMark> mark) const {
    nlohmann::json message = wire::envelope(wire::kExtension);
    if (!json) {
        nlohmann::json list = nlohmann::json::array({command, room});
        for (auto& item : data) {
            list.push_back(std::move(item));
        }
        if (mark) {
            list.push_back("zmAdvMsgId");
            list.push_back(std::to_string(mark->room));
            list.push_back(std::to_string(mark->id));
        }
        message["f"] = wire::kFormatStr;
        message["d"] = std::move(list);
        return wire::encode(message);
    }
    if (!data.is_object()) {
        throw platform::Error("a \"json\" answer is a record");
    }
    data["_cmd"] = command;
    std::string text = platform::JsonText::encode(data);
    // A text of exactly deflateAbove bytes still goes out plain. When compressed, the original
    // record, "_cmd" included, sits inside compressed_data, and "_cmd" is repeated outside so that
    // the client can tell the command first.
    if (text.size() > options_.deflateAbove) {
        data = {{"_cmd", command}, {"deflated", true}, {"compressed_data", Deflate::base64(Deflate::gzip(text))}};
    }
    // Added after compressing, so the client can read the message id without unpacking the data.
    if (mark) {
        data["zmAdvMsgId"] = {{"room", mark->room}, {"id", mark->id}};
    }
    message["f"] = wire::kFormatJson;
    message["d"] = std::move(data);
    return wire::encode(message);
}

void Server::sendExtension(Session& to, const std::string& command, nlohmann::json data, bool json, std::int32_t room) {
    // An answer that cannot be built is counted and logged, and the caller goes on; thrown
    // further, it would break off the work that sent it, such as a broadcast with members still to
    // be told.
    try {
        to.send(extensionFrame(command, std::move(data), json, room));
    } catch (const platform::Error& e) {
        countRefusal("answerTooLarge");
        std::fprintf(stderr, "dozuzezo-realtime: answer \"%s\" not sent: %s\n", command.c_str(), e.what());
    }
}

} // namespace realtime
