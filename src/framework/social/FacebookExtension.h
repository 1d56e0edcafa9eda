#pragma once

#include "framework/social/GraphClient.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Stage;
}

namespace framework {

// Our layer in place of the device's native social-sharing extension, for the Facebook session's native path. The
// device would log in through the network's own app; here the network's login page opens in a web view over the
// stage and hands back the access token on its redirect, graph requests go to the graph service over HTTP and the
// dialogs are the service's web dialogs. It reports what happens as the extension's events, always later on the
// loop, never inside the call that caused them.
class FacebookExtension {
public:
    enum class Kind {
        DialogCancelled,
        DialogFailed,
        DialogFinished,
        LoggedIn,
        LoginFailed,
        LoggedOut,
        LoginCancelled,
        GraphRequestFailed,
        GraphResponse
    };
    struct Event {
        Kind kind = Kind::LoggedIn;
        std::string path;    // graph events: the request's path
        nlohmann::json data; // graph response: the answer; failure: {"error": record}; dialog: {"post_id": [...]}
        int errorCode = 0;
        std::string errorMessage;
    };
    using Listener = std::function<void(const Event&)>;

    static bool isSupported() { return true; }

    explicit FacebookExtension(std::shared_ptr<platform::Stage> stage);

    void initFacebook(const std::string& appId, const std::string& urlSuffix);
    // Reports the app's install to the network.
    void activateApp();
    void setListener(Listener listener) { listener_ = std::move(listener); }

    bool isFacebookSessionOpen() const { return !accessToken_.empty(); }
    const std::string& accessToken() const { return accessToken_; }
    // A token the app kept from an earlier run: the session it opens is checked by the app with "me".
    void restoreSession(const std::string& token) { accessToken_ = token; }

    void openSessionWithReadPermissions(const std::string& permissions);
    // Publish permissions are granted with the login by the stand-in's service; asking again changes nothing.
    void reauthorizeWithPublishPermissions(const std::string& permissions);
    void closeSessionAndClearTokenInformation();
    void requestWithGraphPath(const std::string& path, const nlohmann::json& params, const std::string& method);
    // The feed dialog with the post's fields ("name", "caption", "message", "description", "link", "picture") and
    // the extra parameters (the actions).
    void dialog(const nlohmann::json& fields, const nlohmann::json& params);
    void appRequestDialog(const std::string& message);

private:
    void emit(Event event);

    std::weak_ptr<platform::Stage> stage_;
    std::string appId_;
    std::string accessToken_;
    Listener listener_;
    GraphClient graph_;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

} // namespace framework
