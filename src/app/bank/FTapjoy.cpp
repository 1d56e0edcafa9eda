#include "app/bank/FTapjoy.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/bank/Banque.h"
#include "framework/core/LogMgr.h"
#include "framework/events/ListenerMgr.h"
#include "framework/mobile/ConfigXMLManager.h"
#include "framework/tools/system/DeviceInfo.h"
#include "ondrel/core/Application.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"

#include <utility>

namespace app {

namespace {

std::shared_ptr<FTapjoy>& instanceSlot() {
    static std::shared_ptr<FTapjoy> slot;
    return slot;
}

} // namespace

FTapjoy::FTapjoy(Keys iosKey, Keys androidKey, Callback callback)
    : callback_(std::move(callback)), wall_(platform::OfferWall::provider().make()) {
    const bool ios = framework::DeviceInfo::device() == framework::DeviceInfo::IOS_DEVICE;
    isAndroid_ = !ios;
    std::weak_ptr<int> life = life_;
    wall_->setListener([this, life](platform::OfferWall::Event event, std::int64_t amount) {
        if (life.lock()) {
            onEvent(event, amount);
        }
    });
    connected_ = ios ? wall_->connect(iosKey, {{"enableLogging", "YES"}, {"collectMacAddress", "1"}})
                     : wall_->connect(androidKey, nlohmann::json::object());
    const std::string language = Globals::app && Globals::app->lang() ? *Globals::app->lang() : std::string();
    wall_->setUserId(userId(Banque::jid(), framework::ConfigXMLManager::getOption("idBanque"), language));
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
    life_.reset();
    if (auto stage = stage_.lock()) {
        framework::ListenerMgr::removeListener(stage, platform::Event::ACTIVATE, platform::ListenerKey::of(this, 1));
    }
}

std::shared_ptr<FTapjoy> FTapjoy::create(Keys iosKey, Keys androidKey, Callback callback) {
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
    return std::to_string(player) + "_" + bankNumber + "_" + language;
}

void FTapjoy::show() {
    wall_->showOffers();
}

void FTapjoy::onActivate() {
    wall_->requestPoints();
}

void FTapjoy::onEvent(platform::OfferWall::Event event, std::int64_t amount) {
    using Event = platform::OfferWall::Event;
    switch (event) {
    case Event::WallClosed:
        // Whatever was earned, the caller reloads what the service credited.
        if (callback_) {
            callback_(0);
        }
        break;
    case Event::PointsEarned:
        if (callback_) {
            callback_(amount);
        }
        break;
    default:
        framework::LogMgr::log("FTapjoy - event", static_cast<int>(event));
        break;
    }
}

} // namespace app
