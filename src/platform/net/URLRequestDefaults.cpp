#include "platform/net/URLRequestDefaults.h"

#include "platform/core/Settings.h"
#include "platform/core/Text.h"

#include <algorithm>

namespace platform {

namespace {

struct State {
    std::optional<URLRequestDefaults::Login> login; // set by code; wins over the settings
    bool authenticate = true;
};

State& state() {
    static State s;
    return s;
}

} // namespace

void URLRequestDefaults::setLoginCredentialsForHost(const std::string& host, const std::string& user,
                                                    const std::string& password) {
    if (host.empty() || user.empty()) {
        clearLoginCredentials();
        return;
    }
    state().login = Login{lowerCase(host), user, password};
}

void URLRequestDefaults::clearLoginCredentials() {
    state().login.reset();
}

bool URLRequestDefaults::authenticate() {
    return state().authenticate;
}

void URLRequestDefaults::setAuthenticate(bool on) {
    state().authenticate = on;
}

std::optional<URLRequestDefaults::Login> URLRequestDefaults::loginFor(const std::string& host) {
    std::optional<Login> login = state().login;
    if (!login) {
        const Settings& settings = Settings::instance();
        Login fromSettings{lowerCase(settings.getString("http.auth.host")), settings.getString("http.auth.user"),
                           settings.getString("http.auth.password")};
        if (!fromSettings.host.empty() && !fromSettings.user.empty()) {
            login = std::move(fromSettings);
        }
    }
    if (!login || host.empty() || lowerCase(host) != login->host) {
        return std::nullopt;
    }
    return login;
}

} // namespace platform
