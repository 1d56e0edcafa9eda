#pragma once

#include "platform/events/EventDispatcher.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class DisplayObject;
class LoopbackAuthorization;
class SharedObject;
class Stage;
} // namespace platform

namespace framework {

// Google sign-in by the OAuth 2.0 authorisation-code flow for installed applications. A desktop has no web view:
// the sign-in runs in the system's browser and comes back on a loopback redirect with PKCE
// (platform::LoopbackAuthorization); then the code is exchanged at the token endpoint and the profile read.
// Settings: google.accountsHost and google.apiHost (by default the stand-in's root, config.gatewayURLRoot),
// google.clientId, google.clientSecret. The code, the tokens and the secret are never logged.
class GooglePlus : public platform::EventDispatcher {
public:
    static constexpr const char* GPLUS_LOAD_COMPLETE = "GPLUS_LOAD_COMPLETE";
    // The sign-in ended without a user: refused in the browser, or a failed or undecodable answer.
    static constexpr const char* GPLUS_LOAD_ERROR = "GPLUS_LOAD_ERROR";
    static constexpr const char* CACHE_NAME = "GooglePlusCache";
    static constexpr const char* REFRESH_TOKEN = "refresh_token";
    static constexpr const char* SCOPE = "https://www.googleapis.com/auth/userinfo.profile";

    struct Tokens {
        std::string access;
        std::optional<std::string> refresh;
    };

    // The instance, made with the stage on first use; a later stage replaces the one kept.
    static std::shared_ptr<GooglePlus> gI(platform::Stage* stage = nullptr);
    // Drops the instance (tests, the end of the run).
    static void reset();

    ~GooglePlus() override;

    void connect();
    // Shown at the top-right of the sign-in's place while it waits; a click ends the sign-in without an event.
    void addCloseButton(std::shared_ptr<platform::DisplayObject> button);
    // {ID, FIRST, LAST, FEMALE, AVATAR, ACCESS_TOKEN} of the last completed sign-in, or null.
    const nlohmann::json& getInfos() const { return infos_; }
    bool isConnected() const;
    void logout();
    bool signingIn() const;

    // The token answer's access token and refresh token; nothing when it is not JSON or has no access token.
    static std::optional<Tokens> readTokenAnswer(std::string_view body);
    // The user record from a user-info answer; nothing when it is not a JSON record with an "id".
    static std::optional<nlohmann::json> readUserInfo(std::string_view body, const std::string& accessToken);

private:
    GooglePlus();
    void onCode(const std::string& code);
    void exchange(const std::string& code);
    void readProfile(const std::string& accessToken);
    void fail(const std::string& why);
    void closeView();
    static std::string host(const char* setting);

    platform::Stage* stage_ = nullptr;
    nlohmann::json infos_;
    std::string accessToken_;
    std::shared_ptr<platform::DisplayObject> closeBtn_;
    std::unique_ptr<platform::LoopbackAuthorization> authorization_;
    std::shared_ptr<platform::SharedObject> diskCache_;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

} // namespace framework
