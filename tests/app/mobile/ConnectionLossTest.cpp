#include "app/mobile/VandroMobile.h"
#include "support/RealtimeProcess.h"

#include "app/WholeAppFixture.h"
#include "app/core/ScreenMgr.h"
#include "app/gui/game/GameInterface.h"
#include "framework/i18n/Translator.h"
#include "framework/tools/system/InternetChecker.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using app::ScreenMgr;
using nlohmann::json;

// A logged-in app watching the stand-in's connectivity check (a test a second, a loss told after 5 s).
class ConnectionLoss : public apptest::WholeApp {
public:
    // A real-time server that serves no duel, named by the stand-in: a matchmaking connects and then waits.
    static void SetUpTestSuite() {
        realtime_ = std::make_unique<testsupport::RealtimeProcess>();
        realtime_->start();
        startStandin({"--realtime-address", "127.0.0.1:" + std::to_string(realtime_->port())});
    }
    static void TearDownTestSuite() {
        WholeApp::TearDownTestSuite();
        realtime_.reset();
    }
    static inline std::unique_ptr<testsupport::RealtimeProcess> realtime_;

protected:
    void SetUp() override {
        WholeApp::SetUp();
        launchLoggedIn();
        app->watchConnectivity({{"interval", 1}, {"fail_interval", 5}});
        run(2000);
    }
    // Runs the clock in steps of 500 ms, letting each check be answered.
    void run(double ms) {
        for (double done = 0; done < ms; done += 500) {
            advance(500);
            settle();
        }
    }
    // Cuts the network until the loss is shown, then runs `lostMs` more.
    void loseFor(double lostMs) {
        standin().setConnectivity(false);
        for (int i = 0; i < 40 && !app->interneLost(); ++i) {
            run(500);
        }
        ASSERT_TRUE(app->interneLost());
        EXPECT_EQ(blockMessage(), lossText());
        run(lostMs);
    }
    static std::string lossText() {
        return framework::Translator::tr("_INTERNET_CONECTION_LOST", "Connexion internet perdue");
    }
    void comeBack() {
        standin().setConnectivity(true);
        run(2000);
    }
};

TEST_F(ConnectionLoss, AReturnEndsADuelOrAMatchmakingLostTooLongOnTheHomeScreen) {
    const struct {
        const char* name;
        std::function<void(app::VandroMobile&)> open;
        const char* key;
        double lostMs;
        bool ends;
    } cases[] = {
        {"duel, 31 s", [](app::VandroMobile& a) { a.launchGame(json::object()); }, ScreenMgr::KEY_GAMEINTERFACE, 31000,
         true},
        {"duel, 10 s", [](app::VandroMobile& a) { a.launchGame(json::object()); }, ScreenMgr::KEY_GAMEINTERFACE, 10000,
         false},
        {"matchmaking, 9 s", [](app::VandroMobile& a) { a.screenMgr()->chargerMatchMaking("pve", 0); },
         ScreenMgr::KEY_MATCHMAKING, 9000, true},
        {"matchmaking, 4 s", [](app::VandroMobile& a) { a.screenMgr()->chargerMatchMaking("pve", 0); },
         ScreenMgr::KEY_MATCHMAKING, 4000, false},
        {"history, 40 s", [](app::VandroMobile& a) { a.screenMgr()->chargerHistory(); }, ScreenMgr::KEY_HISTORY, 40000,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.open(*app);
        ASSERT_EQ(screenKey(), c.key);
        loseFor(c.lostMs);
        EXPECT_EQ(screenKey(), c.key) << "nothing ends while the network is away";
        comeBack();
        EXPECT_FALSE(app->interneLost());
        EXPECT_EQ(blockMessage(), "");
        EXPECT_EQ(screenKey(), c.ends ? ScreenMgr::KEY_WELCOME : c.key);
        if (c.ends) {
            EXPECT_FALSE(app->isInGame());
        }
        // The next case starts from another screen.
        app->screenMgr()->chargerTrophees();
    }
}

TEST_F(ConnectionLoss, TheRealtimeServersAnswerEndsTheLossShownAndTheDuelGoesOn) {
    app->launchGame(json::object());
    auto duel = std::dynamic_pointer_cast<app::GameInterface>(app->screenMgr()->getCurrentScreenInstance());
    ASSERT_TRUE(duel);
    loseFor(1000);
    // Any command of the duel proves the connection alive, even one the screen does nothing with.
    duel->commandReceived(0, "endRound", json::object());
    EXPECT_FALSE(app->interneLost());
    EXPECT_EQ(blockMessage(), "");
    // The network seen back later is no return from a loss: the duel stays.
    run(40000);
    comeBack();
    EXPECT_EQ(screenKey(), ScreenMgr::KEY_GAMEINTERFACE);
    EXPECT_TRUE(app->isInGame());
}

TEST_F(ConnectionLoss, AResumeWhileTheNetworkIsStillAwayKeepsTheLossShown) {
    loseFor(1000);
    app->onSuspend();
    app->onSuspendEnd();
    run(2000);
    EXPECT_TRUE(app->interneLost());
    EXPECT_EQ(blockMessage(), lossText());
    comeBack();
    EXPECT_EQ(blockMessage(), "");
}

} // namespace
