#pragma once

#include "platform/services/AdService.h"
#include "platform/services/FakeService.h"

#include <memory>

namespace platform {

// Ads for tests: the calls are logged; whether an interstitial is cached or a video available is set by the test,
// and a shown interstitial reports the outcome that the script's "showInterstitial" data names ("shown" unless
// set), after its delay on the loop clock. A video finishes after the delay of the script's "playVideo".
class RecordingAdService final : public AdService,
                                 public FakeService,
                                 public std::enable_shared_from_this<RecordingAdService> {
public:
    bool cached = false;
    bool supported = true;
    bool available = false;

    void configureInterstitials(const std::string& appId, const std::string& signature) override;
    bool hasCachedInterstitial() const override { return cached; }
    void cacheInterstitial() override;
    void showInterstitial(std::function<void(Outcome)> report) override;

    bool videoSupported() const override { return supported; }
    void configureVideo(const std::string& appId, const std::string& zone) override;
    bool videoAvailable(const std::string&) const override { return available; }
    void playVideo(const std::string& zone, std::function<void()> finished) override;
};

} // namespace platform
