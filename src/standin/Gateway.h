#pragma once

#include "standin/Incoming.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

class ScriptTable;
class SessionStore;

// The game's JSON gateway, "gateway.php": one POST per action, dispatched by the action's name to the handler that
// was registered for it. Each handler file registers its actions, so the table grows without touching this class.
class Gateway {
public:
    // One decoded action request, as a handler sees it.
    struct Call {
        std::string action;
        nlohmann::json params; // always an array
        std::string device;
        std::string version;
        std::string lang; // from the query string; "null" before the app chose one
        std::string sessionId;
        bool newSession = false;
        const Incoming& incoming;

        // The parameter at that place, or null past the end.
        const nlohmann::json& param(std::size_t index) const {
            static const nlohmann::json none;
            return index < params.size() ? params[index] : none;
        }
    };

    // An error the handler answers in the app's error form (HTTP 200 with an "error" record).
    class Error : public std::runtime_error {
    public:
        Error(std::string code, const std::string& text);
        const std::string& code() const { return code_; }

    private:
        std::string code_;
    };

    using Handler = std::function<nlohmann::json(const Call&)>;
    // Adds what every answer carries (a maintenance window, for instance) to a handler's answer.
    using Decorator = std::function<void(const Call&, nlohmann::json& answer)>;

    Gateway(SessionStore& sessions, ScriptTable& scripts);

    // Registration happens before the server starts; the tables are only read while it serves.
    void registerAction(std::string name, Handler handler);
    void addDecorator(Decorator decorator);
    bool hasAction(std::string_view name) const;

    void handle(const Incoming& incoming, httplib::Response& res);

private:
    SessionStore& sessions_;
    ScriptTable& scripts_;
    std::map<std::string, Handler, std::less<>> handlers_;
    std::vector<Decorator> decorators_;
};

} // namespace standin
