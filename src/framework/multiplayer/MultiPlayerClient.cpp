/*
 * Runs a multiplayer session over the platform's realtime client: it keeps the login, room and
 * variable state, sends requests, and turns the library's reports into calls on a list of
 * delegates. Requests mostly go straight to the realtime client, and their outcome comes back
 * later through the nested listener, which updates the state before telling the delegates.
 * Extension responses take a longer path: they are unpacked, tried as framework commands, then as
 * custom login answers, and the rest goes to the delegates. For rooms under message control that
 * last step is done strictly by message id, with gaps asked for again from the server.
 */
#include "framework/multiplayer/MultiPlayerClient.h"

#include "framework/tools/GZIPInflater.h"
#include "platform/core/Base64.h"
#include "platform/core/Error.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/events/TimerEvent.h"
#include "platform/net/URLVariables.h"
#include "realtime/protocol/Wire.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace framework {
namespace {

const char* const kInvalidKey = "Type de paramètre invalide";

// Keys name a room or a buddy by whole number or by text; null, booleans, fractions, lists and
// records do not count. Callers differ on a bad key: joinRoom throws, setActiveRoom ignores it,
// executeServerCommand falls back to the active room.
bool isKey(const nlohmann::json& key) {
    return key.is_number_integer() || key.is_string();
}

using realtime::wire::integer;

// Checks the range before narrowing, since a plain cast would turn 4294967297 into room 1. The
// throw is turned into an errorRaised report when the id comes from a framework command, but
// reaches the caller from leaveRoom.
std::int32_t asRoomId(const nlohmann::json& value) {
    auto n = integer(value);
    if (!n || *n < INT32_MIN || *n > INT32_MAX) {
        throw platform::Error("not a room id");
    }
    return static_cast<std::int32_t>(*n);
}

} // namespace

// The library's reports, turned into the client's handling (kept apart so the client has no base).
class MultiPlayerClient::Reports final : public platform::RealtimeClientListener {
public:
    explicit Reports(MultiPlayerClient& owner) : c_(owner) {}

    void onConnection(bool ok, const std::string&) override {
        c_.blueBoxed_ = false;
        // While recovering from a loss the delegates do not hear connectedToServer. Success logs
        // in again with the saved name and password if the session was logged in, so they hear
        // userLoggedIn next; failure starts another attempt.
        if (c_.connectionLost_) {
            if (ok) {
                c_.connectionLost_ = false;
                if (c_.isLogged_) {
                    c_.client_->login(c_.client_->defaultZone, c_.userLogin_, c_.userPassword_);
                }
            } else {
                c_.connect();
            }
            return;
        }
        c_.notify([ok](IMultiPlayerApplication& d) { d.connectedToServer(ok); });
    }

    void onConnectionLost() override {
        c_.connectionLost_ = true;
        c_.blueBoxed_ = false;
        // Three outcomes: a disconnection asked for by disconnect() is silent and uses up its
        // flag, an unexpected one either reconnects silently or, without autoReconnect_, is
        // reported. isLogged_ is left alone here because onConnection reads it to decide on a new
        // login.
        if (c_.manualDisconnection_) {
            c_.manualDisconnection_ = false;
        } else if (c_.autoReconnect_) {
            c_.connect();
        } else {
            c_.notify([](IMultiPlayerApplication& d) { d.connectionLost(); });
        }
    }

    void onLogin(bool ok, const std::string& name, std::int32_t id, const std::string& zone,
                 const std::string& error) override {
        c_.loginResult(ok, name, id, zone, error);
    }

    void onLogout() override {
        c_.isLogged_ = false;
        c_.roomList_.reset();
        c_.joinedRooms_.clear();
        c_.notify([](IMultiPlayerApplication& d) { d.userLoggedOut(); });
    }

    void onRoomList() override {
        // Builds the list from nothing, so rooms gone since the last report do not linger. Rooms
        // without a name stay out of it, though the realtime client still knows them.
        c_.roomList_.emplace();
        for (const auto& [id, room] : c_.client_->rooms()) {
            if (!room.name.empty()) {
                c_.roomList_->setValue(id, room.name);
            }
        }
        const std::vector<std::string> names = c_.roomNames();
        // Each delegate gets both calls before the next delegate gets its first one.
        c_.notify([&names](IMultiPlayerApplication& d) {
            d.roomListUpdated(names);
            d.roomListInitialized();
        });
    }

    void onRoomAdded(const platform::RealtimeRoom& room) override {
        // Before the first full list there is nothing to add to; onRoomList will read the room
        // from the client's own table.
        if (!c_.roomList_) {
            return;
        }
        c_.roomList_->setValue(room.id, room.name);
        const std::vector<std::string> names = c_.roomNames();
        c_.notify([&names](IMultiPlayerApplication& d) { d.roomListUpdated(names); });
    }

    void onJoinRoom(const platform::RealtimeRoom& room) override {
        // A first join counts as 1; joinRoom and leaveRoom move this count for repeated joins
        // without asking the server again.
        c_.joinedRooms_.setValue(room.id, 1);
        // Copied before the delegates run, because one of them may call moveTo, which empties the
        // room table this reference may point into.
        const std::string name = room.name;
        const std::int32_t id = room.id;
        const auto count = static_cast<std::uint32_t>(room.userCount);
        c_.notify([&](IMultiPlayerApplication& d) { d.userJoinedRoom(name, id, count); });
    }

    void onRoomLeft(std::int32_t roomId) override {
        c_.joinedRooms_.remove(roomId);
        // Ends the message control too, otherwise its timer would go on asking for messages of a
        // room the player has left.
        c_.dropControl(roomId);
        const platform::RealtimeRoom* room = c_.client_->getRoom(roomId);
        // The room may already be gone from the client's table; the delegates then get an empty
        // name and must rely on the id.
        const std::string name = room != nullptr ? room->name : std::string();
        c_.notify([&](IMultiPlayerApplication& d) { d.userLeftRoom(name, roomId); });
    }

    void onUserEnterRoom(std::int32_t roomId, const platform::RealtimeUser& user) override {
        const platform::RealtimeRoom* room = c_.client_->getRoom(roomId);
        const std::string name = room != nullptr ? room->name : std::string();
        c_.notify([&](IMultiPlayerApplication& d) { d.userEntered(name, user.name, user.id); });
    }

    void onUserLeaveRoom(std::int32_t roomId, std::int32_t userId, const std::string& userName) override {
        const platform::RealtimeRoom* room = c_.client_->getRoom(roomId);
        const std::string name = room != nullptr ? room->name : std::string();
        c_.notify([&](IMultiPlayerApplication& d) { d.userExitted(name, userName, userId); });
    }

    void onExtensionResponse(const std::string& format, const nlohmann::json& data) override {
        c_.extensionResponse(format, data);
    }

    void onMessage(int level, const std::string& text, std::int32_t senderId) override {
        c_.notify([&](IMultiPlayerApplication& d) { d.messageReceived(level, text, senderId); });
    }

    void onAdminMessage(const std::string& text) override {
        c_.notify([&](IMultiPlayerApplication& d) { d.adminMessageReceived(text); });
    }

    void onRandomKey(const std::string& key) override {
        // Kept so that later calls of getRandomKey answer at once, until moveTo forgets it.
        c_.randomKey_ = key;
        c_.notify([&](IMultiPlayerApplication& d) { d.randomKeyReceived(key); });
    }

    void onRoundTrip(double elapsedMs) override { c_.roundTrip(elapsedMs); }

    void onError(const std::string& message, const std::string& error) override {
        // Empty parts are left out: message "a" with error "b" gives "Erreur inconnue : a : b",
        // and both empty gives the bare prefix.
        std::string text = "Erreur inconnue";
        if (!message.empty()) {
            text += " : " + message;
        }
        if (!error.empty()) {
            text += " : " + error;
        }
        c_.notify([&](IMultiPlayerApplication& d) { d.errorRaised(text); });
    }

    void onDebugMessage(const std::string& text) override { c_.addDebugMessage(text); }

private:
    MultiPlayerClient& c_;
};

MultiPlayerClient::MultiPlayerClient(IMultiPlayerApplication* delegate, bool autoReconnect, bool useCustomLogin,
                                     bool debug, bool autoConnect)
    : autoReconnect_(autoReconnect), customLogin_(useCustomLogin) {
    // The first delegate is required, but the pointer is only borrowed: the client does not delete
    // it, so a delegate must be removed before it dies if the client outlives it.
    if (delegate == nullptr) {
        throw platform::Error("Objet IMultiPlayerApplication requis");
    }
    delegates_.push_back(delegate);
    client_ = platform::RealtimeClient::create(platform::Loop::current(), debug);
    reports_ = std::make_unique<Reports>(*this);
    // The listener must be in place before connect() below, or the outcome of an automatic
    // connection could go unheard.
    client_->setListener(reports_.get());
    pingTimer_ = std::make_shared<platform::Timer>(3000);
    // Ticks every 3000 ms once evaluatePingTime starts it. The callback holds a bare this, which
    // is why the destructor stops the timer.
    pingTimer_->addEventListener(platform::TimerEvent::TIMER, [this](platform::Event&) {
        if (client_->connected()) {
            client_->roundTripBench();
        }
    });
    if (autoConnect) {
        connect();
    }
}

MultiPlayerClient::~MultiPlayerClient() {
    pingTimer_->stop();
    // The reclaim timers also call back into this object, and being shared they could outlive it,
    // so they are stopped one by one.
    for (const auto& timer : reclaimTimers_.getValues()) {
        timer->stop();
    }
    // Detached before closing, so that a report raised by the close cannot reach an object being
    // torn down.
    client_->setListener(nullptr);
    client_->close();
}

template <typename F> void MultiPlayerClient::notify(F&& call) {
    // By position, reading the list anew each step: a delegate appended meanwhile is called when its
    // turn comes; when the one being called removes itself, the one moving into its place is not.
    for (std::size_t i = 0; i < delegates_.size(); ++i) {
        call(*delegates_[i]);
    }
}

void MultiPlayerClient::connect(const std::string& url, double timeoutMs) {
    client_->loadConfig(url, timeoutMs);
}

void MultiPlayerClient::explicitConnect(const std::string& address, int port) {
    client_->connect(address, port);
}

// Switches to another server as a fresh session: all that belonged to the old one is forgotten
// first. The saved name and password stay, but with isLogged_ false nothing logs in by itself, so
// the caller must do so once connected.
void MultiPlayerClient::moveTo(const std::string& host, int port, double timeoutMs) {
    for (const auto room : controllers_.getKeys()) {
        dropControl(room);
    }
    isLogged_ = false;
    blueBoxed_ = false;
    // With this cleared, the result of the new connection is told to the delegates through
    // connectedToServer instead of being taken for the end of a recovery.
    connectionLost_ = false;
    manualDisconnection_ = false;
    roomList_.reset();
    joinedRooms_.clear();
    userVariables_.clear();
    randomKey_.reset();
    client_->rooms().clear();
    client_->activeRoomId = -1;
    client_->myUserId = -1;
    client_->myUserName.clear();
    // Connecting closes the old socket first; its late handlers find a newer connection and do nothing.
    client_->connect(host, port, timeoutMs);
}

void MultiPlayerClient::disconnect() {
    // The logout needs a live connection, so it goes out before the socket is closed.
    if (isLogged_ && client_->connected()) {
        logoutUser();
    }
    // Set before the disconnection because onConnectionLost reads it to tell a wanted end from a
    // lost line; set later, autoReconnect_ could bring the connection straight back.
    manualDisconnection_ = true;
    blueBoxed_ = false;
    client_->disconnect();
}

bool MultiPlayerClient::connected() const {
    return client_->connected();
}

void MultiPlayerClient::loginUser(const std::string& name, const std::string& password) {
    // Remembered for the new login after a lost connection. isLogged_ stays false until
    // loginResult confirms, so accessors such as userId() throw in between.
    userLogin_ = name;
    userPassword_ = password;
    isLogged_ = false;
    client_->login(client_->defaultZone, name, password);
}

void MultiPlayerClient::loginUserToZone(const std::string& zone, const std::string& name, const std::string& password) {
    client_->defaultZone = zone;
    loginUser(name, password);
}

void MultiPlayerClient::logoutUser() {
    client_->logout();
}

std::string MultiPlayerClient::activeZone() const {
    // Without a login the default zone is merely the one to be asked for, so it is not given out
    // as active.
    if (!isLogged_) {
        throw platform::Error("Vous devez être connecté pour connaître la zone active.");
    }
    return client_->defaultZone;
}

std::int32_t MultiPlayerClient::activeRoomId() const {
    if (!connected() || !isLogged_) {
        throw platform::Error("Vous devez être connecté et avoir rejoint une zone pour connaître la salle active.");
    }
    return client_->activeRoomId;
}

std::string MultiPlayerClient::activeRoomName() const {
    const std::int32_t id = activeRoomId();
    const platform::RealtimeRoom* room = client_->getRoom(id);
    // The active id may match no known room, for example the -1 that moveTo leaves behind.
    if (room == nullptr) {
        throw platform::Error("La salle active ne référence pas une salle valide.");
    }
    return room->name;
}

// Changes only the local choice of room, without a request to the server. A key of the wrong type
// is ignored, while a well-formed key matching no room throws.
void MultiPlayerClient::setActiveRoom(const nlohmann::json& key) {
    if (!connected() || !isLogged_) {
        throw platform::Error("Vous devez être connecté et avoir rejoint une zone pour définir la salle active.");
    }
    if (!isKey(key)) {
        return;
    }
    platform::RealtimeRoom* room = roomOf(key);
    if (room == nullptr) {
        throw platform::Error("Salle invalide");
    }
    client_->activeRoomId = room->id;
}

platform::RealtimeRoom* MultiPlayerClient::roomOf(const nlohmann::json& key) const {
    if (key.is_number_integer()) {
        const auto id = key.get<std::int64_t>();
        // An id outside 32 bits cannot match a room, so it answers null as an unknown one does;
        // narrowing it first might hit some other room.
        return id < INT32_MIN || id > INT32_MAX ? nullptr : client_->getRoom(static_cast<std::int32_t>(id));
    }
    if (key.is_string()) {
        return client_->getRoomByName(key.get<std::string>());
    }
    throw platform::Error(kInvalidKey);
}

// A null key stands for the active room. The result may be null in both cases, and a key of
// another wrong type throws from roomOf.
const platform::RealtimeRoom* MultiPlayerClient::roomOrActive(const nlohmann::json& key) const {
    return key.is_null() ? client_->getRoom(client_->activeRoomId) : roomOf(key);
}

std::vector<std::string> MultiPlayerClient::roomNames() const {
    return roomList_ ? roomList_->getValues() : std::vector<std::string>();
}

void MultiPlayerClient::joinDefaultRoom() {
    if (!connected()) {
        throw platform::Error("Vous devez être connecté pour pouvoir rejoindre la zone par défaut.");
    }
    client_->autoJoin();
}

// Asks the server only for a first join. The room must already be known to the client, so its list
// or its addition has to come before.
void MultiPlayerClient::joinRoom(const nlohmann::json& key, bool dontLeave, std::int32_t previousRoom) {
    if (!isKey(key)) {
        throw platform::Error(kInvalidKey);
    }
    platform::RealtimeRoom* room = roomOf(key);
    if (room == nullptr) {
        throw platform::Error("Room introuvable");
    }
    // Already joined: only the count goes up and the delegates are told at once, as if the server
    // had answered. Every such call needs its own leaveRoom, so after three joins the first two
    // leaves take the count from 3 to 1 and the third is sent.
    if (auto count = joinedRooms_.getValue(room->id)) {
        joinedRooms_.setValue(room->id, *count + 1);
        const std::string name = room->name;
        const std::int32_t id = room->id;
        const auto users = static_cast<std::uint32_t>(room->userCount);
        notify([&](IMultiPlayerApplication& d) { d.userJoinedRoom(name, id, users); });
        return;
    }
    client_->joinRoom(room->id, dontLeave, previousRoom);
}

// Undoes one joinRoom and may pick the next active room. A room name that is unknown gives -1,
// which matches no joined room, so nothing is left but nextRoom is still applied.
void MultiPlayerClient::leaveRoom(const nlohmann::json& key, const nlohmann::json& nextRoom) {
    std::int32_t id = -1;
    if (key.is_string()) {
        const platform::RealtimeRoom* room = client_->getRoomByName(key.get<std::string>());
        id = room != nullptr ? room->id : -1;
    } else if (key.is_number_integer()) {
        id = asRoomId(key);
    } else {
        throw platform::Error(kInvalidKey);
    }
    if (id != 0) {
        if (auto count = joinedRooms_.getValue(id)) {
            if (*count > 1) {
                joinedRooms_.setValue(id, *count - 1);
            } else {
                // The count is not removed here: onRoomLeft does it when the server confirms, so
                // the room remains joined until then.
                client_->leaveRoom(id);
            }
        }
    }
    // A name must match a known room to become active, while a number is taken without a lookup; a
    // negative number or a key of another type keeps the present room.
    if (nextRoom.is_string()) {
        if (const platform::RealtimeRoom* next = client_->getRoomByName(nextRoom.get<std::string>())) {
            client_->activeRoomId = next->id;
        }
    } else if (nextRoom.is_number_integer() && nextRoom.get<std::int64_t>() >= 0) {
        client_->activeRoomId = asRoomId(nextRoom);
    }
}

// Starts a measure of count round trips, whose average comes through pingTimeReceived. A request
// made while one is running is dropped, as both would share the same totals.
void MultiPlayerClient::evaluatePingTime(int count) {
    if (pingRunning_ || count <= 0) {
        return;
    }
    pingRunning_ = true;
    pingTotal_ = 0;
    pingDone_ = 0;
    pingAsked_ = count;
    pingTimer_->reset();
    pingTimer_->setRepeatCount(count);
    pingTimer_->start();
}

void MultiPlayerClient::roundTrip(double elapsedMs) {
    if (!pingRunning_) {
        return;
    }
    // Half the round trip stands for one way. Three trips of 80, 100 and 120 ms add 40, 50 and 60,
    // and 150 / 3 reports 50 ms.
    pingTotal_ += elapsedMs / 2;
    if (++pingDone_ >= pingAsked_) {
        // Cleared before the delegates are told, so that one of them can start a new measure from
        // within the call.
        pingRunning_ = false;
        const int ms = static_cast<int>(std::lround(pingTotal_ / pingAsked_));
        notify([ms](IMultiPlayerApplication& d) { d.pingTimeReceived(ms); });
    }
}

// Gives the key if it is already known; otherwise asks the server and returns nothing, and the key
// arrives later through randomKeyReceived.
std::optional<std::string> MultiPlayerClient::getRandomKey() {
    if (randomKey_) {
        return randomKey_;
    }
    client_->getRandomKey();
    return std::nullopt;
}

void MultiPlayerClient::grantBuddy(const nlohmann::json& buddy, bool) {
    if (!isKey(buddy)) {
        throw platform::Error("Identificateur d'ami invalide");
    }
    // NOTE: the server keeps no buddy lists, so there is no request to answer and nothing is sent.
}

void MultiPlayerClient::executeServerCommand(const std::string& module, const std::string& command,
                                             const nlohmann::json& arguments, bool raw,
                                             const nlohmann::json& targetRoom) {
    // After a lost connection there is no active room to send to: reported, not raised into the loop.
    if (!connected()) {
        notify([&](IMultiPlayerApplication& d) {
            d.errorRaised("Erreur inconnue : \"" + command + "\" non envoyé : pas de connexion");
        });
        return;
    }
    nlohmann::json params = arguments;
    if (params.is_null()) {
        // No arguments: an empty record, or its "str" form, an empty list.
        params = raw ? nlohmann::json::array() : nlohmann::json::object();
    }
    std::int32_t room = -1;
    if (isKey(targetRoom)) {
        // An unknown target is not an error: room stays -1 and the active room is used below.
        if (const platform::RealtimeRoom* r = roomOf(targetRoom)) {
            room = r->id;
        }
    }
    if (room < 0 || client_->getRoom(room) == nullptr) {
        // The accessor throws when nobody is logged in, so a command without a usable target needs
        // a login first.
        room = activeRoomId();
    }
    // The raw choice decides the wire form, and must agree with the empty default made above: a
    // list for "str", a record for "json".
    client_->sendXtMessage(module, command, params, raw ? "str" : "json", room);
}

void MultiPlayerClient::sendMessageToRoom(const std::string& text) {
    client_->sendPublicMessage(text, client_->activeRoomId);
}

std::int32_t MultiPlayerClient::userId() const {
    if (!connected()) {
        throw platform::Error("Impossible d'accéder à cette propriété sans être connecté au serveur.");
    }
    if (!isLogged_) {
        throw platform::Error("Impossible d'accéder à cette propriété avant d'avoir rejoint une zone.");
    }
    return client_->myUserId;
}

std::string MultiPlayerClient::userName() const {
    // Called for its checks alone: it throws unless connected and logged in, which keeps a stale
    // name from being returned.
    userId();
    return client_->myUserName;
}

// Looks in the active room only; -1 covers both an unknown user and the lack of an active room.
std::int32_t MultiPlayerClient::getUserPlayerIndexFromId(std::int32_t user) const {
    const platform::RealtimeRoom* room = client_->getRoom(client_->activeRoomId);
    if (room == nullptr) {
        return -1;
    }
    auto it = room->users.find(user);
    return it == room->users.end() ? -1 : it->second.playerIndex;
}

std::optional<std::string> MultiPlayerClient::getUserNameFromId(std::int32_t user, const nlohmann::json& key) const {
    const platform::RealtimeRoom* room = roomOrActive(key);
    if (room == nullptr) {
        return std::nullopt;
    }
    auto it = room->users.find(user);
    return it == room->users.end() ? std::nullopt : std::optional<std::string>(it->second.name);
}

std::optional<nlohmann::json> MultiPlayerClient::getUserVariableFromId(std::int32_t user, const std::string& name,
                                                                       const nlohmann::json& key) const {
    // The room must be known even when the variable is in the cache, so an unknown room answers
    // nothing whatever the cache holds.
    const platform::RealtimeRoom* room = roomOrActive(key);
    if (room == nullptr) {
        return std::nullopt;
    }
    if (auto cached = userVariables_.getValue(user); cached && cached->contains(name)) {
        return (*cached)[name];
    }
    auto it = room->users.find(user);
    if (it != room->users.end() && it->second.vars.contains(name)) {
        return it->second.vars[name];
    }
    return std::nullopt;
}

std::optional<nlohmann::json> MultiPlayerClient::getUserVariablesFromId(std::int32_t user,
                                                                        const nlohmann::json& key) const {
    const platform::RealtimeRoom* room = roomOrActive(key);
    if (room == nullptr) {
        return std::nullopt;
    }
    // Works on a copy, so merging the room's values leaves the cache as it was. A user unknown to
    // both gives an empty record, whereas nothing is returned only for an unknown room.
    nlohmann::json vars = userVariables_.getValue(user).value_or(nlohmann::json::object());
    if (auto it = room->users.find(user); it != room->users.end()) {
        for (const auto& [name, value] : it->second.vars.items()) {
            vars[name] = value;
        }
    }
    return vars;
}

// Writes to the local copy of the user alone: no request is sent and no delegate is told. Null,
// lists and records are silently refused, as are an unknown room or user.
void MultiPlayerClient::setUserVariableFromId(std::int32_t user, const std::string& name, const nlohmann::json& value,
                                              const nlohmann::json& key) {
    if (!(value.is_string() || value.is_number() || value.is_boolean())) {
        return;
    }
    // The shared lookup is const for the getters' sake; the room itself comes from the client's
    // table as a modifiable object, so the cast does not write to a constant.
    auto* room = const_cast<platform::RealtimeRoom*>(roomOrActive(key));
    if (room == nullptr) {
        return;
    }
    if (auto it = room->users.find(user); it != room->users.end()) {
        it->second.vars[name] = value;
    }
}

// Unlike the single form it knows the active room only and takes values of all types. Names
// missing from vars keep their old value.
void MultiPlayerClient::setUserVariablesFromId(std::int32_t user, const nlohmann::json& vars) {
    platform::RealtimeRoom* room = client_->getRoom(client_->activeRoomId);
    if (room == nullptr || !vars.is_object()) {
        return;
    }
    if (auto it = room->users.find(user); it != room->users.end()) {
        for (const auto& [name, value] : vars.items()) {
            it->second.vars[name] = value;
        }
    }
}

const platform::RealtimeRoom* MultiPlayerClient::getRoom(const nlohmann::json& key) const {
    return roomOf(key);
}

// An unknown room gives an empty list, the same answer as a room without users, so this cannot be
// used to test whether a room exists.
nlohmann::json MultiPlayerClient::getRoomUserList(const nlohmann::json& key) const {
    nlohmann::json users = nlohmann::json::array();
    if (const platform::RealtimeRoom* room = roomOf(key)) {
        for (const auto& [id, user] : room->users) {
            users.push_back({{"name", user.name}, {"id", id}});
        }
    }
    return users;
}

std::optional<std::size_t> MultiPlayerClient::getRoomUserCount(const nlohmann::json& key) const {
    const platform::RealtimeRoom* room = roomOf(key);
    // This is the stored count, which a "userCount" command also sets; it need not equal the
    // number of users listed by getRoomUserList.
    return room == nullptr ? std::nullopt : std::optional<std::size_t>(room->userCount);
}

std::optional<nlohmann::json> MultiPlayerClient::getRoomVariable(const nlohmann::json& key,
                                                                 const std::string& name) const {
    const platform::RealtimeRoom* room = roomOf(key);
    if (room == nullptr || !room->vars.contains(name)) {
        return std::nullopt;
    }
    return room->vars[name];
}

std::optional<nlohmann::json> MultiPlayerClient::getRoomVariables(const nlohmann::json& key) const {
    const platform::RealtimeRoom* room = roomOf(key);
    return room == nullptr ? std::nullopt : std::optional<nlohmann::json>(room->vars);
}

bool MultiPlayerClient::isGameRoom(const nlohmann::json& key) const {
    const platform::RealtimeRoom* room = roomOf(key);
    return room != nullptr && room->game;
}

// Throws for a room the client does not know instead of answering false. The answer turns true
// when the server confirms a join, not when joinRoom is called.
bool MultiPlayerClient::isRoomJoined(const nlohmann::json& key) const {
    const platform::RealtimeRoom* room = roomOf(key);
    if (room == nullptr) {
        throw platform::Error("Room introuvable (" + (key.is_string() ? key.get<std::string>() : key.dump()) + ").");
    }
    return joinedRooms_.contains(room->id);
}

void MultiPlayerClient::getRoomList() {
    client_->getRoomList();
}

// Null and repeated pointers are ignored, so a delegate is told of each event once and one
// removeDelegate is enough to detach it.
void MultiPlayerClient::addDelegate(IMultiPlayerApplication* delegate) {
    if (delegate != nullptr && std::find(delegates_.begin(), delegates_.end(), delegate) == delegates_.end()) {
        delegates_.push_back(delegate);
    }
}

void MultiPlayerClient::removeDelegate(IMultiPlayerApplication* delegate) {
    std::erase(delegates_, delegate);
}

void MultiPlayerClient::addDebugMessage(const std::string& text) {
    platform::Log::debug("{}", text);
    // The text always goes to the log; the list is filled only when there is one. Each entry is
    // the time in milliseconds, a dash and the escaped text.
    if (debugLog_) {
        const std::int64_t now = platform::Loop::current().clock().unixMillis();
        debugLog_->push_back(std::to_string(now) + "-" + platform::URLVariables::escape(text));
    }
}

// Common end of both login paths: the library's own report, and the "logOK" and "logKO" answers
// when customLogin_ is set.
void MultiPlayerClient::loginResult(bool ok, const std::string& name, std::int32_t id, const std::string& zone,
                                    const std::string& error) {
    if (ok) {
        client_->myUserName = name;
        client_->myUserId = id;
        if (!zone.empty()) {
            client_->defaultZone = zone;
        }
        // Rooms and joins of an earlier login no longer hold; the next room list fills them in
        // anew.
        roomList_.reset();
        joinedRooms_.clear();
        // Set before the delegates are told, so that they can already ask for userId() or the
        // active zone inside userLoggedIn.
        isLogged_ = true;
        notify([&](IMultiPlayerApplication& d) { d.userLoggedIn(name, id); });
        return;
    }
    isLogged_ = false;
    const std::string text = error.empty() ? "Echec à la connexion" : "Echec à la connexion : " + error;
    notify([&](IMultiPlayerApplication& d) { d.errorRaised(text); });
}

// Follows the removal of the room from the realtime client. Nothing is told if no room list has
// come yet.
void MultiPlayerClient::roomDeleted(std::int32_t roomId) {
    if (!roomList_) {
        return;
    }
    dropControl(roomId);
    roomList_->remove(roomId);
    const std::vector<std::string> names = roomNames();
    notify([&names](IMultiPlayerApplication& d) { d.roomListUpdated(names); });
}

void MultiPlayerClient::extensionResponse(const std::string& format, const nlohmann::json& data) {
    std::string command;
    nlohmann::json payload;
    bool lost = false;
    std::int32_t room = 0;
    std::int64_t id = 0;
    // Reports a response that cannot be used. Where it is returned, the message ends there; the
    // unreadable compressed one below carries on, for the sake of its id.
    auto refuse = [this](const std::string& why) {
        notify([&](IMultiPlayerApplication& d) { d.errorRaised("Erreur inconnue : " + why); });
    };
    if (format == "str") {
        if (!data.is_array() || data.empty() || !data[0].is_string()) {
            return refuse("réponse \"str\" sans nom de commande");
        }
        command = data[0].get<std::string>();
        payload = nlohmann::json::array();
        // The first two elements are not part of the payload: ["go", x, 5, 6] gives command "go"
        // and payload [5, 6].
        for (std::size_t i = 2; i < data.size(); ++i) {
            payload.push_back(data[i]);
        }
    } else if (format == "json" || format == "xml") {
        if (!data.is_object() || !data.contains("_cmd") || !data["_cmd"].is_string()) {
            return refuse("réponse sans \"_cmd\"");
        }
        command = data["_cmd"].get<std::string>();
        payload = data;
        if (format == "json" && data.value("deflated", false) == true) {
            try {
                const auto& packed = data.at("compressed_data").get_ref<const std::string&>();
                const std::vector<std::uint8_t> bytes = platform::Base64::decode(packed);
                const std::string text = GZIPInflater::execute(std::span<const std::uint8_t>(bytes));
                // Replaces the payload but not data, since the message id sits in the outer record
                // and is read from there further down.
                payload = platform::JsonText::decode(text);
                if (client_->debug()) {
                    addDebugMessage("[FILTERED DATA] : " + text);
                }
            } catch (const std::exception& e) {
                // The id still counts (below), so the room does not wait for it for ever.
                lost = true;
                payload = nullptr;
                refuse("réponse compressée illisible (" + command + ") : " + e.what());
            }
        }
    } else {
        return; // other formats are ignored
    }

    // Tried before the message id is read, so framework commands act at once and are never held
    // back by the ordering of a room.
    if (frameworkCommand(command, payload)) {
        return;
    }
    if (customLogin_ && (command == "logOK" || command == "logKO")) {
        if (command == "logOK") {
            loginResult(true, payload.value("name", ""), platform::JsonText::wholeAt(payload, "id", -1),
                        payload.value("zone", ""), "");
        } else {
            loginResult(false, "", -1, "", payload.value("err", ""));
        }
        return;
    }

    // The message id: in a list, exactly the last three elements; in a record, the outer record's field.
    if (format == "str") {
        const std::size_t n = payload.size();
        // Tests for the marker a given number of places from the end. The size is compared first,
        // as n - back would wrap round on a shorter list.
        const auto isMarker = [&](std::size_t back) {
            return n >= back && payload[n - back].is_string() &&
                   payload[n - back].get_ref<const std::string&>() == "zmAdvMsgId";
        };
        // With [5, 6, "zmAdvMsgId", 12, 7] the marker is third from the end: room 12, id 7, and
        // the delegates see only [5, 6].
        if (isMarker(3)) {
            auto r = integer(payload[n - 2]);
            auto i = integer(payload[n - 1]);
            if (!r || !i || *r < INT32_MIN || *r > INT32_MAX) {
                return refuse("marqueur \"zmAdvMsgId\" invalide (" + command + ")");
            }
            room = static_cast<std::int32_t>(*r);
            id = *i;
            payload.erase(payload.end() - 3, payload.end());
        } else if (isMarker(2) || isMarker(1)) {
            // A marker with its room or id missing means a cut message; letting it through would
            // hand the marker to the delegates as an argument.
            return refuse("marqueur \"zmAdvMsgId\" tronqué (" + command + ")");
        }
    } else if (auto marker = data.find("zmAdvMsgId"); marker != data.end()) {
        std::optional<std::int64_t> r;
        std::optional<std::int64_t> i;
        if (marker->is_object() && marker->contains("room") && marker->contains("id")) {
            r = integer((*marker)["room"]);
            i = integer((*marker)["id"]);
        }
        if (!r || !i || *r < INT32_MIN || *r > INT32_MAX) {
            return refuse("marqueur \"zmAdvMsgId\" invalide (" + command + ")");
        }
        room = static_cast<std::int32_t>(*r);
        id = *i;
    }

    // Without control for the room there is no order to keep, so the message goes out on arrival.
    // A lost one has already been reported and has nothing to deliver.
    if (room == 0 || !controllers_.contains(room)) {
        if (!lost) {
            deliver(command, payload);
        }
        return;
    }
    ordered(room, id, command, std::move(payload), lost);
}

// Handles the commands meant for the client itself and answers whether it took the command. A
// malformed one still counts as taken: it is reported as an error and does not reach
// commandReceived.
bool MultiPlayerClient::frameworkCommand(const std::string& command, const nlohmann::json& data) {
    try {
        if (command == "zmInitAdvancedExtension") {
            startControl(asRoomId(data.at(0)), data.at(1).get<std::string>());
        } else if (command == "zmStopAdvancedExtension") {
            dropControl(asRoomId(data.at(0)));
        } else if (command == "userVars") {
            const std::int32_t user = platform::JsonText::wholeAt<std::int32_t>(data, "userId");
            const nlohmann::json& vars = data.at("vars");
            nlohmann::json cached = userVariables_.getValue(user).value_or(nlohmann::json::object());
            // Merges by name: with a=1, b=2 cached, an update of b=5 leaves a=1, b=5, and the
            // delegates are given just b=5.
            for (const auto& [name, value] : vars.items()) {
                cached[name] = value;
            }
            userVariables_.setValue(user, std::move(cached));
            const nlohmann::json copy = vars;
            notify([&](IMultiPlayerApplication& d) { d.userVariablesUpdated(user, copy); });
        } else if (command == "userCount") {
            platform::RealtimeRoom* room = client_->getRoom(asRoomId(data.at("room")));
            if (room != nullptr) {
                room->userCount = platform::JsonText::wholeAt<std::size_t>(data, "count");
                // The name and the user list are copied out first, as a delegate may make the room
                // disappear while the others are still to be told.
                const std::string name = room->name;
                const nlohmann::json users = getRoomUserList(room->id);
                notify([&](IMultiPlayerApplication& d) { d.userListUpdated(name, users); });
            }
        } else if (command == "blueBoxed") {
            blueBoxed_ = true;
        } else if (command == "roomDestroyed") {
            const std::int32_t room = asRoomId(data.at(0));
            if (client_->getRoom(room) != nullptr) {
                // Taken out of the client first, so that a delegate told by roomDeleted no longer
                // finds the room. A room already unknown is skipped.
                client_->removeRoom(room);
                roomDeleted(room);
            }
        } else {
            return false;
        }
    } catch (const std::exception& e) {
        notify([&](IMultiPlayerApplication& d) {
            d.errorRaised("Erreur inconnue : commande \"" + command + "\" mal formée : " + e.what());
        });
    }
    return true;
}

void MultiPlayerClient::deliver(const std::string& command, const nlohmann::json& data) {
    notify([&](IMultiPlayerApplication& d) { d.commandReceived(SERVER_ID, command, data); });
}

void MultiPlayerClient::startControl(std::int32_t room, const std::string& module) {
    // A second start for the same room begins afresh; without this the earlier timer would keep
    // running beside the new one.
    dropControl(room);
    controllers_.setValue(room, module);
    // Ids count from 1, so 0 means that nothing has been delivered yet.
    lastIds_.setValue(room, 0);
    waiting_.setValue(room, std::make_shared<std::vector<Waiting>>());
    auto timer = std::make_shared<platform::Timer>(TIME_RECLAIM_MESSAGE);
    timer->addEventListener(platform::TimerEvent::TIMER, [this, room](platform::Event&) {
        // The flag silences only these timed requests; a gap noticed in ordered still asks for its
        // message.
        if (!disableReclaimTimer_) {
            sendReclaim(room);
        }
    });
    reclaimTimers_.setValue(room, timer);
    timer->start();
}

// Forgets the four entries of a room together, since ordered and sendControl expect them to agree.
// It is also called for rooms that have none, which changes nothing.
void MultiPlayerClient::dropControl(std::int32_t room) {
    if (auto timer = reclaimTimers_.getValue(room)) {
        (*timer)->stop();
    }
    reclaimTimers_.remove(room);
    controllers_.remove(room);
    lastIds_.remove(room);
    waiting_.remove(room);
}

void MultiPlayerClient::sendControl(std::int32_t room, const std::string& command, std::int64_t id) {
    auto module = controllers_.getValue(room);
    // Does nothing once the control has ended or the line is down, so ordered may call it even
    // after a delegate has dropped the room.
    if (!module || !client_->connected()) {
        return;
    }
    try {
        client_->sendXtMessage(*module, command, nlohmann::json::array({id}), "str", room);
    } catch (const std::exception& e) {
        // Logged instead of passed on: this runs from a timer and in the middle of the delivery
        // loop, which a throw would cut short.
        platform::Log::warning("{} not sent: {}", command, e.what());
    }
}

void MultiPlayerClient::sendReclaim(std::int32_t room) {
    // Asks for the first id not yet delivered: after 4 it asks for 5, and with nothing delivered
    // for 1.
    sendControl(room, "zmAdvReclaimMsg", lastIds_.getValue(room).value_or(0) + 1);
}

// Delivers the messages of a controlled room by rising id, without gaps or repeats. With 4
// delivered, 6 is kept and 5 is asked for; when 5 arrives, both go out in turn. The caller must
// have checked that the room is under control, as the waiting list is read without a test.
void MultiPlayerClient::ordered(std::int32_t room, std::int64_t id, const std::string& command, nlohmann::json data,
                                bool lost) {
    // Each arrival, even a repeat, restarts the wait, so the timed request comes only after a
    // quiet spell.
    if (auto timer = reclaimTimers_.getValue(room)) {
        (*timer)->reset();
        (*timer)->start();
    }
    std::int64_t last = lastIds_.getValue(room).value_or(0);
    // Sharing the list keeps it alive in this call even if a delegate ends the control, and lets
    // the check at the end of the loop recognise it.
    std::shared_ptr<std::vector<Waiting>> list = *waiting_.getValue(room);
    if (id <= last) {
        return;
    }
    // Finds the place that keeps the list sorted by id, so its front is always the next candidate
    // and a repeat of a waiting id shows up right there.
    auto at =
        std::lower_bound(list->begin(), list->end(), id, [](const Waiting& w, std::int64_t v) { return w.id < v; });
    if (at != list->end() && at->id == id) {
        return;
    }
    list->insert(at, Waiting{id, command, std::move(data), lost});
    while (!list->empty()) {
        if (list->front().id != last + 1) {
            sendReclaim(room);
            return;
        }
        // Taken out, and its id recorded, before the delegates run: they may change this room's
        // state, and by then the message must already count as done.
        Waiting next = std::move(list->front());
        list->erase(list->begin());
        last = next.id;
        lastIds_.setValue(room, last);
        // A lost message moves the count on without being delivered; otherwise the ids after it
        // would wait behind it.
        if (!next.lost) {
            deliver(next.command, next.data);
        }
        if (client_->debug()) {
            addDebugMessage("[ INFO ]: dispatchMessageId -> " + std::to_string(next.id));
        }
        // Sent for ids 5, 10, 15 and so on, naming the last id handled.
        if (last % 5 == 0) {
            sendControl(room, "zmAdvCleanup", last);
        }
        // A delegate may have ended the control (or this room's state) meanwhile.
        auto current = waiting_.getValue(room);
        // No list means the control was dropped, another list that it was started again; in both
        // cases the rest of this old list must not be delivered.
        if (!current || *current != list) {
            return;
        }
    }
}

} // namespace framework
