/*
 * Each method logs its arguments in parameter order under its own name, so a test finds a report
 * by method name and argument position. The outcome that called() returns is ignored, so scripting
 * a failure changes nothing for the caller.
 */
#pragma once

#include "platform/services/AnalyticsService.h"
#include "platform/services/FakeService.h"

namespace platform {

// Analytics for tests: every report is a call in the log, with its arguments.
class RecordingAnalyticsService final : public AnalyticsService, public FakeService {
public:
    void configure(const nlohmann::json& keys, bool update) override { called("configure", {keys, update}); }
    void startSession() override { called("startSession"); }
    void stopSession() override { called("stopSession"); }
    void setUserId(const std::string& id) override { called("setUserId", {id}); }
    void setUserAgeAndGender(int age, const std::string& gender) override {
        called("setUserAgeAndGender", {age, gender});
    }
    void logEvent(const std::string& name, const nlohmann::json& properties, bool toSecondTracker) override {
        called("logEvent", {name, properties, toSecondTracker});
    }
    void trackEvent(const std::string& category, const std::string& action, std::optional<double> value) override {
        // A missing value is logged as JSON null, which keeps the arguments at three: category "a"
        // and action "b" alone give ["a", "b", null], distinct from a value of 0.
        called("trackEvent", {category, action, value ? nlohmann::json(*value) : nlohmann::json()});
    }
    void trackPageView(const std::string& page) override { called("trackPageView", {page}); }
    void logPurchase(double price, const std::string& currency, const std::string& product) override {
        called("logPurchase", {price, currency, product});
    }
};

} // namespace platform
