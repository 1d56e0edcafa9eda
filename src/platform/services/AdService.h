#pragma once

#include "platform/services/ServiceProvider.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

// The device's advertising packages: an interstitial network (full-screen ads kept ready in a cache) and a video
// network playing rewarded videos of a zone. Both talk to their own servers.
class AdService {
public:
    // What an interstitial on screen reports.
    enum class Outcome { Shown, Clicked, Closed, Dismissed, Failed };

    virtual ~AdService() = default;

    static ServiceProvider<AdService>& provider();
    // The service of the run (the desktop one, which has no ads, unless another was installed).
    static std::shared_ptr<AdService> current();

    virtual void configureInterstitials(const std::string& appId, const std::string& signature) = 0;
    virtual bool hasCachedInterstitial() const = 0;
    virtual void cacheInterstitial() = 0;
    // Shows the cached interstitial; each of its outcomes goes to `report`, on later turns of the loop.
    virtual void showInterstitial(std::function<void(Outcome)> report) = 0;

    virtual bool videoSupported() const = 0;
    virtual void configureVideo(const std::string& appId, const std::string& zone) = 0;
    virtual bool videoAvailable(const std::string& zone) const = 0;
    // Plays a video of the zone; `finished` is called once when it has run to its end.
    virtual void playVideo(const std::string& zone, std::function<void()> finished) = 0;
};

} // namespace platform
