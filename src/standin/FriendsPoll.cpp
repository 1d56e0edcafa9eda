#include "standin/FriendsPoll.h"

#include "standin/FriendsStore.h"
#include "standin/HttpError.h"
#include "standin/JsonReply.h"
#include "standin/SessionStore.h"

namespace standin {

FriendsPoll::FriendsPoll(SessionStore& sessions, FriendsStore& store) : sessions_(sessions), store_(store) {}

std::optional<std::int64_t> FriendsPoll::playerOf(const std::string& sessionId) const {
    std::optional<nlohmann::json> player = sessions_.value(sessionId, "player");
    if (player && player->is_number_integer() && player->get<std::int64_t>() > 0) {
        return player->get<std::int64_t>();
    }
    return std::nullopt;
}

nlohmann::json FriendsPoll::stateFor(const std::string& sessionId) const {
    if (const auto player = playerOf(sessionId)) {
        return store_.pollFor(*player);
    }
    return {{"amis", nlohmann::json::array()}, {"idDefi", 0}, {"refus", 0}};
}

void FriendsPoll::seen(const std::string& sessionId) {
    if (const auto player = playerOf(sessionId)) {
        store_.seen(*player);
    }
}

void FriendsPoll::handle(const Incoming& incoming, httplib::Response& res) {
    if (incoming.method() != "POST") {
        res.set_header("Allow", "POST");
        throw HttpError(405, "method_not_allowed", "tick_amis.php answers POST only");
    }
    incoming.form();
    std::string sessionId = incoming.sessionId();
    if (sessionId.empty()) {
        nlohmann::json answer = JsonReply::error("missing_session", "tick_amis.php needs \"PHPSESSID\"");
        answer["errno"] = 10;
        JsonReply::send(res, 403, answer);
        return;
    }
    if (!SessionStore::isWellFormed(sessionId) || !sessions_.touch(sessionId)) {
        nlohmann::json answer = JsonReply::error("unknown_session", "No such session");
        answer["errno"] = 10;
        JsonReply::send(res, 403, answer);
        return;
    }
    seen(sessionId);
    JsonReply::send(res, 200, stateFor(sessionId));
}

} // namespace standin
