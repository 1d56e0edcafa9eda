#pragma once

#include "framework/data/ConstrainedHash.h"
#include "framework/net/Gateway.h"

#include "app/core/IPopMessageMgr.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace framework {
class IAnalytic;
class IPushNotification;
} // namespace framework

namespace app {

class IGatewayApplication;
class IHolderTrophees;
class IMaintenance;
class IScreenMgr;

// The one gateway through which the app talks to the game server. Every request carries the device kind, the app
// version and, on the address, the language; a caller may ask for the waiting overlay while its request is pending.
// Every answer passes the common processing around the caller's callback: before it the notifications, analytics,
// balances, server follow-up calls, alerts, the maintenance state and the minimum version; after it the
// server-named client operations, trophies, unlocked cards and gains. No callback runs for a failed request, an
// answer that does not decode or is fatal, during an active "game" maintenance, or when a newer app version is
// demanded. A lost server session is recovered by one relog with the saved player token, after which every request
// that lost it is sent again to its own callback.
class VandroGateway final : public framework::Gateway {
public:
    static constexpr const char* USE_LOADING_SCREEN = "useLoadingScreen";
    // The gateway calls nothing back after a network failure: a screen waiting for an answer gives its controls back
    // after this long, past the HTTP time-out.
    static constexpr double kNoAnswerSeconds = 35;

    // Follow-up calls ("callbacks") are sent down to this depth (a follow-up that a follow-up's answer asks for is
    // at depth 2), and at most this many per answer, so that a server cannot keep the app calling it without end.
    static constexpr int kMaxFollowUpDepth = 3;
    static constexpr std::size_t kMaxFollowUpsPerAnswer = 16;

    // The services the common processing calls, held weakly (their owners keep them); a service that is missing,
    // or gone, is skipped.
    struct Services {
        std::weak_ptr<IGatewayApplication> application;
        std::weak_ptr<IScreenMgr> screenMgr;
        std::weak_ptr<IPopMessageMgr> popMessageMgr;
        std::weak_ptr<IMaintenance> maintenance;
        std::weak_ptr<IHolderTrophees> holderTrophees;
        std::weak_ptr<framework::IAnalytic> analytic;
        std::weak_ptr<framework::IPushNotification> pushNotification;
    };

    explicit VandroGateway(std::string url = "gateway.php", bool useRemoteSession = false);
    ~VandroGateway() override;

    void setServices(Services services) { _services = std::move(services); }
    // The logout: requests that wait for a relog are dropped (their callbacks never run).
    void dropPendingRelogs() { _urStored.clear(); }

    // Refused: raises "Fonction dépréciée - Utilisez executeWithCallback à la place".
    void execute(const std::string& action, Args args = {}) override;
    // Sends one action. The first argument that is a record with the member "useLoadingScreen" is taken out of the
    // arguments; its value (a text, or false) goes to the screen manager's waiting overlay.
    void executeWithCallback(const std::string& action, Callback callback, Args args = {}) override;
    // The same, for a caller that must not wait for ever: the gateway calls nothing back after a network failure, so
    // onNoAnswer runs when kNoAnswerSeconds pass without an answer. Whichever comes first runs, and only that one.
    void executeOrGiveUp(const std::string& action, Callback callback, std::function<void()> onNoAnswer,
                         Args args = {});

    // The answer keys handled before the callback; public so that other code can show an alert in the server's
    // form. alertCallback goes to that alert.
    void handleGatewayCommonProcessBeforeCallback(const nlohmann::json& answer,
                                                  IPopMessageMgr::Callback alertCallback = {});
    // The answer keys handled after the callback; the callback is not used.
    void handleGatewayCommonProcessAfterCallback(const nlohmann::json& answer, const Callback& callback = {});

protected:
    // Puts the language on the address when it changed, and adds "device" and "version".
    void completedURLVariables(platform::URLVariables& form) override;
    void onRequestResponse(const RequestHandle& handle) override;
    // Forgets the request and takes the waiting overlay away; no callback runs.
    void onRequestError(const RequestHandle& handle, const std::string& reason) override;

private:
    // What the gateway knows of a pending request beyond the base's tables.
    struct RequestInfo {
        // The action and the arguments as sent (the overlay argument taken out), for a replay.
        std::string action;
        Args args;
        int followUpDepth = 0;
        // Sent again after a relog; a replay that loses the session again is not relogged.
        bool replayed = false;
        std::uint64_t relogRound = 0;
        // Set on the relog request itself: the token it was sent with.
        std::optional<std::string> relogToken;
    };
    // A request that lost its session, waiting for the relog: what it asked for, to be sent again as it went.
    struct StoredRequest {
        std::string action;
        Args args;
        Callback callback;
        int followUpDepth = 0;
    };
    // The requests waiting for the relog that is in flight for one token.
    struct PendingRelog {
        std::uint64_t round = 0;
        std::vector<StoredRequest> requests;
    };

    void sendWithOverlay(const std::string& action, Callback callback, Args args, const RequestInfo& info);
    void send(const std::string& action, Callback callback, Args args, const RequestInfo& info);
    // Removes the request from every table; a relog that ends here without its answer drops what waited for it.
    void forget(const RequestHandle& handle);
    RequestInfo infoOf(const RequestHandle& handle) const;

    void beforeCallback(const nlohmann::json& answer, const IPopMessageMgr::Callback& alertCallback, int followUpDepth);
    void sendFollowUps(const nlohmann::json& calls, int followUpDepth);
    void handleDeblocageCartes(const nlohmann::json& ids);
    void handleGains(const nlohmann::json& gains);

    void relog(const RequestHandle& handle);
    void onAutoRelog(const std::string& token, std::uint64_t round, const nlohmann::json& answer);
    void replay(const StoredRequest& stored, std::uint64_t round);
    void logoutOnce(std::uint64_t round);
    static std::string savedToken();

    void showOverlay(const nlohmann::json& arg);

    std::string _baseURL;
    std::optional<std::string> _lastLocale;
    // Saved player token to the requests that wait for its relog.
    framework::ConstrainedHash<std::string, PendingRelog> _urStored;
    std::map<RequestHandle, RequestInfo> _requestInfo;
    std::uint64_t _relogRounds = 0;
    std::uint64_t _loggedOutRound = 0;
    Services _services;
};

} // namespace app
