/*
 * Forwards sessions, user facts, events, purchases and page views to the platform's analytics
 * service, and shows interstitials through its ad service. An object goes from unconfigured to
 * configured inside gI, and the reporting calls test configured_ first, so callers may use them
 * before setup and nothing is sent. The configured object sits in one static slot that later gI
 * calls share.
 */
#include "framework/analytics/Analytic.h"

#include "framework/tools/system/DeviceInfo.h"
#include "platform/core/JsonText.h"
#include "platform/services/AdService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/storage/SharedObject.h"

#include <charconv>
#include <optional>

namespace framework {

namespace {

std::shared_ptr<Analytic>& configuredInstance() {
    static std::shared_ptr<Analytic> instance;
    return instance;
}

// A missing name, a value that is not a string and a params that is no record all read as empty
// text, so a key of the wrong type cannot make the json library throw during setup.
std::string textOf(const nlohmann::json& record, const char* name) {
    if (!record.is_object()) {
        return {};
    }
    auto it = record.find(name);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

std::shared_ptr<Analytic> Analytic::gI(const nlohmann::json& params) {
    // Once a configured object exists, params is ignored: a second set of keys changes nothing.
    if (auto& configured = configuredInstance()) {
        return configured;
    }
    auto made = std::make_shared<Analytic>();
    if (params.is_object() && !DeviceInfo::isAirSimulator()) {
        made->configure(params);
        configuredInstance() = made;
    }
    // Without usable params the object is returned but not stored, so each such call makes a new,
    // idle one.
    return made;
}

void Analytic::resetForTesting() {
    configuredInstance().reset();
}

void Analytic::configure(const nlohmann::json& params) {
    analytics_ = platform::AnalyticsService::current();
    ads_ = platform::AdService::current();
    const bool ios = DeviceInfo::device() == DeviceInfo::IOS_DEVICE;
    // An earlier device login id means the app was there before: an update, not an install.
    bool update = false;
    if (auto store = platform::SharedObject::getLocal(STORE_NAME)) {
        const auto& data = store->data();
        // The order of the tests matters: data is const, and operator[] on a const record must not
        // be asked for an absent key.
        update = data.is_object() && data.contains(UUID2) && data[UUID2].is_string() &&
                 !data[UUID2].get<std::string>().empty();
    }
    nlohmann::json keys = params;
    keys.erase("stage");
    analytics_->configure(keys, update);
    // The ad service may be absent; analytics still work then, and showInterstitial goes straight
    // to its callback.
    if (ads_) {
        ads_->configureInterstitials(textOf(params, ios ? "chartBoost_IOSappID" : "chartBoost_AndroidappID"),
                                     textOf(params, ios ? "chartBoost_IOSsignature" : "chartBoost_Androidsignature"));
        ads_->cacheInterstitial();
        interstitials_ = true;
    }
    // Set last, so the object counts as configured only once both services have their keys.
    configured_ = true;
}

void Analytic::start_session() {
    if (configured_) {
        analytics_->startSession();
    }
}

void Analytic::stop_session() {
    if (configured_) {
        analytics_->stopSession();
    }
}

void Analytic::setUserInfo(const nlohmann::json& infos) {
    if (!configured_ || !infos.is_object()) {
        return;
    }
    if (auto jid = infos.find("jid"); jid != infos.end() && !jid->is_null()) {
        // An id sent as a number becomes its json text, 42 giving "42". It is passed on even when
        // age or gender is missing below.
        analytics_->setUserId(jid->is_string() ? jid->get<std::string>() : jid->dump());
    }
    auto age = infos.find("age");
    auto gender = infos.find("gender");
    // Age and gender are reported together or not at all.
    if (age == infos.end() || gender == infos.end() || !gender->is_string()) {
        return;
    }
    // The age as an integer, whether the server sent a number or its text.
    std::optional<int> years;
    if (age->is_number()) {
        years = platform::JsonText::whole<int>(*age);
    } else if (age->is_string()) {
        const std::string& text = age->get_ref<const std::string&>();
        int parsed = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        // The whole text must be a number: "25" gives 25, while "25a" stops before the end and
        // leaves years empty.
        if (error == std::errc() && end == text.data() + text.size()) {
            years = parsed;
        }
    }
    if (years) {
        analytics_->setUserAgeAndGender(*years, gender->get<std::string>());
    }
}

void Analytic::logEvent(const std::string& eventName, const nlohmann::json& properties) {
    if (!configured_) {
        return;
    }
    const bool hasProperties = properties.is_object();
    const std::string category = hasProperties && properties.contains("category") && properties["category"].is_string()
                                     ? properties["category"].get<std::string>()
                                     : eventName;
    double value = -1;
    if (hasProperties && properties.contains("value") && properties["value"].is_number()) {
        value = properties["value"].get<double>();
    }
    // Any "hideToMAT", false included, keeps the event from the second install tracker.
    const bool toSecondTracker = !(hasProperties && properties.contains("hideToMAT"));
    analytics_->logEvent(eventName, properties, toSecondTracker);
    // The -1 stands for no value, so a negative "value" is dropped as well, while 0 is still
    // reported.
    analytics_->trackEvent(category, eventName, value >= 0 ? std::optional<double>(value) : std::nullopt);
}

void Analytic::logPurchase(double prix, const std::string& currency, const std::string& produit) {
    if (configured_) {
        analytics_->logPurchase(prix, currency, produit);
    }
}

void Analytic::trackPageView(const std::string& url) {
    if (!configured_) {
        return;
    }
    analytics_->trackPageView(url);
}

void Analytic::showInterstitial(std::function<void()> callback) {
    if (configured_ && interstitials_ && ads_) {
        if (ads_->hasCachedInterstitial()) {
            // Stored before the show call, so that the callback is in place however early the
            // outcome arrives.
            pendingInterstitial_ = std::move(callback);
            // A weak reference, so the handler held by the ad service does not keep this object
            // alive.
            std::weak_ptr<Analytic> weak = configuredInstance();
            ads_->showInterstitial([weak](platform::AdService::Outcome) {
                if (auto self = weak.lock()) {
                    self->onInterstitialOutcome();
                }
            });
            // Asks for the next interstitial now, for a later call to find.
            ads_->cacheInterstitial();
            return;
        }
        ads_->cacheInterstitial();
    }
    if (callback) {
        callback();
    }
}

void Analytic::onInterstitialOutcome() {
    // Only the first outcome calls back (shown comes before closed).
    auto callback = std::move(pendingInterstitial_);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly. This
    // happens before the call, since the callback may ask for another interstitial and store a new
    // one here.
    pendingInterstitial_ = nullptr;
    if (callback) {
        callback();
    }
}

} // namespace framework
