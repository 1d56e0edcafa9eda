#pragma once

#include "framework/analytics/IAnalytic.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace platform {
class AnalyticsService;
class AdService;
} // namespace platform

namespace framework {

// The one facade of the analytics, install-tracking, web-tracking and interstitial packages, set up once per run
// from the server's keys ("Load_getAnalytics"). Until then, and always on the simulator, it does nothing (and an
// interstitial asked for calls back at once).
class Analytic final : public IAnalytic {
public:
    static constexpr const char* STORE_NAME = "TolmireVandroCache";
    static constexpr const char* UUID2 = "uuid2";

    // The configured facade; before it exists, a new one from params, which becomes the configured one when params
    // are given (a record) and the app does not run on the simulator.
    static std::shared_ptr<Analytic> gI(const nlohmann::json& params = nullptr);
    static void resetForTesting();

    bool configured() const { return configured_; }

    void start_session();
    void stop_session();
    void setUserInfo(const nlohmann::json& infos) override;
    void logEvent(const std::string& eventName, const nlohmann::json& properties = nullptr) override;
    void logPurchase(double prix, const std::string& currency, const std::string& produit);
    void trackPageView(const std::string& url);
    // Shows a cached interstitial and calls back once at its first outcome; with none cached, asks for one and
    // calls back at once. A new call replaces a callback still waiting.
    void showInterstitial(std::function<void()> callback = {});

private:
    void configure(const nlohmann::json& params);
    void onInterstitialOutcome();

    bool configured_ = false;
    bool interstitials_ = false;
    std::shared_ptr<platform::AnalyticsService> analytics_;
    std::shared_ptr<platform::AdService> ads_;
    std::function<void()> pendingInterstitial_;
};

} // namespace framework
