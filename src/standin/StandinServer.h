#pragma once

#include "content/GameContent.h"
#include "standin/AvatarStore.h"
#include "standin/BankService.h"
#include "standin/BoosterShop.h"
#include "standin/BoundedServer.h"
#include "standin/CardStatsActions.h"
#include "standin/ChestShop.h"
#include "standin/ControlApi.h"
#include "standin/DailyBonuses.h"
#include "standin/DataStore.h"
#include "standin/Database.h"
#include "standin/FacebookGraph.h"
#include "standin/FacebookLoginActions.h"
#include "standin/FaultTable.h"
#include "standin/FriendsPoll.h"
#include "standin/FriendsStore.h"
#include "standin/GameCenterStandin.h"
#include "standin/Gateway.h"
#include "standin/GoogleOAuth.h"
#include "standin/IdentityLogins.h"
#include "standin/Incoming.h"
#include "standin/Leagues.h"
#include "standin/LevelRewards.h"
#include "standin/LoginActions.h"
#include "standin/MatchHistory.h"
#include "standin/OfferWallStandin.h"
#include "standin/Players.h"
#include "standin/PushStandin.h"
#include "standin/Rankings.h"
#include "standin/RealtimeAddressFiles.h"
#include "standin/RealtimeReports.h"
#include "standin/RequestLog.h"
#include "standin/ScriptTable.h"
#include "standin/ServerPictures.h"
#include "standin/ServiceClock.h"
#include "standin/SessionStore.h"
#include "standin/SharingRewards.h"
#include "standin/StaticFiles.h"
#include "standin/StoreReceipts.h"
#include "standin/StoreStandin.h"
#include "standin/Translations.h"

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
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
        std::filesystem::path contentDir; // empty: the game's content folder "content" beside the assets
        std::filesystem::path staticDir;  // empty: the assets' "static" folder
        std::size_t maxBodyBytes = 1024 * 1024;
        // Connections served at once, each on its own thread, shared between client addresses; a newcomer that no
        // slot can be freed for is answered 503 at once.
        std::size_t maxConnections = 256;
        // A connection whose next request has been arriving this long may be closed for a newcomer of its address.
        int slowRequestMs = 1000;
        // A request's line, headers and body must arrive within this time of its first byte.
        int requestTimeoutMs = 10000;
        std::size_t maxHeaderBytes = 32 * 1024;
        std::size_t maxHeaderLines = 100;
        // A session that no request used for this long is forgotten.
        std::int64_t sessionIdleSeconds = 24 * 60;
        // What the request log may hold, the oldest entries going first.
        std::size_t logBytes = 64u * 1024 * 1024;
        // Test runs only: the request log keeps the values of the fields (passwords and session ids included),
        // which the tests read back; otherwise it keeps their names.
        bool logValues = false;
        // Where the address files send the app's real-time client, and the key of the player tokens.
        std::string realtimeHost = "127.0.0.1";
        int realtimePort = 9339;
        std::string realtimeTokenKey;
        // The key file of the automatic-login pairs; empty: "login.key" in the data folder, made on first use.
        std::filesystem::path loginKeyFile;
        std::uint32_t passwordIterations = PasswordHash::kDefaultIterations;
        // How often the overall ranking is said to be recomputed (its answers' "time").
        std::int64_t rankingPeriodSeconds = 3600;
        // How long a league season lasts.
        std::int64_t seasonSeconds = Leagues::kDefaultSeasonSeconds;
        // The seed of the shop's draws (boosters, chests); 0: a random one.
        std::uint64_t shopSeed = 0;
        // The key file of the store stand-in's receipt signatures; empty: "store.key" in the data folder.
        std::filesystem::path storeKeyFile;
        // The app's Google Play licence key, as the URL table gives it and Google Play billing expects it.
        std::string googleLicenceKey = "dozuzezo-standin-licence";
        BankService::Options bank;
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
    // The real-time server's duel report lands here (recordDuel).
    CardStatsActions& cardStats() { return cardStats_; }
    Players& players() { return players_; }
    Leagues& leagues() { return leagues_; }
    Rankings& rankings() { return rankings_; }

private:
    using Endpoint = std::function<void(const Incoming&, httplib::Response&)>;

    // Routes for the same endpoint: GET and HEAD, or a method whose body the server reads within its limit.
    struct Routes {
        httplib::Server::Handler plain;
        httplib::Server::HandlerWithContentReader withBody;
    };

    static BoundedServer::Limits serverLimits(const Options& options);
    void loadDefaults();
    // The game's plix packs, which the store sells unless a test set its products and the bank credits.
    nlohmann::json plixPacks();
    void addRoutes();
    Routes endpoint(Endpoint handler);
    void serve(const httplib::Request& req, std::string body, httplib::Response& res, const Endpoint& handler);
    bool applyFault(const FaultTable::Fault& fault, httplib::Response& res);
    bool waitUnlessStopping(int ms);

    Options options_;
    std::string host_;
    int port_ = 0;

    Database database_;
    ServiceClock clock_;
    SessionStore sessions_;
    DataStore data_;
    RequestLog log_;
    FaultTable faults_;
    ScriptTable scripts_;
    Gateway gateway_;
    std::shared_ptr<const content::GameContent> content_;
    StaticFiles staticFiles_;
    Translations translations_;
    ControlApi control_;
    Players players_;
    LoginActions login_;
    FacebookGraph facebook_;
    FacebookLoginActions facebookLogin_;
    FriendsStore friendsStore_;
    FriendsPoll friends_;
    CardStatsActions cardStats_;
    Leagues leagues_;
    Rankings rankings_;
    MatchHistory history_;
    DailyBonuses daily_;
    LevelRewards levels_;
    BoosterShop boosters_;
    ChestShop chests_;
    SharingRewards sharing_;
    OfferWallStandin offerWall_;
    AvatarStore avatars_;
    ServerPictures pictures_;
    std::unique_ptr<RealtimeAddressFiles> realtimeAddresses_;
    std::unique_ptr<RealtimeReports> realtimeReports_;
    std::unique_ptr<PushStandin> push_;
    StoreReceipts storeReceipts_;
    StoreStandin store_;
    BankService bank_;
    GoogleOAuth google_;
    GameCenterStandin gameCenter_;
    IdentityLogins identities_;

    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    std::atomic<bool> stopping_{false};

    BoundedServer server_;
};

} // namespace standin
