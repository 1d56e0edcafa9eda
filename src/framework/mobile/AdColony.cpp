/*
 * Configures the ad service with one app id and zone, chosen by device, and later plays videos of
 * that zone. The zone stays empty when nothing was configured, and showVideo then calls back
 * without playing.
 */
#include "framework/mobile/AdColony.h"

#include "framework/tools/system/DeviceInfo.h"
#include "platform/services/AdService.h"

namespace framework {

AdColony::AdColony(const std::string& iosAppId, const std::string& iosZone, const std::string& androidAppId,
                   const std::string& androidZone)
    : ads_(platform::AdService::current()) {
    if (!ads_ || !ads_->videoSupported()) {
        return;
    }
    if (DeviceInfo::device() == DeviceInfo::IOS_DEVICE && !iosAppId.empty()) {
        zone_ = iosZone;
        ads_->configureVideo(iosAppId, iosZone);
    } else if (!androidAppId.empty()) {
        zone_ = androidZone;
        ads_->configureVideo(androidAppId, androidZone);
    }
}

void AdColony::showVideo(std::function<void()> callback) {
    pending_ = nullptr;
    if (ads_ && !zone_.empty() && ads_->videoAvailable(zone_)) {
        pending_ = std::move(callback);
        // The object must be owned by a shared_ptr: otherwise this reference is empty and the
        // callback never runs.
        std::weak_ptr<AdColony> weak = weak_from_this();
        ads_->playVideo(zone_, [weak] {
            if (auto self = weak.lock()) {
                self->onFinished();
            }
        });
        return;
    }
    if (callback) {
        callback();
    }
}

void AdColony::onFinished() {
    // Moved out before it runs, so a callback that calls showVideo again can store a new one.
    auto callback = std::move(pending_);
    pending_ = nullptr;
    if (callback) {
        callback();
    }
}

} // namespace framework
