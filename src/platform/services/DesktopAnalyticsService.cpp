/*
 * Turns each analytics report into one or more entries of the local event log, named after the
 * package that would have received it. The methods keep no state of their own, so the order of
 * entries is the order of calls, and within one call the order of the record lines. Two helpers
 * shape the data: one reduces settings to the names that were given, the other reads optional text
 * fields without failing on odd input.
 */
#include "platform/services/DesktopAnalyticsService.h"

#include "platform/device/DeviceProfile.h"
#include "platform/services/ServiceEventLog.h"

namespace platform {

namespace {

using json = nlohmann::json;

// Which of the named keys the answer gave (their values are the services' settings).
json given(const json& keys, std::initializer_list<const char*> names) {
    json out = json::array();
    for (const char* name : names) {
        // The order of the tests matters: reading a missing name from a const json object is
        // undefined. With {"a": "x", "b": null} and the names a, b and c, the result is ["a"].
        if (keys.is_object() && keys.contains(name) && !keys[name].is_null()) {
            out.push_back(name);
        }
    }
    return out;
}

// The text under the name, or empty text when the record is no object, the name is missing or its
// value is not a string: a number 5 gives "", not "5".
std::string textOf(const json& record, const char* name) {
    auto it = record.is_object() ? record.find(name) : record.end();
    return record.is_object() && it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

void DesktopAnalyticsService::configure(const json& keys, bool update) {
    // A test for the prefix, case included: rfind with position 0 can match only at the start of
    // the version.
    const bool ios = DeviceProfile::current().version.rfind("IOS", 0) == 0;
    // The outermost braces make an array and the next an object, so the entry has one argument
    // with named fields. The key names of both platforms are looked up here, while the install
    // trackers below look up only those of the running one.
    ServiceEventLog::record("usage", "configure",
                            json{{{"logging", false},
                                  {"keys", given(keys, {"flurry_IOSAPIKey", "flurry_AndroidAPIKey"})},
                                  {"appVersion", textOf(keys, "flurry_appVersion")}}});
    ServiceEventLog::record(
        "installTracker", "reportAppOpen",
        json{{{"keys", ios ? given(keys, {"adx_IOSURLScheme", "adx_IOSclientId", "adx_IOSappid"})
                           : given(keys, {"adx_AndroidURLScheme", "adx_AndroidclientId", "adx_Androidappid"})}}});
    ServiceEventLog::record(
        "secondInstallTracker", "configure",
        json{{{"keys", ios ? given(keys, {"mobileAppTrackingIOS_id", "mobileAppTrackingIOS_key"})
                           : given(keys, {"mobileAppTrackingAndroid_id", "mobileAppTrackingAndroid_key"})}}});
    ServiceEventLog::record("secondInstallTracker", update ? "trackUpdate" : "trackInstall");
    ServiceEventLog::record(
        "webAnalytics", "configure",
        json{{{"keys", given(keys, {"analytics_account"})}, {"mode", "plain"}, {"visualDebug", false}}});
}

void DesktopAnalyticsService::startSession() {
    ServiceEventLog::record("usage", "startSession");
}

void DesktopAnalyticsService::stopSession() {
    ServiceEventLog::record("usage", "stopSession");
}

void DesktopAnalyticsService::setUserId(const std::string& id) {
    ServiceEventLog::record("usage", "setUserId", json::array({id}));
}

void DesktopAnalyticsService::setUserAgeAndGender(int age, const std::string& gender) {
    ServiceEventLog::record("usage", "setUserAgeAndGender", json::array({age, gender}));
}

void DesktopAnalyticsService::logEvent(const std::string& name, const json& properties, bool toSecondTracker) {
    ServiceEventLog::record("usage", "logEvent", json::array({name, properties}));
    // The install tracker gets just two fields of the properties, each empty when it is missing or
    // not text.
    ServiceEventLog::record("installTracker", "trackEvent",
                            json::array({name, textOf(properties, "data"), textOf(properties, "currency")}));
    if (toSecondTracker) {
        ServiceEventLog::record("secondInstallTracker", "trackAction", json::array({name}));
    }
}

void DesktopAnalyticsService::trackEvent(const std::string& category, const std::string& action,
                                         std::optional<double> value) {
    // The entry has four arguments in every case: the third is always null, and a missing value is
    // written as null too, which keeps it apart from a value of 0.
    ServiceEventLog::record("webAnalytics", "trackEvent",
                            json::array({category, action, nullptr, value ? json(*value) : json()}));
}

void DesktopAnalyticsService::trackPageView(const std::string& page) {
    ServiceEventLog::record("webAnalytics", "trackPageView", json::array({page}));
    // Written straight to the usage log and not through logEvent, so neither install tracker gets
    // an entry for a page view.
    ServiceEventLog::record("usage", "logEvent", json::array({"PageView", {{"page", page}}}));
}

void DesktopAnalyticsService::logPurchase(double price, const std::string& currency, const std::string& product) {
    // Purchases are recorded for the second install tracker only, as an action with the fixed name
    // "purchase".
    ServiceEventLog::record(
        "secondInstallTracker", "trackAction",
        json::array({"purchase", {{"revenue", price}, {"currency", currency}, {"reference", product}}}));
}

} // namespace platform
