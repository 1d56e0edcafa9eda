#include "framework/social/gamecenter/GameCenterController.h"

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/events/Event.h"
#include "platform/net/HttpClient.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLRequestMethod.h"
#include "platform/net/URLVariables.h"
#include "platform/services/Opener.h"
#include "platform/time/Loop.h"

namespace framework {

namespace {

std::string textAt(const nlohmann::json& record, const char* key) {
    auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

GameCenterController::GameCenterController() = default;

std::string GameCenterController::address() {
    const auto& settings = platform::Settings::instance();
    std::string base =
        settings.getString("gamecenter.address", settings.getString("config.gatewayURLRoot", "http://127.0.0.1/"));
    if (!base.empty() && base.back() != '/') {
        base += '/';
    }
    return base + "gamecenter/";
}

void GameCenterController::report(const char* type) {
    // Results come on a later turn, as the platform's do, so a listener added after the call still hears them.
    auto* loop = platform::Loop::currentOrNull();
    std::weak_ptr<const int> alive = lifetime_;
    auto fire = [this, alive, type] {
        if (!alive.expired()) {
            dispatchEvent(platform::Event(type));
        }
    };
    if (loop) {
        loop->post(fire);
    } else {
        fire();
    }
}

std::optional<GameCenterController::Player> GameCenterController::readAuthentication(std::string_view body) {
    auto decoded = platform::JsonText::tryDecode(body);
    if (!decoded || !decoded->is_object()) {
        return std::nullopt;
    }
    Player player{textAt(*decoded, "playerID"), textAt(*decoded, "alias"), textAt(*decoded, "session"), {}};
    auto stamp = decoded->find("timestamp");
    if (player.id.empty() || player.alias.empty() || player.session.empty() || stamp == decoded->end() ||
        !stamp->is_number()) {
        return std::nullopt;
    }
    player.verification = {{"publicKeyUrl", textAt(*decoded, "publicKeyUrl")},
                           {"signature", textAt(*decoded, "signature")},
                           {"salt", textAt(*decoded, "salt")},
                           {"timestamp", platform::JsonText::whole<std::uint64_t>(*stamp)}};
    for (const char* key : {"publicKeyUrl", "signature", "salt"}) {
        if (player.verification[key].get_ref<const std::string&>().empty()) {
            return std::nullopt;
        }
    }
    return player;
}

void GameCenterController::authenticate() {
    const auto& settings = platform::Settings::instance();
    const std::string account = settings.getString("gamecenter.account", "");
    if (account.empty()) {
        player_.reset();
        report(PLAYER_NOT_AUTHENTICATED);
        return;
    }
    platform::URLRequest request(address() + "authenticate", platform::URLRequestMethod::POST);
    request.data = nlohmann::json{{"account", account},
                                  {"secret", settings.getString("gamecenter.secret", "")},
                                  {"alias", settings.getString("gamecenter.alias", account)}}
                       .dump();
    request.contentType = "application/json";
    request.manageCookies = false;
    platform::HttpClient::Handler handler;
    handler.onDone = [this, alive = std::weak_ptr<const int>(lifetime_)](platform::HttpClient::Result& result) {
        if (alive.expired()) {
            return;
        }
        const bool was = player_.has_value();
        player_ =
            result.outcome == platform::HttpClient::Outcome::Success ? readAuthentication(result.body) : std::nullopt;
        if (!player_) {
            platform::Log::info("Game Center: the local player is not authenticated");
        }
        dispatchEvent(platform::Event(player_ ? PLAYER_AUTHENTICATED : PLAYER_NOT_AUTHENTICATED));
        if (was != player_.has_value()) {
            dispatchEvent(platform::Event(AUTHENTICATION_CHANGED));
        }
    };
    platform::HttpClient::instance().start(request, std::move(handler));
}

void GameCenterController::post(const std::string& route, nlohmann::json body, const char* done, const char* failed) {
    if (!player_) {
        report(failed);
        return;
    }
    body["session"] = player_->session;
    platform::URLRequest request(address() + route, platform::URLRequestMethod::POST);
    request.data = body.dump();
    request.contentType = "application/json";
    request.manageCookies = false;
    platform::HttpClient::Handler handler;
    handler.onDone = [this, alive = std::weak_ptr<const int>(lifetime_), done,
                      failed](platform::HttpClient::Result& result) {
        if (alive.expired()) {
            return;
        }
        auto decoded = result.outcome == platform::HttpClient::Outcome::Success
                           ? platform::JsonText::tryDecode(result.body)
                           : std::nullopt;
        const bool ok = decoded && decoded->is_object() && decoded->value("success", false) == true;
        platform::Log::info("Game Center: {}", ok ? done : failed);
        dispatchEvent(platform::Event(ok ? done : failed));
    };
    platform::HttpClient::instance().start(request, std::move(handler));
}

void GameCenterController::submitScore(std::int64_t score, const std::string& leaderboard) {
    post("scores", {{"leaderboard", leaderboard}, {"score", score}}, SCORE_SUBMITTED, SCORE_FAILED);
}

void GameCenterController::submitAchievement(const std::string& achievement, int percent) {
    post("achievements", {{"achievement", achievement}, {"percent", percent}}, ACHIEVEMENT_SUBMITTED,
         ACHIEVEMENT_FAILED);
}

bool GameCenterController::showLeaderboard(const std::string& leaderboard) {
    platform::URLVariables query;
    query.set("id", leaderboard);
    return platform::Opener::current()->open(address() + "leaderboard?" + query.encode());
}

} // namespace framework
