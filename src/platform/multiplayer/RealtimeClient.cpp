/*
 * Runs a JSON message connection to a real-time server on the caller's event loop. loadConfig()
 * fetches an address file and then calls connect(); send() queues frames that writeMore() writes
 * in batches, while readMore() feeds received bytes to the frame reader and passes payloads
 * through onFrame() to dispatch(), which updates the rooms and calls the listener. The Asio
 * handlers run inside poll(). closeSocket() raises generation_, which turns handlers of an earlier
 * socket into no-ops. The connection counts as up after the server's welcome message, not when TCP
 * connects.
 */
#include "platform/multiplayer/RealtimeClient.h"

#include "platform/core/JsonText.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"

#include <poll.h>
#include <pugixml.hpp>

#include <charconv>
#include <cmath>

namespace platform {
namespace wire = realtime::wire;

// The client has to be owned by a shared_ptr: poll() calls shared_from_this(), and the timers and
// socket handlers hold weak pointers to it.
std::shared_ptr<RealtimeClient> RealtimeClient::create(Loop& loop, bool debug) {
    return std::shared_ptr<RealtimeClient>(new RealtimeClient(loop, debug));
}

// The hint of 1 tells Asio that a single thread runs this io_context.
RealtimeClient::RealtimeClient(Loop& loop, bool debug) : loop_(loop), debug_(debug), io_(1) {}

RealtimeClient::~RealtimeClient() {
    // With the listener gone first, nothing that runs during the teardown can report to it.
    listener_ = nullptr;
    close();
}

RealtimeClient::Address RealtimeClient::parseAddressFile(std::string_view text) {
    if (text.size() > kMaxAddressFileBytes) {
        throw Error("address file: too large");
    }
    pugi::xml_document doc;
    // No entity expansion beyond the predefined ones; the document is small and flat.
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        throw Error(std::string("address file: ") + parsed.description());
    }
    // The root element's name is not checked. A missing child reads as an empty string, which
    // checkedAddress() refuses for the host and the port, while a missing zone just stays empty.
    pugi::xml_node root = doc.document_element();
    Address address = checkedAddress(root.child("ip").text().as_string(), root.child("port").text().as_string(),
                                     "address file", "<ip>", "<port>");
    address.zone = root.child("zone").text().as_string();
    return address;
}

RealtimeClient::Address RealtimeClient::parseServerAddress(std::string_view text) {
    if (text.size() > kMaxServerAddressBytes) {
        throw Error("server address: too long");
    }
    // The last colon separates the port: "[::1]:9000" gives host "::1" and port 9000. A bare
    // "::1:9000" is refused below, because its remaining host still holds colons.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        throw Error("server address: no port");
    }
    std::string_view host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string_view::npos) {
        throw Error("server address: an IPv6 host goes in brackets");
    }
    return checkedAddress(std::string(host), text.substr(colon + 1), "server address", "the host", "the port");
}

// Shared by both parsers; the three name arguments serve only to word the errors.
RealtimeClient::Address RealtimeClient::checkedAddress(std::string host, std::string_view port, const char* what,
                                                       const char* hostName, const char* portName) {
    Address address;
    int number = 0;
    // from_chars skips no leading space, and the end test refuses trailing text, so " 9000" and
    // "9000x" both fail. A number too large for int comes back as an error.
    auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (port.empty() || error != std::errc{} || end != port.data() + port.size() || number < 1 || number > 65535) {
        throw Error(std::string(what) + ": no valid " + portName);
    }
    address.port = number;
    // No name lookup takes place, so "localhost" is the one host name accepted; others must
    // already be numeric.
    address.host = host == "localhost" ? std::string("127.0.0.1") : std::move(host);
    asio::error_code bad;
    asio::ip::make_address(address.host, bad);
    if (bad) {
        throw Error(std::string(what) + ": " + hostName + " is not a numeric address");
    }
    return address;
}

// connect() calls this on each valid attempt, and the flag keeps the client from being added to
// the loop twice.
void RealtimeClient::registerSource() {
    if (!registered_) {
        loop_.addSource(this);
        registered_ = true;
    }
}

void RealtimeClient::unregisterSource() {
    if (registered_) {
        loop_.removeSource(this);
        registered_ = false;
    }
}

// Replaces a running timer, so at most one deadline is armed; a timeout_ of 0 means none.
void RealtimeClient::armTimeout(double timeoutMs) {
    cancelTimeout();
    std::weak_ptr<RealtimeClient> weak = weak_from_this();
    timeout_ = loop_.callLater(timeoutMs, [weak] {
        if (auto self = weak.lock()) {
            // The timer has fired, so its id is forgotten before failConnection() gets to
            // cancelTimeout().
            self->timeout_ = 0;
            if (!self->connected_) {
                self->failConnection("connection timed out");
            }
        }
    });
}

void RealtimeClient::cancelTimeout() {
    if (timeout_ != 0) {
        loop_.cancel(timeout_);
        timeout_ = 0;
    }
}

// The timeout covers the download and the connection together. With 5000 ms allowed and 1200 ms
// spent on the file, connect() gets the remaining 3800 ms.
void RealtimeClient::loadConfig(const std::string& url, double timeoutMs) {
    if (configTransfer_ != 0) {
        loop_.service<HttpClient>().cancel(configTransfer_);
        configTransfer_ = 0;
    }
    armTimeout(timeoutMs);
    const double deadline = loop_.now() + timeoutMs;
    std::weak_ptr<RealtimeClient> weak = weak_from_this();
    HttpClient::Handler handler;
    handler.onDone = [weak, deadline](HttpClient::Result& result) {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        // Cleared first because connect() below can end in failConnection(), which would otherwise
        // cancel a transfer that is already finished.
        self->configTransfer_ = 0;
        if (result.outcome != HttpClient::Outcome::Success) {
            if (self->listener_ != nullptr) {
                // The timer stays armed after this report, so a failed onConnection() follows at
                // the deadline unless the timer is cancelled or rearmed before.
                self->listener_->onError("address file not loaded", result.message);
            }
            return;
        }
        try {
            Address address = parseAddressFile(result.body);
            // A zone that is already set wins over the one in the file.
            if (self->defaultZone.empty()) {
                self->defaultZone = address.zone;
            }
            // At least 1 ms is passed on, even when the download used up the whole allowance.
            self->connect(address.host, address.port, std::max(1.0, deadline - self->loop_.now()));
        } catch (const Error& e) {
            if (self->listener_ != nullptr) {
                self->listener_->onError("address file not loaded", e.what());
            }
        }
    };
    URLRequest request(url);
    // Rounding up keeps a fraction of a millisecond from becoming 0.
    request.timeoutMs = static_cast<int>(std::ceil(timeoutMs));
    configTransfer_ = loop_.service<HttpClient>().start(request, std::move(handler));
}

void RealtimeClient::connect(const std::string& host, int port, double timeoutMs) {
    // An earlier connection is dropped without a report to the listener.
    closeSocket();
    asio::error_code ec;
    asio::ip::address address = asio::ip::make_address(host == "localhost" ? "127.0.0.1" : host, ec);
    if (ec || port < 1 || port > 65535) {
        // This report comes synchronously, before connect() returns.
        failConnection("bad server address");
        return;
    }
    socket_.emplace(io_);
    connecting_ = true;
    registerSource();
    armTimeout(timeoutMs);
    // Taken after closeSocket() has raised it, so the handler below matches this attempt until the
    // next close.
    const std::uint64_t generation = generation_;
    std::weak_ptr<RealtimeClient> weak = weak_from_this();
    socket_->async_connect(asio::ip::tcp::endpoint(address, static_cast<unsigned short>(port)),
                           [weak, generation](std::error_code error) {
                               auto self = weak.lock();
                               if (!self || generation != self->generation_) {
                                   return;
                               }
                               if (error) {
                                   self->failConnection(error.message());
                                   return;
                               }
                               asio::error_code ignored;
                               self->socket_->set_option(asio::ip::tcp::no_delay(true), ignored);
                               self->tcpUp_ = true;
                               // Reading starts at once because the welcome message must arrive to
                               // complete the connection. writeMore() then sends what send()
                               // queued while TCP was still connecting.
                               self->readMore();
                               self->writeMore();
                           });
}

// The teardown comes before the report, so a listener may start a new connect() from inside
// onConnection() without having it torn down afterwards.
void RealtimeClient::failConnection(const std::string& error) {
    cancelTimeout();
    if (configTransfer_ != 0) {
        loop_.service<HttpClient>().cancel(configTransfer_);
        configTransfer_ = 0;
    }
    closeSocket();
    if (listener_ != nullptr) {
        listener_->onConnection(false, error);
    }
}

// Returns the transport to its unconnected state and can be called with no socket open. The rooms,
// activeRoomId and the user's name and id are not touched.
void RealtimeClient::closeSocket() {
    ++generation_;
    if (socket_) {
        asio::error_code ignored;
        socket_->close(ignored);
        socket_.reset();
    }
    // Handlers of the old socket still run (aborted) at the next poll and find a newer generation.
    reader_ = wire::FrameReader();
    // Frames still queued belong to the old connection and are dropped, not sent on the next one.
    out_.clear();
    writing_ = false;
    connecting_ = false;
    connected_ = false;
    tcpUp_ = false;
}

void RealtimeClient::disconnect() {
    const bool wasUp = connected_ || connecting_;
    cancelTimeout();
    closeSocket();
    if (wasUp) {
        std::weak_ptr<RealtimeClient> weak = weak_from_this();
        // The report goes through the loop, so the listener is not entered from inside
        // disconnect(). An attempt still in progress is reported the same way, and with nothing up
        // or pending there is no report.
        loop_.callLater(0, [weak] {
            if (auto self = weak.lock(); self && self->listener_ != nullptr) {
                self->listener_->onConnectionLost();
            }
        });
    }
}

// Ends everything silently, unlike disconnect(), and also takes the client off the loop.
void RealtimeClient::close() {
    cancelTimeout();
    if (configTransfer_ != 0) {
        // findService() may find no HttpClient any more; the transfer id is then simply forgotten.
        if (auto http = loop_.findService<HttpClient>()) {
            http->cancel(configTransfer_);
        }
        configTransfer_ = 0;
    }
    closeSocket();
    unregisterSource();
}

void RealtimeClient::lost(const std::string& why) {
    // Read before closeSocket() clears it. It decides the report: a drop after the welcome is a
    // lost connection, one before it a failed attempt.
    const bool wasUp = connected_;
    debugMessage("connection closed: " + why);
    closeSocket();
    if (listener_ == nullptr) {
        return;
    }
    if (wasUp) {
        listener_->onConnectionLost();
    } else {
        cancelTimeout();
        listener_->onConnection(false, why);
    }
}

void RealtimeClient::poll() {
    auto self = shared_from_this(); // a report may drop the owner's last reference
    io_.poll();
    // An io_context stops when it runs out of work, and without a restart later polls would return
    // without running handlers.
    if (io_.stopped()) {
        io_.restart();
    }
}

void RealtimeClient::collectFds(std::vector<pollfd>& fds) const {
    if (socket_ && socket_->is_open()) {
        short events = POLLIN;
        // Both a finished connect and room for more output show up as the socket becoming
        // writable.
        if (connecting_ || writing_) {
            events |= POLLOUT;
        }
        // native_handle() is not a const member, hence the cast; the socket is not changed.
        fds.push_back(pollfd{const_cast<asio::ip::tcp::socket&>(*socket_).native_handle(), events, 0});
    }
}

// Keeps one read in flight: the handler starts the next one after the received bytes are
// processed, so readBuffer_ is not overwritten while in use.
void RealtimeClient::readMore() {
    const std::uint64_t generation = generation_;
    std::weak_ptr<RealtimeClient> weak = weak_from_this();
    socket_->async_read_some(asio::buffer(readBuffer_), [weak, generation](std::error_code error, std::size_t n) {
        auto self = weak.lock();
        if (!self || generation != self->generation_) {
            return;
        }
        if (error) {
            self->lost(error == asio::error::eof ? "closed by the server" : error.message());
            return;
        }
        self->reader_.feed(self->readBuffer_.data(), n);
        // onFrame() can reach a listener that closes or reconnects. The generation test then stops
        // the loop, so the old connection's handler does not draw on the new reader_.
        while (generation == self->generation_) {
            std::optional<std::string> payload = self->reader_.next();
            if (!payload) {
                break;
            }
            self->onFrame(*payload);
        }
        if (generation != self->generation_) {
            return;
        }
        // Tested once next() has nothing more to give, so frames returned ahead of a broken one
        // have already been dispatched.
        if (self->reader_.failed()) {
            self->lost(self->reader_.error());
            return;
        }
        self->readMore();
    });
}

// Needs a socket, not a finished connection: between connect() and TCP coming up the frame just
// waits in out_. Without a socket it throws.
void RealtimeClient::send(const nlohmann::json& message) {
    if (!socket_) {
        throw Error("the real-time client is not connected");
    }
    std::string frame = wire::encode(message);
    if (debug_) {
        debugMessage("[Sending]: " + frame.substr(wire::kHeaderBytes));
    }
    out_.push_back(std::move(frame));
    // Counts frames as they are queued, not as they are written.
    ++framesSent_;
    if (tcpUp_) {
        writeMore();
    }
}

// writing_ admits one async_write at a time, since overlapping writes on a stream could interleave
// their bytes.
void RealtimeClient::writeMore() {
    if (writing_ || out_.empty() || !socket_) {
        return;
    }
    writing_ = true;
    const std::uint64_t generation = generation_;
    std::weak_ptr<RealtimeClient> weak = weak_from_this();
    // Whatever is queued goes out in one write.
    auto batch = std::make_shared<std::string>();
    // Frames are taken whole while the batch is under 64 KiB, so the last may carry it past: 60000
    // bytes plus a 10000-byte frame leave as 70000.
    while (!out_.empty() && batch->size() < 64 * 1024) {
        batch->append(out_.front());
        out_.pop_front();
    }
    // The handler's copy of batch keeps the bytes alive until the write is done.
    asio::async_write(*socket_, asio::buffer(*batch), [weak, generation, batch](std::error_code error, std::size_t) {
        auto self = weak.lock();
        if (!self || generation != self->generation_) {
            return;
        }
        self->writing_ = false;
        if (error) {
            self->lost(error.message());
            return;
        }
        // Sends what was queued while this write was running.
        self->writeMore();
    });
}

void RealtimeClient::onFrame(const std::string& payload) {
    ++framesReceived_;
    if (debug_) {
        debugMessage("[Received]: " + payload);
    }
    nlohmann::json message;
    try {
        message = wire::decode(payload);
    } catch (const Error& e) {
        if (listener_ != nullptr) {
            listener_->onError("bad frame from the server", e.what());
        }
        // A payload that cannot be decoded is reported and skipped; the connection stays up.
        return;
    }
    const std::string kind = message["k"].get<std::string>();
    try {
        dispatch(kind, message);
    } catch (const nlohmann::json::exception& e) {
        if (listener_ != nullptr) {
            listener_->onError("bad message from the server", kind + ": " + e.what());
        }
    }
}

namespace {

// The name is required: at() throws without it and onFrame() reports the message. Users and
// variables are not read here; the join branch of dispatch() fills them in.
RealtimeRoom roomFromRecord(const nlohmann::json& record) {
    RealtimeRoom room;
    room.id = JsonText::wholeAt<std::int32_t>(record, "id");
    room.name = record.at("name").get<std::string>();
    room.userCount = JsonText::wholeAt(record, "count", std::size_t{0});
    room.maxUsers = JsonText::wholeAt(record, "maxUsers", std::size_t{0});
    room.maxSpectators = JsonText::wholeAt(record, "maxSpectators", std::size_t{0});
    room.game = record.value("game", false);
    return room;
}

RealtimeUser userFromRecord(const nlohmann::json& record) {
    RealtimeUser user;
    user.id = JsonText::wholeAt<std::int32_t>(record, "id");
    user.name = record.at("name").get<std::string>();
    user.playerIndex = JsonText::wholeAt(record, "playerIndex", -1);
    // Variables that are absent or not an object leave the user's default in place.
    if (auto vars = record.find("vars"); vars != record.end() && vars->is_object()) {
        user.vars = *vars;
    }
    return user;
}

} // namespace

// Handles one decoded message by its kind. Where a message changes the client's own state, the
// change is made before the listener is called, so a callback that looks up a room sees the new
// state.
void RealtimeClient::dispatch(const std::string& kind, const nlohmann::json& m) {
    if (kind == wire::kWelcome) {
        // A repeated welcome changes nothing and is not reported again. Since the timer is
        // cancelled here, the deadline covers the wait for the welcome too.
        if (!connected_) {
            connected_ = true;
            connecting_ = false;
            cancelTimeout();
            if (listener_ != nullptr) {
                listener_->onConnection(true, "");
            }
        }
        return;
    }
    if (!connected_) {
        return; // nothing counts before the server's first answer
    }
    if (kind == wire::kExtension) {
        const std::string format = m.at("f").get<std::string>();
        const nlohmann::json& data = m.at("d");
        if (listener_ != nullptr) {
            listener_->onExtensionResponse(format, data);
        }
    } else if (kind == wire::kLoginResult) {
        const bool ok = m.at("ok").get<bool>();
        // A refused login leaves the name and id of an earlier one in place.
        if (ok) {
            myUserName = m.at("name").get<std::string>();
            myUserId = JsonText::wholeAt<std::int32_t>(m, "id");
        }
        if (listener_ != nullptr) {
            listener_->onLogin(ok, m.value("name", ""), JsonText::wholeAt(m, "id", -1), m.value("zone", ""),
                               m.value("error", ""));
        }
    } else if (kind == wire::kLogoutResult) {
        rooms_.clear();
        activeRoomId = -1;
        if (listener_ != nullptr) {
            listener_->onLogout();
        }
    } else if (kind == wire::kRoomList) {
        // The list is built aside and swapped in whole, so a record that throws halfway leaves the
        // old rooms intact.
        std::map<std::int32_t, RealtimeRoom> rooms;
        for (const auto& record : m.at("rooms")) {
            RealtimeRoom room = roomFromRecord(record);
            rooms[room.id] = std::move(room);
        }
        rooms_ = std::move(rooms);
        if (listener_ != nullptr) {
            listener_->onRoomList();
        }
    } else if (kind == wire::kRoomAdded) {
        RealtimeRoom room = roomFromRecord(m.at("room"));
        const std::int32_t id = room.id;
        rooms_[id] = std::move(room);
        if (listener_ != nullptr) {
            listener_->onRoomAdded(rooms_[id]);
        }
    } else if (kind == wire::kJoinOk) {
        RealtimeRoom room = roomFromRecord(m.at("room"));
        for (const auto& record : m.at("users")) {
            RealtimeUser user = userFromRecord(record);
            room.users[user.id] = std::move(user);
        }
        const std::int32_t id = room.id;
        // The new room record starts without variables, so those already known for this id are
        // carried over before it replaces the old entry.
        if (auto old = rooms_.find(id); old != rooms_.end()) {
            room.vars = old->second.vars;
        }
        rooms_[id] = std::move(room);
        activeRoomId = id;
        if (listener_ != nullptr) {
            listener_->onJoinRoom(rooms_[id]);
        }
    } else if (kind == wire::kJoinKo) {
        if (listener_ != nullptr) {
            listener_->onError("join refused", m.value("error", ""));
        }
    } else if (kind == wire::kLeft) {
        const auto id = JsonText::wholeAt<std::int32_t>(m, "room");
        // The room stays in the list; only its users are forgotten.
        if (RealtimeRoom* room = getRoom(id)) {
            room->users.clear();
        }
        if (listener_ != nullptr) {
            listener_->onRoomLeft(id);
        }
    } else if (kind == wire::kUserEnter) {
        const auto id = JsonText::wholeAt<std::int32_t>(m, "room");
        RealtimeUser user = userFromRecord(m.at("user"));
        // For a room that is not in the list nothing is stored, but the listener still hears of
        // the user.
        if (RealtimeRoom* room = getRoom(id)) {
            room->users[user.id] = user;
        }
        if (listener_ != nullptr) {
            listener_->onUserEnterRoom(id, user);
        }
    } else if (kind == wire::kUserExit) {
        const auto id = JsonText::wholeAt<std::int32_t>(m, "room");
        const auto userId = JsonText::wholeAt<std::int32_t>(m, "userId");
        if (RealtimeRoom* room = getRoom(id)) {
            room->users.erase(userId);
        }
        if (listener_ != nullptr) {
            listener_->onUserLeaveRoom(id, userId, m.value("name", ""));
        }
    } else if (kind == wire::kMessage) {
        if (listener_ != nullptr) {
            listener_->onMessage(JsonText::wholeAt<int>(m, "level"), m.at("text").get<std::string>(),
                                 JsonText::wholeAt(m, "from", -1));
        }
    } else if (kind == wire::kAdminMessage) {
        if (listener_ != nullptr) {
            listener_->onAdminMessage(m.at("text").get<std::string>());
        }
    } else if (kind == wire::kRandomKey) {
        if (listener_ != nullptr) {
            listener_->onRandomKey(m.at("key").get<std::string>());
        }
    } else if (kind == wire::kPong) {
        const double sent = m.at("t").get<double>();
        if (listener_ != nullptr) {
            // Relies on the server returning the time that roundTripBench() put in "t": sent at
            // 1000 and answered at 1045 gives 45.
            listener_->onRoundTrip(loop_.now() - sent);
        }
    } else if (kind == wire::kError) {
        if (listener_ != nullptr) {
            listener_->onError("the server refused a request",
                               m.value("code", "") + ": " + m.value("text", "") +
                                   (m.contains("ref") ? " (" + m.value("ref", "") + ")" : ""));
        }
    }
    // Kinds of a newer server are ignored.
}

// The pointer leads into rooms_: adding other rooms leaves it valid, but a new room list or a
// logout invalidates it.
RealtimeRoom* RealtimeClient::getRoom(std::int32_t id) {
    auto it = rooms_.find(id);
    return it == rooms_.end() ? nullptr : &it->second;
}

RealtimeRoom* RealtimeClient::getRoomByName(const std::string& name) {
    // Rooms are visited in order of id, so among equal names the lowest id wins.
    for (auto& [id, room] : rooms_) {
        if (room.name == name) {
            return &room;
        }
    }
    return nullptr;
}

// Only sends the request; the outcome arrives later through onLogin().
void RealtimeClient::login(const std::string& zone, const std::string& name, const std::string& password) {
    nlohmann::json m = wire::envelope(wire::kLogin);
    m["zone"] = zone;
    m["name"] = name;
    m["password"] = password;
    send(m);
}

void RealtimeClient::logout() {
    send(wire::envelope(wire::kLogout));
}

void RealtimeClient::getRoomList() {
    send(wire::envelope(wire::kGetRoomList));
}

void RealtimeClient::autoJoin() {
    nlohmann::json m = wire::envelope(wire::kAutoJoin);
    m["leave"] = activeRoomId;
    send(m);
}

void RealtimeClient::joinRoom(std::int32_t roomId, bool dontLeave, std::int32_t leaveRoom) {
    nlohmann::json m = wire::envelope(wire::kJoin);
    m["room"] = roomId;
    m["dontLeave"] = dontLeave;
    // A negative leaveRoom stands for the active room: with room 3 active, -1 sends 3 and 7 sends
    // 7. The field is filled even when dontLeave is set.
    m["leave"] = leaveRoom >= 0 ? leaveRoom : activeRoomId;
    send(m);
}

// Local state waits for the server's answer, so the users stay listed until then.
void RealtimeClient::leaveRoom(std::int32_t roomId) {
    nlohmann::json m = wire::envelope(wire::kLeave);
    m["room"] = roomId;
    send(m);
}

// Sends the variables without changing the copies held in rooms_.
void RealtimeClient::setUserVariables(const nlohmann::json& vars) {
    nlohmann::json m = wire::envelope(wire::kSetUserVars);
    m["vars"] = vars;
    send(m);
}

void RealtimeClient::sendPublicMessage(const std::string& text, std::int32_t roomId) {
    nlohmann::json m = wire::envelope(wire::kPublicMessage);
    m["text"] = text;
    m["room"] = roomId;
    send(m);
}

void RealtimeClient::getRandomKey() {
    send(wire::envelope(wire::kGetRandomKey));
}

void RealtimeClient::roundTripBench() {
    nlohmann::json m = wire::envelope(wire::kPing);
    // The loop's own clock goes out with the ping, so no agreement with the server's clock is
    // needed.
    m["t"] = loop_.now();
    send(m);
}

void RealtimeClient::sendXtMessage(const std::string& module, const std::string& command, const nlohmann::json& params,
                                   const std::string& format, std::int32_t roomId) {
    nlohmann::json m = wire::envelope(wire::kExtension);
    m["module"] = module;
    m["cmd"] = command;
    m["room"] = roomId;
    m["format"] = format;
    m["params"] = params;
    send(m);
}

void RealtimeClient::debugMessage(const std::string& text) {
    // Tested here as well because lost() calls without checking debug_; send() and onFrame() check
    // first to avoid building text that nobody reads.
    if (debug_ && listener_ != nullptr) {
        listener_->onDebugMessage(text);
    }
}

} // namespace platform
