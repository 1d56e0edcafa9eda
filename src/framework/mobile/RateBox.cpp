/*
 * Counts app starts in a persistent store and decides when the rating prompt is due. init has to
 * come first, because it sets the two ids that openStore needs; until then neverRemind and
 * openRatePage do nothing. The methods share no open store: they fetch it again through openStore,
 * change its JSON and flush it. One flag silences the prompt for good, another only for the
 * current version.
 */
#include "framework/mobile/RateBox.h"

#include "framework/mobile/ConfigXMLManager.h"
#include "framework/tools/system/DeviceInfo.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/services/Opener.h"
#include "platform/storage/SharedObject.h"
#include "platform/time/Loop.h"

#include <nlohmann/json.hpp>

namespace framework {

namespace {

struct Ids {
    std::string apple;
    std::string googlePlay;
};

Ids& ids() {
    static Ids stored;
    return stored;
}

// The store of the ids, made with its first values; null without both ids (or with ids no store name can hold).
std::shared_ptr<platform::SharedObject> openStore() {
    if (ids().apple.empty() || ids().googlePlay.empty()) {
        return nullptr;
    }
    const std::string name = RateBox::storeName();
    if (!platform::SharedObject::isValidName(name)) {
        platform::Log::warning("rate box: the store ids make no store name");
        return nullptr;
    }
    auto store = platform::SharedObject::getLocal(name);
    if (!store) {
        return nullptr;
    }
    auto& data = store->data();
    // Indexing by key throws in nlohmann::json when the value is, for example, an array or a text,
    // so anything but an object is replaced first.
    if (!data.is_object()) {
        data = nlohmann::json::object();
    }
    // A missing or non-integer counter marks the store as new, and the reminder flag is reset with
    // it. init relies on this when it reads the counter as an integer without a test.
    if (!data.contains(RateBox::APP_LAUNCH) || !data[RateBox::APP_LAUNCH].is_number_integer()) {
        data[RateBox::APP_LAUNCH] = 0;
        data[RateBox::NEVER_REMIND] = false;
        store->flush();
    }
    return store;
}

// For version "1.2.0" the key is "neverRemind1.2.0", so an update to another version finds no flag
// and may ask again.
std::string versionKey() {
    return std::string(RateBox::NEVER_REMIND) + ConfigXMLManager::getOption(ConfigXMLManager::VERSION_NUMBER);
}

// Only a JSON true counts; a number or a text reads as unset. contains goes first because indexing
// a const object by a missing key is undefined.
bool flag(const nlohmann::json& data, const std::string& key) {
    return data.contains(key) && data[key] == true;
}

double nowMs() {
    auto* loop = platform::Loop::currentOrNull();
    return loop ? static_cast<double>(loop->clock().unixMillis()) : 0;
}

} // namespace

std::string RateBox::storeName() {
    return ids().apple + ids().googlePlay;
}

void RateBox::init(const std::string& pAppleAppId, const std::string& pGooglePlayAppId, int pAppLaunches,
                   const std::function<void()>& openBoxCallback) {
    ids() = {pAppleAppId, pGooglePlayAppId};
    auto store = openStore();
    if (!store) {
        return;
    }
    auto& data = store->data();
    const long long launches = data[APP_LAUNCH].get<long long>() + 1;
    data[APP_LAUNCH] = launches;
    const double now = nowMs();
    if (!data.contains(FIRST_OPENING) || !data[FIRST_OPENING].is_number()) {
        data[FIRST_OPENING] = now;
    }
    // The test for a positive pAppLaunches also guards the remainder against division by zero, and
    // with the default of 0 starts are counted but the prompt is never due. With 5, starts 5, 10
    // and 15 qualify; if start 5 falls within the first day it is passed over, and the next chance
    // is start 10.
    const bool due = !flag(data, NEVER_REMIND) && !flag(data, versionKey()) && pAppLaunches > 0 &&
                     launches % pAppLaunches == 0 && now - data[FIRST_OPENING].get<double>() > kOneDayMs;
    // Flushed before the callback, so the start is recorded whatever the callback does.
    store->flush();
    if (due && openBoxCallback) {
        openBoxCallback();
    }
}

void RateBox::neverRemind() {
    if (auto store = openStore()) {
        store->data()[NEVER_REMIND] = true;
        store->flush();
    }
}

void RateBox::openRatePage() {
    auto store = openStore();
    if (!store) {
        return;
    }
    std::string url;
    if (DeviceInfo::device() == DeviceInfo::ANDROID_DEVICE) {
        url = "market://details?id=" + ids().googlePlay + "&reviewId=0";
    } else if (DeviceInfo::device() == DeviceInfo::IOS_DEVICE) {
        const std::string host = platform::Settings::instance().getString("rateBox.appStoreHost", "itunes.apple.com");
        url = "https://" + host +
              "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?onlyLatestVersion=false&type=Purple+Software&id=" +
              ids().apple;
    } else {
        platform::Log::debug("not rate compatible device");
        return;
    }
    // Set only once a page address exists: on other devices the early return leaves this version
    // unsilenced. Opening the page is enough, whether or not a rating follows.
    store->data()[versionKey()] = true;
    store->flush();
    platform::Opener::current()->open(url);
}

void RateBox::resetForTesting() {
    ids() = {};
}

} // namespace framework
