#pragma once

#include "platform/display/Sprite.h"
#include "platform/services/OfferWall.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class Bitmap;
class Stage;
} // namespace platform

namespace app {

// The offer wall of the plix bank: one facade per run, made on the first opening of the wall with the keys of both
// platforms and a credit callback. It connects with the keys of the device's platform, names the player to the
// service ("<player id>_<bank app number>_<language>") and tells its callback whenever a view of the service (the
// wall, a full-screen ad, a video) closes (0) or plix were earned (the amount), so that the caller reloads the
// balances the service credited on the game's side. It is a container of its own for the service's display banner,
// asked once at the first activation of the app; at every activation (the player back from the wall) it asks for
// the points earned meanwhile.
class FTapjoy : public platform::Sprite {
public:
    using Keys = platform::OfferWall::Keys;
    using Callback = std::function<void(std::int64_t amount)>;

    FTapjoy(Keys iosKey, Keys androidKey, Callback callback);
    ~FTapjoy() override;
    FTapjoy(const FTapjoy&) = delete;
    FTapjoy& operator=(const FTapjoy&) = delete;

    // Makes the facade of the run (it replaces an earlier one) and gives it.
    static std::shared_ptr<FTapjoy> create(Keys iosKey, Keys androidKey, Callback callback);
    // The facade, or null before the first.
    static std::shared_ptr<FTapjoy> gI();
    static void resetForTesting();

    // Takes the banner out and opens the wall.
    void show();
    bool isAndroid() const { return isAndroid_; }
    bool connected() const { return connected_; }
    // The last banner received, in this container or taken out of it; null before the first.
    const std::shared_ptr<platform::Bitmap>& displayAd() const { return displayAd_; }
    static std::string userId(std::int64_t player, const std::string& bankNumber, const std::string& language);

private:
    void onEvent(const platform::OfferWall::Notice& notice);
    void onActivate();
    void removeBanner();
    void placeBanner(std::shared_ptr<platform::BitmapData> banner);

    Callback callback_;
    std::shared_ptr<platform::OfferWall> wall_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    std::weak_ptr<platform::Stage> stage_;
    std::shared_ptr<platform::Bitmap> displayAd_;
    bool isAndroid_ = false;
    bool connected_ = false;
    // Until the first activation after creation: only that one asks for a banner.
    bool removeRedundantActivate_ = true;
};

} // namespace app
