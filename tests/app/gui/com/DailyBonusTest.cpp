#include "app/gui/com/DailyBonus.h"

#include "app/WholeAppFixture.h"
#include "app/core/VandroGateway.h"
#include "app/gui/common/BtnAction.h"
#include "framework/i18n/Translator.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/display/MovieClip.h"
#include "platform/text/TextField.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace apptest {
namespace {

using nlohmann::json;

// Rewards of 10 to 30 for days 1 to 5 and a fifth-day bonus of 50, so day 5 is worth 30 + 50 = 80.
// The default daily reward is that of day 1.
json block(std::int64_t consecutive, json daily = {{"type", "cash"}, {"amount", 10}}) {
    return {{"success", true},
            {"consecutive_days", consecutive},
            {"dailyRewards",
             json::array({{{"amount", 10}}, {{"amount", 15}}, {{"amount", 20}}, {{"amount", 25}}, {{"amount", 30}}})},
            {"daily", daily},
            {"bonus5", {{"amount", 50}}}};
}

// The window of five days and tomorrow's reward, from the series' day.
TEST(DailyBonusWindow, ShowsFiveDaysAroundTodayWithTheFifthDayBonus) {
    using Slot = app::DailyBonus::Slot;
    // The window starts two days before today but not before day 1, so day 4 shows days 2 to 6.
    // Days up to today are marked as earned, and a coming day 5 has its own frame. Days past the
    // list take its fifth entry, 30, and day 10 gets the bonus again, 80.
    const struct {
        std::int64_t consecutive;
        std::int64_t tomorrow;
        std::vector<Slot> slots;
    } cases[] = {
        {1, 15, {{1, "slot_valide", 10}, {2, "", 15}, {3, "", 20}, {4, "", 25}, {5, "dernier_slot", 80}}},
        {4,
         80,
         {{2, "slot_valide", 15},
          {3, "slot_valide", 20},
          {4, "slot_valide", 25},
          {5, "dernier_slot", 80},
          {6, "", 30}}},
        {5, 30, {{3, "slot_valide", 20}, {4, "slot_valide", 25}, {5, "slot_valide", 80}, {6, "", 30}, {7, "", 30}}},
        {12,
         30,
         {{10, "slot_valide", 80}, {11, "slot_valide", 30}, {12, "slot_valide", 30}, {13, "", 30}, {14, "", 30}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.consecutive);
        const json daily = block(c.consecutive);
        // Tomorrow follows the same rules as the slots: on day 4 it is day 5 with its bonus, 80,
        // and on day 12 it is day 13, 30.
        EXPECT_EQ(app::DailyBonus::tomorrowAmount(daily), c.tomorrow);
        const std::int64_t first = app::DailyBonus::firstDay(c.consecutive);
        for (std::int64_t k = 0; k < 5; ++k) {
            const Slot slot = app::DailyBonus::slotOf(daily, first + k);
            EXPECT_EQ(slot.day, c.slots[k].day);
            EXPECT_EQ(slot.frame, c.slots[k].frame) << "day " << slot.day;
            EXPECT_EQ(slot.amount, c.slots[k].amount) << "day " << slot.day;
        }
    }
}

// Fewer than five rewards: a day without an entry has no fifth entry to take either; the entries there still show.
TEST(DailyBonusWindow, ShortRewardListsShowTheDaysTheyHold) {
    json daily = block(3);
    daily["dailyRewards"] = json::array({{{"amount", 10}}, {{"amount", 15}}, {{"amount", 20}}});
    // Day 4 has no entry and gives 0. Day 5 has none either but keeps its bonus of 50. Day 6 would
    // take the fifth entry, which is missing, so it gives 0.
    const std::int64_t amounts[] = {10, 15, 20, 0, 50, 0};
    for (std::int64_t day = 1; day <= 6; ++day) {
        EXPECT_EQ(app::DailyBonus::slotOf(daily, day).amount, amounts[day - 1]) << "day " << day;
    }
    EXPECT_EQ(app::DailyBonus::tomorrowAmount(daily), 0);
    daily["dailyRewards"] = json::array();
    EXPECT_EQ(app::DailyBonus::slotOf(daily, 5).amount, 50) << "only the fifth-day bonus is left";
}

TEST(DailyBonusWindow, OnlyCashRewardsAddToTheCrystalsButAllShowInTodaysAmount) {
    // The amount shown adds reward and bonus whatever their type, while the cash sum takes only
    // "cash": 5 xp with a 50 cash bonus shows 55 and credits 50. The sum is unsigned, so a reward
    // of -40 has to be held at 0 or it would wrap to a huge number.
    const struct {
        const char* name;
        json daily;
        json bonus; // null: none
        std::int64_t shown;
        std::uint32_t cash;
    } cases[] = {
        {"cash", {{"type", "cash"}, {"amount", 30}}, nullptr, 30, 30},
        {"cash and bonus", {{"type", "cash"}, {"amount", 30}}, {{"type", "cash"}, {"amount", 50}}, 80, 80},
        {"another type", {{"type", "coins"}, {"amount", 30}}, nullptr, 30, 0},
        {"a cash bonus on another type", {{"type", "xp"}, {"amount", 5}}, {{"type", "cash"}, {"amount", 50}}, 55, 50},
        {"never below zero", {{"type", "cash"}, {"amount", -40}}, nullptr, -40, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json daily = block(3, c.daily);
        if (!c.bonus.is_null()) {
            daily["bonus"] = c.bonus;
        }
        EXPECT_EQ(app::DailyBonus::todayAmount(daily), c.shown);
        EXPECT_EQ(app::DailyBonus::CompiledRewards::of(daily).sumCash, c.cash);
    }
}

// A returning player of the stand-in, whose series the test sets before the app logs in.
class DailyBonusScreen : public WholeApp {
protected:
    // lastDay counts from today: -1 is a claim made yesterday, 0 one made today. The player and
    // the series must exist before launch(), because the app logs in with the remembered device
    // and gets the bonus from that state.
    std::int64_t returning(std::int64_t lastDay, std::int64_t consecutive, std::int64_t cash) {
        const std::string device = "daily-device";
        const json made = standin().control(
            "POST", "players", {{"device", device}, {"pseudo", "Regular"}, {"tutoriel", nullptr}, {"cash", cash}});
        const std::int64_t id = made["id"].get<std::int64_t>();
        standin().control("POST", "players/" + std::to_string(id) + "/daily",
                          {{"last_day", lastDay}, {"consecutive_days", consecutive}});
        rememberGuest(device);
        launch();
        return id;
    }
    // Null while another screen is showing, so callers wait for "dgr" before they use it or
    // textAt().
    app::DailyBonus* screen() const {
        return dynamic_cast<app::DailyBonus*>(app->screenMgr()->getCurrentScreenInstance().get());
    }
    std::string textAt(const std::vector<const char*>& path) const {
        std::shared_ptr<platform::DisplayObject> node = screen()->clip();
        for (const char* name : path) {
            auto* container = node ? node->asContainer() : nullptr;
            node = container ? container->getChildByName(name) : nullptr;
        }
        if (auto label = std::dynamic_pointer_cast<ondrel::UIFTEText>(node)) {
            return label->text().value_or("");
        }
        if (auto field = std::dynamic_pointer_cast<platform::TextField>(node)) {
            return field->text();
        }
        return "<none>";
    }
    // The server's own record, to be checked beside the amount the app believes it has.
    json player(std::int64_t id) const { return standin().control("GET", "players/" + std::to_string(id)); }
};

TEST_F(DailyBonusScreen, TheFifthDayIsShownClaimedOnceAndTheHomeScreenFollows) {
    const std::int64_t id = returning(-1, 4, 100);
    ASSERT_TRUE(waitForScreen("dgr")) << screenKey();
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(textAt({"txt_crystaux"}), "80");
    EXPECT_EQ(textAt({"txt_crystaux_demain"}), "30");
    EXPECT_EQ(textAt({"txt_titre"}), framework::Translator::tr("_DAILY_BONUS_TITRE", "BONUS DU JOUR*"));
    // Yesterday was the fourth day: days 3 to 7, today the fifth with its bonus.
    EXPECT_EQ(textAt({"slot3", "txt_crystaux"}), "80");
    auto slot3 = std::dynamic_pointer_cast<platform::MovieClip>(screen()->clip()->getChildByName("slot3"));
    ASSERT_TRUE(slot3);
    EXPECT_EQ(slot3->currentLabel(), "slot_valide");
    EXPECT_EQ(screen()->compiled().sumCash, 80u);
    const auto button = app->getBtnAction();
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->visible());

    advance(1000);
    tapOn(*button);
    // A second tap straight after the first must not send a second claim.
    tapOn(*button);
    ASSERT_TRUE(waitForScreen("welcome")) << screenKey() << " " << popupMessage();
    EXPECT_EQ(requestsOf("DailyBonus_get").size(), 1u) << "the button hides at the first tap";
    // 100 at the start and 80 claimed. The app and the server must agree.
    EXPECT_EQ(app->playerInfo()->nbCash(), 180);
    EXPECT_EQ(player(id)["cash"], 180);
}

// A new player's first log-in after its sign-up offers day 1 of the series, claimed once.
TEST_F(DailyBonusScreen, ANewPlayerGetsDayOneOfTheSeries) {
    signUpFreshGuest();
    ASSERT_TRUE(waitForScreen("dgr")) << screenKey();
    const std::int64_t id = playerId();
    // Read before the claim, so the test does not depend on how much a new player starts with.
    const std::int64_t cash = player(id)["cash"].get<std::int64_t>();
    EXPECT_EQ(textAt({"txt_crystaux"}), "10") << "day 1's reward";
    EXPECT_EQ(textAt({"txt_crystaux_demain"}), "15");
    EXPECT_EQ(textAt({"slot1", "txt_crystaux"}), "10");
    // Day 1 earned today, days 2 to 4 to come, day 5 the fifth-day slot.
    for (int slot = 1; slot <= 5; ++slot) {
        auto clip = std::dynamic_pointer_cast<platform::MovieClip>(
            screen()->clip()->getChildByName("slot" + std::to_string(slot)));
        ASSERT_TRUE(clip);
        const std::string label = clip->currentLabel();
        // Compares two truth values, so one line checks both that the right slot has the label and
        // that the others do not.
        EXPECT_EQ(label == "slot_valide", slot == 1) << "slot " << slot << ": " << label;
        EXPECT_EQ(label == "dernier_slot", slot == 5) << "slot " << slot << ": " << label;
    }
    advance(1000);
    tapOn(*app->getBtnAction());
    ASSERT_TRUE(waitForScreen("welcome")) << screenKey() << " " << popupMessage();
    EXPECT_EQ(player(id)["cash"], cash + 10);
    EXPECT_EQ(app->playerInfo()->nbCash(), cash + 10);
}

TEST_F(DailyBonusScreen, AClaimRefusedByTheServerShowsItsMessageAndGoesOn) {
    const std::int64_t id = returning(-1, 1, 5);
    ASSERT_TRUE(waitForScreen("dgr")) << screenKey();
    // Claimed meanwhile on another device.
    standin().control("POST", "players/" + std::to_string(id) + "/daily", {{"last_day", 0}, {"consecutive_days", 2}});
    // The app logged in before the series was changed, so it still offers the claim and the
    // refusal has to come from the server.
    advance(1000);
    tapOn(*app->getBtnAction());
    ASSERT_TRUE(waitFor([this] { return !popupMessage().empty(); }));
    EXPECT_EQ(popupMessage(), framework::Translator::tr("_DAILY_BONUS_DEJA_RECU"));
    EXPECT_EQ(app->playerInfo()->nbCash(), 5) << "nothing credited";
    ASSERT_FALSE(app::PopMessageMgr::gI()->buttons().empty());
    // Gives the message a few frames before its button is tapped. The home screen follows only
    // after that tap.
    runtime->loop().advanceFrames(5);
    tapOn(*app::PopMessageMgr::gI()->buttons().front());
    ASSERT_TRUE(waitForScreen("welcome")) << screenKey();
    EXPECT_EQ(player(id)["cash"], 5);
}

// The gateway calls back nothing after a network failure: the claim comes back after its time, and of two claims
// the first answer completes once.
TEST_F(DailyBonusScreen, AClaimWithoutAnAnswerGivesTheButtonBackAndASecondClaimGoesOn) {
    const std::int64_t id = returning(-1, 1, 5);
    ASSERT_TRUE(waitForScreen("dgr")) << screenKey();
    // The fault hits this one action, so the log-in and the other calls go on working.
    standin().setFault({{"kind", "status"}, {"status", 500}, {"action", "DailyBonus_get"}});
    advance(1000);
    tapOn(*app->getBtnAction());
    settle();
    EXPECT_FALSE(app->getBtnAction()->visible());
    // Stops 5 seconds short of the limit; the 6 seconds further on pass it by one.
    advance((app::VandroGateway::kNoAnswerSeconds - 5) * 1000);
    EXPECT_FALSE(app->getBtnAction()->visible()) << "not before the time is over";
    EXPECT_EQ(screenKey(), "dgr");
    advance(6000);
    ASSERT_TRUE(app->getBtnAction()->visible());
    // The fault has to be lifted before the second tap, or that claim would fail like the first.
    standin().clearFaults();
    tapOn(*app->getBtnAction());
    ASSERT_TRUE(waitForScreen("welcome")) << screenKey() << " " << popupMessage();
    // The failed claim is in the log too, so there are two requests.
    EXPECT_EQ(requestsOf("DailyBonus_get").size(), 2u);
    EXPECT_EQ(player(id)["cash"], app->playerInfo()->nbCash());
}

TEST_F(DailyBonusScreen, DrawsTheDailyBonus) {
    const auto out = std::filesystem::path(DOZ_BINARY_DIR) / "test-output";
    std::filesystem::create_directories(out);
    returning(-1, 4, 100);
    ASSERT_TRUE(waitForScreen("dgr"));
    advance(1000);
    // Draws the current state at once, so the screenshot does not depend on when the last frame
    // ran. The picture is written to be looked at and is not compared.
    runtime->renderNow();
    EXPECT_TRUE(runtime->writeScreenshot(out / "daily-bonus.png"));
}

} // namespace
} // namespace apptest
