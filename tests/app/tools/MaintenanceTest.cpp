/*
 * Tests how maintenance windows are announced, shown, counted down and ended, first with records
 * handed straight to update() and then with records fetched through a real gateway session. A
 * record gives a type and times in Unix seconds, and the flags, badge, countdown and alert follow
 * from comparing those times with the device clock. Counting doubles stand in for the screen
 * manager and the delegates, so the tests can tell how often they were called. The second fixture
 * adds a local server and moves a fake clock in steps, so the periodic re-check can be followed
 * request by request.
 */
#include "app/tools/Maintenance.h"

#include "app/ShellFixture.h"
#include "app/core/IScreenMgr.h"
#include "app/core/VandroGateway.h"
#include "app/tools/IMaintenanceDelegate.h"
#include "framework/controls/TimerTextField.h"
#include "framework/mobile/ConfigXMLManager.h"
#include "framework/tools/system/DeviceInfo.h"
#include "platform/device/DeviceProfile.h"
#include "platform/display/MovieClip.h"
#include "platform/net/HttpClient.h"
#include "platform/time/RealClock.h"
#include "support/StandinSuite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace apptest {
namespace {

using app::Maintenance;
using framework::Translator;
using nlohmann::json;

// Counts its notifications, so a test can tell both that it was told and how many times.
class CountingDelegate : public app::IMaintenanceDelegate {
public:
    void onMaintenanceChange() override { ++told; }
    int told = 0;
};

// Counts the requests to show the maintenance and ignores the other two calls of the interface.
class ScreenDouble : public app::IScreenMgr {
public:
    void displayGatewayLoadingScreen(const json&) override {}
    void chargerVersion(const std::string&) override {}
    void afficherMaintenance() override { ++shown; }
    int shown = 0;
};

// The texts a window brings with it.
json texts() {
    // The {0} in the last two sentences is replaced by a written duration: a window of 5400
    // seconds gives "Elle durera 1h30min."
    return {{"_MAJ_DANS", "Maintenance dans"},
            {"_MAJ_PENDANT", "Fin dans"},
            {"_HEURE_ABREVIATION", "h"},
            {"_MINUTE_ABREVIATION", "min"},
            {"_SECONDE_ABREVIATION", "s"},
            {"_MESSAGE_MAJ_GAME_DUREE", "Une maintenance du jeu est prévue."},
            {"_MESSAGE_MAJ_GAME_FIN", "Le jeu est en maintenance."},
            {"_MESSAGE_MAJ_COMBAT_DUREE", "Une maintenance des combats est prévue."},
            {"_MESSAGE_MAJ_COMBAT_FIN", "Les combats sont en maintenance."},
            {"_MESSAGE_MAJ_DUREE", "Elle durera {0}."},
            {"_MESSAGE_MAJ_FIN", "Elle finira dans {0}."}};
}

// Written over its base class so that the same setup serves both the plain shell and the suite
// with the local server. Names inherited from the base need "this->" here, because the compiler
// cannot look them up in a dependent base otherwise.
template <class Base> class MaintenanceOver : public Base {
protected:
    void SetUp() override {
        // The base must be set up before the maintenance object is fetched and given its services.
        Base::SetUp();
        maintenance = Maintenance::gI();
        app::Maintenance::Services services;
        // Just the screen manager is filled in; the tests on this fixture feed records by hand and
        // have no gateway.
        services.screenMgr = screens;
        maintenance->setServices(services);
    }
    // Unix seconds of the device clock.
    double now() const { return static_cast<double>(this->clock->unixMillis()) / 1000; }
    // A missing child and a hidden one both count as not shown.
    bool childShown(const char* name) const {
        auto child = maintenance->clipMaintenance()->getChildByName(name);
        return child && child->visible();
    }
    std::string alertAfterTap() {
        this->tapOn(*maintenance->clipMaintenance());
        auto popup = app::PopMessageMgr::gI()->currentDescriptor();
        std::string text = popup ? popup->message() : "<none>";
        app::PopMessageMgr::gI()->closeCurrentPopup();
        return text;
    }

    std::shared_ptr<Maintenance> maintenance;
    std::shared_ptr<ScreenDouble> screens = std::make_shared<ScreenDouble>();
};

using MaintenanceTest = MaintenanceOver<Shell>;

TEST_F(MaintenanceTest, WindowsAnnouncedAndActiveWithTheirBadgeAndAlert) {
    struct Case {
        const char* what;
        json record;
        bool active, announced;
        bool game;
        const char* alert;
    };
    // One reading of the clock serves the whole table, so the times within a record keep their
    // exact distances.
    const double t = now();
    // An announced window has its announcement behind it and its start ahead, and its alert gives
    // the full length, end minus start. An active one gives the time left: 45 s when the end is t
    // + 45. Without an end the second sentence is dropped, but the space before it remains.
    const std::vector<Case> cases{
        {"game announced, 1 h 30 long",
         {{"type", "game"}, {"debutAnnonce", t - 60}, {"debut", t + 600}, {"fin", t + 600 + 5400}},
         false,
         true,
         true,
         "Une maintenance du jeu est prévue. Elle durera 1h30min."},
        {"game active without an end",
         {{"type", "game"}, {"debut", t - 10}},
         true,
         false,
         true,
         "Le jeu est en maintenance. "},
        {"combat active, 45 s left",
         {{"type", "combat"}, {"debut", t - 10}, {"fin", t + 45}},
         true,
         false,
         false,
         "Les combats sont en maintenance. Elle finira dans 45s."},
        {"combat announced, 2 h long",
         {{"type", "combat"}, {"debutAnnonce", t - 1}, {"debut", t + 5}, {"fin", t + 5 + 7200}},
         false,
         true,
         false,
         "Une maintenance des combats est prévue. Elle durera 2h."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json record = c.record;
        // The texts travel with the record, so the alerts can be written without translations set
        // beforehand.
        record["textes"] = texts();
        maintenance->update(record);
        EXPECT_TRUE(maintenance->exist());
        EXPECT_EQ(maintenance->isActive(), c.active);
        EXPECT_EQ(maintenance->isScheduled(), c.announced);
        // The type decides which of the paired flags is raised; the other type's flag must stay
        // down.
        EXPECT_EQ(maintenance->isActiveGame(), c.active && c.game);
        EXPECT_EQ(maintenance->isActiveCombat(), c.active && !c.game);
        EXPECT_EQ(maintenance->isScheduledGame(), c.announced && c.game);
        EXPECT_EQ(maintenance->isScheduledCombat(), c.announced && !c.game);
        EXPECT_TRUE(maintenance->rechecking());

        auto badge = maintenance->clipMaintenance();
        ASSERT_TRUE(badge);
        EXPECT_NEAR(badge->width(), 190, 2); // the moved marks reach 2 px past the art
        EXPECT_NEAR(badge->height(), 50, 1);
        // The badge is placed on the stage once; later rows find it with a parent and leave it
        // where it is.
        if (!badge->parent()) {
            badge->setX(300);
            badge->setY(500);
            this->stage().addChild(badge);
        }
        EXPECT_EQ(childShown("warning"), c.announced);
        EXPECT_EQ(childShown("cancel"), c.active);
        EXPECT_EQ(childShown("clipGame"), c.game);
        EXPECT_EQ(childShown("clipCombat"), !c.game);
        EXPECT_FALSE(childShown("clipTxtTimer"));
        auto countdown = maintenance->timerTxt();
        ASSERT_TRUE(countdown);
        // An announced window counts down to its start, an active one to its end. The active game
        // without "fin" is the row whose countdown must be empty.
        bool counts = c.announced || c.record.contains("fin");
        EXPECT_EQ(countdown->text().empty(), !counts) << countdown->text();
        if (c.announced) {
            // Searching backwards from position 0 can match only at the very start, so this tests
            // the prefix.
            EXPECT_EQ(countdown->text().rfind("Maintenance dans", 0), 0u) << countdown->text();
        }
        EXPECT_EQ(alertAfterTap(), c.alert);
    }
    // The countdown was made once, and the marks moved once.
    EXPECT_EQ(maintenance->clipMaintenance()->getChildByName("clipGame")->x(), 165);
    EXPECT_EQ(maintenance->clipMaintenance()->getChildByName("warning")->x(), -1);
    // One request to show per update, for the four rows of the table.
    EXPECT_EQ(screens->shown, 4);
}

TEST_F(MaintenanceTest, DurationsAreWrittenInHoursMinutesOrSeconds) {
    // The JSON is held in a named value because items() refers to it for as long as the loop runs.
    const json all = texts();
    for (const auto& [key, text] : all.items()) {
        Translator::setTranslation(key, text.get<std::string>());
    }
    struct Case {
        double ms;
        const char* text;
    };
    // Units are cut off, not rounded, and empty ones are left out: 59999 ms is still "59s" and
    // 60000 ms is "1min" without seconds. Hours do not turn into days, so 93600000 ms is "26h",
    // and zero is written "0s".
    for (const Case c : {Case{5400000, "1h30min"}, Case{45000, "45s"}, Case{7200000, "2h"}, Case{59999, "59s"},
                         Case{60000, "1min"}, Case{93600000, "26h"}, Case{0, "0s"}}) {
        EXPECT_EQ(Maintenance::durationText(c.ms), c.text) << c.ms;
    }
}

TEST_F(MaintenanceTest, AnAnswerWithoutAWindowEndsItAndARecordWithOnlyATypeKeepsTheFlags) {
    auto delegate = std::make_shared<CountingDelegate>();
    maintenance->addDelegate(delegate);
    const double t = now();
    // The game has been under maintenance for 10 seconds here, which gives the next, shorter
    // record a state to keep.
    maintenance->update({{"type", "game"}, {"debut", t - 10}, {"fin", t + 100}, {"textes", {{"_X", "y"}}}});
    EXPECT_EQ(Translator::getForceTranslation("_X"), "y"); // stored before anything is shown
    ASSERT_TRUE(maintenance->isActiveGame());
    // Without times there is nothing to compare, so the active flag stays as it was, while the end
    // from the earlier record is forgotten.
    maintenance->update({{"type", "game"}});
    EXPECT_TRUE(maintenance->isActiveGame());
    EXPECT_FALSE(maintenance->hasFin());

    auto badge = maintenance->clipMaintenance();
    // The badge is put on a layer so that its removal by the next update can be seen.
    ondrel::LayerManager::addToLayer(badge, "popup");
    // A null record is how the absence of a window arrives; it clears the flags and stops the
    // re-check.
    maintenance->update(nullptr);
    EXPECT_FALSE(maintenance->exist());
    EXPECT_FALSE(maintenance->isActive());
    EXPECT_FALSE(maintenance->isScheduled());
    EXPECT_FALSE(maintenance->rechecking());
    EXPECT_EQ(badge->parent(), nullptr);
    EXPECT_EQ(maintenance->clipMaintenance(), badge); // kept for the run
    // Three updates, three notifications: the one that ends the window is reported like the
    // others, and the screen manager is called for it too.
    EXPECT_EQ(delegate->told, 3);
    EXPECT_EQ(screens->shown, 3);
    // The badge no longer answers a tap.
    badge->setX(100);
    // The badge is put back by hand, since a tap on something off the stage would prove nothing.
    this->stage().addChild(badge);
    tapOn(*badge);
    EXPECT_EQ(app::PopMessageMgr::gI()->currentPopup(), nullptr);
}

TEST_F(MaintenanceTest, DelegatesAreToldInOrderAndRemovedOncePerCall) {
    // The same delegate registered twice is told twice, and a removal takes away one registration:
    // the count goes 2, then 3, then stays at 3. Removing one that was never added has no effect.
    auto twice = std::make_shared<CountingDelegate>();
    CountingDelegate stranger;
    maintenance->addDelegate(twice);
    maintenance->addDelegate(twice);
    maintenance->removeDelegate(&stranger);
    maintenance->updateDelegates();
    EXPECT_EQ(twice->told, 2);
    maintenance->removeDelegate(twice.get());
    maintenance->updateDelegates();
    EXPECT_EQ(twice->told, 3);
    maintenance->removeDelegate(twice.get());
    maintenance->updateDelegates();
    EXPECT_EQ(twice->told, 3);
    {
        // The test's own reference ends with this block, before the next round of notifications.
        auto gone = std::make_shared<CountingDelegate>();
        maintenance->addDelegate(gone);
    }
    maintenance->updateDelegates(); // a delegate that is gone is skipped
}

// The re-check against the stand-in, through the real gateway session, on a fake clock that starts at the wall
// clock's time (the stand-in decides with its own clock whether a window is still to be sent).
class MaintenanceRecheck : public testsupport::StandinSuiteOver<MaintenanceOver<Shell>> {
protected:
    void SetUp() override {
        // The clock is in place before the base fixtures are set up, so they find it already
        // there.
        clock = std::make_shared<platform::FakeClock>(platform::RealClock().unixMillis());
        StandinSuiteOver::SetUp();
        framework::DeviceInfo::resetForTesting();
        platform::DeviceProfile::setCurrent(*platform::DeviceProfile::preset("android-phone"));
        config = std::make_unique<framework::ConfigXMLManager>(
            "<customConfigVars/>", "<application><versionNumber>1.0</versionNumber></application>");
        // The gateway is pointed at the local server and is built after the base setup, which has
        // started that server and fetched the maintenance object.
        gateway = std::make_shared<app::VandroGateway>(standin().baseUrl() + "gateway.php", true);
        app::VandroGateway::Services gatewayServices;
        // Gateway and maintenance need each other: answers go from the gateway to the maintenance,
        // and re-checks go back through the gateway. They are therefore built first and connected
        // afterwards.
        gatewayServices.maintenance = maintenance;
        gatewayServices.popMessageMgr = app::PopMessageMgr::gI();
        gatewayServices.screenMgr = screens;
        gateway->setServices(gatewayServices);
        app::Maintenance::Services services;
        services.gateway = gateway;
        // The screen manager is named again because this fresh set of services takes the place of
        // the one from the base setup.
        services.screenMgr = screens;
        maintenance->setServices(services);
    }
    void TearDown() override {
        // Gateway and configuration are released before the base fixtures are taken down, in the
        // reverse order of their creation.
        gateway.reset();
        config.reset();
        framework::DeviceInfo::resetForTesting();
        platform::DeviceProfile::reload();
        StandinSuiteOver::TearDown();
    }
    void settle() {
        // Runs the loop until no transfer is open, for at most 10000 ms. A timeout ends this
        // helper but not the test that called it.
        ASSERT_TRUE(loop().runUntil([] { return platform::HttpClient::instance().activeTransfers() == 0; }, 10000));
    }
    // Moves the clock on in re-check steps, letting each answer arrive.
    void wait(double seconds) {
        // Time is rounded up to whole steps of 5 seconds, so wait(15) makes three. One big jump
        // would not let an answer change the state between two checks.
        for (double done = 0; done < seconds; done += 5) {
            advanceMs(5000);
            settle();
        }
    }
    // Counts the re-check requests the server received, by looking for the action among the form
    // pairs of its log; a true comparison adds 1.
    std::size_t checks() const {
        std::size_t count = 0;
        for (const auto& entry : standin().log("/gateway.php")) {
            for (const auto& pair : entry["form"]) {
                count += pair[0] == "action" && pair[1] == Maintenance::CHECK_ACTION;
            }
        }
        return count;
    }

    std::unique_ptr<framework::ConfigXMLManager> config;
    std::shared_ptr<app::VandroGateway> gateway;
};

TEST_F(MaintenanceRecheck, AWindowIsAnnouncedThenActiveThenOverAndTheRecheckStopsWithoutARecord) {
    // The timetable is relative to t: start at 22 s, end at 52 s. The waits below stop at 10, 25,
    // 55 and 60 s, so that each phase is seen.
    const double t = now();
    standin().setMaintenance(
        {{"type", "game"}, {"debutAnnonce", t - 10}, {"debut", t + 22}, {"fin", t + 52}, {"textes", texts()}});
    int answered = 0;
    // The first check is sent by hand; its answer brings the record that sets the re-check going.
    gateway->executeWithCallback(Maintenance::CHECK_ACTION, [&answered](const json&) { ++answered; });
    settle();
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(maintenance->isScheduledGame());
    EXPECT_TRUE(maintenance->rechecking());
    EXPECT_EQ(Translator::getForceTranslation("_MAJ_DANS"), "Maintenance dans");
    EXPECT_EQ(checks(), 1u);

    wait(10);
    EXPECT_EQ(checks(), 3u); // one every 5000 ms
    EXPECT_TRUE(maintenance->isScheduledGame());

    // The checks at 15, 20 and 25 s follow; the last one falls after the start at 22 s.
    wait(15); // 25 s: past the start
    EXPECT_TRUE(maintenance->isActiveGame());
    gateway->executeWithCallback("Game_checkMaintenance", [&answered](const json&) { ++answered; });
    settle();
    // The counter still shows the first answer: this other action's callback was not run.
    EXPECT_EQ(answered, 1); // withheld while the game is in maintenance
    EXPECT_GE(screens->shown, 6);

    wait(30); // 55 s: past the end; the stand-in still sends the record, so the re-check goes on
    EXPECT_TRUE(maintenance->exist());
    EXPECT_FALSE(maintenance->isActive());
    EXPECT_FALSE(maintenance->isScheduled());
    EXPECT_TRUE(maintenance->rechecking());

    standin().clearMaintenance();
    // A single step is enough, because the next check is the one that returns no record.
    wait(5);
    EXPECT_FALSE(maintenance->exist());
    EXPECT_FALSE(maintenance->rechecking());
    std::size_t last = checks();
    // A running re-check would have added four requests in 20 seconds.
    wait(20);
    EXPECT_EQ(checks(), last);
}

} // namespace
} // namespace apptest
