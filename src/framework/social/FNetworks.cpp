/*
 * Routes each social request to one serving connector and brings the answer back to the caller
 * through a string id. A request parks its callback in a process-wide registry under a fresh id
 * and hands that id to the connector, which answers by passing it to callNetworkCallback. A forced
 * connector goes before the one initWithNetwork chose; with neither, a do-nothing one serves. No
 * lock guards the registry, so calls must not overlap across threads.
 */
#include "framework/social/FNetworks.h"

#include "framework/social/AFacebookConnect.h"
#include "framework/social/GraphClient.h"

namespace framework {
namespace {

struct Registry {
    std::map<std::string, FNetworks::Factory> networks;
    std::unique_ptr<AbstractNetwork> currentNetwork;
    std::unique_ptr<AbstractNetwork> forced;
    std::map<std::string, FNetworks::Callback> callbacks;
    std::uint32_t lastCallbackID = 0;
};

// Built on first use, so a registration made from another file's static initializer already finds
// it constructed.
Registry& registry() {
    static Registry r;
    return r;
}

// Fills only an empty map, so it must run before registerNetwork inserts; otherwise that first
// entry would keep the default out.
void registerDefaults() {
    Registry& r = registry();
    if (r.networks.empty()) {
        r.networks["facebookMobile"] = [] { return std::make_unique<FacebookMobile>(); };
    }
}

AbstractNetwork& serving() {
    Registry& r = registry();
    if (r.forced) {
        return *r.forced;
    }
    if (r.currentNetwork) {
        return *r.currentNetwork;
    }
    // Lives outside the registry, so a pointer to it from current() stays valid across reset.
    static DummyNetwork none;
    return none;
}

} // namespace

void FacebookMobile::getAvatar(const std::string& callbackID) {
    // The id "-1" stands for no user and answers with JSON null, so the waiting callback is still
    // run and removed. The callback runs inside this call, before getAvatar returns.
    const std::string id = AFacebookConnect::getFBID();
    FNetworks::callNetworkCallback(callbackID, id != "-1" ? nlohmann::json(GraphClient::root() + id + "/picture/")
                                                          : nlohmann::json(nullptr));
}

void FacebookMobile::invite(const std::string& message, const std::string& /*callbackID*/) {
    if (AFacebookConnect::exists()) {
        AFacebookConnect::gI().inviteFriends(message);
    }
}

void FNetworks::initWithNetwork(const std::string& network) {
    registerDefaults();
    Registry& r = registry();
    // Returning here also keeps the pending callbacks and the id counter; only the first choice
    // clears them.
    if (r.currentNetwork) {
        return;
    }
    auto it = r.networks.find(network);
    r.currentNetwork = it != r.networks.end() ? it->second() : std::make_unique<DummyNetwork>();
    r.callbacks.clear();
    r.lastCallbackID = 0;
}

void FNetworks::registerNetwork(const std::string& networkName, Factory networkClass) {
    registerDefaults();
    registry().networks[networkName] = std::move(networkClass);
}

void FNetworks::forceNetwork(const std::string& network) {
    registerDefaults();
    auto it = registry().networks.find(network);
    if (it != registry().networks.end()) {
        // currentNetwork stays untouched beneath, so dropping the forced connector brings the
        // earlier choice back.
        registry().forced = it->second();
    }
}

void FNetworks::restoreNetwork() {
    registry().forced.reset();
}

bool FNetworks::supportsShare() {
    return serving().supportsShare();
}

std::string FNetworks::generateCallbackId(Callback callback) {
    // An empty function gets an empty id and no entry, so the counter does not move either.
    if (!callback) {
        return {};
    }
    Registry& r = registry();
    const std::string id = "networkCallback_" + std::to_string(++r.lastCallbackID);
    r.callbacks[id] = std::move(callback);
    return id;
}

void FNetworks::publish(const std::string& targetUserId, const std::string& title, const std::string& message,
                        const std::string& link, const std::string& picture, const nlohmann::json& customActions,
                        Callback callback) {
    const std::string id = generateCallbackId(std::move(callback));
    serving().publish(targetUserId, title, message, link, picture, customActions, id);
}

void FNetworks::getAvatar(Callback callback) {
    const std::string id = generateCallbackId(std::move(callback));
    serving().getAvatar(id);
}

void FNetworks::invite(const std::string& message, Callback callback) {
    const std::string id = generateCallbackId(std::move(callback));
    serving().invite(message, id);
}

void FNetworks::getId(Callback callback) {
    const std::string id = generateCallbackId(std::move(callback));
    serving().getId(id);
}

void FNetworks::callNetworkCallback(const std::string& callbackID, const nlohmann::json& data) {
    auto& callbacks = registry().callbacks;
    auto it = callbacks.find(callbackID);
    if (callbackID.empty() || it == callbacks.end()) {
        return;
    }
    // Moved out and erased before the call: the callback may start new requests or reset the
    // registry, and a second answer under the same id finds nothing.
    Callback callback = std::move(it->second);
    callbacks.erase(it);
    callback(data);
}

AbstractNetwork* FNetworks::current() {
    return &serving();
}

std::size_t FNetworks::pendingCallbacks() {
    return registry().callbacks.size();
}

void FNetworks::reset() {
    registry() = Registry();
}

} // namespace framework
