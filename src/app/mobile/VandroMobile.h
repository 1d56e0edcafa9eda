#pragma once

#include "app/Vandro.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {
class DisplayObject;
class Event;
class Timer;
} // namespace platform

namespace framework {
class AdColony;
class ConfigXMLManager;
class DB;
} // namespace framework

namespace app {

// The mobile shell: the built-in configuration, the game gateway, the local database and the download cache, then
// at start-up the maintenance check (asked again every 10 s while the server stays silent), the server constants,
// the language and the login page.
class PopupDescriptor;
class PushNotification;

class VandroMobile : public Vandro {
public:
    static constexpr double kLaunchTimeoutMs = 10000;
    static constexpr const char* LAUNCH_TIMER_GROUP = "loginPage";
    static constexpr const char* ACTION_MAINTENANCE = "Game_checkMaintenance";
    static constexpr const char* ACTION_DEFINES = "Load_get_defines";
    static constexpr const char* NO_ANSWER_FR = "Impossible de joindre le serveur. Réessayez dans quelques minutes.";
    static constexpr const char* NO_ANSWER = "Server did not respond. Try again in few minutes.";
    static constexpr const char* DATABASE_FILE = "localdb_content.sqlite";

    // Its own two DPI values are not used: the base gets 132 and the device's.
    explicit VandroMobile(unsigned baseScreenDPI = 132, unsigned assetsDPI = 264,
                          std::shared_ptr<ondrel::UIAbstractSkin> skin = nullptr);
    ~VandroMobile() override;

    void init(platform::Event* event = nullptr) override;

    static constexpr const char* ACTION_OPEN_PARAMS = "Load_open_params";
    // The back key of Android devices.
    static constexpr unsigned kBackKeyCode = 16777238;

    // The launch's arguments (at start, and for each later launch with a link): links of the app's schemes give
    // key=value pairs, sent to the server once the player is in.
    void invokeHandler(const std::vector<nlohmann::json>& arguments);
    // The pairs of one link ("dozuzezo:a=1&b" gives a = "1" and b with no value); nothing for another scheme.
    static std::vector<std::pair<std::string, std::optional<std::string>>> parseLaunchLink(std::string_view link);
    // Sends the pairs not sent yet ("Load_open_params"); the reference data calls it once the player is in.
    void handleOpenParams();
    const nlohmann::json& openParams() const { return openParams_; }

    // The app goes to the background and comes back: a duel or matchmaking under way is abandoned.
    void onSuspend();
    void onSuspendEnd();
    bool isSuspended() const { return isSuspended_; }

    // The back key goes back one step: it dismisses the popup showing, else closes the player panel's menu, else runs
    // the one-shot hook of the screen or view showing (its close action), else shows the quit prompt (not during a
    // duel).
    void onKeyUp(unsigned keyCode);
    static std::function<void()> backFunction;

    void logout() override;
    void showBanque(const std::string& message) override;

    // The connectivity watch of the reference data: "internet_check" gives the address, the interval and the loss
    // delay in seconds (the server root's "check_connect.php", 1 s and 5 s without it). Made once per run; a later
    // call changes the address only. Its changes go to onConnectionChanged.
    void watchConnectivity(const nlohmann::json& internetCheck);
    // A loss shows a block popup; a return closes it, and ends a duel lost for more than 30 s, or a matchmaking
    // lost for more than 7 s, on the home screen.
    void onConnectionChanged();
    // The real-time server has just proved the connection alive: a loss shown is over.
    void forceConnectionStatus() override;
    bool interneLost() const { return interneLost_; }
    static constexpr double kGameLossMs = 30000;
    static constexpr double kMatchMakingLossMs = 7000;

    void hideSplashScreen(double duree = 2) override;
    // The splash image while it is on the stage.
    const std::shared_ptr<platform::DisplayObject>& splashscreen() const { return splashscreen_; }
    // The embedded splash picture for the device: on iOS by screen height and density, elsewhere the portrait one.
    static std::string splashName();

    // On a device (not the simulator): the push registration for the player at the server's address ("registerAPNS"
    // on iOS, "registerGPNS" elsewhere), then the local notifications. Once per intake.
    void setUpPush(const nlohmann::json& answer);
    const std::shared_ptr<PushNotification>& push() const { return push_; }

    // The video-ad facade, when the server's URL table names the video service ("adcolony_ios_appid").
    void setUpVideoAds(const nlohmann::json& urls);
    const std::shared_ptr<framework::AdColony>& adColony() const { return adColony_; }
    void showInterstitial(const std::string& type = "adcolony", std::function<void()> callback = {}) override;
    // The connectivity watch's test interval and loss delay (ms) from the reference data's "internet_check" (seconds,
    // cut to whole seconds): 1000 and 5000 without one; never below the watch's minimum, so that an interval of 0
    // cannot make it ask without pause.
    static std::pair<std::int32_t, std::int32_t> watchIntervals(const nlohmann::json& internetCheck);

    // The timer of the maintenance check in flight; null once the check passed.
    const std::shared_ptr<platform::Timer>& launchTimer() const { return launchTimer_; }

protected:
    VandroMobile(std::shared_ptr<ondrel::UIAbstractSkin> skin, SymbolRegistration symbols);

    // Reads the built-in configuration, once per run of the application object.
    static void ensureConfiguration();

    void checkMaintenance();
    // Asks the push layer for the notification the app was started from (Apple form).
    void takeLaunchNotification();
    void callbackNoMaintenance(const nlohmann::json& answer);
    // The reference data, then the device services: connectivity watch, life-cycle events, the stored token, push,
    // video ads and the launch pairs.
    void onLoadInfos(const nlohmann::json& answer) override;
    std::shared_ptr<framework::IPushNotification> pushNotification() const override;

private:
    // The quit prompt while it shows: the back key takes it away unanswered.
    std::weak_ptr<const PopupDescriptor> quitPrompt_;
    // What runs before the application object is built: the configuration, the server root and the gateway.
    static unsigned beforeBase();
    void afterBase();
    void onLaunchTimer(platform::Event& event);
    void registerOpenParams(const std::string& key, const std::optional<std::string>& value);
    void openParamsActions(const nlohmann::json& answer);
    void defaultBackFunction();
    // Puts the splash image on the stage itself, above the app's layers.
    void loadSplashScreen();
    void stopLaunchTimer();
    void onDefines(const nlohmann::json& answer);
    std::string chosenLanguage() const;
    std::weak_ptr<VandroMobile> weakSelf();

    std::shared_ptr<platform::Timer> launchTimer_;
    std::unique_ptr<framework::DB> db_;
    // Whether the no-answer timer showed its block popup, so that the check's answer closes only that one.
    bool blockShown_ = false;
    nlohmann::json openParams_;
    // The pairs as last sent, so that each is sent once.
    nlohmann::json sentOpenParams_ = nlohmann::json::object();
    bool isSuspended_ = false;
    bool interneLost_ = false;
    // Loop time at which the loss was shown; 0 when none.
    double interneLostTime_ = 0;
    bool watchingConnectivity_ = false;
    std::shared_ptr<framework::AdColony> adColony_;
    std::shared_ptr<PushNotification> push_;
    std::shared_ptr<platform::DisplayObject> splashscreen_;
    bool splashLoaded_ = false;
    bool lifeCycleListening_ = false;
};

} // namespace app
