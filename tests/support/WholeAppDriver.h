#pragma once

// The whole app as the launch builds it (DozuzeZOMobile), headless on a fake clock at 10 frames a second, against a
// real stand-in; its storage is a temporary folder. The driver of every whole-app test:
//
//     class Login : public testsupport::WholeAppDriver {};
//     TEST_F(Login, SignsUp) {
//         launch();
//         ASSERT_TRUE(waitForScreen("loginpage"));
//         click("loginpage/btnInscription");           // display objects by name path, each name a descendant
//         type("formInscription/login", "Bob");        // a tap on the field, then the text
//         pressEnter("formInscription/password");
//         ASSERT_TRUE(waitForScreen("choixPseudo"));   // settles the requests, advances the fake clock in steps
//     }
//
// Later screens' tests start from the home screen with loginFreshPlayer() (a new guest through the real login) or
// loginAs(state) (a player made through the stand-in's control routes, then logged in by the app at its start).
// What drives the app is AppSession's, shared with dozuzezo-app-peer (a second app at once); here a failure of it
// fails the test.

#include "app/DozuzeZOMobile.h"
#include "app/Globals.h"
#include "app/assets/Assets.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/ScreenMgr.h"
#include "app/core/ServerDefMgr.h"
#include "app/core/TolmireVandroCache.h"
#include "app/gui/amis/Amis.h"
#include "app/gui/com/DailyBonus.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "app/gui/player/IPlayerInfos.h"
#include "app/gui/player/PlayerInfos.h"
#include "app/mobile/PushNotification.h"
#include "app/tools/Maintenance.h"
#include "framework/analytics/Analytic.h"
#include "framework/cache/AirCacheLoader.h"
#include "framework/i18n/Translator.h"
#include "framework/tools/system/DeviceInfo.h"
#include "framework/tools/system/InternetChecker.h"
#include "ondrel/controls/UISymbolicText.h"
#include "ondrel/core/UIElement.h"
#include "platform/core/Settings.h"
#include "platform/device/DeviceProfile.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/net/HttpClient.h"
#include "platform/services/RecordingAdService.h"
#include "platform/services/RecordingAnalyticsService.h"
#include "platform/storage/SharedObjectRegistry.h"
#include "platform/text/TextField.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "platform/time/RealClock.h"
#include "platform/time/Timer.h"
#include "platform/tween/Tween.h"
#include "platform/window/Runtime.h"
#include "support/AppSession.h"
#include "support/StandinSuite.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

// A player record as the reference data leaves it: logged in, an administrator or not.
class LoggedInPlayer final : public app::IPlayerInfos {
public:
    explicit LoggedInPlayer(bool admin = false) : admin_(admin) {}
    bool isAdmin() const override { return admin_; }
    void onCashCheck(const nlohmann::json&) override {}
    void setCash(const nlohmann::json&) override {}
    void setCoins(const nlohmann::json&) override {}
    void setEnergyValues(const nlohmann::json&) override {}
    void setXpValues(const nlohmann::json&) override {}
    void soundChange() override { trace += "soundChange "; }
    void soundMute() override { trace += "soundMute "; }
    void onEnergyEndTime() override { trace += "onEnergyEndTime "; }
    void reloadCreditInfos() override { trace += "reloadCreditInfos "; }

    // What the shell asked of the record, in order.
    std::string trace;

private:
    bool admin_;
};

class WholeAppDriver : public StandinSuite, public AppSession {
protected:
    void SetUp() override {
        StandinSuiteOver::SetUp();
        openSession(standin().baseUrl());
    }

    void TearDown() override {
        closeSession();
        StandinSuiteOver::TearDown();
    }

    void fail(const std::string& why) const override { ADD_FAILURE() << why; }

    // The app past its start-up with a player logged in, as the reference data leaves it.
    void launchLoggedIn() {
        launch();
        settle();
        app->setPlayerInfos(std::make_shared<LoggedInPlayer>());
    }

    // The gateway actions the stand-in received, oldest first.
    std::vector<std::string> actions() const {
        std::vector<std::string> out;
        for (const auto& entry : standin().log("/gateway.php")) {
            for (const auto& pair : entry["form"]) {
                if (pair[0] == "action") {
                    out.push_back(pair[1].get<std::string>());
                }
            }
        }
        return out;
    }
    // The arguments of each request of the action the stand-in received, oldest first.
    std::vector<nlohmann::json> requestsOf(const std::string& action) const {
        std::vector<nlohmann::json> out;
        for (const auto& entry : standin().log("/gateway.php")) {
            bool match = false;
            nlohmann::json params = nlohmann::json::array();
            for (const auto& pair : entry["form"]) {
                if (pair[0] == "action") {
                    match = pair[1] == action;
                } else if (pair[0] == "params") {
                    params = nlohmann::json::parse(pair[1].get<std::string>(), nullptr, false);
                }
            }
            if (match) {
                out.push_back(params);
            }
        }
        return out;
    }

    // ---- players ----
    // A new guest through the real login page: the play-now button of the log-in form, then the nickname the
    // stand-in's new guests lack is set on the stand-in and the app started again, which logs in automatically.
    // Ends on the first screen after the log-in (the new player's day-1 daily bonus).
    void signUpFreshGuest() {
        launch();
        ASSERT_TRUE(waitForScreen("loginpage"));
        ASSERT_TRUE(waitFor([this] { return find("loginpage/btnJouer") != nullptr; }));
        advance(1000); // the menu's fade
        click("loginpage/btnJouer");
        ASSERT_TRUE(waitFor([this] { return find("loginpage/btnJouerMaintenant") != nullptr; }));
        advance(300);
        click("loginpage/btnJouerMaintenant");
        ASSERT_TRUE(waitFor([this] {
            return screenKey() == "choixPseudo" || screenKey() == "welcome" || screenKey() == "tutoriel" ||
                   screenKey() == "dgr";
        }));
        if (screenKey() == "choixPseudo") {
            const std::string id = std::to_string(playerId());
            standin().control("POST", "/_control/players/" + id, {{"pseudo", "Guest" + id}, {"tutoriel", nullptr}});
            relaunch();
        }
    }
    // The same new guest past its daily bonus: ends on the home screen.
    void loginFreshPlayer() {
        signUpFreshGuest();
        if (HasFatalFailure()) {
            return;
        }
        claimDailyBonus();
        ASSERT_TRUE(waitForScreen("welcome"));
    }
    // The daily bonus that a new player's first log-in shows, claimed.
    void claimDailyBonus() {
        ASSERT_TRUE(waitForScreen("dgr")) << screenKey();
        advance(1000); // the claim button's slide
        ASSERT_TRUE(app->getBtnAction());
        tapOn(*app->getBtnAction());
    }
    // A player made through the stand-in's control routes in the given state (a nickname and no tutorial unless
    // the state says otherwise), bound to this device as a guest, and the app started: it logs the player in
    // automatically. Gives the player's id; ends on the first screen.
    std::int64_t loginAs(nlohmann::json state = nlohmann::json::object()) {
        const std::string device = "test-device-" + std::to_string(++devices_);
        state["device"] = device;
        if (!state.contains("pseudo")) {
            state["pseudo"] = "Player" + std::to_string(devices_);
        }
        if (!state.contains("tutoriel")) {
            state["tutoriel"] = nullptr;
        }
        const nlohmann::json made = standin().control("POST", "/_control/players", state);
        rememberGuest(device);
        launch();
        return made.value("id", std::int64_t{0});
    }
    int devices_ = 0;
};

} // namespace testsupport
