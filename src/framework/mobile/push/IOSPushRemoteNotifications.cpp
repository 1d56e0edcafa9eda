/*
 * Registers with the push service in its Apple form and reports each token it gives to the game
 * server. Notifications arrive as JSON, so they go to the base's handler without parsing. The last
 * token is remembered, because unlinkPlayer must name it when the player logs out.
 */
#include "framework/mobile/push/IOSPushRemoteNotifications.h"

#include "framework/mobile/ConfigXMLManager.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/services/PushService.h"

namespace framework {

void IOSPushRemoteNotifications::init(const std::string& registrationUrl, const std::string& jid,
                                      bool immediateSubscribe, Handler handler) {
    APushRemoteNotifications::init(registrationUrl, jid, immediateSubscribe, std::move(handler));
    url_ = registrationUrl;
    jid_ = jid;
    styles_ = {"alert", "badge", "sound"};
    // Without immediate subscription nothing is registered here; subscribe can be called later and
    // uses the address and player id stored above.
    if (immediateSubscribe) {
        subscribe();
    }
}

bool IOSPushRemoteNotifications::subscribe() {
    std::weak_ptr<APushRemoteNotifications> weak = weak_from_this();
    platform::PushService::Events events;
    events.address = [weak](const std::string& token) {
        if (auto self = std::static_pointer_cast<IOSPushRemoteNotifications>(weak.lock())) {
            self->onToken(token);
        }
    };
    events.notification = [weak](const nlohmann::json& data) {
        // No cast is needed, since handleNotification belongs to the base.
        if (auto self = weak.lock()) {
            self->handleNotification(data);
        }
    };
    events.status = [](const std::string& status) { platform::Log::debug("push status: {}", status); };
    platform::PushService::current()->registerDevice(platform::PushService::Form::Apple, {}, std::move(events));
    // True is returned whatever the service answers; the token is taken from the address event
    // alone.
    return true;
}

void IOSPushRemoteNotifications::unsubscribe() {
    platform::PushService::current()->unregisterDevice();
}

// The list keeps its order in the query. Name and version come from the app descriptor, so a
// ConfigXMLManager must exist by the time a token arrives, or both are sent empty.
IOSPushRemoteNotifications::Pairs IOSPushRemoteNotifications::registrationPairs(const std::string& token) const {
    const platform::DeviceProfile& device = platform::DeviceProfile::current();
    return {{"task", "register"},
            {"appname", ConfigXMLManager::getOption("__.name")},
            {"appversion", ConfigXMLManager::getOption(ConfigXMLManager::VERSION_NUMBER)},
            {"deviceuid", ""},
            {"devicetoken", token},
            {"devicename", device.os},
            {"devicemodel", device.os},
            {"deviceversion", device.version},
            {"pushbadge", "enabled"},
            {"pushalert", "enabled"},
            {"pushsound", "enabled"},
            {"clientid", jid_}};
}

void IOSPushRemoteNotifications::onToken(const std::string& token) {
    // Every token the notifier gives is sent: a changed one replaces the old at the game server.
    token_ = token;
    sendRegistration(queryWithLeadingAmpersands(url_, registrationPairs(token)));
}

void IOSPushRemoteNotifications::unlinkPlayer() {
    // Before the first token the server has been told of no device by this object, so there is
    // nothing to unlink.
    if (token_.empty()) {
        return;
    }
    // For token "t" the address is followed by "?&task=unregister&devicetoken=t"; the player id is
    // not part of it.
    sendRegistration(queryWithLeadingAmpersands(url_, {{"task", "unregister"}, {"devicetoken", token_}}));
}

} // namespace framework
