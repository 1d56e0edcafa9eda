#pragma once

#include "platform/services/OfferWall.h"

#include <memory>
#include <string>

namespace platform {

// The offer wall of the stand-in's service (`offerwall.address`, by default the gateway root, then "offerwall/"):
// the wall's page opens in the browser through the opener, and is told closed once handed on (the player comes
// back to the app on their own); the points are asked with POST offerwall/points {"user"}, whose "earned" (a whole
// number of at least 0) is told as points earned when above 0. Anything else in the answer is a failure.
class StandinOfferWall final : public OfferWall, public std::enable_shared_from_this<StandinOfferWall> {
public:
    bool connect(const Keys& keys, const nlohmann::json& options) override;
    void setUserId(const std::string& userId) override { userId_ = userId; }
    void showOffers() override;
    void requestPoints() override;

    static std::string baseAddress();
    // The points an answer of the service gives, or -1 when it is not one.
    static std::int64_t pointsOf(const std::string& body);

private:
    bool connected_ = false;
    std::string userId_;
};

} // namespace platform
