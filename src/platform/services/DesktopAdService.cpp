/*
 * Plays the part of both ad networks with a log entry for each request and a placeholder for each
 * ad. Configuring opens the way: caching makes an interstitial ready only after
 * configureInterstitials, and a zone has a video once configureVideo has stored it.
 */
#include "platform/services/DesktopAdService.h"

#include "platform/services/AdPlaceholder.h"
#include "platform/services/ServiceEventLog.h"
#include "platform/time/Loop.h"

namespace platform {

void DesktopAdService::configureInterstitials(const std::string& appId, const std::string& signature) {
    // The ids are the network's settings: only whether they were given is written down.
    ServiceEventLog::record("interstitials", "configure",
                            nlohmann::json{{{"appId", !appId.empty()}, {"signature", !signature.empty()}}});
    interstitials_ = true;
}

void DesktopAdService::cacheInterstitial() {
    ServiceEventLog::record("interstitials", "cache");
    // Caching before configuring leaves nothing ready, and a later configure does not make up for
    // it: the app must cache again.
    cached_ = interstitials_;
}

void DesktopAdService::showInterstitial(std::function<void(Outcome)> report) {
    ServiceEventLog::record("interstitials", "show");
    cached_ = false;
    // Two lambdas need the same callback, one for the close and one for the loop, so they share
    // it.
    auto shared = std::make_shared<std::function<void(Outcome)>>(std::move(report));
    AdPlaceholder::show("Interstitial", [shared] {
        ServiceEventLog::record("interstitials", "closed");
        if (*shared) {
            (*shared)(Outcome::Closed);
        }
    });
    if (Loop* loop = Loop::currentOrNull()) {
        loop->callLater(0, [shared] {
            if (*shared) {
                (*shared)(Outcome::Shown);
            }
        });
    }
}

void DesktopAdService::configureVideo(const std::string& appId, const std::string& zone) {
    ServiceEventLog::record("video", "configure", nlohmann::json{{{"appId", !appId.empty()}, {"zone", zone}}});
    zones_.insert(zone);
}

void DesktopAdService::playVideo(const std::string& zone, std::function<void()> finished) {
    ServiceEventLog::record("video", "play", nlohmann::json::array({zone}));
    // The zone and the callback are captured by value because the placeholder stays up after
    // playVideo has returned.
    AdPlaceholder::show("Video", [zone, finished = std::move(finished)] {
        ServiceEventLog::record("video", "finished", nlohmann::json::array({zone}));
        if (finished) {
            finished();
        }
    });
}

} // namespace platform
