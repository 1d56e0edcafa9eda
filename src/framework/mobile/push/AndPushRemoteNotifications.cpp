/*
 * Registers with the push service and sends the registration id to the game server, whether the id
 * is held already or arrives by event. Payloads are texts that come from the app's launch or as
 * messages; a message waits until onAppInvoked. Both kinds end in handlePayload, which parses the
 * text and gives the record to the base's handler. Callbacks handed to the push service hold weak
 * references, so they do nothing once the object is gone.
 */
#include "framework/mobile/push/AndPushRemoteNotifications.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/URLVariables.h"
#include "platform/services/PushService.h"

namespace framework {

namespace {

// nlohmann::json checks UTF-8 only when it writes, and dump then throws. The trial dump here keeps
// text out of a record that could not be serialised later.
bool validText(std::string_view text) {
    try {
        (void)nlohmann::json(std::string(text)).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

} // namespace

std::string AndPushRemoteNotifications::GCM_SENDER_ID() {
    return platform::Settings::instance().getString("push.gcmSenderId", "0");
}

void AndPushRemoteNotifications::init(const std::string& registrationUrl, const std::string& jid,
                                      bool immediateSubscribe, Handler handler) {
    APushRemoteNotifications::init(registrationUrl, jid, immediateSubscribe, std::move(handler));
    // Address and player id are stored before registering, because sendRegistrationId reads both
    // and can run before init returns.
    url_ = registrationUrl;
    jid_ = jid;
    std::weak_ptr<APushRemoteNotifications> weak = weak_from_this();
    // weak_from_this gives the base type, as the base is what derives from
    // enable_shared_from_this. The cast back fits because the reference is to this very object.
    auto self = [weak] { return std::static_pointer_cast<AndPushRemoteNotifications>(weak.lock()); };
    platform::PushService::Events events;
    events.address = [self](const std::string& id) {
        if (auto me = self()) {
            me->sendRegistrationId(id);
        }
    };
    events.message = [self](const std::string& payload) {
        if (auto me = self()) {
            me->onMessage(payload);
        }
    };
    events.status = [](const std::string& status) { platform::Log::debug("push status: {}", status); };
    const std::string held = platform::PushService::current()->registerDevice(platform::PushService::Form::Google,
                                                                              GCM_SENDER_ID(), std::move(events));
    // The interface's answer for a device registered before: the id is known at once, and the launch payload can
    // be looked at. Otherwise the id comes later, through the address event.
    const std::string answer = held.empty() ? std::string() : std::string(REGISTERED_PREFIX) + held;
    if (answer.find(REGISTERED_PREFIX) != std::string::npos) {
        // For a held id "abc" the answer is "registrationID:abc" and "abc" is sent. Cutting at the
        // first colon keeps an id whole that has colons of its own.
        sendRegistrationId(answer.substr(answer.find(':') + 1));
        checkPendingFromLaunchPayload();
    }
}

void AndPushRemoteNotifications::sendRegistrationId(const std::string& id) {
    // Kept for unlinkPlayer, which has to name the same device to the server.
    registrationId_ = id;
    sendRegistration(url_ + "?device_id=" + platform::URLVariables::escape(id) +
                     "&jid=" + platform::URLVariables::escape(jid_));
}

void AndPushRemoteNotifications::unregister() {
    platform::PushService::current()->unregisterDevice();
}

void AndPushRemoteNotifications::unlinkPlayer() {
    // Without a registration id there is no device to name in the request.
    if (registrationId_.empty()) {
        return;
    }
    // An empty player id unlinks the device.
    sendRegistration(url_ + "?device_id=" + platform::URLVariables::escape(registrationId_) + "&jid=");
}

void AndPushRemoteNotifications::checkPendingFromLaunchPayload() {
    std::weak_ptr<APushRemoteNotifications> weak = weak_from_this();
    platform::PushService::current()->takeLaunchNotification(
        platform::PushService::Form::Google, [weak](const nlohmann::json& pending) {
            auto self = std::static_pointer_cast<AndPushRemoteNotifications>(weak.lock());
            // An answer that is not a text, such as null, becomes "false" and so counts as no
            // notification.
            const std::string text = pending.is_string() ? pending.get<std::string>() : std::string("false");
            if (self && text != "false") {
                self->handlePayload(text);
            }
        });
}

void AndPushRemoteNotifications::onMessage(const std::string& payload) {
    // It came while the app was away: handled when the player opens the app from it.
    lastPayload_ = payload;
    // There is room for one payload only: a second message before the app is opened replaces the
    // first.
    waitingForInvoke_ = true;
}

void AndPushRemoteNotifications::onAppInvoked() {
    if (!waitingForInvoke_) {
        return;
    }
    // Cleared before the payload is handled, so it is handed over once even if the handler leads
    // to another onAppInvoked.
    waitingForInvoke_ = false;
    handlePayload(lastPayload_);
}

void AndPushRemoteNotifications::handlePayload(const std::string& text) {
    nlohmann::json record;
    // The error is caught here so that a malformed payload does not throw into the push service's
    // callback or the caller of onAppInvoked.
    try {
        record = parsePayload(text);
    } catch (const platform::Error& e) {
        platform::Log::warning("{}", e.what());
        return;
    }
    handleNotification(record);
}

nlohmann::json AndPushRemoteNotifications::parsePayload(std::string_view text) {
    nlohmann::json record = nlohmann::json::object();
    std::size_t start = 0;
    // "a:1,b:2:3" has 9 characters: the first comma is at 3, so the next piece starts at 4; no
    // further comma is found, min gives 9, and start becomes 10, which ends the loop. The record
    // is a = "1", b = "2".
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view piece = text.substr(start, comma - start);
        const std::size_t colon = piece.find(':');
        std::string_view value = colon == std::string_view::npos ? std::string_view() : piece.substr(colon + 1);
        // Without a second colon find gives npos, and substr keeps the whole value.
        value = value.substr(0, value.find(':'));
        if (colon != std::string_view::npos && colon > 0 && validText(piece.substr(0, colon)) && validText(value)) {
            // A key that comes twice keeps its last value.
            record[std::string(piece.substr(0, colon))] = std::string(value);
        } else if (!piece.empty()) {
            platform::Log::debug("push payload: a piece without a key, or not UTF-8, skipped");
        }
        start = comma + 1;
    }
    if (record.empty()) {
        throw platform::Error("push payload: no \"key:value\" piece in it; dropped");
    }
    return record;
}

} // namespace framework
