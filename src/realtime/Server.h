#pragma once

#include "realtime/Extension.h"
#include "realtime/LoopGroup.h"
#include "realtime/RoomControl.h"
#include "realtime/Session.h"
#include "realtime/Zone.h"

#include <asio.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

namespace realtime {

// Where a marked command belongs: its room and its id in the recipient's stream.
struct MessageMark {
    std::int32_t room;
    std::int64_t id;
};

// The real-time game server on one io_context: sessions, zones and rooms, the login by signed player
// token, extension modules and the control of rooms. A process runs one per event loop (a `LoopGroup`); each
// server's handlers run on its loop's thread only, so nothing here takes a lock: what the loops share is in the
// group, and a session that must meet a room or a duel of another loop moves there (`moveTo`).
class Server {
public:
    struct Options {
        std::string host = "127.0.0.1";
        unsigned short port = 0; // 0: any free port
        std::string tokenKey;    // the key of the player tokens' signatures
        std::size_t maxConnections = 20000;
        // Guests (logged in without a token) at once: they prove nothing until their first request.
        std::size_t maxGuests = 2000;
        std::size_t maxQueuedBytes = 16 * 1024 * 1024; // output one client may leave unread
        // Output all clients together may leave unread; past it the largest reader's queue goes first.
        std::size_t maxOutputBytes = 256 * 1024 * 1024;
        int loginTimeoutMs = 30000;      // a connection must log in within this time
        int idleTimeoutMs = 600000;      // a connection that sends no whole frame for this long is closed
        int frameTimeoutMs = 20000;      // a frame begun must be whole within this time
        double messagesPerSecond = 2;    // "pubMsg" of one sender, on average
        int messageBurst = 10;           // ... and at most this many at once
        std::size_t deflateAbove = 4096; // "json" answers whose text is longer go deflated
        // Wall clock in Unix seconds, for the tokens' expiry (a test gives its own).
        std::function<std::int64_t()> unixNow;
    };

    static constexpr std::string_view kLobbyZone = "DozuzeZOLobby";
    static constexpr std::string_view kGameZone = "DozuzeZO";

    // Without a group the server is alone (one loop).
    Server(asio::io_context& io, Options options, std::shared_ptr<LoopGroup> group = nullptr, std::size_t loop = 0);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds and starts accepting on a thread of its own, handing the connections to the group's loops in turn;
    // gives the port.
    unsigned short listen();
    void stop();

    void addExtension(const std::string& module, std::shared_ptr<Extension> extension);
    Extension* extensionOf(const std::string& module) const;

    asio::io_context& io() { return io_; }
    std::size_t loop() const { return loop_; }
    LoopGroup& group() { return *group_; }

    // Whether the frame being handled may take its session to another loop: one in a room of its loop's own, or
    // held by a module, or moved for this frame already, stays.
    bool mayMove(const Session& s) const;
    // The session goes to that loop's server, where the frame being handled is handled again (the last thing
    // its handler does here): its lobby rooms and its user go along, the modules hand over what they keep of it.
    void moveTo(Session& s, std::size_t loop);
    // Outside a frame's handling: whether the session may go to another loop (only the lobby's rooms, held by no
    // module), and its move there with no frame to handle again. `then` runs on that loop once, with the session, or
    // with none when the connection closed on the way.
    bool movable(const Session& s) const;
    using Arrival = std::function<void(Server&, Session*)>;
    void moveTo(Session& s, std::size_t loop, Arrival then);

    Session* session(std::int32_t id);
    Zone* zone(const std::string& name);
    // The room of any zone with that id.
    Room* findRoom(std::int32_t id);
    Zone* zoneOfRoom(std::int32_t id);

    // A room made at run time; its zone's users hear "roomAdded" unless `announce` is false (the many rooms of
    // duels: telling every user of each would cost the square of their number; they are in the room list).
    // One made to be removed when empty goes when its last member leaves.
    Room& createRoom(Zone& zone, const std::string& name, std::size_t maxUsers, bool isGame, bool removeWhenEmpty,
                     std::size_t maxSpectators = 0, bool announce = true);
    // The session joins the room of its zone as if it had asked ("joinOK", the members told); false when it is
    // there already or the room is full.
    bool enter(Session& s, Room& room);
    // The session leaves the room (told with "left" when `tell`); its members hear of it.
    void leave(Session& s, std::int32_t room, bool tell);
    // Its members leave it, the zone's users (only its members when it was not announced) hear
    // "roomDestroyed" [room], and it goes.
    void destroyRoom(std::int32_t id);

    // The frame of an extension answer: "str" data is a list sent as [command, room, ...data], "json" data
    // a record with "_cmd" (deflated when its text is long). `mark` adds the "zmAdvMsgId" marker.
    std::string extensionFrame(const std::string& command, nlohmann::json data, bool json, std::int32_t room,
                               std::optional<MessageMark> mark = std::nullopt) const;
    void sendExtension(Session& to, const std::string& command, nlohmann::json data, bool json, std::int32_t room = -1);

    // The "userVars" and "userCount" framework commands.
    void sendUserVars(Session& to, const Session& of, const nlohmann::json& changed);
    void sendUserCount(Session& to, const Room& room);

    // An error record to the client, counted by code.
    void refuse(Session& to, const std::string& code, const std::string& text, std::string_view kind = {});
    void countRefusal(const std::string& code) { ++refusals_[code]; }
    const std::map<std::string, std::uint64_t>& refusals() const { return refusals_; }
    std::size_t sessionCount() const { return sessions_.size(); }

    // `bytes` bytes from the CSPRNG as hexadecimal text (keys, names no one can guess).
    static std::string randomHex(std::size_t bytes);

    RoomControl& control() { return control_; }
    const Options& options() const { return options_; }

private:
    void accept(asio::ip::tcp::acceptor& acceptor);
    std::shared_ptr<Session> makeSession(asio::ip::tcp::socket socket, std::int32_t id);
    // A connection accepted for this loop (its socket's handle, which the server owns from then on).
    void adopt(int handle);
    // A session moved here from another loop, with the frame it was handling there, or with what awaits it here.
    void arrive(const std::shared_ptr<Session>& from, Session::Carried carried, const std::string* payload,
                const nlohmann::json& carry, int hops, const Arrival& then);
    // The move of both kinds: with the frame to handle again there, or with what to do once the session is there.
    void depart(Session& s, std::size_t loop, std::optional<std::string> payload, int hops, Arrival then);
    void onFrame(Session& s, std::string payload);
    void onClosed(Session& s, const std::string& why);
    void handle(Session& s, const std::string& kind, const nlohmann::json& message);

    void login(Session& s, const nlohmann::json& message);
    // Calls `f` once for each extension (one may serve several modules).
    void eachExtension(const std::function<void(Extension&)>& f);
    void logout(Session& s);
    void join(Session& s, const nlohmann::json& message, bool defaultRoom);
    void setUserVars(Session& s, const nlohmann::json& message);
    void publicMessage(Session& s, const nlohmann::json& message);
    // Takes one message from the sender's allowance (a token bucket); false when it has none left.
    bool allowMessage(Session& s);
    // Drops the largest readers' queues until all the output is within the budget again: those of this loop when
    // it holds the most (or `here`), else the loop that does is asked to.
    void shedOutput(bool here = false);
    void endGuest(Session& s);
    void extension(Session& s, const nlohmann::json& message);
    void sendRoomList(Session& s);
    // The frame to every user of the zone, on every loop.
    void toZoneEverywhere(const Zone& z, const Session::Frame& frame);

    asio::io_context& io_;
    Options options_;
    std::shared_ptr<LoopGroup> group_;
    std::size_t loop_;
    struct Accepting;
    std::unique_ptr<Accepting> accepting_; // once listening
    std::unordered_map<std::int32_t, std::shared_ptr<Session>> sessions_;
    std::unordered_map<std::int32_t, std::unique_ptr<asio::steady_timer>> loginTimers_;
    std::map<std::string, std::unique_ptr<Zone>> zones_;
    std::map<std::string, std::shared_ptr<Extension>> extensions_;
    std::map<std::string, std::uint64_t> refusals_;
    RoomControl control_;
    Session::OutputBudget output_; // this loop's sessions' unread output, part of the group's
    // The frame being handled, and how many loops it came through (a move never bounces on for ever).
    const std::string* handling_ = nullptr;
    int handlingHops_ = 0;
    // Sessions on their way to another loop whose arrival is awaited there: told there when the connection closes
    // first.
    std::unordered_map<std::int32_t, std::pair<std::size_t, Arrival>> departing_;
    // Gives the heap that dropped queues freed back to the system, once a second at most.
    asio::steady_timer trim_;
    bool trimPending_ = false;
    bool stopped_ = false;
};

} // namespace realtime
