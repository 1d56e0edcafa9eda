/*
 * Decides which address a client is told to connect to, and issues player tokens on a control
 * route. parseLoad checks a process's report and report stores it with the time it arrived;
 * addressFile later drops the stale reports, picks a process and writes its address as XML,
 * falling back on the configured host and port. Reports and lookups share processes_ under mutex_,
 * while the token route uses just a copy of the key.
 */
#include "standin/RealtimeAddressFiles.h"

#include "content/PlayerToken.h"
#include "platform/core/Error.h"
#include "platform/core/JsonText.h"
#include "standin/BoundedServer.h"
#include "standin/JsonReply.h"

#include <arpa/inet.h>

#include <ctime>
#include <stdexcept>

namespace standin {

RealtimeAddressFiles::RealtimeAddressFiles(std::string host, int port, std::string tokenKey)
    : host_(std::move(host)), port_(port), tokenKey_(std::move(tokenKey)) {}

// Checks the fields in turn and throws at the first bad one, so a caller gets a complete Load or
// none. A missing field is read as null, which then fails the same type test as a wrong value; the
// contains test is needed because operator[] on a const json must not be given an absent key.
RealtimeAddressFiles::Load RealtimeAddressFiles::parseLoad(const nlohmann::json& body) {
    if (!body.is_object()) {
        throw std::invalid_argument("a load report is a record");
    }
    Load load;
    const auto& process = body.contains("process") ? body["process"] : nlohmann::json();
    // The range is tested on the 64-bit value, before it is narrowed to int below.
    if (!process.is_number_integer() || process.get<std::int64_t>() < 1 || process.get<std::int64_t>() > 65535) {
        throw std::invalid_argument("\"process\" must be a number from 1 to 65535");
    }
    load.process = process.get<int>();
    const auto& address = body.contains("address") ? body["address"] : nlohmann::json();
    const std::string text = address.is_string() ? address.get<std::string>() : std::string();
    // The last colon splits the text, so an IPv6 host keeps its own: "::1:9000" gives "::1" and
    // "9000". Without a colon both parts stay empty and are refused.
    const auto colon = text.rfind(':');
    const std::string host = colon == std::string::npos ? std::string() : text.substr(0, colon);
    const std::string port = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    // A numeric address, as the app's client takes it; it goes into the address file's XML as it stands.
    in6_addr v6{};
    in_addr v4{};
    const bool hostOk = !host.empty() && host.size() < INET6_ADDRSTRLEN &&
                        (inet_pton(AF_INET, host.c_str(), &v4) == 1 || inet_pton(AF_INET6, host.c_str(), &v6) == 1);
    // The order matters: std::stoi throws on an empty or overlong number, so it runs only once the
    // text is known to be 1 to 5 digits.
    const bool portOk = !port.empty() && port.size() <= 5 &&
                        port.find_first_not_of("0123456789") == std::string::npos && std::stoi(port) >= 1 &&
                        std::stoi(port) <= 65535;
    if (!hostOk || !portOk) {
        throw std::invalid_argument("\"address\" must be \"<numeric address>:<port>\"");
    }
    load.host = host;
    load.port = std::stoi(port);
    const auto& figure = body.contains("load") ? body["load"] : nlohmann::json();
    if (!figure.is_number_integer() || figure.get<std::int64_t>() < 0) {
        throw std::invalid_argument("\"load\" must be a whole number of 0 or more");
    }
    load.load = figure.get<std::int64_t>();
    const auto& players = body.contains("players") ? body["players"] : nlohmann::json();
    if (!players.is_array() || players.size() > kMaxPlayers) {
        throw std::invalid_argument("\"players\" must be a list of at most " + std::to_string(kMaxPlayers) + " ids");
    }
    for (const auto& player : players) {
        if (!player.is_number_integer() || player.get<std::int64_t>() < 1) {
            throw std::invalid_argument("\"players\" must hold player ids of 1 or more");
        }
        // The set merges an id listed twice.
        load.players.insert(player.get<std::int64_t>());
    }
    return load;
}

// A new report replaces the process's former one whole, so players no longer listed are no longer
// sent there.
void RealtimeAddressFiles::report(Load load) {
    std::lock_guard lock(mutex_);
    const int process = load.process;
    processes_[process] = {std::move(load), std::chrono::steady_clock::now()};
}

std::string RealtimeAddressFiles::addressFile(std::optional<std::int64_t> player) {
    std::string host = host_;
    int port = port_;
    {
        std::lock_guard lock(mutex_);
        const auto now = std::chrono::steady_clock::now();
        // Stale processes are removed here, at lookup, with no timer of their own. The steady
        // clock keeps a change of the system time from ageing or reviving them.
        std::erase_if(processes_, [&](const auto& p) { return now - p.second.heard > kStaleAfter; });
        const Process* chosen = nullptr;
        for (const auto& [id, process] : processes_) {
            if (player && process.load.players.count(*player) != 0) {
                chosen = &process; // the process of its duel or challenge
                break;
            }
            // Only a strictly smaller load replaces the choice, so on a tie the lowest process id
            // wins. With loads 40, 10 and 10 for processes 1, 2 and 3 the choice is 2, unless
            // process 1 lists the player.
            if (chosen == nullptr || process.load.load < chosen->load.load) {
                chosen = &process;
            }
        }
        // chosen points into processes_, so the address is copied out while the lock is still
        // held.
        if (chosen != nullptr) {
            host = chosen->load.host;
            port = chosen->load.port;
        }
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config version=\"1\">\n  <ip>" + host + "</ip>\n  <port>" +
           std::to_string(port) + "</port>\n  <zone>DozuzeZOLobby</zone>\n</config>\n";
}

void RealtimeAddressFiles::registerRoutes(BoundedServer& server) const {
    // The handler holds its own copy of the key and does not refer to this object; the server is
    // captured by reference.
    const std::string key = tokenKey_;
    server.Post("/_control/realtimeToken", [key, &server](const httplib::Request& req, httplib::Response& res,
                                                          const httplib::ContentReader& reader) {
        std::string text;
        if (!server.readBody(req, res, reader, text)) {
            return;
        }
        auto body = platform::JsonText::tryDecode(text);
        if (!body || !body->is_object() || !body->contains("player") || !(*body)["player"].is_number_integer() ||
            (*body)["player"].get<long long>() < 1) {
            JsonReply::sendError(res, 400, "bad_token", "\"player\" must be a player id of 1 or more");
            return;
        }
        // A day unless the request says otherwise. A negative value is accepted: -60 gives a token
        // that ran out a minute ago.
        long long ttl = 86400;
        if (auto it = body->find("ttlSeconds"); it != body->end()) {
            // Ten years either way: enough for an expired token, and no overflow of the expiry.
            constexpr long long kTenYears = 10LL * 366 * 86400;
            const long long asked = platform::JsonText::whole<long long>(*it);
            if (!it->is_number_integer() || asked < -kTenYears || asked > kTenYears) {
                JsonReply::sendError(res, 400, "bad_token",
                                     "\"ttlSeconds\" must be a whole number of ten years or less");
                return;
            }
            ttl = asked;
        }
        // The expiry is counted in Unix seconds from the system clock.
        const std::int64_t expires = static_cast<std::int64_t>(std::time(nullptr)) + ttl;
        JsonReply::send(res, 200,
                        nlohmann::json{{"token", content::PlayerToken::issue(key, (*body)["player"].get<std::int64_t>(),
                                                                             expires)}});
    });
}

} // namespace standin
