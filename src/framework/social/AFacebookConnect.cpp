/*
 * Logs the player in to Facebook and makes graph requests and dialogs through the one session
 * object that may exist at a time. The order is initialize, create, then gI, because the
 * constructors already read the application id, stage and callbacks from the shared state. A
 * successful login in either variant goes through completeLogin, which records the user id and
 * token, calls the receiver and then asks for the granted permissions. The web variant gets its
 * answers in lambdas guarded by a lifetime token, while the extension variant gets them as events
 * that onEvent matches to callbacks by path.
 */
#include "framework/social/AFacebookConnect.h"

#include "framework/social/GraphReply.h"
#include "framework/social/WebDialog.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "platform/storage/SharedObject.h"
#include "platform/time/Loop.h"

#include <cctype>

#include <stdexcept>

namespace framework {
namespace {

using json = nlohmann::json;

// Turns a user id from a graph answer into text, as the id may come as a string or a number: "42"
// and 42 both give "42". Any other type gives "-1", the mark for no user that fbId starts with.
std::string idText(const json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number()) {
        return std::to_string(platform::JsonText::whole<std::int64_t>(value));
    }
    return "-1";
}

// Builds the comma-separated scope list, so {"email", "user_friends"} gives "email,user_friends".
// The comma depends on the text so far, not on the index, and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) {
        out += (out.empty() ? "" : ",") + part;
    }
    return out;
}

// Reads a field without failing: a record that is no object, or lacks the name, gives null. The
// contains test must come first, because operator[] on a const json must not be given a missing
// key. The result is a copy.
json member(const json& record, const char* name) {
    return record.is_object() && record.contains(name) ? record[name] : json(nullptr);
}

} // namespace

// State that outlives the steps of setting up a session: initialize fills it before an object
// exists, and the constructors read it.
struct AFacebookConnect::Shared {
    // Set by create only after the constructor has returned, while instance is set inside the base
    // constructor. During construction instance is therefore valid and owned is still empty.
    std::unique_ptr<AFacebookConnect> owned;
    AFacebookConnect* instance = nullptr;
    Callback callBackLoggedIn;
    Callback callBackInitNotLogged;
    Callback callBackLoginFailed;
    Callback callBackLogout;
    std::function<void(const json&, const json&)> callBackFriendsUser;
    Action callBackCallExtApp;
    std::string appId;
    std::vector<std::string> extPerm;
    std::string appUrl;
    // Held weakly, so the session does not keep the stage alive. Each dialog locks it when it
    // opens and passes on a null pointer if the stage has gone.
    std::weak_ptr<platform::Stage> locStage;
    std::string fbId = "-1";
    // Stays an object at all times, since publishAction looks names up in it: onPermissions
    // replaces it only with another object.
    json permissionsAccepted = json::object();
};

// The static is built at the first call, so the state is ready however early initialize or exists
// is called.
AFacebookConnect::Shared& AFacebookConnect::shared() {
    static Shared state;
    return state;
}

// Claims the single slot before the derived constructor body runs, so gI and exists already work
// there. A second object throws, and create therefore needs a reset first if a session is still
// alive.
AFacebookConnect::AFacebookConnect(bool native) : native_(native) {
    if (shared().instance) {
        throw std::logic_error("singleton");
    }
    shared().instance = this;
}

// Frees the slot only if it is held by this object. It also runs when a derived constructor
// throws, so a failed create leaves no dangling instance.
AFacebookConnect::~AFacebookConnect() {
    if (shared().instance == this) {
        shared().instance = nullptr;
    }
}

// Must run before create. It replaces the settings and callbacks but leaves the user id, the
// permissions and any existing session as they are.
void AFacebookConnect::initialize(const std::string& appId, const std::vector<std::string>& permissions,
                                  std::shared_ptr<platform::Stage> stage, Callback loggedIn, Callback initNotLogged,
                                  Callback loginFailed, Callback logout, Action callExtApp, const std::string& appUrl) {
    Shared& s = shared();
    s.appId = appId;
    s.extPerm = permissions;
    s.locStage = stage;
    s.callBackLoggedIn = std::move(loggedIn);
    s.callBackInitNotLogged = std::move(initNotLogged);
    s.callBackLoginFailed = std::move(loginFailed);
    s.callBackLogout = std::move(logout);
    s.callBackCallExtApp = std::move(callExtApp);
    s.appUrl = appUrl;
}

AFacebookConnect& AFacebookConnect::gI() {
    if (!shared().instance) {
        throw std::logic_error("instance is null");
    }
    return *shared().instance;
}

bool AFacebookConnect::exists() {
    return shared().instance != nullptr;
}

std::string AFacebookConnect::getFBID() {
    return exists() ? gI().fbIdText() : std::string("-1");
}

// The session is destroyed first, while the state is still whole, because its destructor reads and
// clears the instance slot. Only then are the settings, callbacks and user id put back to their
// defaults, so a new run needs initialize again.
void AFacebookConnect::reset() {
    Shared& s = shared();
    s.owned.reset();
    s = Shared();
}

AFacebookConnect& AFacebookConnect::create(bool web) {
    if (web) {
        shared().owned = std::make_unique<FacebookConnectMobile>();
    } else {
        shared().owned = std::make_unique<FacebookConnectMobileNative>();
    }
    return *shared().owned;
}

std::string AFacebookConnect::fbIdText() const {
    return shared().fbId;
}

const json& AFacebookConnect::permissionsAccepted() const {
    return shared().permissionsAccepted;
}

// Replaces both receivers given to initialize, even by empty ones: login() with no arguments
// leaves no login receiver. The overrides call this first, so that their answers find the new
// receivers.
void AFacebookConnect::login(Callback loggedIn, Callback loginFailed) {
    shared().callBackLoggedIn = std::move(loggedIn);
    shared().callBackLoginFailed = std::move(loginFailed);
}

void AFacebookConnect::logout() {
    platform::Log::info("Facebook: logout does nothing here");
}

void AFacebookConnect::requireExtraPermissions(const std::string& /*permissions*/) {}

void AFacebookConnect::api(const std::string& method, GraphCallback /*callback*/, json /*params*/,
                           const std::string& /*requestMethod*/) {
    platform::Log::info("Facebook: the graph request {} is not made here", method);
}

void AFacebookConnect::postFeedFacebook(const std::string& /*name*/, const std::string& /*caption*/,
                                        const std::string& /*message*/, const std::string& /*description*/,
                                        const std::string& /*linkUrl*/, const std::string& /*imgUrl*/,
                                        bool /*showDialog*/, Callback /*callback*/, const json& /*actions*/,
                                        const std::string& /*fbId*/) {
    platform::Log::info("Facebook: the feed post is not made here");
}

void AFacebookConnect::inviteFriends(const std::string& /*message*/) {}

// The id and the token are stored before the receiver is called, so it can already use fbIdText
// and make requests. A result that is not an object counts as a failure and changes neither of
// them.
void AFacebookConnect::completeLogin(const json& result, const json& fail) {
    Shared& s = shared();
    if (result.is_object()) {
        s.fbId = idText(member(result, "uid"));
        const json token = member(result, "accessToken");
        accessToken_ = token.is_string() ? token.get<std::string>() : std::string();
        if (s.callBackLoggedIn) {
            // Copied: the callback may replace itself.
            Callback loggedIn = s.callBackLoggedIn;
            loggedIn(result);
        }
        // The receiver may have ended the session with reset, so the object is compared by address
        // before any member is used. The virtual api call then goes to the variant in use.
        if (exists() && &gI() == this) {
            api("me/permissions", [this](const json& answer, const json&) { onPermissions(answer); });
        }
        return;
    }
    if (s.callBackLoginFailed) {
        // Called through a copy, because the receiver may start a new login, which overwrites the
        // stored function.
        Callback failed = s.callBackLoginFailed;
        failed(fail);
    }
}

// Keeps the first record of the list. An empty or malformed answer leaves the earlier permissions
// in place.
void AFacebookConnect::onPermissions(const json& answer) {
    const json list = GraphReply::listOf(answer);
    if (list.is_array() && !list.empty() && list[0].is_object()) {
        shared().permissionsAccepted = list[0];
    }
}

// An fbId of "-1" means the player's own feed. With own id "42", "-1" gives "42" and leaves
// showDialog as it was, while "77" gives "77" and forces the dialog, as a direct post is made only
// to the player's own feed.
std::string AFacebookConnect::feedTarget(const std::string& fbId, bool& showDialog) const {
    const std::string own = shared().fbId;
    const std::string target = fbId == "-1" ? own : fbId;
    if (target != own) {
        showDialog = true;
    }
    return target;
}

// Leaves out empty texts, so publishAction's empty message is not sent but its caption of one
// space is. A field overwrites a parameter of the same name.
void AFacebookConnect::addPostFields(json& params, const json& fields) {
    for (const auto& [key, value] : fields.items()) {
        if (value.is_string() && !value.get<std::string>().empty()) {
            params[key] = value;
        }
    }
}

void AFacebookConnect::publishAction(const std::string& title, const std::string& img, const std::string& desc,
                                     const std::string& actionText, const std::string& actionLink, Callback callback,
                                     const std::string& fbId) {
    if (actionText.empty()) {
        platform::Log::warning("Facebook: an action without a text is not published");
        return;
    }
    const json& granted = permissionsAccepted();
    // A grant may be given as 1 or as true. Both are compared, since json does not treat a number
    // and a boolean as equal.
    auto grants = [&granted](const char* name) {
        return granted.contains(name) && (granted[name] == 1 || granted[name] == true);
    };
    // Posting without a dialog needs both permissions: {"publish_actions": 1} alone still gives
    // the dialog. Before the permissions answer has come the record is empty, which also gives the
    // dialog.
    const bool dialog = !(grants("publish_actions") && grants("publish_stream"));
    postFeedFacebook(title, " ", "", desc, actionLink, img, dialog, std::move(callback),
                     json::array({{{"name", actionText}, {"link", actionLink}}}), fbId);
}

void AFacebookConnect::publishScore(const std::string& score, GraphCallback callback) {
    api("me/scores", std::move(callback), {{"score", score}}, "POST");
}

void AFacebookConnect::publishNotification(const std::string& fbId, const std::string& href, const std::string& templ,
                                           GraphCallback callback) {
    api(fbId + "/notifications", std::move(callback), {{"href", href}, {"template", templ}}, "POST");
}

// There is one receiver for friend lists, so a later call replaces it and an answer still on its
// way goes to the newer one. Parameters given by the caller win over the defaults for the token
// and fields.
void AFacebookConnect::getFriends(std::function<void(const json&, const json&)> callback, json params) {
    shared().callBackFriendsUser = std::move(callback);
    if (!params.is_object()) {
        params = json::object();
    }
    if (!params.contains("access_token")) {
        params["access_token"] = accessToken_;
    }
    if (!params.contains("fields")) {
        params["fields"] = "id,name,installed";
    }
    api(
        fbIdText() + "/friends",
        [](const json& answer, const json& fail) {
            // A copy is called, so the receiver may itself call getFriends and replace the stored
            // function while it runs.
            if (auto receiver = shared().callBackFriendsUser) {
                receiver(GraphReply::listOf(answer), fail);
            }
        },
        params);
}

// ---- the web path ----

FacebookConnectMobile::FacebookConnectMobile() : AFacebookConnect(false) {
    // The package keeps the session of an earlier run; it is good while the graph knows its token.
    auto store = platform::SharedObject::getLocal(FacebookConnectMobileNative::storeName(shared().appId));
    const json token = member(store->data(), "token");
    if (!token.is_string() || token.get<std::string>().empty()) {
        // Handed to the loop instead of called here, because create has not stored the object yet.
        // The weak pointer expires with the session, so a session ended before the call makes it
        // do nothing.
        platform::Loop::current().callLater(0, [alive = std::weak_ptr<const int>(lifetime_)] {
            if (!alive.expired() && shared().callBackInitNotLogged) {
                shared().callBackInitNotLogged({{"code", 190}});
            }
        });
        return;
    }
    const std::string saved = token.get<std::string>();
    // The saved token is passed explicitly, as accessToken_ stays empty until completeLogin. Until
    // the answer comes, checkLoggedInFacebook is false.
    graph_.request("me", "GET", {{"access_token", saved}},
                   [alive = std::weak_ptr<const int>(lifetime_), this, saved](const json& me, const json& fail) {
                       if (alive.expired()) {
                           return;
                       }
                       // Only an answer with an id proves the token. Otherwise the not-logged
                       // receiver is told, and the stored token is not erased here.
                       if (me.is_object() && me.contains("id")) {
                           completeLogin({{"uid", me["id"]}, {"accessToken", saved}}, nullptr);
                       } else if (shared().callBackInitNotLogged) {
                           shared().callBackInitNotLogged(fail);
                       }
                   });
}

bool FacebookConnectMobile::checkLoggedInFacebook() const {
    return fbIdText() != "-1";
}

// Runs in two steps: the login page gives a redirect address with a token, then "me" turns that
// token into a user id. Both steps must succeed before completeLogin gets a result, and a failure
// in either goes to the failure receiver.
void FacebookConnectMobile::login(Callback loggedIn, Callback loginFailed) {
    AFacebookConnect::login(std::move(loggedIn), std::move(loginFailed));
    const json params = {{"client_id", shared().appId},
                         {"redirect_uri", GraphClient::loginSuccessPage()},
                         {"scope", joined(shared().extPerm)},
                         {"type", "user_agent"},
                         {"display", "touch"}};
    WebDialog::open(shared().locStage.lock(), GraphClient::address("dialog/oauth", params),
                    [alive = std::weak_ptr<const int>(lifetime_), this](const std::string& address) {
                        if (alive.expired()) {
                            return;
                        }
                        const GraphReply::Redirect result = GraphReply::redirect(address);
                        if (result.accessToken.empty()) {
                            completeLogin(nullptr, {{"code", 0}, {"error", result.error}});
                            return;
                        }
                        const std::string token = result.accessToken;
                        // The token is captured by value because it is not yet the session's
                        // token, and the lifetime is tested again since the session may end
                        // between the two answers.
                        graph_.request("me", "GET", {{"access_token", token}},
                                       [alive, this, token](const json& me, const json& fail) {
                                           if (alive.expired()) {
                                               return;
                                           }
                                           if (!me.is_object() || !me.contains("id")) {
                                               completeLogin(nullptr, fail);
                                               return;
                                           }
                                           auto store = platform::SharedObject::getLocal(
                                               FacebookConnectMobileNative::storeName(shared().appId));
                                           // Written only after "me" has accepted the token, so a
                                           // token that was refused does not reach the store and
                                           // the next start.
                                           store->data()["token"] = token;
                                           store->flush();
                                           completeLogin({{"uid", me["id"]}, {"accessToken", token}}, nullptr);
                                       });
                    });
}

// The separators inside the values are percent-encoded by hand, for example "%2C" for a comma and
// "%5F" for an underscore. logout only logs this address and does not open it.
std::string FacebookConnectMobile::logoutAddress(const std::string& appId) {
    return GraphClient::root() +
           "oauth/authorize?redirect%5Furi=" + GraphReply::encode(GraphClient::loginSuccessPage()) +
           "&client%5Fid=" + appId +
           "&scope=email%2Cpublish%5Factions%2Cpublish%5Fstream&type=user%5Fagent&display=touch";
}

// The token is erased and flushed so that the next start does not log in with it again. Setting
// the id back to "-1" is what makes checkLoggedInFacebook false.
void FacebookConnectMobile::logout() {
    auto store = platform::SharedObject::getLocal(FacebookConnectMobileNative::storeName(shared().appId));
    store->data().erase("token");
    store->flush();
    accessToken_.clear();
    shared().fbId = "-1";
    platform::Log::info("Facebook: logged out (authorisation page {})", logoutAddress(shared().appId));
    if (shared().callBackLogout) {
        shared().callBackLogout(true);
    }
}

// A token given in the parameters wins over the session's own, unlike in the extension variant.
// The answer is dropped if the session has ended, so callbacks that hold a raw this, such as the
// one in completeLogin, are not called on a dead object.
void FacebookConnectMobile::api(const std::string& method, GraphCallback callback, json params,
                                const std::string& requestMethod) {
    if (!params.is_object()) {
        params = json::object();
    }
    if (!params.contains("access_token")) {
        params["access_token"] = accessToken_;
    }
    graph_.request(method, requestMethod, params,
                   [alive = std::weak_ptr<const int>(lifetime_), callback](const json& result, const json& fail) {
                       if (!alive.expired() && callback) {
                           callback(result, fail);
                       }
                   });
}

void FacebookConnectMobile::postFeedFacebook(const std::string& name, const std::string& caption,
                                             const std::string& message, const std::string& description,
                                             const std::string& linkUrl, const std::string& imgUrl, bool showDialog,
                                             Callback callback, const json& actions, const std::string& fbId) {
    json params = json::object();
    // The actions are sent as JSON text inside one parameter. At this point params holds nothing
    // else, so the dialog loop below can read each value as a string.
    if (!actions.is_null()) {
        params["actions"] = actions.dump();
    }
    // May turn showDialog on, so it has to run before the branch.
    const std::string target = feedTarget(fbId, showDialog);
    if (showDialog) {
        std::string address = GraphClient::root() + "dialog/feed?app_id=" + GraphReply::encode(shared().appId) +
                              "&link=" + linkUrl + "&picture=" + imgUrl + "&name=" + GraphReply::encode(name) +
                              "&caption=" + GraphReply::encode(caption) +
                              "&description=" + GraphReply::encode(description) +
                              "&display=touch&redirect_uri=" + GraphReply::encode(GraphClient::loginSuccessPage());
        for (const auto& [key, value] : params.items()) {
            address += "&" + key + "=" + GraphReply::encode(value.get<std::string>());
        }
        // The page's end is told as the extension's dialog tells it, so a waiting overlay can go.
        WebDialog::open(shared().locStage.lock(), address,
                        [alive = std::weak_ptr<const int>(lifetime_), callback](const std::string& where) {
                            if (alive.expired() || !callback) {
                                return;
                            }
                            const GraphReply::Redirect result = GraphReply::redirect(where);
                            // Reports the first post id, or null when the page ended without one.
                            // The receiver must therefore accept null.
                            callback(result.postIds.empty() ? json(nullptr) : json{{"post_id", result.postIds[0]}});
                        });
        return;
    }
    addPostFields(params, {{"name", name},
                           {"caption", caption},
                           {"message", message},
                           {"description", description},
                           {"link", linkUrl},
                           {"picture", imgUrl}});
    // The token is not in params here; api adds it.
    api(
        "/" + target + "/feed",
        [callback](const json& result, const json&) {
            if (callback) {
                callback(result);
            }
        },
        params, "POST");
}

// The page's result is ignored, so the caller does not learn whether an invitation was sent.
void FacebookConnectMobile::inviteFriends(const std::string& message) {
    WebDialog::open(shared().locStage.lock(),
                    GraphClient::root() + "dialog/apprequests?app_id=" + GraphReply::encode(shared().appId) +
                        "&message=" + GraphReply::encode(message) +
                        "&redirect_uri=" + GraphReply::encode(GraphClient::loginSuccessPage()),
                    [](const std::string&) {});
}

// ---- the extension's path ----

std::string FacebookConnectMobileNative::storeName(const std::string& appId) {
    // Both variants use this name, so a token saved by one is found by the other for the same
    // application id.
    std::string name = "diskCache";
    for (char c : appId) {
        // Other characters are dropped, so "12/3 4" gives "diskCache1234". The cast matters
        // because isalnum is undefined for a negative char.
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-') {
            name += c;
        }
    }
    return name;
}

FacebookConnectMobileNative::FacebookConnectMobileNative() : AFacebookConnect(true) {
    // Without the extension the pointer stays null, and the methods that use it test it first.
    if (!FacebookExtension::isSupported()) {
        platform::Log::info("Extension is not supported on this platform.");
        return;
    }
    extension_ = std::make_unique<FacebookExtension>(shared().locStage.lock());
    extension_->initFacebook(shared().appId, "");
    extension_->activateApp();
    // Set before the session is restored and the token is checked, so the events of both have a
    // receiver.
    extension_->setListener([this](const FacebookExtension::Event& event) { onEvent(event); });
    auto store = platform::SharedObject::getLocal(storeName(shared().appId));
    const json token = member(store->data(), "token");
    if (token.is_string() && !token.get<std::string>().empty()) {
        accessToken_ = token.get<std::string>();
        extension_->restoreSession(accessToken_);
        // The check ends in onEvent: a good answer logs the player in, a failed one calls the
        // login failure receiver.
        verifyAccessToken();
        return;
    }
    platform::Loop::current().callLater(0, [] {
        if (exists() && shared().callBackInitNotLogged) {
            shared().callBackInitNotLogged({{"code", 190}});
        }
    });
}

FacebookConnectMobileNative::~FacebookConnectMobileNative() = default;

// An empty token means forget it: the key is removed instead of being stored empty.
void FacebookConnectMobileNative::storeToken(const std::string& token) {
    auto store = platform::SharedObject::getLocal(storeName(shared().appId));
    if (token.empty()) {
        store->data().erase("token");
    } else {
        store->data()["token"] = token;
    }
    store->flush();
}

bool FacebookConnectMobileNative::checkLoggedInFacebook() const {
    // Open once the token is known to be good: a restored one is until its check ends.
    return extension_ && extension_->isFacebookSessionOpen() && !checkingAT_ && fbIdText() != "-1";
}

// A session that is open and checked completes at once. Otherwise the result comes later as a
// LoggedIn, LoginFailed or LoginCancelled event.
void FacebookConnectMobileNative::login(Callback loggedIn, Callback loginFailed) {
    AFacebookConnect::login(std::move(loggedIn), std::move(loginFailed));
    if (!extension_) {
        return;
    }
    if (!checkLoggedInFacebook()) {
        if (shared().callBackCallExtApp) {
            shared().callBackCallExtApp();
        }
        extension_->openSessionWithReadPermissions(joined(shared().extPerm));
        return;
    }
    completeLogin({{"accessToken", extension_->accessToken()}, {"uid", fbIdText()}}, nullptr);
}

// The logout receiver is not called here but on the extension's LoggedOut event. The stored token
// is erased even when there is no extension.
void FacebookConnectMobileNative::logout() {
    storeToken("");
    accessToken_.clear();
    if (extension_) {
        extension_->closeSessionAndClearTokenInformation();
    }
}

void FacebookConnectMobileNative::requireExtraPermissions(const std::string& permissions) {
    if (extension_) {
        extension_->reauthorizeWithPublishPermissions(permissions);
    }
}

void FacebookConnectMobileNative::verifyAccessToken() {
    // Raised before the request, because onEvent treats a "me" answer as a token check only while
    // this flag is set.
    checkingAT_ = true;
    api("me", nullptr, {{"access_token", accessToken_}}, "GET");
}

void FacebookConnectMobileNative::api(const std::string& method, GraphCallback callback, json params,
                                      const std::string& requestMethod) {
    if (!extension_) {
        return;
    }
    // Events name only their path, so there is one callback for each path: a second request for
    // "me" replaces the callback of the first. It is stored before the request goes out, so that
    // even an immediate answer finds it.
    graphCallBacks_[method] = std::move(callback);
    if (!params.is_object()) {
        params = json::object();
    }
    // Overwrites any token the caller passed, so requests on this path always carry the session's
    // own.
    params["access_token"] = accessToken_;
    extension_->requestWithGraphPath(method, params, requestMethod);
}

// Leaves the permissions record empty on this path, so publishAction always asks for the dialog
// here.
void FacebookConnectMobileNative::onPermissions(const json& /*answer*/) {
    platform::Log::info("Facebook: the permissions answer came");
}

void FacebookConnectMobileNative::postFeedFacebook(const std::string& name, const std::string& caption,
                                                   const std::string& message, const std::string& description,
                                                   const std::string& linkUrl, const std::string& imgUrl,
                                                   bool showDialog, Callback callback, const json& actions,
                                                   const std::string& fbId) {
    if (!extension_) {
        return;
    }
    json params = {{"access_token", accessToken_}};
    if (!actions.is_null()) {
        params["actions"] = actions.dump();
    }
    const std::string target = feedTarget(fbId, showDialog);
    const json fields = {{"name", name},    {"caption", caption}, {"message", message}, {"description", description},
                         {"link", linkUrl}, {"picture", imgUrl}};
    // The dialog gets all the fields, empty ones too, apart from the token and actions. Its answer
    // comes as an event without a path, which is why its callback has a slot of its own.
    if (showDialog) {
        if (callback) {
            dialogCallback_ = std::move(callback);
        }
        extension_->dialog(fields, params);
        return;
    }
    addPostFields(params, fields);
    api("/" + target + "/feed", nullptr, params, "POST");
}

void FacebookConnectMobileNative::inviteFriends(const std::string& message) {
    if (extension_) {
        extension_->appRequestDialog(message);
    }
}

void FacebookConnectMobileNative::onEvent(const FacebookExtension::Event& event) {
    using Kind = FacebookExtension::Kind;
    // Empties the slot before the callback runs, so the callback may open another dialog. The
    // explicit null is needed, as a moved-from std::function has no guaranteed value.
    auto takeDialog = [this] {
        Callback callback = std::move(dialogCallback_);
        dialogCallback_ = nullptr;
        return callback;
    };
    // Removes the entry before the callback runs, so the callback can request the same path again
    // without its new entry being lost. An unknown path gives an empty function.
    auto takeGraph = [this](const std::string& path) {
        GraphCallback callback;
        auto it = graphCallBacks_.find(path);
        if (it != graphCallBacks_.end()) {
            callback = std::move(it->second);
            graphCallBacks_.erase(it);
        }
        return callback;
    };
    switch (event.kind) {
    case Kind::DialogCancelled:
    case Kind::DialogFailed:
        if (Callback callback = takeDialog()) {
            callback(nullptr);
        }
        break;
    case Kind::DialogFinished:
        if (Callback callback = takeDialog()) {
            // The ids come as a list and the first one is reported. A dialog that finished without
            // one gives {"success": true}, which tells it from the null of a cancelled or failed
            // dialog.
            const json ids = member(event.data, "post_id");
            callback(ids.is_array() && !ids.empty() ? json{{"post_id", ids[0]}} : json{{"success", true}});
        }
        break;
    case Kind::LoggedIn:
        accessToken_ = extension_->accessToken();
        storeToken(accessToken_);
        // A known user id completes the login directly. Otherwise the token is checked with "me",
        // whose answer supplies the id.
        if (fbIdText() != "-1") {
            completeLogin({{"accessToken", accessToken_}, {"uid", fbIdText()}}, nullptr);
        } else {
            verifyAccessToken();
        }
        break;
    case Kind::LoginFailed:
        // The failure is not reported yet: the token still held is checked first. If it is good
        // the login completes, and if not the failed request calls the receiver.
        verifyAccessToken();
        break;
    case Kind::LoggedOut:
        if (shared().callBackLogout) {
            shared().callBackLogout(true);
        }
        break;
    case Kind::LoginCancelled:
        if (shared().callBackLoginFailed) {
            Callback failed = shared().callBackLoginFailed;
            failed({{"code", 0}});
        }
        break;
    case Kind::GraphRequestFailed: {
        const json error = member(event.data, "error");
        // Taken before the branch, so the path's entry is gone whichever way the failure is
        // handled.
        GraphCallback callback = takeGraph(event.path);
        // A token check that fails for any reason ends the login: the page must not wait for it.
        if ((error.is_object() && error.value("type", "") == "OAuthException") || (checkingAT_ && event.path == "me")) {
            checkingAT_ = false;
            // The token is forgotten when the failure has no error object or is an OAuthException.
            // A token check that fails with another error object, say of type "Other", still ends
            // the login but keeps the token.
            if (!error.is_object() || error.value("type", "") == "OAuthException") {
                storeToken("");
                accessToken_.clear();
                extension_->restoreSession("");
            }
            if (shared().callBackLoginFailed) {
                Callback failed = shared().callBackLoginFailed;
                // Receivers get either the graph's own error object or one built from the event's
                // errorCode and errorMessage, so they must handle both forms.
                failed(error.is_object() ? error
                                         : json{{"errorCode", event.errorCode}, {"errorMessage", event.errorMessage}});
            }
            break;
        }
        if (callback) {
            callback(nullptr, error.is_object()
                                  ? error
                                  : json{{"errorCode", event.errorCode}, {"errorMessage", event.errorMessage}});
        }
        break;
    }
    case Kind::GraphResponse: {
        if (GraphCallback callback = takeGraph(event.path)) {
            callback(event.data, nullptr);
        }
        // The "me" answer of a token check names the user.
        if (event.path == "me" && checkingAT_ && event.data.is_object() && event.data.contains("id")) {
            // Cleared before completeLogin, because checkLoggedInFacebook is false while the flag
            // is set and the login receiver may ask it.
            checkingAT_ = false;
            completeLogin({{"accessToken", accessToken_}, {"uid", event.data["id"]}}, nullptr);
        }
        break;
    }
    }
}

} // namespace framework
