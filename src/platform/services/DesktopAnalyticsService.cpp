#include "platform/services/DesktopAnalyticsService.h"

#include "platform/core/Log.h"

namespace platform {

void DesktopAnalyticsService::configure(const nlohmann::json& /*keys*/, bool update) {
    // The keys are service secrets: never logged.
    Log::debug("analytics: no analytics package on this device ({})", update ? "update" : "install");
}

void DesktopAnalyticsService::startSession() {
    ++reports_;
}

void DesktopAnalyticsService::setUserId(const std::string& /*id*/) {
    ++reports_;
}

void DesktopAnalyticsService::setUserAgeAndGender(int /*age*/, const std::string& /*gender*/) {
    ++reports_;
}

void DesktopAnalyticsService::logEvent(const std::string& /*name*/, const nlohmann::json& /*properties*/,
                                       bool /*toSecondTracker*/) {
    ++reports_;
}

void DesktopAnalyticsService::trackEvent(const std::string& /*category*/, const std::string& /*action*/,
                                         std::optional<double> /*value*/) {
    ++reports_;
}

void DesktopAnalyticsService::trackPageView(const std::string& /*page*/) {
    ++reports_;
}

void DesktopAnalyticsService::logPurchase(double /*price*/, const std::string& /*currency*/,
                                          const std::string& /*product*/) {
    ++reports_;
}

} // namespace platform
