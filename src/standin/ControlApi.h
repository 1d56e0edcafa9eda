#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace standin {

class BoundedServer;
class DataStore;
class FaultTable;
class RequestLog;
class ScriptTable;
class ServiceClock;
class SessionStore;

// The routes under "/_control/" through which tests read what the app sent and steer what the stand-in answers.
// JSON in and out; these requests are neither logged nor faulted. Refusals are 400 with the app's error record.
//   GET health                          {"ok": true} once the stand-in serves
//   GET log[?path=/gateway.php], DELETE log     the received requests (see Incoming::logText)
//   GET, POST, DELETE faults            list, add (see FaultTable::fromJson; gives {"id"}), clear
//   POST connectivity {"online": bool}  false: "check_connect.php" answers 503
//   GET, POST, DELETE maintenance       the window every gateway answer carries (see MaintenanceWindow)
//   GET, POST, PUT, DELETE defines | analytics | urls | access   read, merge (null removes a name), replace,
//                                       back to the default
//   GET, POST, DELETE script            canned gateway answers {"action", "answer", "times"}
//   GET, DELETE sessions                list, forget all
//   POST tokens {"player"}, DELETE tokens   issue a player token (gives {"token"}), revoke all
//   GET clock, POST clock {"advance": seconds}   the stand-in's time {"now"}, moved forward
//   POST reset                          log, faults, scripts, data and clock back to the start state
class ControlApi {
public:
    ControlApi(RequestLog& log, FaultTable& faults, ScriptTable& scripts, DataStore& data, SessionStore& sessions,
               ServiceClock& clock);

    void registerRoutes(BoundedServer& server);
    // Work that "reset" does besides its own: the state other parts keep outside the data store.
    void onReset(std::function<void()> work) { resetWork_.push_back(std::move(work)); }

private:
    // A route gets the request and its body (empty for GET).
    using Route = std::function<nlohmann::json(const httplib::Request&, const std::string& body)>;

    static void answer(const Route& route, const httplib::Request& req, const std::string& body,
                       httplib::Response& res);
    static httplib::Server::Handler guarded(Route route);
    // The same for routes that may carry a body, read within the server's limit.
    static httplib::Server::HandlerWithContentReader withBody(BoundedServer& server, Route route);
    static void onDelete(BoundedServer& server, const std::string& path, Route route);
    // The body as a JSON object, decoded with the bounded decoder: anything else is 400 "bad_json".
    static nlohmann::json bodyObject(const std::string& body);
    void registerRecord(BoundedServer& server, const char* name);

    RequestLog& log_;
    FaultTable& faults_;
    ScriptTable& scripts_;
    DataStore& data_;
    SessionStore& sessions_;
    ServiceClock& clock_;
    std::vector<std::function<void()>> resetWork_;
};

} // namespace standin
