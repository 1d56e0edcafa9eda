#include "standin/RealtimeAddressFiles.h"

#include "content/PlayerToken.h"
#include "platform/core/Error.h"
#include "platform/core/JsonText.h"
#include "standin/BoundedServer.h"
#include "standin/JsonReply.h"

#include <ctime>

namespace standin {

RealtimeAddressFiles::RealtimeAddressFiles(std::string host, int port, std::string tokenKey)
    : host_(std::move(host)), port_(port), tokenKey_(std::move(tokenKey)) {}

std::string RealtimeAddressFiles::addressFile() const {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config version=\"1\">\n  <ip>" + host_ + "</ip>\n  <port>" +
           std::to_string(port_) + "</port>\n  <zone>DozuzeZOLobby</zone>\n</config>\n";
}

void RealtimeAddressFiles::registerRoutes(BoundedServer& server) const {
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
        long long ttl = 86400;
        if (auto it = body->find("ttlSeconds"); it != body->end()) {
            if (!it->is_number_integer()) {
                JsonReply::sendError(res, 400, "bad_token", "\"ttlSeconds\" must be a whole number");
                return;
            }
            ttl = it->get<long long>();
        }
        const std::int64_t expires = static_cast<std::int64_t>(std::time(nullptr)) + ttl;
        JsonReply::send(res, 200,
                        nlohmann::json{{"token", content::PlayerToken::issue(key, (*body)["player"].get<std::int64_t>(),
                                                                             expires)}});
    });
}

} // namespace standin
