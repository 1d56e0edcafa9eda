#include "platform/services/StandinOfferWall.h"

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/net/URLVariables.h"
#include "platform/services/Opener.h"
#include "platform/time/Loop.h"

#include <cctype>

namespace platform {

namespace {

bool hexGroups(const std::string& key) {
    static constexpr std::size_t groups[] = {8, 4, 4, 4, 12};
    std::size_t at = 0;
    for (std::size_t g = 0; g < 5; ++g) {
        for (std::size_t i = 0; i < groups[g]; ++i, ++at) {
            if (at >= key.size() || !std::isxdigit(static_cast<unsigned char>(key[at]))) {
                return false;
            }
        }
        if (g < 4 && (at >= key.size() || key[at++] != '-')) {
            return false;
        }
    }
    return at == key.size();
}

} // namespace

bool OfferWall::wellFormed(const Keys& keys) {
    if (!hexGroups(keys.key) || keys.pass.size() != 20) {
        return false;
    }
    for (const char c : keys.pass) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

ServiceProvider<OfferWall>& OfferWall::provider() {
    static ServiceProvider<OfferWall> p(
        [] { return std::static_pointer_cast<OfferWall>(std::make_shared<StandinOfferWall>()); });
    return p;
}

std::string StandinOfferWall::baseAddress() {
    const auto& settings = Settings::instance();
    std::string base =
        settings.getString("offerwall.address", settings.getString("config.gatewayURLRoot", "http://127.0.0.1:8080/"));
    if (!base.empty() && base.back() != '/') {
        base += '/';
    }
    return base + "offerwall/";
}

bool StandinOfferWall::connect(const Keys& keys, const nlohmann::json& /*options*/) {
    connected_ = wellFormed(keys);
    if (!connected_) {
        Log::warning("The offer wall's keys are not of the service's form: not connected");
    }
    return connected_;
}

void StandinOfferWall::showOffers() {
    const bool handed = connected_ && !userId_.empty() &&
                        Opener::current()->open(baseAddress() + "wall?user=" + URLVariables::escape(userId_));
    std::weak_ptr<StandinOfferWall> weak = weak_from_this();
    Loop::current().post([weak, handed] {
        if (auto self = weak.lock()) {
            if (handed) {
                self->tell(Event::WallOpened);
                self->tell(Event::WallClosed);
            } else {
                self->tell(Event::WallFailed);
            }
        }
    });
}

std::int64_t StandinOfferWall::pointsOf(const std::string& body) {
    const auto decoded = JsonText::tryDecode(body);
    if (!decoded || !decoded->is_object()) {
        return -1;
    }
    const auto it = decoded->find("earned");
    if (it == decoded->end() || !it->is_number_integer()) {
        return -1;
    }
    const auto earned = JsonText::whole<std::int64_t>(*it, -1);
    return earned >= 0 ? earned : -1;
}

void StandinOfferWall::requestPoints() {
    if (!connected_ || userId_.empty()) {
        return;
    }
    URLRequest request(baseAddress() + "points", "POST");
    request.data = nlohmann::json{{"user", userId_}}.dump();
    request.contentType = "application/json";
    HttpClient::Handler handler;
    handler.onDone = [weak = weak_from_this()](HttpClient::Result& result) {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        const std::int64_t earned =
            result.outcome == HttpClient::Outcome::Success ? pointsOf(result.body) : std::int64_t{-1};
        if (earned < 0) {
            Log::warning("The offer wall's points did not come");
            self->tell(Event::PointsFailed);
        } else if (earned > 0) {
            self->tell(Event::PointsEarned, earned);
        }
    };
    HttpClient::instance().start(request, std::move(handler));
}

} // namespace platform
