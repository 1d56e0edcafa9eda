#pragma once

#include "standin/ControlApi.h"
#include "standin/DataStore.h"
#include "standin/Database.h"
#include "standin/FaultTable.h"
#include "standin/FriendsPoll.h"
#include "standin/Gateway.h"
#include "standin/Incoming.h"
#include "standin/RequestLog.h"
#include "standin/ScriptTable.h"
#include "standin/SessionStore.h"
#include "standin/StaticFiles.h"
#include "standin/Translations.h"

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace standin {

// The stand-in for the game's web services on one loopback port: the gateway, the friends poll, translations,
// static files, the connectivity check, the cache revalidation script and the control API for tests.
class StandinServer {
public:
    struct Options {
        std::string host = "127.0.0.1";
        int port = 0; // 0: any free port
        std::filesystem::path dataDir;
        std::filesystem::path assetsDir = defaultAssetsDir();
        std::filesystem::path staticDir; // empty: the assets' "static" folder
        std::size_t maxBodyBytes = 1024 * 1024;
    };

    static std::filesystem::path defaultAssetsDir();

    // True for addresses of this machine only: 127.0.0.0/8, ::1 and "localhost".
    static bool isLoopbackHost(std::string_view host);

    explicit StandinServer(Options options);
    ~StandinServer();
    StandinServer(const StandinServer&) = delete;
    StandinServer& operator=(const StandinServer&) = delete;

    // Binds the port and starts listening; connections are accepted (and wait) from here on. Gives the port.
    int bind();

    // Serves until stop(); returns once the requests in progress have been answered.
    void run();

    // Safe from any thread, a signal-watching one included.
    void stop();

    int port() const { return port_; }
    std::string baseUrl() const;

    Gateway& gateway() { return gateway_; }
    Database& database() { return database_; }
    SessionStore& sessions() { return sessions_; }
    DataStore& data() { return data_; }

private:
    using Endpoint = std::function<void(const Incoming&, httplib::Response&)>;

    void loadDefaults();
    void addRoutes();
    httplib::Server::Handler endpoint(Endpoint handler);
    void serve(const httplib::Request& req, httplib::Response& res, const Endpoint& handler);
    bool applyFault(const FaultTable::Fault& fault, httplib::Response& res);
    bool waitUnlessStopping(int ms);

    Options options_;
    std::string host_;
    int port_ = 0;

    Database database_;
    SessionStore sessions_;
    DataStore data_;
    RequestLog log_;
    FaultTable faults_;
    ScriptTable scripts_;
    Gateway gateway_;
    FriendsPoll friends_;
    StaticFiles staticFiles_;
    Translations translations_;
    ControlApi control_;

    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    std::atomic<bool> stopping_{false};

    httplib::Server server_;
};

} // namespace standin
