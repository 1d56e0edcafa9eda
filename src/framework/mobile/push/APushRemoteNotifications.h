#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace framework {

// Registration for remote notifications and their hand-over: `gI` picks the form of the device (Apple on iOS,
// Google cloud messaging elsewhere but on Amazon devices); the form registers with our push layer, tells the game
// server the device's push address with the player's id, and turns each notification into a record for the one
// handler. This base is what Amazon devices get: it keeps the handler and registers nothing.
class APushRemoteNotifications : public std::enable_shared_from_this<APushRemoteNotifications> {
public:
    using Handler = std::function<void(const nlohmann::json& data)>;
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    virtual ~APushRemoteNotifications() = default;

    // The one object, made on first use for the device.
    static std::shared_ptr<APushRemoteNotifications> gI();
    // The object when one was made, else null (nothing is made).
    static std::shared_ptr<APushRemoteNotifications> existing();
    static void resetForTesting();

    // Keeps the handler; the forms then register (once per login).
    virtual void init(const std::string& registrationUrl, const std::string& jid = {}, bool immediateSubscribe = true,
                      Handler handler = {});
    // Hands the record to the handler.
    void handleNotification(const nlohmann::json& data);
    // The player logs out: the game server is told to unlink the device from it, so that the next player of the
    // device does not get the previous one's notifications.
    virtual void unlinkPlayer() {}
    // The app was invoked again (opened, from a notification or not).
    virtual void onAppInvoked() {}

    // The registration address followed by "?" and, for each pair, "&", the key, "=" and the value (escaped where
    // a URL could not carry it).
    static std::string queryWithLeadingAmpersands(const std::string& url, const Pairs& pairs);

protected:
    // A GET to the game server's registration address; its answer, error or status is only logged.
    static void sendRegistration(const std::string& url);

private:
    Handler handler_;
};

} // namespace framework
