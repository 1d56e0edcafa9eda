/*
 * Wraps the offer wall service as a display container and passes its events to the credit
 * callback. The constructor connects, names the player and listens for the app's activation; each
 * activation then asks for points, and the first also for a banner. Answers arrive through
 * onEvent, which calls the callback, shows an ad or places the banner. The player id is read from
 * Banque at construction, so the bank should be set up first, or the name carries -1.
 */
#include "app/bank/FTapjoy.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/bank/Banque.h"
#include "framework/core/LogMgr.h"
#include "framework/events/ListenerMgr.h"
#include "framework/mobile/ConfigXMLManager.h"
#include "framework/tools/system/DeviceInfo.h"
#include "ondrel/core/Application.h"
#include "platform/device/DeviceProfile.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"

#include <utility>

namespace app {

namespace {

// The one owner kept here; create() replaces it and resetForTesting() empties it.
std::shared_ptr<FTapjoy>& instanceSlot() {
    static std::shared_ptr<FTapjoy> slot;
    return slot;
}

} // namespace

FTapjoy::FTapjoy(Keys iosKey, Keys androidKey, Callback callback)
    : callback_(std::move(callback)), wall_(platform::OfferWall::provider().make()) {
    const bool ios = framework::DeviceInfo::device() == framework::DeviceInfo::IOS_DEVICE;
    // Every device that is not iOS counts as Android here, for the keys as well as the banner.
    isAndroid_ = !ios;
    // The callbacks below capture a raw this, so they also hold this weak token and do nothing
    // once the destructor has released it.
    std::weak_ptr<int> life = life_;
    // Set before connecting, so that a notice raised during the connection already finds its
    // listener.
    wall_->setListener([this, life](const platform::OfferWall::Notice& notice) {
        if (life.lock()) {
            onEvent(notice);
        }
    });
    connected_ = ios ? wall_->connect(iosKey, {{"enableLogging", "YES"}, {"collectMacAddress", "1"}})
                     : wall_->connect(androidKey, nlohmann::json::object());
    const std::string language = Globals::app && Globals::app->lang() ? *Globals::app->lang() : std::string();
    wall_->setUserId(userId(Banque::jid(), framework::ConfigXMLManager::getOption("idBanque"), language));
    // iOS gets the small banner at any width; other devices get the large one from a screen width
    // of 640 upwards.
    if (ios || platform::DeviceProfile::current().screenWidth < 640) {
        wall_->setBannerSize(320, 50);
    } else {
        wall_->setBannerSize(640, 100);
    }
    if (ios) {
        wall_->setTransition(platform::OfferWall::Transition::Expand);
    }
    // Without a stage there is no activation listener, and so no request for points or a banner.
    if (auto* root = ondrel::Application::instance(); root && root->stage()) {
        auto stage = std::static_pointer_cast<platform::Stage>(root->stage()->sharedFromThis());
        framework::ListenerMgr::addListener(
            stage, platform::Event::ACTIVATE,
            platform::Listener(platform::ListenerKey::of(this, 1), [this, life](platform::Event&) {
                if (life.lock()) {
                    onActivate();
                }
            }));
        stage_ = stage;
    }
}

FTapjoy::~FTapjoy() {
    // Released first, so a callback still held by the wall or the stage finds the token gone.
    life_.reset();
    if (auto stage = stage_.lock()) {
        // The key must equal the one used in the constructor, this with 1, for the listener to be
        // found.
        framework::ListenerMgr::removeListener(stage, platform::Event::ACTIVATE, platform::ListenerKey::of(this, 1));
    }
}

std::shared_ptr<FTapjoy> FTapjoy::create(Keys iosKey, Keys androidKey, Callback callback) {
    // The new facade is complete before the slot lets go of the old one, so for a moment both
    // exist; their listener keys differ because each contains its own address.
    instanceSlot() = std::make_shared<FTapjoy>(std::move(iosKey), std::move(androidKey), std::move(callback));
    return instanceSlot();
}

std::shared_ptr<FTapjoy> FTapjoy::gI() {
    return instanceSlot();
}

void FTapjoy::resetForTesting() {
    instanceSlot().reset();
}

std::string FTapjoy::userId(std::int64_t player, const std::string& bankNumber, const std::string& language) {
    // Player 42, bank number "7" and language "fr" give "42_7_fr". Empty parts keep their
    // underscores: "42_7_".
    return std::to_string(player) + "_" + bankNumber + "_" + language;
}

void FTapjoy::show() {
    removeBanner();
    wall_->showOffers();
}

void FTapjoy::onActivate() {
    // The points at every activation: the desktop's wall is a page the player comes back from, and its points
    // come only when asked.
    wall_->requestPoints();
    // The flag is cleared before the request, so later activations ask only for points.
    if (removeRedundantActivate_) {
        removeRedundantActivate_ = false;
        wall_->requestBanner();
    }
}

void FTapjoy::removeBanner() {
    // The parent is checked because the banner may already be out of the container; displayAd_
    // keeps it after removal.
    if (displayAd_ && displayAd_->parent() == this) {
        removeChild(displayAd_);
    }
}

void FTapjoy::placeBanner(std::shared_ptr<platform::BitmapData> banner) {
    // The old banner has to go before displayAd_ is overwritten, or it would stay in the container
    // with no member pointing to it.
    removeBanner();
    displayAd_ = std::make_shared<platform::Bitmap>(std::move(banner));
    // Centred on the screen's width: a banner 320 wide on a screen of 640 starts at 160. The
    // bitmap data must not be null, which onEvent checks beforehand.
    displayAd_->setX((platform::DeviceProfile::current().screenWidth - displayAd_->bitmapData()->width()) / 2.0);
    addChild(displayAd_);
}

void FTapjoy::onEvent(const platform::OfferWall::Notice& notice) {
    using Event = platform::OfferWall::Event;
    switch (notice.event) {
    case Event::ViewClosed:
        // Whatever was earned, the caller reloads what the service credited.
        if (callback_) {
            callback_(0);
        }
        break;
    case Event::PointsEarned:
        if (callback_) {
            callback_(notice.amount);
        }
        break;
    case Event::FullScreenAdReady:
        // On Android the banner is taken out before the full-screen ad opens; on iOS it stays in
        // place.
        if (isAndroid_) {
            removeBanner();
        }
        wall_->showFullScreenAd();
        break;
    case Event::DisplayBanner:
        // A notice without an image leaves the current banner as it is.
        if (notice.banner) {
            placeBanner(notice.banner);
        }
        break;
    default:
        framework::LogMgr::log("FTapjoy - event", static_cast<int>(notice.event));
        break;
    }
}

} // namespace app
