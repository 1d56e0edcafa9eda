#pragma once

#include "platform/services/ServiceProvider.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class BitmapData;

// The offer-wall service: outside offers that earn the player points, credited on the game's side by the service.
// The app connects with its keys, names its player, opens the wall and asks for the points earned since it last
// asked, for a display banner of the size it set, and shows a full-screen ad when the service says one is ready;
// each answer comes later on the loop as a notice to the one listener.
class OfferWall {
public:
    struct Keys {
        std::string key;  // the app's key at the service: a UUID (8-4-4-4-12 hexadecimal digits)
        std::string pass; // its secret key: 20 letters and digits
    };
    // The service's views: the wall, a full-screen ad and a video ad.
    enum class View { Wall, FullScreenAd, Video };
    enum class Event {
        ViewOpening,
        ViewOpened,
        ViewClosing,
        ViewClosed,
        PointsBalance, // amount: the points the service credited the player so far
        PointsBalanceFailed,
        PointsSpent,
        PointsSpentFailed,
        PointsAwarded,
        PointsAwardedFailed,
        PointsEarned, // amount: the points earned since the last ask
        FullScreenAdReady,
        FullScreenAdFailed,
        VideoStarted,
        VideoFailed,
        VideoCompleted,
        DisplayBanner, // banner: the picture
        DisplayBannerFailed,
        WallFailed,
    };
    struct Notice {
        Event event = Event::WallFailed;
        std::int64_t amount = 0;
        View view = View::Wall; // of the view events and the video's
        std::shared_ptr<BitmapData> banner;
    };
    using Listener = std::function<void(const Notice& notice)>;
    // How the wall comes onto the screen.
    enum class Transition { None, Expand };

    virtual ~OfferWall() = default;

    // Keys that are not of the service's form are refused (false, and nothing connects).
    virtual bool connect(const Keys& keys, const nlohmann::json& options) = 0;
    virtual void setUserId(const std::string& userId) = 0;
    virtual void setBannerSize(int width, int height) = 0;
    virtual void setTransition(Transition transition) = 0;
    virtual void showOffers() = 0;
    virtual void requestPoints() = 0;
    virtual void requestBanner() = 0;
    // The full-screen content the service last told ready.
    virtual void showFullScreenAd() = 0;
    void setListener(Listener listener) { listener_ = std::move(listener); }

    // The form the service gives its keys.
    static bool wellFormed(const Keys& keys);

    static ServiceProvider<OfferWall>& provider();

protected:
    void tell(const Notice& notice) const {
        if (listener_) {
            listener_(notice);
        }
    }
    void tell(Event event, std::int64_t amount = 0) const { tell(Notice{event, amount, View::Wall, nullptr}); }

private:
    Listener listener_;
};

} // namespace platform
