#pragma once

#include <optional>
#include <string>

namespace platform {

// Defaults of every request of the run: the HTTP login of the one host that asks for one. The app
// sets it at start-up from its settings; until then the settings "http.auth.host", "http.auth.user"
// and "http.auth.password" serve. The password is never logged.
class URLRequestDefaults {
public:
    struct Login {
        std::string host; // lower case
        std::string user;
        std::string password;
    };

    // Replaces the login: only one host has one at a time. An empty host or user clears it.
    static void setLoginCredentialsForHost(const std::string& host, const std::string& user,
                                           const std::string& password);
    // Back to the login of the settings (none when they name no host).
    static void clearLoginCredentials();

    // Whether requests answer the login host's authentication at all (on by default).
    static bool authenticate();
    static void setAuthenticate(bool on);

    // The login to send to `host` (compared without case), if it is the login host.
    static std::optional<Login> loginFor(const std::string& host);
};

} // namespace platform
