#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace httplib {
struct Response;
}

namespace standin {

class Database;
class FormFields;
class Incoming;

// The stand-in's OAuth 2.0 authorisation server for the app's Google sign-in: the authorisation-code flow for
// installed applications with PKCE (RFC 7636) and a loopback redirect (RFC 8252), and the user-info read.
//
//   GET  /o/oauth2/auth?client_id&response_type=code&redirect_uri&state&scope&code_challenge&code_challenge_method
//        the page where the user names the account and allows or refuses; a bad client or redirect address is
//        answered with an error page, never sent anywhere
//   POST /o/oauth2/auth  the page's form: "decision" "allow" with "email", or "deny"; answered 302 to the redirect
//        address with "code" and "state", or "error=access_denied" and "state"
//   POST /o/oauth2/token grant_type=authorization_code, code, client_id, redirect_uri, code_verifier
//        {"access_token", "token_type": "Bearer", "expires_in", "refresh_token", "scope"}; refused 400
//        {"error": "invalid_grant" | "invalid_request" | "invalid_client" | "unsupported_grant_type"}
//   GET  /oauth2/v1/userinfo?access_token  {"id", "name", "given_name", "family_name", "picture"}; 401 otherwise
//
// A code is good once, for ten minutes, for the client, redirect address and challenge it was given for; an access
// token for an hour on the stand-in's clock. The accounts are made by their first sign-in.
class GoogleOAuth {
public:
    static constexpr const char* kClientId = "dozuzezo-desktop.apps.standin";
    static constexpr const char* kScope = "https://www.googleapis.com/auth/userinfo.profile";
    static constexpr std::int64_t kCodeSeconds = 600;
    static constexpr std::int64_t kAccessSeconds = 3600;

    GoogleOAuth(Database& db, std::function<std::int64_t()> now);

    // Every route above; anything else under them is 404.
    void serve(const Incoming& in, httplib::Response& res);

    // The Google user id of a live access token.
    std::optional<std::string> userOfToken(std::string_view token);

    // An "http://127.0.0.1:PORT/..." or "http://[::1]:PORT/..." address with a port and no query or fragment.
    static bool isLoopbackRedirect(std::string_view uri);

private:
    struct Request {
        std::string redirectUri;
        std::string state;
        std::string challenge;
    };
    // The authorisation request's fields, checked; throws HttpError with a page-worthy text.
    static Request checkedRequest(const FormFields& fields);
    void page(const Request& request, httplib::Response& res);
    void decide(const FormFields& form, httplib::Response& res);
    void token(const FormFields& form, httplib::Response& res);
    void userInfo(const FormFields& query, httplib::Response& res);
    std::string accountOf(const std::string& email);

    Database& db_;
    std::function<std::int64_t()> now_;
};

} // namespace standin
