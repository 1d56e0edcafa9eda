#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace realtime {

class Server;
class Session;

// A server module that takes extension requests. `handle` returns false for a command it does not know
// (the server then refuses the request with an error record).
class Extension {
public:
    struct Call {
        Session& session;
        const std::string& module;
        const std::string& command;
        bool json;         // "json" format (params an object), else "str" (params a list)
        std::int32_t room; // a room the caller joined, or -1
        const nlohmann::json& params;
    };

    virtual ~Extension() = default;
    virtual bool handle(Server& server, const Call& call) = 0;
    // The connection is gone (its rooms already left); once for each module the extension serves.
    virtual void sessionClosed(Server&, Session&) {}
    // The session logged in (`Session::playerId` set when a token proved the player) or out; once for each
    // extension, whatever the number of modules it serves.
    virtual void sessionLoggedIn(Server&, Session&) {}
    virtual void sessionLoggedOut(Server&, Session&) {}
    // The session left a room by its own request (`leave`, or `join` leaving the room it was in); once for each
    // extension.
    virtual void roomLeft(Server&, Session&, std::int32_t /*room*/) {}
    // The session moves to another loop's server (`Server::moveTo`): the module forgets it without a word (it is not
    // gone) and puts in `carry` what it keeps of it, which the module on the other loop gets in `sessionArrived`.
    virtual void sessionLeaving(Server&, Session&, nlohmann::json& /*carry*/) {}
    virtual void sessionArrived(Server&, Session&, const nlohmann::json& /*carry*/) {}
    // The session waits on the module with nothing to say (for an opponent, in a duel, watching one): the idle
    // deadline leaves it alone.
    virtual bool holds(const Session&) const { return false; }
};

} // namespace realtime
