#pragma once

#include "support/ChildProcess.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// Runs the built dozuzezo-standin as a child process of a test, on a free loopback port:
//
//     testsupport::StandinProcess standin;
//     standin.start();                        // returns once the stand-in answers
//     client.get(standin.baseUrl() + "gateway.php?lang=fr") ...
//     standin.log("/gateway.php")             // what the stand-in received
//     standin.setFault({{"path", "/gateway.php"}, {"kind", "status"}, {"status", 500}});
//
// The destructor stops it. Call start() on the thread that runs the test: the stand-in is killed when that thread
// ends, so that a crashed test leaves no stand-in behind. The control helpers wrap its "/_control/" API; a control call
// that the stand-in refuses fails the test (ADD_FAILURE) and throws std::runtime_error.
class StandinProcess {
public:
    StandinProcess();
    ~StandinProcess();
    StandinProcess(const StandinProcess&) = delete;
    StandinProcess& operator=(const StandinProcess&) = delete;

    // Starts the stand-in and waits (bounded) until it answers; throws std::runtime_error when it does not.
    // dataDir is the folder of its SQLite state; empty means the folder of the previous start, or at the first
    // start a fresh temporary folder that is removed with this object. So stop() then start() keeps the state.
    // extraArgs are further command-line options, for example {"--static", folder}; without a "--port" among them
    // the stand-in takes a free port.
    // Without a "--realtime-key-file" among them the stand-in signs real-time tokens with kRealtimeKey.
    void start(const std::filesystem::path& dataDir = {}, const std::vector<std::string>& extraArgs = {});

    // Started with "--log-values", so that `log` gives what each field held; a test of what a stand-in keeps by
    // default sets it false before the start.
    bool logValues = true;

    // The key of the real-time player tokens of a stand-in started without a key file of the test's.
    static constexpr const char* kRealtimeKey = "key-of-the-stand-in-tests";

    // Stops it (SIGTERM, SIGKILL after a grace time) and gives its exit status, -1 when it had to be killed or was
    // not running.
    int stop();

    // True while the process runs.
    bool running() const;

    // "http://127.0.0.1:PORT/": the server root, under which "gateway.php", "tick_amis.php", "checksum.php",
    // "check_connect.php" and "i18n/toXML.php" answer.
    std::string baseUrl() const;
    std::string host() const { return "127.0.0.1"; }
    int port() const { return port_; }
    pid_t pid() const { return child_.pid(); }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    // Everything the process wrote to its standard error since the first start: start-up, one line per request
    // (method, path, gateway action, status; never field values) and failures.
    std::string output() const;

    // One control call: method ("GET", "POST", "PUT", "DELETE"), a path below "/_control/" (with or without that
    // prefix) and a JSON body. Gives the answer's JSON.
    nlohmann::json control(const std::string& method, const std::string& path,
                           const nlohmann::json& body = nlohmann::json::object()) const;

    // A gateway request as the app sends it ("params" the JSON list, as text), in the session of that id (empty: a
    // new one, which the answer's cookie then names in `session`). Gives the answer's record, discarded (null
    // without a parse error) when it is not JSON.
    nlohmann::json gateway(const std::string& action, const std::string& params, std::string& session) const;

    // The logged requests, oldest first, each {"seq", "method", "path", "query", "queryFields", "form", "headers",
    // "bodyBytes", "receivedMs"}: "form" and "queryFields" are [[name, value], ...] in the sent order ("form" is
    // null for a body that is not a URL-encoded form), "headers" [[name, value], ...]; without `logValues` the
    // three are lists of names and there is no "query". Only those of one path
    // (such as "/gateway.php") when given. Control calls are not logged.
    nlohmann::json log(const std::string& path = "") const;
    void clearLog() const;

    // Switches a fault on and gives its id. Fields: "kind" (required): "delay" (answer after "delayMs"), "hang" (no
    // answer for "maxMs", default 10000), "status" (answer "status", default 500, with a plain-text body),
    // "notJson" (an HTML body with "status", default 200), "unavailable" (503, empty body); "path" ("/gateway.php",
    // default "*" for every path); "action" (only gateway requests of that action); "times" (how many requests it
    // spoils, default -1: until cleared); "body" (replaces the faulty body).
    int setFault(const nlohmann::json& fault) const;
    void clearFaults() const;

    // Connectivity off: "check_connect.php" answers 503 until it is switched on again.
    void setConnectivity(bool online) const;

    // The maintenance record that every gateway answer carries until its "fin" has passed: "type" ("game" or
    // "combat"), "debutAnnonce", "debut", "fin" (Unix seconds, each optional), "textes" (key to text).
    void setMaintenance(const nlohmann::json& window) const;
    void clearMaintenance() const;

    // Changes the named record ("defines" or "analytics"): each field of fields is set, a null field removed.
    void setData(const std::string& name, const nlohmann::json& fields) const;

    // Queues a canned answer for a gateway action, served before its handler for the given number of requests
    // (-1: until cleared).
    void script(const std::string& action, const nlohmann::json& answer, int times = 1) const;
    void clearScripts() const;

    // Log, faults, scripts and data back to their start state (sessions stay).
    void reset() const;

private:
    void waitUntilAnswering(const std::string& firstLine);

    std::filesystem::path workDir_; // holds the output file and, when not given, the data folder
    std::filesystem::path dataDir_;
    ChildProcess child_;
    int port_ = 0;
};

} // namespace testsupport
