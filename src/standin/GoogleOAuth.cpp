#include "standin/GoogleOAuth.h"

#include "standin/Database.h"
#include "standin/FormFields.h"
#include "standin/HexText.h"
#include "standin/HtmlEscape.h"
#include "standin/HttpError.h"
#include "standin/Incoming.h"
#include "standin/JsonReply.h"

#include <fmt/format.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <cctype>
#include <stdexcept>

namespace standin {
namespace {

using json = nlohmann::json;

constexpr std::size_t kMaxState = 200;
constexpr std::size_t kMaxEmail = 100;

std::string randomText() {
    std::array<unsigned char, 24> raw{};
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) {
        throw std::runtime_error("no random bytes for an OAuth code");
    }
    return HexText::encode(raw.data(), raw.size());
}

// RFC 7636: BASE64URL(SHA256(verifier)) without padding.
std::string s256(std::string_view verifier) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest.data());
    std::array<unsigned char, 64> out{};
    const int n = EVP_EncodeBlock(out.data(), digest.data(), static_cast<int>(digest.size()));
    std::string text(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(n));
    while (!text.empty() && text.back() == '=') {
        text.pop_back();
    }
    for (char& c : text) {
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    }
    return text;
}

// The unreserved characters of a verifier or challenge, 43 to 128 of them.
bool isPkceText(std::string_view text) {
    if (text.size() < 43 || text.size() > 128) {
        return false;
    }
    for (unsigned char c : text) {
        if (!std::isalnum(c) && c != '-' && c != '.' && c != '_' && c != '~') {
            return false;
        }
    }
    return true;
}

bool isPrintable(std::string_view text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c >= 0x7f) {
            return false;
        }
    }
    return true;
}

bool isEmail(std::string_view text) {
    if (text.empty() || text.size() > kMaxEmail || text.find('@') == std::string_view::npos) {
        return false;
    }
    for (unsigned char c : text) {
        if (!std::isalnum(c) && c != '.' && c != '_' && c != '@' && c != '+' && c != '-') {
            return false;
        }
    }
    return true;
}

std::string required(const FormFields& fields, std::string_view name) {
    std::optional<std::string> value = fields.get(name);
    if (!value || value->empty()) {
        throw HttpError(400, "invalid_request", fmt::format("The request has no {}", name));
    }
    return *value;
}

void tokenError(httplib::Response& res, int status, const char* error) {
    JsonReply::send(res, status, json{{"error", error}});
}

constexpr const char* kPageStyle =
    "body{font-family:sans-serif;background:#f1f3f4;margin:0}main{max-width:420px;margin:60px auto;background:#fff;"
    "border-radius:8px;padding:32px;box-shadow:0 1px 3px #0003}h1{font-size:24px;font-weight:400;margin:0 0 8px}"
    "p{color:#444}input[type=email]{width:100%;box-sizing:border-box;padding:12px;font-size:16px;margin:16px 0;"
    "border:1px solid #bbb;border-radius:4px}button{padding:10px 22px;font-size:15px;border-radius:4px;border:0;"
    "margin-right:8px}#allow{background:#1a73e8;color:#fff}#deny{background:#fff;color:#1a73e8;border:1px solid #ddd}";

} // namespace

GoogleOAuth::GoogleOAuth(Database& db, std::function<std::int64_t()> now) : db_(db), now_(std::move(now)) {
    db_.execScript(R"sql(
        CREATE TABLE IF NOT EXISTS google_accounts (
            seq INTEGER PRIMARY KEY,
            email TEXT NOT NULL UNIQUE COLLATE NOCASE
        );
        CREATE TABLE IF NOT EXISTS google_codes (
            code TEXT PRIMARY KEY,
            account INTEGER NOT NULL REFERENCES google_accounts(seq) ON DELETE CASCADE,
            redirect_uri TEXT NOT NULL,
            challenge TEXT NOT NULL,
            expires INTEGER NOT NULL
        );
        CREATE TABLE IF NOT EXISTS google_tokens (
            token TEXT PRIMARY KEY,
            account INTEGER NOT NULL REFERENCES google_accounts(seq) ON DELETE CASCADE,
            refresh INTEGER NOT NULL,
            expires INTEGER NOT NULL
        );
    )sql");
}

bool GoogleOAuth::isLoopbackRedirect(std::string_view uri) {
    std::string_view rest;
    for (std::string_view host : {"http://127.0.0.1:", "http://[::1]:"}) {
        if (uri.substr(0, host.size()) == host) {
            rest = uri.substr(host.size());
            break;
        }
    }
    std::size_t digits = 0;
    while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) {
        ++digits;
    }
    if (digits == 0 || digits > 5) {
        return false;
    }
    std::string_view path = rest.substr(digits);
    if (path.empty() || path.front() != '/' || path.size() > 200 || !isPrintable(path)) {
        return false;
    }
    return path.find_first_of("?#\"<> \\") == std::string_view::npos;
}

GoogleOAuth::Request GoogleOAuth::checkedRequest(const FormFields& fields) {
    if (fields.get("client_id") != std::optional<std::string>(kClientId)) {
        throw HttpError(400, "invalid_client", "The application is not known here");
    }
    Request request;
    request.redirectUri = required(fields, "redirect_uri");
    if (!isLoopbackRedirect(request.redirectUri)) {
        throw HttpError(400, "redirect_uri_mismatch", "The redirect address is not a loopback address of the app");
    }
    if (fields.get("response_type") != std::optional<std::string>("code")) {
        throw HttpError(400, "unsupported_response_type", "Only the code flow is offered");
    }
    request.challenge = required(fields, "code_challenge");
    if (!isPkceText(request.challenge) || fields.get("code_challenge_method") != std::optional<std::string>("S256")) {
        throw HttpError(400, "invalid_request", "An S256 code challenge is required");
    }
    request.state = required(fields, "state");
    if (request.state.size() > kMaxState || !isPrintable(request.state)) {
        throw HttpError(400, "invalid_request", "The state is not valid");
    }
    return request;
}

void GoogleOAuth::serve(const Incoming& in, httplib::Response& res) {
    const std::string& path = in.path();
    const bool post = in.method() == "POST";
    if (path == "/o/oauth2/auth") {
        if (post) {
            decide(in.form(), res);
        } else {
            page(checkedRequest(in.query()), res);
        }
    } else if (path == "/o/oauth2/token" && post) {
        token(in.form(), res);
    } else if (path == "/oauth2/v1/userinfo") {
        userInfo(in.query(), res);
    } else {
        throw HttpError(404, "not_found", "No such OAuth route");
    }
}

void GoogleOAuth::page(const Request& request, httplib::Response& res) {
    std::string hidden;
    for (const auto& [name, value] : {std::pair<const char*, std::string>{"client_id", kClientId},
                                      {"redirect_uri", request.redirectUri},
                                      {"response_type", "code"},
                                      {"state", request.state},
                                      {"code_challenge", request.challenge},
                                      {"code_challenge_method", "S256"}}) {
        hidden += fmt::format("<input type=\"hidden\" name=\"{}\" value=\"{}\">", name, htmlEscaped(value));
    }
    res.set_content(fmt::format("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Sign in - Google "
                                "Accounts</title><style>{}</style></head><body><main><h1>Sign in</h1>"
                                "<p>to continue to DozuzeZO. The game will see your name and profile picture.</p>"
                                "<form method=\"post\" action=\"/o/oauth2/auth\">{}<input type=\"email\" "
                                "name=\"email\" placeholder=\"Email\" autofocus><button id=\"allow\" name=\"decision\" "
                                "value=\"allow\">Allow</button><button id=\"deny\" name=\"decision\" "
                                "value=\"deny\">Cancel</button></form></main></body></html>",
                                kPageStyle, hidden),
                    "text/html; charset=utf-8");
}

void GoogleOAuth::decide(const FormFields& form, httplib::Response& res) {
    const Request request = checkedRequest(form);
    const std::string back = request.redirectUri + "?";
    if (form.get("decision") != std::optional<std::string>("allow")) {
        res.set_redirect(back + "error=access_denied&state=" + FormFields::percentEncode(request.state), 302);
        return;
    }
    const std::string email = form.get("email").value_or("");
    if (!isEmail(email)) {
        throw HttpError(400, "bad_email", "Enter a valid e-mail address");
    }
    std::string code = randomText();
    db_.transaction([&] {
        const std::string account = accountOf(email);
        db_.run("DELETE FROM google_codes WHERE expires < ?", {now_()});
        db_.run("INSERT INTO google_codes (code, account, redirect_uri, challenge, expires) VALUES (?, ?, ?, ?, ?)",
                {code, static_cast<std::int64_t>(std::stoll(account)), request.redirectUri, request.challenge,
                 now_() + kCodeSeconds});
    });
    res.set_redirect(back + "code=" + code + "&state=" + FormFields::percentEncode(request.state), 302);
}

std::string GoogleOAuth::accountOf(const std::string& email) {
    auto rows = db_.query("SELECT seq FROM google_accounts WHERE email = ?", {email});
    if (rows.empty()) {
        db_.run("INSERT INTO google_accounts (email) VALUES (?)", {email});
        rows = db_.query("SELECT seq FROM google_accounts WHERE email = ?", {email});
    }
    return std::to_string(Database::integer(rows.at(0).at(0)));
}

void GoogleOAuth::token(const FormFields& form, httplib::Response& res) {
    if (form.get("grant_type") != std::optional<std::string>("authorization_code")) {
        tokenError(res, 400, "unsupported_grant_type");
        return;
    }
    if (form.get("client_id") != std::optional<std::string>(kClientId)) {
        tokenError(res, 401, "invalid_client");
        return;
    }
    const std::string code = form.get("code").value_or("");
    const std::string verifier = form.get("code_verifier").value_or("");
    const std::string redirect = form.get("redirect_uri").value_or("");
    if (code.empty() || !isPkceText(verifier)) {
        tokenError(res, 400, "invalid_request");
        return;
    }
    std::optional<std::int64_t> account;
    db_.transaction([&] {
        auto rows =
            db_.query("SELECT account, redirect_uri, challenge, expires FROM google_codes WHERE code = ?", {code});
        // A code is spent by its first use, right or wrong.
        db_.run("DELETE FROM google_codes WHERE code = ?", {code});
        if (rows.empty() || Database::integer(rows[0][3]) < now_() || Database::text(rows[0][1]) != redirect ||
            Database::text(rows[0][2]) != s256(verifier)) {
            return;
        }
        account = Database::integer(rows[0][0]);
    });
    if (!account) {
        tokenError(res, 400, "invalid_grant");
        return;
    }
    const std::string access = randomText();
    const std::string refresh = randomText();
    db_.transaction([&] {
        db_.run("DELETE FROM google_tokens WHERE expires < ?", {now_()});
        db_.run("INSERT INTO google_tokens (token, account, refresh, expires) VALUES (?, ?, 0, ?)",
                {access, *account, now_() + kAccessSeconds});
        db_.run("INSERT INTO google_tokens (token, account, refresh, expires) VALUES (?, ?, 1, ?)",
                {refresh, *account, now_() + 180 * 24 * 3600});
    });
    JsonReply::send(res, 200,
                    json{{"access_token", access},
                         {"token_type", "Bearer"},
                         {"expires_in", kAccessSeconds},
                         {"refresh_token", refresh},
                         {"scope", kScope}});
}

std::optional<std::string> GoogleOAuth::userOfToken(std::string_view token) {
    auto rows = db_.query("SELECT account FROM google_tokens WHERE token = ? AND refresh = 0 AND expires >= ?",
                          {std::string(token), now_()});
    if (rows.empty()) {
        return std::nullopt;
    }
    return fmt::format("1{:020d}", Database::integer(rows[0][0]));
}

void GoogleOAuth::userInfo(const FormFields& query, httplib::Response& res) {
    const std::optional<std::string> id = userOfToken(query.get("access_token").value_or(""));
    if (!id) {
        JsonReply::send(res, 401, json{{"error", {{"code", 401}, {"message", "Invalid Credentials"}}}});
        return;
    }
    auto rows = db_.query("SELECT email FROM google_accounts WHERE seq = ?", {std::stoll(id->substr(1))});
    const std::string email = rows.empty() ? std::string() : Database::text(rows[0][0]);
    const std::string given = email.substr(0, email.find('@'));
    JsonReply::send(res, 200,
                    json{{"id", *id},
                         {"name", given},
                         {"given_name", given},
                         {"family_name", ""},
                         {"picture", ""},
                         {"locale", "en"}});
}

} // namespace standin
