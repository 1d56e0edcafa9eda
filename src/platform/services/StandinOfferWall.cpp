/*
 * Serves the offer wall over plain HTTP and the browser. Pages go through handOver, which opens an
 * address and posts the resulting notices to the loop; points and banners go through HttpClient,
 * whose answers are checked in full before anything is told. Requests need an accepted connect and
 * a user id first, and a banner also needs a usable size. A points answer may set fullScreen_,
 * which the next showFullScreenAd uses up.
 */
#include "platform/services/StandinOfferWall.h"

#include "platform/core/Error.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/display/BitmapData.h"
#include "platform/image/ImageDecoder.h"
#include "platform/net/HttpClient.h"
#include "platform/net/URLVariables.h"
#include "platform/services/Opener.h"
#include "platform/time/Loop.h"

#include <cctype>
#include <span>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Accepts hexadecimal digits in groups of 8, 4, 4, 4 and 12 joined by dashes: 32 digits and 4
// dashes, so 36 characters. The position is checked against the length before each read, so a
// short key fails instead of being read past its end.
bool hexGroups(const std::string& key) {
    static constexpr std::size_t groups[] = {8, 4, 4, 4, 12};
    std::size_t at = 0;
    for (std::size_t g = 0; g < 5; ++g) {
        for (std::size_t i = 0; i < groups[g]; ++i, ++at) {
            // The cast matters: isxdigit is undefined for a negative char, which a byte above 127
            // can be.
            if (at >= key.size() || !std::isxdigit(static_cast<unsigned char>(key[at]))) {
                return false;
            }
        }
        if (g < 4 && (at >= key.size() || key[at++] != '-')) {
            return false;
        }
    }
    // Anything left after the last group makes the key invalid.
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
    // The closing slash is added when absent, so the setting may be written with or without it.
    if (!base.empty() && base.back() != '/') {
        base += '/';
    }
    return base + "offerwall/";
}

bool StandinOfferWall::connect(const Keys& keys, const nlohmann::json& /*options*/) {
    // The result replaces the earlier state, so a refused connect also ends a connection made
    // before.
    connected_ = wellFormed(keys);
    if (!connected_) {
        Log::warning("The offer wall's keys are not of the service's form: not connected");
    }
    return connected_;
}

void StandinOfferWall::setBannerSize(int width, int height) {
    // An unusable size is kept as 0 by 0, which requestBanner takes as no size set. The limit of
    // 4096 a side keeps a banner to 16,777,216 pixels at most.
    const bool usable = width > 0 && height > 0 && width <= 4096 && height <= 4096;
    bannerWidth_ = usable ? width : 0;
    bannerHeight_ = usable ? height : 0;
}

void StandinOfferWall::tellLater(std::vector<Notice> notices) {
    Loop::current().post([weak = weak_from_this(), notices = std::move(notices)] {
        for (const Notice& notice : notices) {
            // Locked again for each notice: a listener may release the last other owner, and then
            // the remaining notices are dropped. Holding self keeps the wall alive while one is
            // told.
            auto self = weak.lock();
            if (!self) {
                return;
            }
            self->tell(notice);
        }
    });
}

void StandinOfferWall::handOver(const std::string& page, View view, Event failure) {
    // ready() comes first, so the opener is not asked without a connection and a user id. The id
    // is escaped because it may hold characters that would break the query.
    const bool handed =
        ready() && Opener::current()->open(baseAddress() + page + "?user=" + URLVariables::escape(userId_));
    if (!handed) {
        Log::warning("The offer wall's page could not be opened");
        tellLater({Notice{failure, 0, view, nullptr}});
        return;
    }
    std::vector<Notice> notices{{Event::ViewOpening, 0, view, nullptr}, {Event::ViewOpened, 0, view, nullptr}};
    if (view == View::Video) {
        // How far the player watches is the browser's: a video here is never told completed.
        notices.push_back({Event::VideoStarted, 0, view, nullptr});
    }
    notices.push_back({Event::ViewClosing, 0, view, nullptr});
    notices.push_back({Event::ViewClosed, 0, view, nullptr});
    tellLater(std::move(notices));
}

void StandinOfferWall::showOffers() {
    handOver("wall", View::Wall, Event::WallFailed);
}

void StandinOfferWall::showFullScreenAd() {
    // With nothing ready the view falls back to FullScreenAd, so the failure told is
    // FullScreenAdFailed; VideoFailed needs a video that was ready.
    const View view = fullScreen_.value_or(View::FullScreenAd);
    const Event failure = view == View::Video ? Event::VideoFailed : Event::FullScreenAdFailed;
    if (!fullScreen_) {
        Log::warning("No full-screen ad of the offer wall is ready");
        tellLater({Notice{failure, 0, view, nullptr}});
        return;
    }
    // Used up before the page is opened, even if opening then fails: another call needs a new
    // points answer that offers content.
    fullScreen_.reset();
    handOver("fullscreen", view, failure);
}

std::optional<StandinOfferWall::Points> StandinOfferWall::pointsOf(const std::string& body) {
    const auto decoded = JsonText::tryDecode(body);
    if (!decoded || !decoded->is_object()) {
        return std::nullopt;
    }
    // A count that is missing or not an integer becomes -1, which the check below refuses. With
    // "earned" 5 and "balance" 20 both pass; with "balance" "20" or 20.0 the whole answer gives
    // nothing.
    const auto count = [&decoded](const char* name) {
        const auto it = decoded->find(name);
        return it == decoded->end() || !it->is_number_integer() ? std::int64_t{-1}
                                                                : JsonText::whole<std::int64_t>(*it, -1);
    };
    Points points{count("earned"), count("balance"), std::nullopt};
    if (points.earned < 0 || points.balance < 0) {
        return std::nullopt;
    }
    // An absent "fullscreen" is fine and leaves ready empty, but a value other than the two known
    // ones, null included, refuses the points as well.
    if (const auto it = decoded->find("fullscreen"); it != decoded->end()) {
        if (*it == "ad") {
            points.ready = View::FullScreenAd;
        } else if (*it == "video") {
            points.ready = View::Video;
        } else {
            return std::nullopt;
        }
    }
    return points;
}

void StandinOfferWall::requestPoints() {
    if (!ready()) {
        return;
    }
    URLRequest request(baseAddress() + "points", "POST");
    request.data = nlohmann::json{{"user", userId_}}.dump();
    request.contentType = "application/json";
    HttpClient::Handler handler;
    // The handler holds only a weak reference, so a wall released while the request runs is not
    // kept alive and the answer is dropped. A null body stands for a failed request.
    handler.onDone = [weak = weak_from_this()](HttpClient::Result& result) {
        if (auto self = weak.lock()) {
            self->onPoints(result.outcome == HttpClient::Outcome::Success ? &result.body : nullptr);
        }
    };
    HttpClient::instance().start(request, std::move(handler));
}

void StandinOfferWall::onPoints(const std::string* body) {
    const std::optional<Points> points = body ? pointsOf(*body) : std::nullopt;
    if (!points) {
        Log::warning("The offer wall's points did not come");
        tell(Event::PointsBalanceFailed);
        return;
    }
    tell(Event::PointsBalance, points->balance);
    if (points->earned > 0) {
        tell(Event::PointsEarned, points->earned);
    }
    if (points->ready) {
        // Stored before the notice, so a listener can call showFullScreenAd at once. An answer
        // without content leaves what an earlier one made ready.
        fullScreen_ = points->ready;
        tell(Notice{Event::FullScreenAdReady, 0, *points->ready, nullptr});
    }
}

void StandinOfferWall::requestBanner() {
    // setBannerSize zeroes both sides together, so testing the width is enough.
    if (!ready() || bannerWidth_ == 0) {
        Log::warning("The offer wall's banner cannot be asked before connecting with a size");
        tellLater({Notice{Event::DisplayBannerFailed, 0, View::Wall, nullptr}});
        return;
    }
    URLRequest request(baseAddress() + "banner?user=" + URLVariables::escape(userId_) +
                       "&width=" + std::to_string(bannerWidth_) + "&height=" + std::to_string(bannerHeight_));
    HttpClient::Handler handler;
    handler.onDone = [weak = weak_from_this()](HttpClient::Result& result) {
        if (auto self = weak.lock()) {
            self->onBanner(result.outcome == HttpClient::Outcome::Success ? &result.body : nullptr);
        }
    };
    HttpClient::instance().start(request, std::move(handler));
}

void StandinOfferWall::onBanner(const std::string* body) {
    std::shared_ptr<BitmapData> banner;
    if (body) {
        ImageLimits limits;
        // Widened before multiplying so the product is formed in 64 bits. The limit lets the
        // decoder refuse a larger picture than the banner needs.
        limits.maxPixels = static_cast<std::int64_t>(bannerWidth_) * bannerHeight_;
        try {
            PixelBuffer pixels = ImageDecoder::decode(
                std::span(reinterpret_cast<const std::uint8_t*>(body->data()), body->size()), limits);
            // The pixel limit alone is not enough: for a banner of 320 by 50, a picture of 50 by
            // 320 has the same 16,000 pixels.
            if (pixels.width() == bannerWidth_ && pixels.height() == bannerHeight_) {
                banner = std::make_shared<BitmapData>(std::move(pixels));
            }
        } catch (const Error& refused) {
            Log::warning("The offer wall's banner is not a picture: {}", refused.what());
        }
    }
    // A failed request, an undecodable body and a wrong size all end here with the same notice.
    if (!banner) {
        Log::warning("The offer wall's banner did not come");
        tell(Event::DisplayBannerFailed);
        return;
    }
    tell(Notice{Event::DisplayBanner, 0, View::Wall, std::move(banner)});
}

} // namespace platform
