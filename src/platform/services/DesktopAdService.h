#pragma once

#include "platform/services/AdService.h"

#include <memory>
#include <set>
#include <string>

namespace platform {

// A desktop has no ad network: every call is written to the local event log (ServiceEventLog, service
// "interstitials" or "video"), and an ad shows as a plain full-screen placeholder (AdPlaceholder). Once configured
// and asked to cache, an interstitial is always ready: it reports shown at once and closed when the placeholder
// is closed. A configured zone always has a video, which has run to its end when its placeholder is closed.
class DesktopAdService final : public AdService, public std::enable_shared_from_this<DesktopAdService> {
public:
    void configureInterstitials(const std::string& appId, const std::string& signature) override;
    bool hasCachedInterstitial() const override { return cached_; }
    void cacheInterstitial() override;
    void showInterstitial(std::function<void(Outcome)> report) override;

    bool videoSupported() const override { return true; }
    void configureVideo(const std::string& appId, const std::string& zone) override;
    bool videoAvailable(const std::string& zone) const override { return zones_.count(zone) != 0; }
    void playVideo(const std::string& zone, std::function<void()> finished) override;

private:
    bool interstitials_ = false;
    bool cached_ = false;
    std::set<std::string> zones_;
};

} // namespace platform
