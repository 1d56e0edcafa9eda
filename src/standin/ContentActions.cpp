/*
 * Serves trophies from the game's content, joined with each player's progress from a single record
 * in the data store. Game events raise or set that progress through changeProgress(), which keeps
 * it between 0 and the trophy's target. Reading goes through tropheeFor(), which adds the player's
 * figures to the trophy. A control route writes the same record directly.
 */
#include "standin/ContentActions.h"

#include "content/GameContent.h"
#include "standin/BoundedServer.h"
#include "standin/DataStore.h"
#include "standin/Gateway.h"
#include "standin/HttpError.h"
#include "standin/JsonReply.h"
#include "standin/SessionStore.h"

#include "platform/core/JsonText.h"

#include <algorithm>
#include <string>

namespace standin {
namespace {

using json = nlohmann::json;

constexpr const char* kProgressRecord = "tropheesProgress";

// Moves the player's progress on the trophies counting `counted` to what `next` makes of the current value.
template <class Next>
void changeProgress(const content::GameContent& content, DataStore& data, std::int64_t player,
                    const std::string& counted, Next next) {
    // The whole record for all players is read, edited and written back. An absent or misshapen
    // record, or player entry, is started again as an empty object.
    json progress = data.get(kProgressRecord);
    if (!progress.is_object()) {
        progress = json::object();
    }
    // A reference into `progress`, so edits to `mine` are part of what is stored at the end.
    json& mine = progress[std::to_string(player)];
    if (!mine.is_object()) {
        mine = json::object();
    }
    bool changed = false;
    for (const json& trophee : content.trophees()) {
        if (trophee.value("compte", std::string()) != counted) {
            continue;
        }
        const std::string key = std::to_string(trophee["id"].get<std::int64_t>());
        const std::int64_t now =
            mine.contains(key) && mine[key].is_number_integer() ? mine[key].get<std::int64_t>() : 0;
        // For a target of 10, a progress of 9 plus 3 gives 12 and is stored as 10; a negative
        // result is stored as 0.
        const std::int64_t value = std::clamp<std::int64_t>(next(now), 0, trophee["target"].get<std::int64_t>());
        if (value != now) {
            mine[key] = value;
            changed = true;
        }
    }
    // A trophy already at its target gives the same value again, so repeated events then cause no
    // write.
    if (changed) {
        data.set(kProgressRecord, progress);
    }
}

} // namespace

void ContentActions::addProgress(const content::GameContent& content, DataStore& data, std::int64_t player,
                                 const std::string& counted, std::int64_t by) {
    changeProgress(content, data, player, counted, [by](std::int64_t now) { return now + by; });
}

// Unlike addProgress(), this ignores the current value, so progress can also go down when the
// count held elsewhere does.
void ContentActions::setProgress(const content::GameContent& content, DataStore& data, std::int64_t player,
                                 const std::string& counted, std::int64_t value) {
    changeProgress(content, data, player, counted, [value](std::int64_t) { return value; });
}

std::optional<std::int64_t> ContentActions::idOf(const json& value) {
    if (value.is_number_integer() && value.get<std::int64_t>() >= 1) {
        return value.get<std::int64_t>();
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        // At most 15 digits always fit a 64-bit integer, so stoll cannot overflow. "12" becomes
        // 12, while "0", "012", "-3" and "1.5" are refused.
        if (!text.empty() && text.size() < 16 && text.find_first_not_of("0123456789") == std::string::npos &&
            text[0] != '0') {
            return std::stoll(text);
        }
    }
    return std::nullopt;
}

std::optional<json> ContentActions::tropheeFor(const content::GameContent& content, DataStore& data,
                                               std::optional<std::int64_t> player, const json& id) {
    std::optional<std::int64_t> tropheeId = idOf(id);
    // Held as a value of its own, so the player's fields added below do not end up in the shared
    // content.
    std::optional<json> trophee = tropheeId ? content.trophee(*tropheeId) : std::nullopt;
    if (!trophee) {
        return std::nullopt;
    }
    std::int64_t progression = 0;
    // Without a player, or with no usable entry for this trophy, progression stays 0 and the
    // trophy is not owned. With a target of 5, a progression of 4 gives "possede" 0 and 5 gives 1;
    // the extra test for above 0 keeps a trophy with target 0 unowned until there is progress.
    if (player) {
        json progress = data.get(kProgressRecord);
        const std::string playerKey = std::to_string(*player);
        const std::string tropheeKey = std::to_string(*tropheeId);
        if (progress.is_object() && progress.contains(playerKey) && progress[playerKey].is_object() &&
            progress[playerKey].contains(tropheeKey) && progress[playerKey][tropheeKey].is_number_integer()) {
            progression = progress[playerKey][tropheeKey].get<std::int64_t>();
        }
    }
    (*trophee)["progression"] = progression;
    // 1 when owned, as the app reads it.
    (*trophee)["possede"] = progression >= (*trophee)["target"].get<std::int64_t>() && progression > 0 ? 1 : 0;
    return trophee;
}

// The handler shares ownership of `content` but only refers to `data` and `sessions`, which must
// outlive the gateway's use of it.
void ContentActions::install(Gateway& gateway, DataStore& data, SessionStore& sessions,
                             std::shared_ptr<const content::GameContent> content) {
    data.setDefault("defines", content->defines());

    // params: [trophy id].
    gateway.registerAction("TropheeGateway_get_trophee_by_id", [&data, &sessions, content](const Gateway::Call& call) {
        // A session without a player is no error here: the trophy is still answered, with no
        // progress.
        std::optional<std::int64_t> player;
        if (std::optional<json> bound = sessions.value(call.sessionId, "player"); bound && bound->is_number_integer()) {
            player = bound->get<std::int64_t>();
        }
        std::optional<json> trophee =
            call.params.empty() ? std::nullopt : tropheeFor(*content, data, player, call.params[0]);
        if (!trophee) {
            return json{{"success", false}};
        }
        return json{{"success", true}, {"trophee", std::move(*trophee)}};
    });
}

void ContentActions::registerControl(BoundedServer& server, DataStore& data,
                                     std::shared_ptr<const content::GameContent> content) {
    server.Post("/_control/trophees/progress", [&server, &data, content](const httplib::Request& req,
                                                                         httplib::Response& res,
                                                                         const httplib::ContentReader& reader) {
        std::string text;
        if (!server.readBody(req, res, reader, text)) {
            return;
        }
        std::optional<json> body = platform::JsonText::tryDecode(text);
        // Returns 0 for a body that is not an object, a missing field or an unusable id. Since
        // idOf() never yields 0, the test for below 1 catches all of these together.
        auto wholeOf = [&body](const char* name) -> std::int64_t {
            if (!body || !body->is_object() || !body->contains(name)) {
                return 0;
            }
            return idOf((*body)[name]).value_or(0);
        };
        const std::int64_t player = wholeOf("player");
        const std::int64_t trophee = wholeOf("trophee");
        const json progression = body && body->is_object() ? body->value("progression", json()) : json();
        if (player < 1 || trophee < 1 || !content->trophee(trophee) || !progression.is_number_integer() ||
            progression.get<std::int64_t>() < 0) {
            JsonReply::sendError(res, 400, "bad_progress",
                                 "The body must be {\"player\": id, \"trophee\": a trophy's id, \"progression\": n}");
            return;
        }
        json progress = data.get(kProgressRecord);
        if (!progress.is_object()) {
            progress = json::object();
        }
        // Stored as sent, without the limit at the target: 50 on a target of 10 stays 50 until the
        // next change through changeProgress() brings it to 10 or less.
        progress[std::to_string(player)][std::to_string(trophee)] = progression;
        data.set(kProgressRecord, progress);
        JsonReply::send(res, 200, json{{"ok", true}});
    });
}

} // namespace standin
