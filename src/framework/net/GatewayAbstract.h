#pragma once

#include "framework/data/ConstrainedHash.h"

#include "platform/events/EventDispatcher.h"
#include "platform/net/URLLoader.h"
#include "platform/net/URLRequest.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace framework {

// The event source that gateways are, with the tables of their pending requests. A request handle
// is the loader that performs one request; the tables own it until the request is cleaned up.
class GatewayAbstract : public platform::EventDispatcher {
public:
    using RequestHandle = std::shared_ptr<platform::URLLoader>;
    // Receives the decoded answer, or null when there is none (a failed request).
    using Callback = std::function<void(const nlohmann::json& answer)>;
    // The extra arguments of a call, sent as one JSON array in call order.
    using Args = std::vector<nlohmann::json>;

    // Called with every decoded answer of a request with a callback, after that callback.
    static inline Callback commonCallback;

    GatewayAbstract() = default;
    ~GatewayAbstract() override = default;

    // Forgets the pending requests sent without a callback; the requests themselves go on.
    virtual void discardAllRequests();

    // Does nothing at this level.
    virtual void executeWithCallback(const std::string& action, Callback callback, Args args = {});

protected:
    // Pending requests sent without a callback.
    std::vector<RequestHandle> requests;
    // Pending request handle to the callback given with the call.
    ConstrainedHash<RequestHandle, Callback> requestsWithCallback;
    // Pending request handle to its request description (address, method, form fields).
    ConstrainedHash<RequestHandle, platform::URLRequest> requestsUR;
};

} // namespace framework
