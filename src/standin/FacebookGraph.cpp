#include "standin/FacebookGraph.h"

#include "platform/core/JsonText.h"
#include "standin/BoundedServer.h"
#include "standin/Database.h"
#include "standin/FormFields.h"
#include "standin/HexText.h"
#include "standin/HtmlEscape.h"
#include "standin/HttpError.h"
#include "standin/Incoming.h"
#include "standin/JsonReply.h"
#include "standin/PasswordHash.h"
#include "standin/PictureMaker.h"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>
#include <string>
#include <string_view>

namespace standin {
namespace {

using json = nlohmann::json;

constexpr const char* kSuccessPath = "/graph/connect/login_success.html";
constexpr const char* kFailurePath = "/graph/connect/login_failure.html";
constexpr const char* kCookie = "graph_session";
// User ids look like the network's: large numbers, handed out in order.
constexpr std::int64_t kFirstUser = 100000000000001;

std::string randomToken() {
    std::array<unsigned char, 24> raw{};
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) {
        throw std::runtime_error("no random bytes for an access token");
    }
    return "EAAG" + HexText::encode(raw.data(), raw.size());
}

// A field of the query or of the posted form, clipped.
std::string field(const Incoming& in, std::string_view name) {
    std::optional<std::string> value = in.formField(name);
    if (!value) {
        value = in.query().get(name);
    }
    std::string text = value.value_or("");
    return text.substr(0, FacebookGraph::kMaxText);
}

json oauthError(const std::string& message, int code = 190) {
    return {{"error", {{"type", "OAuthException"}, {"message", message}, {"code", code}}}};
}

void sendPage(httplib::Response& res, const std::string& title, const std::string& body) {
    // Sized for a phone's web view.
    static constexpr const char* kStyle =
        "<meta name=\"viewport\" content=\"width=device-width\"><style>body{font-family:sans-serif;margin:0;"
        "font-size:22px}h1{background:#3b5998;color:#fff;margin:0;padding:16px 24px;font-size:28px}"
        "form,p{margin:16px 24px}label{display:block;margin:16px 0}input{display:block;box-sizing:border-box;"
        "width:100%;font-size:22px;padding:10px;margin-top:6px}button{font-size:22px;padding:10px 28px;"
        "margin:16px 12px 0 0}.error{color:#b00}</style>";
    res.set_content("<!DOCTYPE html><html><head><meta charset=\"utf-8\">" + std::string(kStyle) + "<title>" +
                        htmlEscaped(title) + "</title></head><body><h1>" + htmlEscaped(title) + "</h1>" + body +
                        "</body></html>",
                    "text/html; charset=utf-8");
}

void redirect(httplib::Response& res, const std::string& to) {
    res.status = 302;
    res.set_header("Location", to);
}

std::string hidden(const Incoming& in, std::initializer_list<const char*> names) {
    std::string out;
    for (const char* name : names) {
        out +=
            "<input type=\"hidden\" name=\"" + std::string(name) + "\" value=\"" + htmlEscaped(field(in, name)) + "\">";
    }
    return out;
}

std::string cookieValue(const Incoming& in, std::string_view name) {
    const std::string cookies = in.request().get_header_value("Cookie");
    std::size_t start = 0;
    while (start < cookies.size()) {
        std::size_t end = cookies.find(';', start);
        if (end == std::string::npos) {
            end = cookies.size();
        }
        std::string_view part = std::string_view(cookies).substr(start, end - start);
        while (!part.empty() && part.front() == ' ') {
            part.remove_prefix(1);
        }
        start = end + 1;
        if (part.size() > name.size() && part.substr(0, name.size()) == name && part[name.size()] == '=') {
            return std::string(part.substr(name.size() + 1));
        }
    }
    return {};
}

} // namespace

FacebookGraph::FacebookGraph(Database& db, const PasswordHash& hasher, Clock clock)
    : db_(db), hasher_(hasher), clock_(std::move(clock)) {
    db_.execScript(R"sql(
        CREATE TABLE IF NOT EXISTS fb_users (
            id INTEGER PRIMARY KEY,
            name TEXT NOT NULL,
            email TEXT NOT NULL UNIQUE COLLATE NOCASE,
            password TEXT NOT NULL
        );
        CREATE TABLE IF NOT EXISTS fb_tokens (
            token TEXT PRIMARY KEY,
            user_id INTEGER NOT NULL REFERENCES fb_users(id) ON DELETE CASCADE,
            app_id TEXT NOT NULL,
            scope TEXT NOT NULL,
            expires INTEGER NOT NULL
        );
        CREATE TABLE IF NOT EXISTS fb_friends (
            user_id INTEGER NOT NULL REFERENCES fb_users(id) ON DELETE CASCADE,
            friend_id INTEGER NOT NULL REFERENCES fb_users(id) ON DELETE CASCADE,
            PRIMARY KEY (user_id, friend_id)
        );
        CREATE TABLE IF NOT EXISTS fb_feed (
            id INTEGER PRIMARY KEY,
            target_id INTEGER NOT NULL,
            from_id INTEGER NOT NULL,
            app_id TEXT NOT NULL,
            name TEXT NOT NULL, caption TEXT NOT NULL, message TEXT NOT NULL, description TEXT NOT NULL,
            link TEXT NOT NULL, picture TEXT NOT NULL, actions TEXT NOT NULL,
            time INTEGER NOT NULL
        );
        CREATE TABLE IF NOT EXISTS fb_requests (
            id INTEGER PRIMARY KEY,
            from_id INTEGER NOT NULL,
            app_id TEXT NOT NULL,
            message TEXT NOT NULL,
            time INTEGER NOT NULL
        );
    )sql");
}

std::optional<std::string> FacebookGraph::userOfToken(std::string_view token) {
    if (token.empty() || token.size() > 200) {
        return std::nullopt;
    }
    auto rows =
        db_.query("SELECT user_id FROM fb_tokens WHERE token = ? AND expires > ?", {std::string(token), clock_()});
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::to_string(Database::integer(rows[0][0]));
}

std::string FacebookGraph::addUser(const std::string& name, const std::string& email, const std::string& password) {
    if (name.empty() || email.empty() || password.empty() || name.size() > kMaxText || email.size() > kMaxText) {
        throw HttpError(400, "bad_user", "A user needs a name, an e-mail and a password");
    }
    std::int64_t id = 0;
    db_.transaction([&] {
        if (!db_.query("SELECT 1 FROM fb_users WHERE email = ?", {email}).empty()) {
            throw HttpError(400, "email_taken", "Another user holds this e-mail");
        }
        auto rows = db_.query("SELECT COALESCE(MAX(id) + 1, ?) FROM fb_users", {kFirstUser});
        id = Database::integer(rows[0][0]);
        db_.run("INSERT INTO fb_users (id, name, email, password) VALUES (?, ?, ?, ?)",
                {id, name, email, hasher_.make(password)});
    });
    return std::to_string(id);
}

void FacebookGraph::addFriends(const std::string& user, const std::string& friendId) {
    try {
        const std::int64_t a = std::stoll(user);
        const std::int64_t b = std::stoll(friendId);
        db_.transaction([&] {
            db_.run("INSERT OR IGNORE INTO fb_friends (user_id, friend_id) VALUES (?, ?)", {a, b});
            db_.run("INSERT OR IGNORE INTO fb_friends (user_id, friend_id) VALUES (?, ?)", {b, a});
        });
    } catch (const std::logic_error&) {
        throw HttpError(400, "bad_user", "Friends are named by their user ids");
    }
}

std::string FacebookGraph::issueToken(const std::string& user, const std::string& appId, const std::string& scope) {
    std::string token = randomToken();
    db_.transaction([&] {
        db_.run("DELETE FROM fb_tokens WHERE expires <= ?", {clock_()});
        db_.run("INSERT INTO fb_tokens (token, user_id, app_id, scope, expires) VALUES (?, ?, ?, ?, ?)",
                {token, std::stoll(user), appId, scope, clock_() + kTokenSeconds});
    });
    return token;
}

json FacebookGraph::userRecord(const std::string& id) {
    auto rows = db_.query("SELECT id, name, email FROM fb_users WHERE id = ?", {std::stoll(id)});
    if (rows.empty()) {
        return nullptr;
    }
    return {{"id", std::to_string(Database::integer(rows[0][0]))},
            {"name", Database::text(rows[0][1])},
            {"email", Database::text(rows[0][2])}};
}

bool FacebookGraph::loopbackRedirect(const std::string& address) {
    // An app's own listener on this machine (RFC 8252): "http://127.0.0.1:<port>/", nothing after it.
    const std::string prefix = "http://127.0.0.1:";
    if (address.rfind(prefix, 0) != 0 || address.back() != '/') {
        return false;
    }
    const std::string port = address.substr(prefix.size(), address.size() - prefix.size() - 1);
    return !port.empty() && port.size() <= 5 &&
           std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) && std::stoi(port) >= 1 &&
           std::stoi(port) <= 65535;
}

std::string FacebookGraph::answerAddress(const Incoming& in, const std::string& redirectUri, const std::string& fields,
                                         bool inFragment) {
    if (!loopbackRedirect(redirectUri)) {
        return redirectUri + (fields.empty() ? "" : (inFragment ? "#" : "?") + fields);
    }
    // The browser sends no fragment to the app's listener: everything goes in the query, with the app's state.
    const std::string state = field(in, "state");
    const bool plain = !state.empty() && state.size() <= 64 && std::all_of(state.begin(), state.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
    if (!plain) {
        throw HttpError(400, "bad_state", "An answer to the app's own address needs its \"state\"");
    }
    return redirectUri + "?" + (fields.empty() ? "" : fields + "&") + "state=" + state;
}

bool FacebookGraph::successPage(const Incoming& in, const std::string& address) const {
    // Tokens go only to this service's own pages or to the app's own loopback listener, never to another address
    // the request names.
    if (loopbackRedirect(address)) {
        return true;
    }
    const std::string host = in.request().get_header_value("Host");
    for (const char* scheme : {"http://", "https://"}) {
        for (const char* path : {kSuccessPath, kFailurePath}) {
            if (address == scheme + host + path) {
                return true;
            }
        }
    }
    return false;
}

void FacebookGraph::serve(const Incoming& in, httplib::Response& res) {
    const std::string& path = in.path();
    if (path == kSuccessPath || path == kFailurePath) {
        sendPage(res, path == kSuccessPath ? "Success" : "Failure", "");
        return;
    }
    if (path == "/graph/dialog/oauth") {
        serveOauth(in, res);
        return;
    }
    if (path == "/graph/dialog/feed" || path == "/graph/dialog/apprequests") {
        serveDialog(in, res, path == "/graph/dialog/feed");
        return;
    }
    serveGraph(in, res, path.substr(std::string_view("/graph/").size()));
}

void FacebookGraph::serveOauth(const Incoming& in, httplib::Response& res) {
    const std::string redirectUri = field(in, "redirect_uri");
    if (!successPage(in, redirectUri)) {
        throw HttpError(400, "bad_redirect", "The redirect address is not this service's login page");
    }
    const std::string appId = field(in, "client_id");
    std::string error;
    if (in.method() == "POST") {
        if (!field(in, "cancel").empty()) {
            redirect(res, answerAddress(in, redirectUri, "error=access_denied&error_reason=user_denied", false));
            return;
        }
        const std::string email = field(in, "email");
        const std::string password = field(in, "pass");
        auto rows = db_.query("SELECT id, password FROM fb_users WHERE email = ?", {email});
        if (!rows.empty() && PasswordHash::matches(password, Database::text(rows[0][1]))) {
            const std::string user = std::to_string(Database::integer(rows[0][0]));
            const std::string token = issueToken(user, appId, field(in, "scope"));
            res.set_header("Set-Cookie", std::string(kCookie) + "=" + token + "; Path=/graph/; HttpOnly");
            redirect(res,
                     answerAddress(in, redirectUri,
                                   "access_token=" + token + "&expires_in=" + std::to_string(kTokenSeconds), true));
            return;
        }
        if (rows.empty()) {
            hasher_.spendCheckTime(password);
        }
        error = "<p class=\"error\">The e-mail or the password is wrong.</p>";
    }
    sendPage(res, "Log in",
             error + "<form method=\"post\" action=\"/graph/dialog/oauth\">" +
                 hidden(in, {"client_id", "redirect_uri", "scope", "display", "state"}) + "<p>Application " +
                 htmlEscaped(appId) + " asks for: " + htmlEscaped(field(in, "scope")) +
                 "</p><label>E-mail <input name=\"email\" type=\"email\"></label>"
                 "<label>Password <input name=\"pass\" type=\"password\"></label>"
                 "<button type=\"submit\" name=\"login\" value=\"1\">Log in</button>"
                 "<button type=\"submit\" name=\"cancel\" value=\"1\">Cancel</button></form>");
}

std::optional<std::string> FacebookGraph::dialogUser(const Incoming& in) {
    std::string token = field(in, "access_token");
    if (token.empty()) {
        token = cookieValue(in, kCookie);
    }
    return userOfToken(token);
}

std::string FacebookGraph::addPost(const std::string& target, const std::string& from, const std::string& appId,
                                   const std::function<std::string(const char*)>& value) {
    const std::int64_t id =
        db_.run("INSERT INTO fb_feed (target_id, from_id, app_id, name, caption, message, description, link, picture, "
                "actions, time) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {std::stoll(target), std::stoll(from), appId, value("name"), value("caption"), value("message"),
                 value("description"), value("link"), value("picture"), value("actions"), clock_()});
    return target + "_" + std::to_string(id);
}

json FacebookGraph::posts(const std::string& target) {
    json out = json::array();
    for (const auto& row :
         db_.query("SELECT target_id, id, from_id, name, caption, message, description, link, picture, actions, time "
                   "FROM fb_feed WHERE target_id = ? ORDER BY id DESC",
                   {std::stoll(target)})) {
        out.push_back({{"id", Database::text(row[0]) + "_" + Database::text(row[1])},
                       {"from", Database::text(row[2])},
                       {"name", Database::text(row[3])},
                       {"caption", Database::text(row[4])},
                       {"message", Database::text(row[5])},
                       {"description", Database::text(row[6])},
                       {"link", Database::text(row[7])},
                       {"picture", Database::text(row[8])},
                       {"actions", Database::text(row[9])},
                       {"created_time", Database::integer(row[10])}});
    }
    return out;
}

void FacebookGraph::serveDialog(const Incoming& in, httplib::Response& res, bool feed) {
    const std::string redirectUri = field(in, "redirect_uri");
    if (!successPage(in, redirectUri)) {
        throw HttpError(400, "bad_redirect", "The redirect address is not this service's login page");
    }
    const std::optional<std::string> user = dialogUser(in);
    if (!user) {
        sendPage(res, "Log in first", "<p>Nobody is logged in.</p>");
        return;
    }
    const std::string appId = field(in, "app_id");
    if (in.method() == "POST") {
        if (!field(in, "cancel").empty()) {
            redirect(res, answerAddress(in, redirectUri, "", false));
            return;
        }
        if (feed) {
            const std::string post = addPost(*user, *user, appId, [&](const char* name) { return field(in, name); });
            redirect(res, answerAddress(in, redirectUri, "post_id=" + post, false));
        } else {
            const std::int64_t id =
                db_.run("INSERT INTO fb_requests (from_id, app_id, message, time) VALUES (?, ?, ?, ?)",
                        {std::stoll(*user), appId, field(in, "message"), clock_()});
            redirect(res, answerAddress(in, redirectUri, "request=" + std::to_string(id), false));
        }
        return;
    }
    const std::string action = feed ? "/graph/dialog/feed" : "/graph/dialog/apprequests";
    std::string form = "<form method=\"post\" action=\"" + action + "\">" +
                       (feed ? hidden(in, {"app_id", "redirect_uri", "access_token", "link", "picture", "name",
                                           "caption", "description", "message", "actions", "state"})
                             : hidden(in, {"app_id", "redirect_uri", "access_token", "message", "state"}));
    const json me = userRecord(*user);
    form += "<p>" + htmlEscaped(me.value("name", "")) + "</p>";
    form += feed ? "<p>" + htmlEscaped(field(in, "name")) + "</p><p>" + htmlEscaped(field(in, "description")) + "</p>"
                 : "<p>" + htmlEscaped(field(in, "message")) + "</p>";
    form += std::string("<button type=\"submit\" name=\"send\" value=\"1\">") + (feed ? "Share" : "Send") +
            "</button><button type=\"submit\" name=\"cancel\" value=\"1\">Cancel</button></form>";
    sendPage(res, feed ? "Share" : "Invite friends", form);
}

void FacebookGraph::serveGraph(const Incoming& in, httplib::Response& res, const std::string& path) {
    // A node ("me" or a user id of at most 18 digits) and at most one of the edges served.
    static constexpr std::array<std::string_view, 6> kEdges{"friends",     "feed",   "picture",
                                                            "permissions", "scores", "notifications"};
    const std::size_t slash = path.find('/');
    const std::string node = path.substr(0, slash);
    const std::string edge = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    const bool digits = !node.empty() && node.size() <= 18 &&
                        std::all_of(node.begin(), node.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!(node == "me" || digits) ||
        (slash != std::string::npos && std::find(kEdges.begin(), kEdges.end(), edge) == kEdges.end())) {
        JsonReply::send(res, 404, oauthError("Unknown path components: /" + path, 2500));
        return;
    }
    if (edge == "picture" && node != "me") {
        // Pictures are public, as the avatars that show them.
        PictureMaker::Image image;
        image.width = image.height = 50;
        const auto seed = static_cast<std::uint32_t>(std::stoull(node) * 2654435761ULL);
        image.pixels.assign(50 * 50, 0xFF000000u | (seed & 0xFFFFFFu));
        res.set_content(PictureMaker::encodePng(image), "image/png");
        return;
    }
    const std::optional<std::string> me = userOfToken(field(in, "access_token"));
    if (!me) {
        JsonReply::send(res, 400, oauthError("Error validating access token: the session is invalid or has expired"));
        return;
    }
    const std::string target = node == "me" ? *me : node;
    if (userRecord(target).is_null()) {
        JsonReply::send(res, 404, oauthError("Unsupported request: no such object", 100));
        return;
    }
    const bool post = in.method() == "POST";
    if (edge.empty()) {
        JsonReply::send(res, 200, userRecord(target));
    } else if (edge == "permissions") {
        auto rows = db_.query("SELECT scope FROM fb_tokens WHERE token = ?", {field(in, "access_token")});
        json granted = json::object();
        std::string scope = rows.empty() ? std::string() : Database::text(rows[0][0]);
        std::size_t start = 0;
        while (start <= scope.size()) {
            std::size_t end = scope.find(',', start);
            std::string name = scope.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!name.empty()) {
                granted[name] = 1;
            }
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
        JsonReply::send(res, 200, {{"data", json::array({granted})}});
    } else if (edge == "friends") {
        if (target != *me) {
            JsonReply::send(res, 403, oauthError("A user's friends are theirs to read", 200));
            return;
        }
        json list = json::array();
        for (const auto& row : db_.query("SELECT u.id, u.name FROM fb_friends f JOIN fb_users u ON u.id = f.friend_id "
                                         "WHERE f.user_id = ? ORDER BY u.id",
                                         {std::stoll(*me)})) {
            const std::string id = std::to_string(Database::integer(row[0]));
            list.push_back({{"id", id}, {"name", Database::text(row[1])}, {"installed", linked_ && linked_(id)}});
        }
        JsonReply::send(res, 200, {{"data", list}});
    } else if (edge == "feed" && post) {
        const bool allowed = target == *me || !db_.query("SELECT 1 FROM fb_friends WHERE user_id = ? AND friend_id = ?",
                                                         {std::stoll(*me), std::stoll(target)})
                                                   .empty();
        if (!allowed) {
            JsonReply::send(res, 403, oauthError("Posts go to the user's own feed or a friend's", 200));
            return;
        }
        JsonReply::send(res, 200,
                        {{"id", addPost(target, *me, "", [&](const char* name) { return field(in, name); })}});
    } else if (edge == "feed") {
        JsonReply::send(res, 200, {{"data", posts(target)}});
    } else if (post && (edge == "scores" || edge == "notifications")) {
        JsonReply::send(res, 200, {{"success", true}});
    } else {
        JsonReply::send(res, 400, oauthError("Unsupported request", 100));
    }
}

void FacebookGraph::registerControl(BoundedServer& server) {
    auto withBody = [&server](std::function<json(const json&)> work) {
        return [&server, work = std::move(work)](const httplib::Request& req, httplib::Response& res,
                                                 const httplib::ContentReader& reader) {
            std::string text;
            if (!server.readBody(req, res, reader, text)) {
                return;
            }
            const std::optional<json> body = platform::JsonText::tryDecode(text);
            try {
                if (!body || !body->is_object()) {
                    throw HttpError(400, "bad_json", "The body is no JSON record");
                }
                JsonReply::send(res, 200, work(*body));
            } catch (const HttpError& e) {
                JsonReply::sendError(res, e.status(), e.code(), e.what());
            } catch (const nlohmann::json::exception&) {
                JsonReply::sendError(res, 400, "bad_field", "A field has the wrong type");
            }
        };
    };
    server.Post("/_control/facebook/users", withBody([this](const json& body) {
                    return json{{"id", addUser(body.at("name").get<std::string>(), body.at("email").get<std::string>(),
                                               body.at("password").get<std::string>())}};
                }));
    server.Post("/_control/facebook/friends", withBody([this](const json& body) {
                    addFriends(body.at("user").get<std::string>(), body.at("friend").get<std::string>());
                    return json{{"success", true}};
                }));
    server.Get(R"(/_control/facebook/feed/([0-9]{1,18}))", [this](const httplib::Request& req, httplib::Response& res) {
        JsonReply::send(res, 200, {{"data", posts(req.matches[1])}});
    });
    server.Get(R"(/_control/facebook/requests/([0-9]{1,18}))",
               [this](const httplib::Request& req, httplib::Response& res) {
                   json out = json::array();
                   for (const auto& row : db_.query("SELECT id, message FROM fb_requests WHERE from_id = ? ORDER BY id",
                                                    {std::stoll(req.matches[1])})) {
                       out.push_back({{"id", Database::integer(row[0])}, {"message", Database::text(row[1])}});
                   }
                   JsonReply::send(res, 200, {{"data", out}});
               });
}

} // namespace standin
