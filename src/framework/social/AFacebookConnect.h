#pragma once

#include "framework/social/FacebookExtension.h"
#include "framework/social/GraphClient.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Stage;
}

namespace framework {

// The app's Facebook session: one object for the run that logs the player in to the network, keeps the user id and
// access token, makes graph requests and opens the feed and friend-request dialogs. Two variants:
// FacebookConnectMobile, the web path (the login page and the dialogs in web views, graph requests over HTTP), and
// FacebookConnectMobileNative, the path of the device's extension (FacebookExtension), which keeps the token in the
// store "diskCache" + application id and checks it with "me" at start. Both keep to this rule: a token is never
// written to the log.
class AFacebookConnect {
public:
    using Callback = std::function<void(const nlohmann::json&)>;
    using GraphCallback = std::function<void(const nlohmann::json& result, const nlohmann::json& fail)>;
    using Action = std::function<void()>;

    virtual ~AFacebookConnect();
    AFacebookConnect(const AFacebookConnect&) = delete;
    AFacebookConnect& operator=(const AFacebookConnect&) = delete;

    static void initialize(const std::string& appId, const std::vector<std::string>& permissions,
                           std::shared_ptr<platform::Stage> stage, Callback loggedIn, Callback initNotLogged,
                           Callback loginFailed, Callback logout, Action callExtApp, const std::string& appUrl);
    // The instance; throws std::logic_error "instance is null" when none was made.
    static AFacebookConnect& gI();
    static bool exists();
    // Makes the run's session: the web path or the extension's. It starts its check of a remembered login.
    static AFacebookConnect& create(bool web);
    static std::string getFBID();
    // The end of the run's session (tests start a new run).
    static void reset();

    virtual void login(Callback loggedIn = nullptr, Callback loginFailed = nullptr);
    virtual void logout();
    virtual bool checkLoggedInFacebook() const { return false; }
    std::string fbIdText() const;
    const std::string& getAccessToken() const { return accessToken_; }
    virtual void requireExtraPermissions(const std::string& permissions);
    virtual void api(const std::string& method, GraphCallback callback = nullptr, nlohmann::json params = nullptr,
                     const std::string& requestMethod = "GET");
    virtual void postFeedFacebook(const std::string& name, const std::string& caption, const std::string& message,
                                  const std::string& description, const std::string& linkUrl, const std::string& imgUrl,
                                  bool showDialog = false, Callback callback = nullptr,
                                  const nlohmann::json& actions = nullptr, const std::string& fbId = "-1");
    virtual void inviteFriends(const std::string& message);
    virtual void verifyAccessToken() {}
    void publishAction(const std::string& title, const std::string& img, const std::string& desc,
                       const std::string& actionText, const std::string& actionLink, Callback callback = nullptr,
                       const std::string& fbId = "-1");
    void publishScore(const std::string& score, GraphCallback callback = nullptr);
    void publishNotification(const std::string& fbId, const std::string& href, const std::string& templ,
                             GraphCallback callback = nullptr);
    void getFriends(std::function<void(const nlohmann::json& list, const nlohmann::json& fail)> callback = nullptr,
                    nlohmann::json params = nullptr);

    const nlohmann::json& permissionsAccepted() const;
    bool isNative() const { return native_; }

protected:
    explicit AFacebookConnect(bool native);
    // A result logs in (uid, accessToken); none calls the failure callback.
    void completeLogin(const nlohmann::json& result, const nlohmann::json& fail);
    virtual void onPermissions(const nlohmann::json& answer);
    // The feed post's target and whether it takes the dialog; the fields go into `params` when not empty.
    std::string feedTarget(const std::string& fbId, bool& showDialog) const;
    static void addPostFields(nlohmann::json& params, const nlohmann::json& fields);

    struct Shared;
    static Shared& shared();

    std::string accessToken_;
    bool native_ = false;
};

// The web path.
class FacebookConnectMobile final : public AFacebookConnect {
public:
    FacebookConnectMobile();
    void login(Callback loggedIn = nullptr, Callback loginFailed = nullptr) override;
    void logout() override;
    bool checkLoggedInFacebook() const override;
    void api(const std::string& method, GraphCallback callback = nullptr, nlohmann::json params = nullptr,
             const std::string& requestMethod = "GET") override;
    void postFeedFacebook(const std::string& name, const std::string& caption, const std::string& message,
                          const std::string& description, const std::string& linkUrl, const std::string& imgUrl,
                          bool showDialog = false, Callback callback = nullptr, const nlohmann::json& actions = nullptr,
                          const std::string& fbId = "-1") override;
    void inviteFriends(const std::string& message) override;

    // The authorisation page the logout names.
    static std::string logoutAddress(const std::string& appId);

private:
    GraphClient graph_;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

// The path of the device's extension.
class FacebookConnectMobileNative final : public AFacebookConnect {
public:
    FacebookConnectMobileNative();
    ~FacebookConnectMobileNative() override;
    void login(Callback loggedIn = nullptr, Callback loginFailed = nullptr) override;
    void logout() override;
    bool checkLoggedInFacebook() const override;
    void requireExtraPermissions(const std::string& permissions) override;
    void api(const std::string& method, GraphCallback callback = nullptr, nlohmann::json params = nullptr,
             const std::string& requestMethod = "GET") override;
    void postFeedFacebook(const std::string& name, const std::string& caption, const std::string& message,
                          const std::string& description, const std::string& linkUrl, const std::string& imgUrl,
                          bool showDialog = false, Callback callback = nullptr, const nlohmann::json& actions = nullptr,
                          const std::string& fbId = "-1") override;
    void inviteFriends(const std::string& message) override;
    void verifyAccessToken() override;

    // The name of the token's store.
    static std::string storeName(const std::string& appId);

protected:
    void onPermissions(const nlohmann::json& answer) override;

private:
    void onEvent(const FacebookExtension::Event& event);
    void storeToken(const std::string& token);

    std::unique_ptr<FacebookExtension> extension_;
    bool checkingAT_ = false;
    Callback dialogCallback_;
    std::map<std::string, GraphCallback> graphCallBacks_;
};

} // namespace framework
