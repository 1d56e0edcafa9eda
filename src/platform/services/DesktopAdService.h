#pragma once

#include "platform/services/AdService.h"

namespace platform {

// A desktop has no ad network: no interstitial is ever cached and no video is available, so every caller goes
// straight on.
class DesktopAdService final : public AdService {
public:
    void configureInterstitials(const std::string&, const std::string&) override {}
    bool hasCachedInterstitial() const override { return false; }
    void cacheInterstitial() override {}
    void showInterstitial(std::function<void(Outcome)>) override {}

    bool videoSupported() const override { return false; }
    void configureVideo(const std::string&, const std::string&) override {}
    bool videoAvailable(const std::string&) const override { return false; }
    void playVideo(const std::string&, std::function<void()>) override {}
};

} // namespace platform
