/*
 * Runs the Facebook session over web pages and HTTP: login and dialogs open through WebDialog and
 * are judged by the address they end on, while graph requests go through GraphClient. Outcomes
 * become events that emit queues on the loop for a single listener. initFacebook must come before
 * login and dialogs, since the app id it stores goes into their addresses. Callbacks that use this
 * also hold a weak_ptr to lifetime_ and check it before touching a member.
 */
#include "framework/social/FacebookExtension.h"

#include "framework/social/GraphReply.h"
#include "framework/social/WebDialog.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "platform/time/Loop.h"

namespace framework {

// Held weakly, so the extension does not prolong the stage's life. Each dialog locks it on opening
// and passes null once the stage is gone.
FacebookExtension::FacebookExtension(std::shared_ptr<platform::Stage> stage) : stage_(std::move(stage)) {}

void FacebookExtension::initFacebook(const std::string& appId, const std::string& /*urlSuffix*/) {
    appId_ = appId;
}

void FacebookExtension::activateApp() {
    platform::Log::info("Facebook: the app's install is reported for application {}", appId_);
}

// The event is moved into the queued call, but listener_ is read only when that call runs: a
// listener set in between receives the event, and with none set it is dropped.
void FacebookExtension::emit(Event event) {
    platform::Loop::current().callLater(0,
                                        [alive = std::weak_ptr<const int>(lifetime_), this, event = std::move(event)] {
                                            // The order matters: listener_ is reached through
                                            // this, so it may be read only once lifetime_ is known
                                            // to be alive.
                                            if (!alive.expired() && listener_) {
                                                listener_(event);
                                            }
                                        });
}

void FacebookExtension::openSessionWithReadPermissions(const std::string& permissions) {
    const nlohmann::json params = {{"client_id", appId_},
                                   {"redirect_uri", GraphClient::loginSuccessPage()},
                                   {"scope", permissions},
                                   {"response_type", "token"},
                                   {"display", "touch"}};
    WebDialog::open(stage_.lock(), GraphClient::address("dialog/oauth", params),
                    [alive = std::weak_ptr<const int>(lifetime_), this](const std::string& address) {
                        // The page can end after the extension is destroyed, when this no longer
                        // points to anything.
                        if (alive.expired()) {
                            return;
                        }
                        const GraphReply::Redirect result = GraphReply::redirect(address);
                        // A token wins over an error field. Without one, "error=access_denied" is
                        // the user's refusal and counts as a cancel; anything else, an empty
                        // address included, is a failed login.
                        if (!result.accessToken.empty()) {
                            accessToken_ = result.accessToken;
                            emit({Kind::LoggedIn, {}, nullptr, 0, {}});
                        } else if (result.error == "access_denied") {
                            emit({Kind::LoginCancelled, {}, nullptr, 0, {}});
                        } else {
                            emit({Kind::LoginFailed, {}, nullptr, 0, "The login page ended without a token"});
                        }
                    });
}

void FacebookExtension::reauthorizeWithPublishPermissions(const std::string& permissions) {
    platform::Log::info("Facebook: publish permissions asked: {}", permissions);
}

void FacebookExtension::closeSessionAndClearTokenInformation() {
    // The session reads as closed as soon as this returns, while LoggedOut arrives later. Graph
    // requests already under way still report their answers.
    accessToken_.clear();
    emit({Kind::LoggedOut, {}, nullptr, 0, {}});
}

// The stored token is not added here: a request that needs it must carry it in params. The path is
// captured so that the event tells the listener which request it belongs to.
void FacebookExtension::requestWithGraphPath(const std::string& path, const nlohmann::json& params,
                                             const std::string& method) {
    graph_.request(
        path, method, params,
        [alive = std::weak_ptr<const int>(lifetime_), this, path](const nlohmann::json& data,
                                                                  const nlohmann::json& error) {
            if (alive.expired()) {
                return;
            }
            if (!error.is_null()) {
                // The type check comes first because get<int> throws on a text: a code of 190 is
                // passed on, while "190" gives 0. The message needs no such check, as
                // GraphReply::read always puts a text there.
                const int code =
                    error.contains("code") && error["code"].is_number_integer() ? error["code"].get<int>() : 0;
                emit({Kind::GraphRequestFailed, path, {{"error", error}}, code, error.value("message", std::string())});
                return;
            }
            emit({Kind::GraphResponse, path, data, 0, {}});
        });
}

void FacebookExtension::dialog(const nlohmann::json& fields, const nlohmann::json& params) {
    // The dialog is the network's page in the browser, which knows the user from its login: the token stays out of
    // the address (a browser's address reaches its command line and its history).
    nlohmann::json query = {
        {"app_id", appId_}, {"redirect_uri", GraphClient::loginSuccessPage()}, {"display", "touch"}};
    // Only these six names are taken from the fields; others are ignored, and absent ones stay out
    // of the address.
    for (const char* name : {"name", "caption", "message", "description", "link", "picture"}) {
        if (fields.contains(name)) {
            query[name] = fields[name];
        }
    }
    // Merged last, so a parameter replaces a field or a default of the same name. Null params add
    // nothing.
    if (params.is_object()) {
        for (const auto& [key, value] : params.items()) {
            if (key != "access_token") {
                query[key] = value;
            }
        }
    }
    WebDialog::open(stage_.lock(), GraphClient::address("dialog/feed", query),
                    [alive = std::weak_ptr<const int>(lifetime_), this](const std::string& address) {
                        if (alive.expired()) {
                            return;
                        }
                        // Told apart from a cancel: an empty address means that no result page was
                        // reached.
                        if (address.empty()) {
                            emit({Kind::DialogFailed, {}, nullptr, 0, "The dialog did not load"});
                            return;
                        }
                        const GraphReply::Redirect result = GraphReply::redirect(address);
                        // Success is judged by post ids alone, so an address with only an error
                        // field also counts as cancelled. An address ending in "#post_id=7_9"
                        // gives {"post_id": ["7_9"]}.
                        if (result.postIds.empty()) {
                            emit({Kind::DialogCancelled, {}, nullptr, 0, {}});
                            return;
                        }
                        emit({Kind::DialogFinished, {}, {{"post_id", result.postIds}}, 0, {}});
                    });
}

void FacebookExtension::appRequestDialog(const std::string& message) {
    const nlohmann::json query = {
        {"app_id", appId_}, {"message", message}, {"redirect_uri", GraphClient::loginSuccessPage()}};
    // The result is ignored: no event follows an app request, whether sent or closed.
    WebDialog::open(stage_.lock(), GraphClient::address("dialog/apprequests", query), [](const std::string&) {});
}

} // namespace framework
