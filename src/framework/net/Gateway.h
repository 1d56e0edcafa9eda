#pragma once

#include "framework/net/GatewayAbstract.h"

#include "platform/net/HTTPStatusEvent.h"
#include "platform/net/URLVariables.h"

#include <optional>
#include <string>

namespace framework {

// The client of the game server's JSON gateway: each call is one POST of a URL-encoded form
// ("action", the subclass's fields, "params" as a JSON array, "PHPSESSID" when the session is on) to
// one script address, and each answer is decoded JSON handed to the call's callback, or dispatched as
// a GatewayEvent for a call without one. Requests overlap; answers find their callback by request
// handle, whatever order they come in. A failure (no answer, a time-out, an HTTP error status, TLS,
// an answer that is not JSON) calls the callback once with null and never throws.
//
// The session id comes from the "PHPSESSID" cookie of the answers' Set-Cookie headers and travels
// back as a form field only: the gateway's requests keep no cookies of their own.
class Gateway : public GatewayAbstract {
public:
    explicit Gateway(std::string url = "gateway.php", bool useRemoteSession = false);
    ~Gateway() override;

    // Sends the action without callback: the answer comes as a GatewayEvent.
    virtual void execute(const std::string& action, Args args = {});
    // Sends the action; callback (may be empty) later gets the decoded answer or null.
    void executeWithCallback(const std::string& action, Callback callback, Args args = {}) override;

    // The session id last taken from an answer; nothing until one came.
    const std::optional<std::string>& phpSessionId() const { return _phpSessionId; }
    // Hook for answers, to requests with a callback, whose "errno" is 10 (loosely: "10" counts too).
    void setUserNotConnectedCB(Callback callback) { _userNotConnectedCB = std::move(callback); }

protected:
    // Builds the request, enters it in the tables and starts it; returns its handle. A subclass sends
    // through here to keep its own record of the request it made.
    RequestHandle send(const std::string& action, Callback callback, Args args);

    // Called with the form after "action" is set, before "params", the session field and the target
    // address are taken; a subclass adds its fields here and may rewrite _url.
    virtual void completedURLVariables(platform::URLVariables& form);
    // Takes the session id from the response headers (session on only).
    virtual void onHttpStatusEvent(platform::HTTPStatusEvent& event);
    // Forgets one request: removes its listeners and its table entries.
    virtual void cleanUpEventListeners(const RequestHandle& handle);
    // Failure path of one pending request (reason: for the log): the callback with null, then clean-up.
    virtual void onRequestError(const RequestHandle& handle, const std::string& reason);
    // Answer path of one pending request: decode, then deliverAnswer, or a GatewayEvent.
    virtual void onRequestResponse(const RequestHandle& handle);

    // Hands a decoded answer on: the callback, then commonCallback, then the not-connected hook for
    // an "errno" of 10 (loosely: "10" counts too). Nothing runs for an empty callback.
    void deliverAnswer(const Callback& callback, const nlohmann::json& answer);

    // Target address, read afresh at every send.
    std::string _url;
    std::optional<std::string> _phpSessionId;
    bool _useSession = false;
    Callback _userNotConnectedCB;

private:
    void detach(const RequestHandle& handle);
};

} // namespace framework
