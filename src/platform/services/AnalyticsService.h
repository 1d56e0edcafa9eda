#pragma once

#include "platform/services/ServiceProvider.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

namespace platform {

// The device's outside analytics packages as the app's facade feeds them: a usage-analytics service, two
// install trackers and a web-analytics tracker. Each talks to its own servers, never to the game's.
class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    static ServiceProvider<AnalyticsService>& provider();
    // The service of the run (the desktop one, which sends nothing anywhere, unless another was installed).
    static std::shared_ptr<AnalyticsService> current();

    // Sets the packages up with the game server's keys; `update` tells the install trackers that the app was
    // installed before (an update), not just now.
    virtual void configure(const nlohmann::json& keys, bool update) = 0;
    virtual void startSession() = 0;
    virtual void stopSession() = 0;
    virtual void setUserId(const std::string& id) = 0;
    virtual void setUserAgeAndGender(int age, const std::string& gender) = 0;
    // An event to every package; `toSecondTracker` false keeps it from the second install tracker.
    virtual void logEvent(const std::string& name, const nlohmann::json& properties, bool toSecondTracker) = 0;
    // A web-analytics event; no value when the caller gave none.
    virtual void trackEvent(const std::string& category, const std::string& action, std::optional<double> value) = 0;
    // A page view of the web tracker, and the usage-analytics event "PageView" with {page}.
    virtual void trackPageView(const std::string& page) = 0;
    virtual void logPurchase(double price, const std::string& currency, const std::string& product) = 0;
};

} // namespace platform
