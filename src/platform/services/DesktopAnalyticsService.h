#pragma once

#include "platform/services/AnalyticsService.h"

namespace platform {

// A desktop has none of the analytics packages: every report stays on the machine (only counted, for the
// debug output's summary), so that nothing about the player leaves it.
class DesktopAnalyticsService final : public AnalyticsService {
public:
    void configure(const nlohmann::json& keys, bool update) override;
    void startSession() override;
    void setUserId(const std::string& id) override;
    void setUserAgeAndGender(int age, const std::string& gender) override;
    void logEvent(const std::string& name, const nlohmann::json& properties, bool toSecondTracker) override;
    void trackEvent(const std::string& category, const std::string& action, std::optional<double> value) override;
    void trackPageView(const std::string& page) override;
    void logPurchase(double price, const std::string& currency, const std::string& product) override;

    // Reports received since the start.
    long reports() const { return reports_; }

private:
    long reports_ = 0;
};

} // namespace platform
