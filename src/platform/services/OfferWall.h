#pragma once

#include "platform/services/ServiceProvider.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// The offer-wall service: outside offers that earn the player points, credited on the game's side by the service.
// The app connects with its keys, names its player, opens the wall and asks for the points earned since it last
// asked; each answer comes later on the loop as an event to the one listener.
class OfferWall {
public:
    struct Keys {
        std::string key;  // the app's key at the service: a UUID (8-4-4-4-12 hexadecimal digits)
        std::string pass; // its secret key: 20 letters and digits
    };
    enum class Event { WallOpened, WallClosed, PointsEarned, PointsFailed, WallFailed };
    using Listener = std::function<void(Event event, std::int64_t amount)>;

    virtual ~OfferWall() = default;

    // Keys that are not of the service's form are refused (false, and nothing connects).
    virtual bool connect(const Keys& keys, const nlohmann::json& options) = 0;
    virtual void setUserId(const std::string& userId) = 0;
    virtual void showOffers() = 0;
    virtual void requestPoints() = 0;
    void setListener(Listener listener) { listener_ = std::move(listener); }

    // The form the service gives its keys.
    static bool wellFormed(const Keys& keys);

    static ServiceProvider<OfferWall>& provider();

protected:
    void tell(Event event, std::int64_t amount = 0) const {
        if (listener_) {
            listener_(event, amount);
        }
    }

private:
    Listener listener_;
};

} // namespace platform
