#include "standin/FriendsActions.h"

#include "standin/BoundedServer.h"
#include "standin/FriendsStore.h"
#include "standin/Gateway.h"
#include "standin/HttpError.h"
#include "standin/JsonReply.h"
#include "standin/SessionStore.h"

#include "platform/core/JsonText.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace standin {
namespace {

using json = nlohmann::json;

constexpr std::int64_t kMaxSearchResults = 20;
constexpr std::size_t kMaxSearchText = 64;

std::int64_t serverTime() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t playerOf(SessionStore& sessions, const Gateway::Call& call) {
    std::optional<json> bound = sessions.value(call.sessionId, "player");
    if (!bound || !bound->is_number_integer() || bound->get<std::int64_t>() < 1) {
        throw Gateway::Error("not_logged_in", call.action + " needs a logged-in player");
    }
    return bound->get<std::int64_t>();
}

// The other player's id: a whole number of 1 or more, where the action expects it.
std::int64_t otherOf(const json& value, const std::string& action) {
    if (!value.is_number_integer() || value.get<std::int64_t>() < 1) {
        throw Gateway::Error("bad_params", action + " needs a player id");
    }
    return value.get<std::int64_t>();
}

std::int64_t firstId(const Gateway::Call& call) {
    return otherOf(call.params.empty() ? json() : call.params[0], call.action);
}

json failure(const std::string& error) {
    return {{"success", false}, {"error", error}};
}

json challengeAnswer(std::int64_t id) {
    return {{"success", true}, {"time", serverTime()}, {"idDefi", id}};
}

std::int64_t wholeField(const json& body, const char* name) {
    const json& value = body.contains(name) ? body[name] : json();
    if (!value.is_number_integer() || value.get<std::int64_t>() < 1) {
        throw HttpError(400, "bad_friends", std::string("\"") + name + "\" must be a whole number of 1 or more");
    }
    return value.get<std::int64_t>();
}

} // namespace

void FriendsActions::install(Gateway& gateway, SessionStore& sessions, FriendsStore& store) {
    gateway.registerAction("Load_get_pseudos", [&sessions, &store](const Gateway::Call& call) {
        const std::int64_t player = playerOf(sessions, call);
        if (call.params.empty() || !call.params[0].is_string() ||
            call.params[0].get_ref<const std::string&>().size() > kMaxSearchText) {
            throw Gateway::Error("bad_params", "Load_get_pseudos needs the text searched (64 bytes at most)");
        }
        json joueurs = json::array();
        for (const auto& p : store.findByPseudo(call.params[0].get<std::string>(), player, kMaxSearchResults)) {
            joueurs.push_back({{"id", p.id}, {"pseudo", p.pseudo}});
        }
        return json{{"success", true}, {"joueurs", joueurs}};
    });

    gateway.registerAction("Player_demandeAmi", [&sessions, &store](const Gateway::Call& call) {
        const std::int64_t player = playerOf(sessions, call);
        if (call.params.empty() || !call.params[0].is_array() || call.params[0].empty()) {
            throw Gateway::Error("bad_params", "Player_demandeAmi needs [[player id]]");
        }
        switch (store.request(player, otherOf(call.params[0][0], call.action))) {
        case FriendsStore::RequestResult::Sent:
        case FriendsStore::RequestResult::BecameFriends:
            return json{{"success", true}};
        case FriendsStore::RequestResult::AlreadySent:
            return failure("_DEMANDE_DEJA_ENVOYEE");
        case FriendsStore::RequestResult::AlreadyFriends:
            return failure("_DEJA_AMI");
        case FriendsStore::RequestResult::Refused:
            break;
        }
        return failure("_ERREUR_JOUEUR_EXISTE_PAS");
    });

    gateway.registerAction("Player_accepterDemandeAmi", [&sessions, &store](const Gateway::Call& call) {
        const std::int64_t player = playerOf(sessions, call);
        return json{{"success", store.acceptRequest(firstId(call), player)}};
    });
    gateway.registerAction("Player_refuserDemandeAmi", [&sessions, &store](const Gateway::Call& call) {
        const std::int64_t player = playerOf(sessions, call);
        return json{{"success", store.refuseRequest(firstId(call), player)}};
    });

    gateway.registerAction("Player_getStatsAmi", [&sessions, &store](const Gateway::Call& call) {
        const std::int64_t player = playerOf(sessions, call);
        const std::int64_t other = firstId(call);
        if (!store.areFriends(player, other)) {
            return failure("_PAS_AMI");
        }
        auto profile = store.profile(other);
        return json{{"success", true}, {"stats", profile ? profile->stats : json::object()}};
    });

    gateway.registerAction("Player_supprimerAmi", [&sessions, &store](const Gateway::Call& call) {
        const std::int64_t player = playerOf(sessions, call);
        const std::int64_t other = firstId(call);
        if (!store.areFriends(player, other)) {
            return failure("_PAS_AMI");
        }
        // Friends of the social network come and go with the network, not here.
        if (auto profile = store.profile(other); profile && profile->portail == "facebook") {
            return failure("_AMIS_FACEBOOK");
        }
        store.unfriend(player, other);
        return json{{"success", true}};
    });

    gateway.registerAction("Player_lancerDefi", [&sessions, &store](const Gateway::Call& call) {
        const std::int64_t player = playerOf(sessions, call);
        const std::int64_t other = firstId(call);
        if (!store.areFriends(player, other)) {
            return failure("_PAS_AMI");
        }
        if (!store.isOnline(other)) {
            return failure("_AMI_NON_CONNECTE");
        }
        return challengeAnswer(store.launchChallenge(player, other));
    });
    gateway.registerAction("Player_accepterDefi", [&sessions, &store](const Gateway::Call& call) {
        const std::int64_t player = playerOf(sessions, call);
        std::optional<std::int64_t> id = store.acceptChallenge(firstId(call), player);
        return id ? challengeAnswer(*id) : failure("_DEFI_INTROUVABLE");
    });
    gateway.registerAction("Player_refuserDefi", [&sessions, &store](const Gateway::Call& call) {
        const std::int64_t player = playerOf(sessions, call);
        return json{{"success", store.refuseChallenge(firstId(call), player)}};
    });
    gateway.registerAction("Player_refuserAllDefis", [&sessions, &store](const Gateway::Call& call) {
        const std::int64_t player = playerOf(sessions, call);
        store.refuseAllChallenges(player);
        return json{{"success", true}};
    });
}

void FriendsActions::registerControl(BoundedServer& server, FriendsStore& store) {
    auto post = [&server](const char* path, std::function<void(const json&)> apply) {
        server.Post(path, [&server, apply](const httplib::Request& req, httplib::Response& res,
                                           const httplib::ContentReader& reader) {
            std::string text;
            if (!server.readBody(req, res, reader, text)) {
                return;
            }
            std::optional<json> body = platform::JsonText::tryDecode(text);
            if (!body || !body->is_object()) {
                JsonReply::sendError(res, 400, "bad_json", "The body must be a JSON object");
                return;
            }
            try {
                apply(*body);
            } catch (const HttpError& e) {
                JsonReply::sendError(res, e.status(), e.code(), e.what());
                return;
            }
            JsonReply::send(res, 200, json{{"ok", true}});
        });
    };
    post("/_control/friends/stats", [&store](const json& body) {
        const std::int64_t player = wholeField(body, "player");
        if (!body.contains("stats") || !body["stats"].is_object()) {
            throw HttpError(400, "bad_friends", "\"stats\" must be an object");
        }
        if (!store.profile(player)) {
            throw HttpError(400, "bad_friends", "No such player");
        }
        store.setStats(player, body["stats"]);
    });
    post("/_control/friends/online", [&store](const json& body) {
        const std::int64_t player = wholeField(body, "player");
        if (!body.contains("online") || !body["online"].is_boolean()) {
            throw HttpError(400, "bad_friends", "\"online\" must be true or false");
        }
        std::optional<std::int64_t> sfs;
        if (body.contains("sfsID") && !body["sfsID"].is_null()) {
            sfs = wholeField(body, "sfsID");
        }
        store.setOnline(player, body["online"].get<bool>(), sfs);
    });
    post("/_control/friends/link",
         [&store](const json& body) { store.befriend(wholeField(body, "player"), wholeField(body, "friend")); });
    post("/_control/friends/end", [&store](const json& body) { store.endChallenge(wholeField(body, "idDefi")); });
    // Read routes: GET friends/poll?player=ID, GET friends/challenge?idDefi=ID.
    auto get = [&server](const char* path, const char* param, std::function<std::optional<json>(std::int64_t)> read) {
        server.Get(path, [param, read](const httplib::Request& req, httplib::Response& res) {
            const std::string id = req.get_param_value(param);
            if (id.empty() || id.size() > 15 || id.find_first_not_of("0123456789") != std::string::npos) {
                JsonReply::sendError(res, 400, "bad_friends", std::string("\"") + param + "\" must be an id");
                return;
            }
            std::optional<json> found = read(std::stoll(id));
            if (!found) {
                JsonReply::sendError(res, 404, "no_challenge", "No such challenge");
                return;
            }
            JsonReply::send(res, 200, *found);
        });
    };
    get("/_control/friends/poll", "player", [&store](std::int64_t player) { return store.pollFor(player); });
    get("/_control/friends/challenge", "idDefi", [&store](std::int64_t id) { return store.challengeRecord(id); });
}

} // namespace standin
