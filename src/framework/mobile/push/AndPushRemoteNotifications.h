#pragma once

#include "framework/mobile/push/APushRemoteNotifications.h"

#include <string_view>

namespace framework {

// The Google cloud-messaging form: registers with the sender id ("push.gcmSenderId"), tells the game server the
// registration id with the player's id, checks the notification the app was launched from, and hands a payload
// that came while the app was away over once the player opens the app.
class AndPushRemoteNotifications final : public APushRemoteNotifications {
public:
    static constexpr const char* REGISTERED_PREFIX = "registrationID:";

    // The app's sender id at the cloud-messaging service (a setting).
    static std::string GCM_SENDER_ID();

    void init(const std::string& registrationUrl, const std::string& jid = {}, bool immediateSubscribe = true,
              Handler handler = {}) override;
    void unregister();
    // Asks for the notification the app was launched from; an answer other than "false" is handled.
    void checkPendingFromLaunchPayload();
    // The payload text as a record for the handler; a payload that makes no record is logged and dropped.
    void handlePayload(const std::string& text);
    void unlinkPlayer() override;
    void onAppInvoked() override;

    // "key:value" pieces joined by ",": each piece's key and the text up to its second ":". Pieces without ":" or
    // without a key are skipped; throws platform::Error for a text that holds no pair at all.
    static nlohmann::json parsePayload(std::string_view text);

    const std::string& registrationId() const { return registrationId_; }
    // A payload came while the app was away and waits for the player to open the app.
    bool waitingForInvoke() const { return waitingForInvoke_; }

private:
    void sendRegistrationId(const std::string& id);
    void onMessage(const std::string& payload);

    std::string url_;
    std::string jid_;
    std::string registrationId_;
    std::string lastPayload_;
    bool waitingForInvoke_ = false;
};

} // namespace framework
