#pragma once

#include "platform/services/AnalyticsService.h"

namespace platform {

// A desktop has none of the analytics packages: each report is written to the local event log
// (ServiceEventLog) as the package it is for would have been called, under the services "usage",
// "installTracker", "secondInstallTracker" and "webAnalytics". Nothing about the player leaves the machine, and the
// services' keys are not written (only which of them were given).
class DesktopAnalyticsService final : public AnalyticsService {
public:
    void configure(const nlohmann::json& keys, bool update) override;
    void startSession() override;
    void stopSession() override;
    void setUserId(const std::string& id) override;
    void setUserAgeAndGender(int age, const std::string& gender) override;
    void logEvent(const std::string& name, const nlohmann::json& properties, bool toSecondTracker) override;
    void trackEvent(const std::string& category, const std::string& action, std::optional<double> value) override;
    void trackPageView(const std::string& page) override;
    void logPurchase(double price, const std::string& currency, const std::string& product) override;
};

} // namespace platform
