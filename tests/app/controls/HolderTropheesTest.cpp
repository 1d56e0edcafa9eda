#include "app/VandroGatewayFixture.h"

#include "app/controls/HolderTrophees.h"
#include "framework/mobile/ios/IGameCenterManager.h"

#include <cmath>
#include <limits>

namespace gwtest {
namespace {

// Keeps each report as one line of text, such as "1 75%", so a test can compare names, percentages
// and order in one go. The percentage comes from the interface's own achievementPercent, so its
// rounding and zero handling are exercised here too.
class RecordingGameCenter : public framework::IGameCenterManager {
public:
    void submitAchievementProgression(const std::string& achievement, double progression, double max) override {
        submitted.push_back(achievement + " " + std::to_string(achievementPercent(progression, max)) + "%");
    }
    std::vector<std::string> submitted;
};

// The real trophy holder behind the gateway, for an administrator (the only players whose answers' trophy events
// are handled), over the real stand-in and its content.
class HolderTropheesTest : public GatewayFixture {
protected:
    void SetUp() override {
        GatewayFixture::SetUp();
        player->admin = true;
        // The wiring goes both ways: the holder needs the gateway to send its requests, and the
        // gateway needs the holder to pass on trophy events. Without the setServices call on the
        // gateway below, events in an answer would not reach this holder.
        holder->setServices({popups, gateway, gameCenter});
        app::VandroGateway::Services services;
        services.application = application;
        services.popMessageMgr = popups;
        services.holderTrophees = holder;
        gateway->setServices(services);
    }

    // Asks for the trophy and gives what the callback got (nothing when it was not called).
    std::optional<app::HolderTrophees::Record> fetch(const json& id) {
        // Two levels of emptiness are kept apart: an empty optional means the callback never ran,
        // while an optional holding a null record means it ran without a trophy.
        std::optional<app::HolderTrophees::Record> got;
        holder->getTropheeByIDFromServer(id, [&got](const app::HolderTrophees::Record& t) { got = t; });
        // The callback writes to the local variable got by reference, so the answer has to arrive
        // here, before the function returns.
        settle();
        return got;
    }

    std::shared_ptr<app::HolderTrophees> holder = std::make_shared<app::HolderTrophees>();
    std::shared_ptr<RecordingGameCenter> gameCenter = std::make_shared<RecordingGameCenter>();
};

TEST_F(HolderTropheesTest, TrophyEventsOfAnAnswerGiveTheSuccessPopupsInOrderThenOneProgressPopup) {
    holder->setTrophees(json::parse(R"([{"id": 1, "target": 10, "progression": 0}])"));
    // Seven events make three popups: one each for successes 4 and 6, and one shared by progress
    // entries 5, 7 and 8. The refresh_progress event shows nothing and only writes 8 into trophy
    // 1; the type "other" is ignored.
    call("Game_tick", json::parse(R"({"tropheesDeclenchement": [
        {"type": "success", "id": 4}, {"type": "progress", "id": 5, "value": 2, "old_value": 1},
        {"type": "success", "id": 6}, {"type": "progress", "id": 7, "value": 3, "old_value": 0},
        {"type": "refresh_progress", "id": 1, "value": 8}, {"type": "other", "id": 9},
        {"type": "progress", "id": 8, "value": 1, "old_value": 0}]})"));

    ASSERT_EQ(popups->shown.size(), 3u);
    for (const auto& popup : popups->shown) {
        EXPECT_EQ(popup.type, "trophee");
        EXPECT_EQ(popup.message, "");
        EXPECT_EQ(popup.labels, std::vector<std::string>{"Continuer"});
        EXPECT_EQ(popup.options["no_bg"], true);
    }
    EXPECT_EQ(popups->shown[0].options["data"]["id"], 4);
    // Success 6 comes after progress 5 in the answer but is shown before it, because the progress
    // entries are gathered into the last popup.
    EXPECT_EQ(popups->shown[1].options["data"]["id"], 6);
    EXPECT_EQ(popups->shown[2].options["type"], "progress");
    json ids = json::array();
    for (const auto& entry : popups->shown[2].options["trophees"]) {
        ids.push_back(entry["id"]);
    }
    EXPECT_EQ(ids, json::parse("[5, 7, 8]"));
    EXPECT_EQ((*holder->getTropheeByID(1))["progression"], 8);
}

TEST_F(HolderTropheesTest, AnswersOfOtherPlayersOrWithoutEventsShowNoTrophyPopup) {
    call("Game_tick", json::parse(R"({"tropheesDeclenchement": [{"type": "progress", "id": 5}, "x", null]})"));
    EXPECT_EQ(popups->shown.size(), 1u); // a progress entry without value is still listed; "x" and null are not
    // The popup of the first call is removed so that the final check sees only what the later
    // calls show.
    popups->shown.clear();
    player->admin = false;
    // The same kind of event gives a popup to an administrator; here the player's flag alone
    // suppresses it.
    call("Game_tick", json::parse(R"({"tropheesDeclenchement": [{"type": "success", "id": 4}]})"));
    call("Game_tick", json::parse(R"({"tropheesDeclenchement": null})"));
    EXPECT_TRUE(popups->shown.empty());
}

TEST_F(HolderTropheesTest, AHeldTrophyIsGivenAtOnceAndAnotherComesFromTheStandinsContent) {
    holder->setTrophees(json::parse(R"([{"id": 1, "id_nom": 1}])"));
    std::optional<app::HolderTrophees::Record> held;
    // There is no settle() before the check: for a held trophy the callback runs before the call
    // returns, and no request is sent.
    holder->getTropheeByIDFromServer(1, [&held](const app::HolderTrophees::Record& t) { held = t; });
    ASSERT_TRUE(held);
    EXPECT_EQ(*held, holder->getTropheeByID(1));
    EXPECT_TRUE(requests(app::HolderTrophees::ACTION_GET_TROPHEE).empty());

    std::optional<app::HolderTrophees::Record> fetched = fetch(3);
    ASSERT_TRUE(fetched && *fetched);
    EXPECT_EQ((**fetched)["id_nom"], 3003);
    EXPECT_EQ((**fetched)["target"], 50);
    EXPECT_EQ((**fetched)["progression"], 0);
    // The fetched record is stored and is the very one the callback got, so a later lookup by id
    // finds it. With trophy 1 from the start, two are held.
    EXPECT_EQ(holder->getTropheeByID("3"), *fetched);
    EXPECT_EQ(holder->getTrophees().size(), 2u);
    EXPECT_EQ(field(requests(app::HolderTrophees::ACTION_GET_TROPHEE)[0], "params"), "[3]");
}

TEST_F(HolderTropheesTest, TwoFetchesOfOneTrophyInFlightKeepOneRecord) {
    std::vector<app::HolderTrophees::Record> got;
    for (int i = 0; i < 2; ++i) {
        // Both calls are made before any answer arrives, so neither finds trophy 5 held.
        holder->getTropheeByIDFromServer(5, [&got](const app::HolderTrophees::Record& t) { got.push_back(t); });
    }
    settle();
    ASSERT_EQ(got.size(), 2u);
    ASSERT_TRUE(got[0]);
    // The second answer must not put a new record in place of the first, or the first caller would
    // keep a handle that no longer receives updates.
    EXPECT_EQ(got[0], got[1]);
    EXPECT_EQ(holder->getTrophees().size(), 1u);
}

TEST_F(HolderTropheesTest, AnAnswerWithoutATrophyRecordGivesNullAndAddsNothing) {
    // Five answers without a usable trophy: a refusal although a record is present, no trophy
    // field, null, an array, and a record that has no id to store it under.
    for (const json& answer :
         {json::parse(R"({"success": false, "trophee": {"id": 2}})"), json::parse(R"({"success": true})"),
          json::parse(R"({"success": true, "trophee": null})"), json::parse(R"({"success": true, "trophee": [1]})"),
          json::parse(R"({"success": true, "trophee": {"id_nom": 3}})")}) {
        standin_->script(app::HolderTrophees::ACTION_GET_TROPHEE, answer);
        std::optional<app::HolderTrophees::Record> got = fetch(2);
        // The callback must still run, with null, so that a waiting caller learns that nothing
        // will come.
        ASSERT_TRUE(got) << answer.dump();
        EXPECT_FALSE(*got) << answer.dump();
    }
    // A trophy the content lacks: the stand-in refuses it.
    std::optional<app::HolderTrophees::Record> unknown = fetch(999);
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(*unknown);
    EXPECT_TRUE(holder->getTrophees().empty());
}

TEST_F(HolderTropheesTest, ThePlayersProgressComesFromTheStandinsState) {
    std::string token = standin_->control("POST", "tokens", {{"player", 7}})["token"];
    // The relog has to be answered before the trophies are fetched, because progress is looked up
    // for the player bound to the session.
    gateway->executeWithCallback("LoginGateway_relogFromToken", callback(), {token});
    settle();
    ASSERT_EQ(answers[""].size(), 1u);
    ASSERT_EQ(answers[""][0]["success"], true);
    standin_->clearLog();
    // The relog bound this session to player 7; the stand-in answers its own action again.
    standin_->control("POST", "trophees/progress", {{"player", 7}, {"trophee", 3}, {"progression", 20}});
    // Progress 1 is enough to own trophy 1, whereas 20 leaves trophy 3, with its target of 50, not
    // owned.
    standin_->control("POST", "trophees/progress", {{"player", 7}, {"trophee", 1}, {"progression", 1}});
    auto three = fetch(3);
    auto one = fetch(1);
    ASSERT_TRUE(three && *three && one && *one);
    EXPECT_EQ((**three)["progression"], 20);
    EXPECT_EQ((**three)["possede"], 0);
    EXPECT_EQ((**one)["possede"], 1) << "1 when owned, as the trophy row reads it";
}

TEST_F(HolderTropheesTest, ALateAnswerToAClosedPopupIsDroppedButTheTrophyIsKept) {
    struct Popup {
        bool told = false;
    };
    auto popup = std::make_shared<Popup>();
    // The callback gets a raw pointer so that it does not keep the popup alive itself; the shared
    // pointer passed as last argument tells the holder whose lifetime to watch.
    Popup* raw = popup.get();
    bool called = false;
    holder->getTropheeByIDFromServer(
        4,
        [raw, &called](const app::HolderTrophees::Record&) {
            called = true;
            raw->told = true; // would write into a freed popup
        },
        popup);
    // This is the last owner, so the popup is freed here while the request is in flight. If the
    // holder kept a strong reference, the popup would live on and the callback would be called.
    popup.reset(); // the popup closes before the answer comes
    settle();
    EXPECT_FALSE(called);
    // Only the callback is dropped; the answer is still stored for later lookups.
    EXPECT_TRUE(holder->getTropheeByID(4));

    // A holder that is gone drops the answer as well.
    auto other = std::make_shared<app::HolderTrophees>();
    other->setServices({popups, gateway, {}});
    bool otherCalled = false;
    other->getTropheeByIDFromServer(6, [&otherCalled](const app::HolderTrophees::Record&) { otherCalled = true; });
    // The holder is destroyed with its request pending, so the answer that settle() delivers must
    // not touch it.
    other.reset();
    settle();
    EXPECT_FALSE(otherCalled);
}

TEST_F(HolderTropheesTest, ProgressIsReportedToGameCenterOnIosOnlyAndATargetOfZeroIsZeroPercent) {
    // Three kinds of target: 4 gives 3 / 4 = 75 percent, while zero and an absent target both give
    // 0 percent.
    holder->setTrophees(json::parse(R"([{"id": 1, "target": 4}, {"id": 2, "target": 0}, {"id": 3}])"));
    holder->setTropheeProgression(1, 3);
    EXPECT_TRUE(gameCenter->submitted.empty()); // an Android phone

    framework::DeviceInfo::resetForTesting();
    platform::DeviceProfile::setCurrent(*platform::DeviceProfile::preset("iphone"));
    // The same call as before the device change, which now does submit a report.
    holder->setTropheeProgression(1, 3);
    holder->setTropheeProgression(2, 5);
    holder->setTropheeProgression(3, 1);
    holder->setTropheeProgression(99, 1); // not held: skipped
    EXPECT_EQ(gameCenter->submitted, (std::vector<std::string>{"1 75%", "2 0%", "3 0%"}));
    // The progression is stored even when the reported percentage is 0.
    EXPECT_EQ((*holder->getTropheeByID(2))["progression"], 5);
}

TEST(IGameCenterManagerTest, AchievementPercentTruncatesAndNeverDividesByZero) {
    struct Case {
        double progression, max;
        int percent;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Fractions are cut toward zero: 2 / 3 gives 66, and -1 / 3 gives -33 where rounding down
    // would give -34. A zero or negative maximum, or a NaN on either side, gives 0. The last case
    // overflows to infinity and is capped at the largest int, since converting an out-of-range
    // double to int is undefined in C++.
    for (const Case& c : std::vector<Case>{{3, 4, 75},
                                           {1, 3, 33},
                                           {2, 3, 66},
                                           {10, 10, 100},
                                           {-1, 3, -33},
                                           {5, 0, 0},
                                           {5, -2, 0},
                                           {nan, 3, 0},
                                           {3, nan, 0},
                                           {1e300, 1e-300, std::numeric_limits<int>::max()}}) {
        EXPECT_EQ(framework::IGameCenterManager::achievementPercent(c.progression, c.max), c.percent)
            << c.progression << " / " << c.max;
    }
}

} // namespace
} // namespace gwtest
