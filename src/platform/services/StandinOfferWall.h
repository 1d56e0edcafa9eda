#pragma once

#include "platform/services/OfferWall.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The offer wall of the stand-in's service (`offerwall.address`, by default the gateway root, then "offerwall/"):
// the wall's page, and the page of a full-screen ad or video, open in the browser through the opener and are told
// opened and closed once handed on (the player comes back to the app on their own). The points are asked with
// POST offerwall/points {"user"}: "earned" (told as points earned when above 0) and "balance" are whole numbers of
// at least 0, and "fullscreen" ("ad" or "video", when present) says that such content is ready. The banner is
// GET offerwall/banner?user=&width=&height=, a PNG or JPEG of exactly the size set. Anything else is a failure.
class StandinOfferWall final : public OfferWall, public std::enable_shared_from_this<StandinOfferWall> {
public:
    bool connect(const Keys& keys, const nlohmann::json& options) override;
    void setUserId(const std::string& userId) override { userId_ = userId; }
    void setBannerSize(int width, int height) override;
    // Kept: the browser's page has no transition of ours.
    void setTransition(Transition transition) override { transition_ = transition; }
    void showOffers() override;
    void requestPoints() override;
    void requestBanner() override;
    void showFullScreenAd() override;

    Transition transition() const { return transition_; }

    static std::string baseAddress();

    struct Points {
        std::int64_t earned = 0;
        std::int64_t balance = 0;
        std::optional<View> ready; // the full-screen content the service has for the player
    };
    // What an answer of the service to the points gives, nothing when it is not one.
    static std::optional<Points> pointsOf(const std::string& body);

private:
    bool ready() const { return connected_ && !userId_.empty(); }
    // Tells the notices in order on a later turn of the loop, never inside the call that caused them.
    void tellLater(std::vector<Notice> notices);
    // Hands the page to the opener and tells, on a later turn, the view opened and closed, or the failure.
    void handOver(const std::string& page, View view, Event failure);
    void onPoints(const std::string* body);
    void onBanner(const std::string* body);

    bool connected_ = false;
    std::string userId_;
    int bannerWidth_ = 0;
    int bannerHeight_ = 0;
    Transition transition_ = Transition::None;
    std::optional<View> fullScreen_;
};

} // namespace platform
