#pragma once

#include "app/Vandro.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Event;
class Timer;
} // namespace platform

namespace framework {
class ConfigXMLManager;
class DB;
} // namespace framework

namespace app {

// The mobile shell: the built-in configuration, the game gateway, the local database and the download cache, then
// at start-up the maintenance check (asked again every 10 s while the server stays silent), the server constants,
// the language and the login page.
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

    // The timer of the maintenance check in flight; null once the check passed.
    const std::shared_ptr<platform::Timer>& launchTimer() const { return launchTimer_; }

protected:
    VandroMobile(std::shared_ptr<ondrel::UIAbstractSkin> skin, SymbolRegistration symbols);

    // Reads the built-in configuration, once per run of the application object.
    static void ensureConfiguration();

    void checkMaintenance();
    void callbackNoMaintenance(const nlohmann::json& answer);

private:
    // What runs before the application object is built: the configuration, the server root and the gateway.
    static unsigned beforeBase();
    void afterBase();
    void onLaunchTimer(platform::Event& event);
    void stopLaunchTimer();
    void onDefines(const nlohmann::json& answer);
    std::string chosenLanguage() const;
    std::weak_ptr<VandroMobile> weakSelf();

    std::shared_ptr<platform::Timer> launchTimer_;
    std::unique_ptr<framework::DB> db_;
    // Whether the no-answer timer showed its block popup, so that the check's answer closes only that one.
    bool blockShown_ = false;
};

} // namespace app
