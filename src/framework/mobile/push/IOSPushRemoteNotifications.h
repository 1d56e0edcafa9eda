#pragma once

#include "framework/mobile/push/APushRemoteNotifications.h"

namespace framework {

// The Apple form: subscribes with the preferred styles, and tells the game server each token the notifier gives
// (task "register" and the device's facts), then hands each notification's record over.
class IOSPushRemoteNotifications final : public APushRemoteNotifications {
public:
    void init(const std::string& registrationUrl, const std::string& jid = {}, bool immediateSubscribe = true,
              Handler handler = {}) override;
    // Asks our push layer to subscribe the device; always true (the outcome comes as a token or a status).
    bool subscribe();
    void unsubscribe();
    void unlinkPlayer() override;

    const std::vector<std::string>& styles() const { return styles_; }
    // The twelve pairs of a registration of the token.
    Pairs registrationPairs(const std::string& token) const;

private:
    void onToken(const std::string& token);

    std::string url_;
    std::string jid_;
    std::string token_;
    std::vector<std::string> styles_;
};

} // namespace framework
