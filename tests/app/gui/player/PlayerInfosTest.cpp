/*
 * Checks the player panel on its own, with no server answering: a JSON record goes in, the setters
 * are called directly as an answer would call them, and the loop's time is moved by hand. Results
 * are read twice, as the panel's live numbers and as the texts, frames and visibility of its parts
 * found by path. The server clock and the server's defines are static state shared with the panel,
 * so the fixture sets them before a panel is built and clears them after it is dropped.
 */
#include "app/gui/player/PlayerInfos.h"

#include "app/Globals.h"
#include "app/ShellFixture.h"
#include "app/core/ServerDefMgr.h"
#include "app/gui/common/Avatar.h"
#include "app/gui/common/SlotCash.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/display/MovieClip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace apptest {
namespace {

using nlohmann::json;

// A player record as the start-up data gives it, on the panel's layer; the server's time is the loop's now.
class PlayerInfosTest : public Shell {
protected:
    static constexpr std::int64_t kServerTime = 1767139200; // 2025-12-31
    void SetUp() override {
        Shell::SetUp();
        // The value is in minutes: 10 gives a refill period of 600 s, and the countdown texts
        // expected below rest on it.
        app::ServerDefMgr::setDefines({{"JOUEUR_ENERGIE_REFILL_TIME", 10}});
        setServerTime(kServerTime);
    }
    // The panel goes first, while the defines, the globals and the shell it was built on still
    // stand. The defines are static and would otherwise carry over into the next test.
    void TearDown() override {
        player.reset();
        app::ServerDefMgr::setDefines(nullptr);
        app::Globals::resetForTesting();
        Shell::TearDown();
    }
    // The two fields belong together: a server time in seconds, and the loop's milliseconds at
    // which it held. Setting one alone would shift the server's "now" that countdowns are measured
    // against.
    void setServerTime(std::int64_t seconds) {
        app::Globals::timeStampPhp = seconds;
        app::Globals::timeStampPhpAtMs = runtime->loop().now();
    }
    std::shared_ptr<app::PlayerInfos> make(json record) {
        player = onLayer(std::make_shared<app::PlayerInfos>(std::make_shared<json>(std::move(record))), "foreground");
        return player;
    }
    std::string text(std::string_view path) const {
        auto label = std::dynamic_pointer_cast<ondrel::UIFTEText>(at(player->clip(), path));
        return label && label->text() ? *label->text() : std::string("<none>");
    }
    // Timeline frames count from 1, so -1 cannot be mistaken for a real frame.
    int frame(std::string_view path) const {
        auto clip = std::dynamic_pointer_cast<platform::MovieClip>(at(player->clip(), path));
        return clip ? clip->currentFrame() : -1;
    }
    // Reads the part's own flag, not that of its parents. A missing part counts as hidden, so a
    // false result alone does not prove that the path exists.
    bool shown(std::string_view path) const {
        auto part = at(player->clip(), path);
        return part && part->visible();
    }
    // Goes down one child name per slash: "xp_infos/barre_anim/jauge" takes three steps. An empty
    // path gives the root; a missing child, or a step below something that is no container, ends
    // the walk with null.
    static std::shared_ptr<platform::DisplayObject> at(const std::shared_ptr<platform::DisplayObject>& root,
                                                       std::string_view path) {
        std::shared_ptr<platform::DisplayObject> node = root;
        while (node && !path.empty()) {
            const auto slash = path.find('/');
            auto* container = node->asContainer();
            node = container ? container->getChildByName(path.substr(0, slash)) : nullptr;
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        }
        return node;
    }
    // The same shape serves as the record's "energyInfos" and as the argument of setEnergyValues.
    // The last value is the start of the refill period in server seconds, not its end.
    json energy(int pe, int max, std::int64_t regen) const {
        return {{"pe", pe}, {"pe_max", max}, {"pe_regen", regen}};
    }

    std::shared_ptr<app::PlayerInfos> player;
};

TEST_F(PlayerInfosTest, TheRecordIsKeptAsItCameAndTheLiveValuesSeedFromItOnce) {
    auto shared =
        std::make_shared<json>(json{{"id", 7},
                                    {"pseudo", "Bob"},
                                    {"cash", 12.9},
                                    {"coins", "40"},
                                    {"xp", 130},
                                    {"xpInfos", {{"niveau", 3}, {"xp_min", 100}, {"xp_max", 400}, {"xp", 130}}}});
    // Built without make() because the test keeps its own pointer to the record, to see below that
    // set() writes into the shared object and not into a copy.
    player = onLayer(std::make_shared<app::PlayerInfos>(shared), "foreground");
    // Balances are whole numbers: 12.9 is cut to 12, and the string "40" is read as a number.
    EXPECT_EQ(player->nbCash(), 12);
    EXPECT_EQ(player->nbCoins(), 40);
    EXPECT_EQ(player->nbXP(), 130);
    EXPECT_EQ(player->nbLvl(), 3);
    EXPECT_EQ(text("txt_crystaux/txt"), "12");
    EXPECT_EQ(text("txt_plix/txt"), "40");
    EXPECT_EQ(text("txt_pseudo/txt"), "Bob");
    EXPECT_EQ(player->get("missing"), json());
    player->set("achat", 5);
    EXPECT_EQ((*shared)["achat"], 5);
    // The live balances move; the record's start-up values stay.
    player->setNbCash(99);
    EXPECT_EQ(player->get("cash"), 12.9);
    EXPECT_EQ(text("txt_crystaux/txt"), "99");
}

TEST_F(PlayerInfosTest, AChangedAvatarIsWrittenInTheRecordAndShownByThePanel) {
    app::Globals::urlroot = "http://127.0.0.1:1/";
    make({{"avatar", nullptr}});
    ASSERT_TRUE(player->avatar());
    EXPECT_EQ(player->avatar()->requested(), "");
    player->changeAvatar("avatar://custom/Zoe.png");
    EXPECT_EQ(player->get("avatar"), "avatar://custom/Zoe.png");
    // The folder is the first letter of the file name in lower case: Zoe.png is looked up under z.
    EXPECT_EQ(player->avatar()->requested(), "http://127.0.0.1:1/avatars/custom/z/Zoe.png");
    EXPECT_TRUE(player->avatar()->defaultAvatar()->visible());
}

TEST_F(PlayerInfosTest, AnAdministratorIsOneByLooseComparison) {
    // The comparison is with one, not a test for truth: 2 is refused although it is not zero,
    // while "1", true and 1.0 pass.
    const std::vector<std::pair<json, bool>> cases = {{1, true},  {"1", true}, {true, true}, {1.0, true},
                                                      {0, false}, {2, false},  {"2", false}, {nullptr, false}};
    for (const auto& [admin, expected] : cases) {
        SCOPED_TRACE(admin.dump());
        EXPECT_EQ(app::PlayerInfos(std::make_shared<json>(json{{"admin", admin}})).isAdmin(), expected);
    }
    EXPECT_FALSE(app::PlayerInfos(std::make_shared<json>(json::object())).isAdmin());
}

TEST_F(PlayerInfosTest, CountersRollToTheirTargetInOneSecondAndTheLatestTargetWins) {
    make({{"cash", 100}, {"coins", 10}});
    player->setCash(200);
    advanceMs(500);
    EXPECT_GT(player->nbCash(), 100);
    EXPECT_LT(player->nbCash(), 200);
    EXPECT_EQ(text("txt_crystaux/txt"), std::to_string(player->nbCash()));
    // The second target arrives halfway through the first roll. If that roll kept running, the
    // counter would end at 200 instead of 50.
    player->setCash(50);
    advanceMs(1000);
    EXPECT_EQ(player->nbCash(), 50);
    EXPECT_EQ(text("txt_crystaux/txt"), "50");

    player->setCoins(15.7);
    advanceMs(1100);
    EXPECT_EQ(player->nbCoins(), 15);
    EXPECT_EQ(player->nbCash(), 50);
}

TEST_F(PlayerInfosTest, ABalanceCheckSetsBothAtOnceOnlyWhenBothAreThere) {
    make({{"cash", 1}, {"coins", 2}});
    // An answer carrying one balance is ignored whole, so even the value it does carry is not
    // taken.
    player->onCashCheck({{"cash", 30}});
    player->onCashCheck({{"coins", 30}});
    EXPECT_EQ(player->nbCash(), 1);
    EXPECT_EQ(player->nbCoins(), 2);
    player->setCash(500);
    player->onCashCheck({{"cash", 30}, {"coins", "40"}});
    // Longer than the one second roll, so a roll left running would have reached 500 by now.
    advanceMs(1500);
    // A check stops a roll still running: the server's balance stands.
    EXPECT_EQ(player->nbCash(), 30);
    EXPECT_EQ(player->nbCoins(), 40);
}

TEST_F(PlayerInfosTest, TheAffordabilityTestComparesTheLiveBalance) {
    make({{"cash", 20}, {"coins", 50}});
    struct Case {
        const char* currency;
        int price;
        bool affordable;
    };
    // A price equal to the balance is affordable, one more is not. A currency the panel does not
    // hold sets no limit, and a negative price passes.
    for (const Case& c : std::vector<Case>{{"coins", 50, true},
                                           {"coins", 51, false},
                                           {"cash", 20, true},
                                           {"cash", 21, false},
                                           {"gems", 1000, true},
                                           {"coins", -1, true}}) {
        SCOPED_TRACE(std::string(c.currency) + " " + std::to_string(c.price));
        EXPECT_EQ(player->checkCurrency(c.currency, c.price), c.affordable);
    }
    // The record still says 50; the refusal shows that the live balance is what counts.
    player->setNbCoins(49);
    EXPECT_FALSE(player->checkCurrency("coins", 50));
}

TEST_F(PlayerInfosTest, WithoutThePanelArtTheBalancesStillHoldAndPricesAreStillChecked) {
    // Has to come before the panel is built, since it is what leaves the panel without a clip.
    app::Assets::resetForTesting();
    app::PlayerInfos bare(std::make_shared<json>(json{{"cash", 50}, {"coins", 5}, {"xp", 10}}));
    EXPECT_FALSE(bare.clip());
    EXPECT_EQ(bare.nbCash(), 50);
    EXPECT_TRUE(bare.checkCurrency("cash", 10));
    EXPECT_FALSE(bare.checkCurrency("coins", 10));
    bare.setNbCoins(12);
    EXPECT_TRUE(bare.checkCurrency("coins", 10));
    // No art, no countdown to show.
    bare.setEnergyValues(energy(1, 5, kServerTime));
    EXPECT_FALSE(bare.countdownRunning());
}

TEST_F(PlayerInfosTest, ExperienceShowsTheWayThroughTheLevelAsTextAndGauge) {
    struct Case {
        int xp, min, max;
        const char* text;
        int gauge;
    };
    make({});
    // The text is progress within the level over the level's width, and the gauge frame is its
    // percentage: 220 in 100 to 500 gives 120/400, frame 30. Frame 1 is the floor, reached by
    // 1/300 and by a level of zero width, where there is nothing to divide by.
    for (const Case& c : std::vector<Case>{{220, 100, 500, "120/400", 30},
                                           {101, 100, 400, "1/300", 1},
                                           {400, 100, 400, "300/300", 100},
                                           {150, 150, 150, "0/0", 1}}) {
        SCOPED_TRACE(c.text);
        player->setXpValues({{"niveau", 4}, {"xp_min", c.min}, {"xp_max", c.max}, {"xp", c.xp}});
        EXPECT_EQ(text("xp_infos/txt_xp"), c.text);
        EXPECT_EQ(frame("xp_infos/barre_anim/jauge"), c.gauge);
        EXPECT_EQ(text("xp_infos/txt_lvl"), "4");
    }
    // Null changes nothing: the 150 of the last case stays.
    player->setXpValues(nullptr);
    EXPECT_EQ(player->nbXP(), 150);

    // A duel's gain raises the experience within the bounds shown.
    player->setXpValues({{"niveau", 4}, {"xp_min", 100}, {"xp_max", 500}, {"xp", 220}});
    // 220 + 40 = 260, which is 160 of 400 within the level, so frame 40.
    player->addXp(40);
    EXPECT_EQ(player->nbXP(), 260);
    EXPECT_EQ(text("xp_infos/txt_xp"), "160/400");
    EXPECT_EQ(frame("xp_infos/barre_anim/jauge"), 40);
}

TEST_F(PlayerInfosTest, ShortEnergyCountsTheRefillDownOnTheClock) {
    // The period began a minute ago: 10 minutes of refill, 5 seconds of margin, 545 seconds left.
    make({{"energyInfos", energy(3, 5, kServerTime - 60)}});
    EXPECT_EQ(text("energie_infos/txt_xp"), "3/5");
    EXPECT_EQ(frame("energie_infos/barre_anim/jauge"), 60);
    EXPECT_TRUE(player->countdownRunning());
    EXPECT_TRUE(shown("txt_chrono"));
    EXPECT_TRUE(shown("energie_infos/btn_energie_refill"));
    // 600 + 5 - 60 = 545 s, that is 9 min 5 s.
    EXPECT_EQ(player->countdownText(), "09:05  ");
    advanceMs(1000);
    EXPECT_EQ(player->countdownText(), "09:04  ");
    advanceMs(60000);
    EXPECT_EQ(player->countdownText(), "08:04  ");

    struct Case {
        const char* what;
        json record;
    };
    // Three ways to have nothing to count: energy at its maximum, a period begun 3600 s ago and so
    // past its 605 s, and a maximum of 0, which 0 energy already meets.
    for (const Case& c : std::vector<Case>{{"full", energy(5, 5, kServerTime)},
                                           {"period over", energy(2, 5, kServerTime - 3600)},
                                           {"no maximum", energy(0, 0, kServerTime)}}) {
        SCOPED_TRACE(c.what);
        // Starts a countdown anew for each case, so that the stop seen below comes from the case's
        // own record.
        player->setEnergyValues(energy(1, 5, kServerTime));
        ASSERT_TRUE(player->countdownRunning());
        player->setEnergyValues(c.record);
        EXPECT_FALSE(player->countdownRunning());
        EXPECT_FALSE(shown("txt_chrono"));
        EXPECT_FALSE(shown("energie_infos/btn_energie_refill"));
    }
}

TEST_F(PlayerInfosTest, ServerTimesAfter2038CountDownAsWell) {
    // Beyond 2147483647, the largest signed 32-bit value, so a narrowed time would break the
    // countdown.
    constexpr std::int64_t k2100 = 4102444800;
    // The clock is moved before the panel is built, so no time has passed and the full 605 s show
    // as 10:05.
    setServerTime(k2100);
    make({{"energyInfos", energy(1, 5, k2100)}});
    EXPECT_TRUE(player->countdownRunning());
    EXPECT_EQ(player->countdownText(), "10:05  ");
}

TEST_F(PlayerInfosTest, WithoutTheRefillDefineThePeriodCountsAsMinusAMinute) {
    app::ServerDefMgr::setDefines(json::object());
    // The period starts 60 s ahead and lasts -60 s, so it ends now and just the 5 s margin is
    // left. Below a minute the text drops its minutes.
    make({{"energyInfos", energy(1, 5, kServerTime + 60)}});
    EXPECT_TRUE(player->countdownRunning());
    EXPECT_EQ(player->countdownText(), "05  ");
}

TEST_F(PlayerInfosTest, ABadgeFliesToItsCounterWhichThenRolls) {
    make({{"cash", 100}, {"coins", 5}});
    int done = 0;
    // Without a starting point no badge flies: the counter rolls at once and the callback is not
    // called.
    player->addCash(10, {}, [&done] { ++done; });
    advanceMs(1100);
    EXPECT_EQ(player->nbCash(), 110);
    EXPECT_EQ(done, 0);

    const int children = player->numChildren();
    player->addCash(20, platform::Point{300, 400}, [&done] { ++done; });
    ASSERT_EQ(player->numChildren(), children + 1);
    // The badge is added as the last child, so the earlier child count is its index. It starts at
    // scale 0.
    auto badge = std::dynamic_pointer_cast<app::SlotCash>(player->getChildAt(children));
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->scaleX(), 0);
    // Enough for the flight alone: the badge is gone and the callback has run once, but the roll
    // to 130 still needs its second.
    advanceMs(1300);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(player->numChildren(), children);
    advanceMs(1100);
    EXPECT_EQ(player->nbCash(), 130);

    // The point 0, 0 is a real starting point, unlike the empty one above. The callback may be
    // left out.
    player->addCoins(7, platform::Point{0, 0});
    advanceMs(2500);
    EXPECT_EQ(player->nbCoins(), 12);
}

// What a duel's gains and a league's reward call: the badge starts at the middle of the scaled stage.
TEST_F(PlayerInfosTest, GrantedCashAndCoinsFlyInFromTheMiddleOfTheStage) {
    make({{"cash", 100}, {"coins", 5}});
    ASSERT_TRUE(root->boundsScaled());
    const platform::Rectangle bounds = *root->boundsScaled();
    // Badges are children of the panel, so their positions are in its coordinates and the middle
    // of the stage has to be converted before comparing.
    const platform::Point middle =
        player->globalToLocal(platform::Point{bounds.x + bounds.width / 2, bounds.y + bounds.height / 2});
    const int children = player->numChildren();
    player->grantCash(20);
    player->grantCoins(3);
    ASSERT_EQ(player->numChildren(), children + 2);
    for (int i = 0; i < 2; ++i) {
        auto badge = player->getChildAt(children + i);
        EXPECT_DOUBLE_EQ(badge->x(), middle.x) << i;
        EXPECT_DOUBLE_EQ(badge->y(), middle.y) << i;
    }
    advanceMs(3500);
    EXPECT_EQ(player->nbCash(), 120);
    EXPECT_EQ(player->nbCoins(), 8);
}

TEST_F(PlayerInfosTest, ABalanceThatAnAnswerSetDuringTheFlightIsNotOverwrittenWhenTheBadgeLands) {
    make({{"cash", 100}, {"coins", 5}});
    player->addCash(20, platform::Point{300, 400});
    advanceMs(500);
    // Arrives while the badge is in the air. The landing must neither roll to the 120 worked out
    // from the old balance nor add 20 on top of 300.
    player->onCashCheck({{"cash", 300}, {"coins", 5}});
    advanceMs(3000);
    EXPECT_EQ(player->nbCash(), 300);
}

TEST_F(PlayerInfosTest, AReplacedRecordStopsItsCountdownAndTakesNoMoreAnswers) {
    make({{"cash", 1}, {"energyInfos", energy(3, 5, kServerTime)}});
    ASSERT_TRUE(player->countdownRunning());
    // The fixture still holds the panel, so calls can reach it after the release. They are
    // ignored, and the last balance stays readable.
    player->release();
    EXPECT_FALSE(player->countdownRunning());
    player->setEnergyValues(energy(1, 5, kServerTime));
    player->setCash(50);
    player->onCashCheck({{"cash", 9}, {"coins", 9}});
    // Long enough for a roll to 50 to have finished, had setCash started one.
    advanceMs(1100);
    EXPECT_FALSE(player->countdownRunning());
    EXPECT_EQ(player->nbCash(), 1);
}

} // namespace
} // namespace apptest
