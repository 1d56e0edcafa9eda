#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace framework {

// A social network's services for the rest of the app: publish a post, the player's picture, invite friends, the
// network's user id. Answers come through FNetworks::callNetworkCallback with the id the request carried (empty:
// nobody waits).
class AbstractNetwork {
public:
    virtual ~AbstractNetwork() = default;
    virtual bool supportsShare() const { return true; }
    virtual void publish(const std::string& /*targetUserId*/, const std::string& /*title*/,
                         const std::string& /*message*/, const std::string& /*link*/, const std::string& /*picture*/,
                         const nlohmann::json& /*customActions*/, const std::string& /*callbackID*/) {}
    virtual void getAvatar(const std::string& /*callbackID*/) {}
    virtual void invite(const std::string& /*message*/, const std::string& /*callbackID*/) {}
    virtual void getId(const std::string& /*callbackID*/) {}
};

// Every network without a connector of its own: nothing to share.
class DummyNetwork final : public AbstractNetwork {
public:
    bool supportsShare() const override { return false; }
};

// Facebook, on the run's Facebook session (AFacebookConnect).
class FacebookMobile : public AbstractNetwork {
public:
    void getAvatar(const std::string& callbackID) override;
    void invite(const std::string& message, const std::string& callbackID) override;
};

// The registry of the connectors: the first network of a run (initWithNetwork) serves every request of the run.
class FNetworks {
public:
    using Factory = std::function<std::unique_ptr<AbstractNetwork>()>;
    using Callback = std::function<void(const nlohmann::json& data)>;

    FNetworks() = delete;

    static void initWithNetwork(const std::string& network);
    static void registerNetwork(const std::string& networkName, Factory networkClass);
    // A connector of a registered name serves until restoreNetwork; an unknown name changes nothing.
    static void forceNetwork(const std::string& network);
    static void restoreNetwork();

    // Requests before initWithNetwork go to a connector that does nothing.
    static bool supportsShare();
    static void publish(const std::string& targetUserId, const std::string& title, const std::string& message,
                        const std::string& link, const std::string& picture, const nlohmann::json& customActions,
                        Callback callback = nullptr);
    static void getAvatar(Callback callback = nullptr);
    static void invite(const std::string& message, Callback callback = nullptr);
    static void getId(Callback callback);
    // Calls and forgets the function waiting under the id; an unknown or empty id does nothing.
    static void callNetworkCallback(const std::string& callbackID, const nlohmann::json& data);

    // What tests read; reset ends the run's choice.
    static AbstractNetwork* current();
    static std::size_t pendingCallbacks();
    static void reset();

private:
    static std::string generateCallbackId(Callback callback);
};

} // namespace framework
