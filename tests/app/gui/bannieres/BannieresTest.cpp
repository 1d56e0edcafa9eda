/*
 * Drives the banner strip and its single banners on a live stage, with time moved by hand, to
 * check rotation, taps and countdowns. A slider is built from a JSON list, one record per banner,
 * and its timer runs once it is on a layer, so the tests place it first and then advance the
 * clock. A banner's record decides how long it stays, what a tap does and whether a countdown is
 * drawn. Taps end in a recording opener or in an operation registered with the internal gateway,
 * so their effects can be read back.
 */
#include "app/gui/bannieres/Banniere.h"
#include "app/gui/bannieres/BannieresSlider.h"

#include "app/ShellFixture.h"
#include "framework/net/InternalGateway.h"
#include "framework/tools/Random.h"
#include "platform/display/MovieClip.h"
#include "platform/services/RecordingOpener.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace apptest {
namespace {

using nlohmann::json;

class Banners : public Shell {
protected:
    // On the stage at once: its first timer starts with it.
    std::shared_ptr<app::BannieresSlider> strip(const json& list, int start) {
        auto slider = std::make_shared<app::BannieresSlider>(600, 135, list, start);
        ondrel::LayerManager::addToLayer(slider, "content");
        return slider;
    }
    std::shared_ptr<app::Banniere> banner(const json& record) {
        return onLayer(std::make_shared<app::Banniere>(600, 135, record));
    }
};

TEST_F(Banners, EachBannerStaysForItsOwnTimeAndTheOrderWraps) {
    // Drawn index 2: the rotation starts with the first banner.
    auto slider = strip(json::array({{{"time", 2000}}, json::object(), {{"time", 8000}}}), 2);
    // The start given is the one before the first shown: (2 + 1) modulo 3 is 0.
    ASSERT_EQ(slider->current(), 0);
    // Each step is time added to the previous ones, so the pairs probe both sides of a turn: 1999
    // then 1 makes the first banner's 2000 ms. The second record has no "time", and 4999 then 1
    // shows that it stays for 5000 ms.
    struct Step {
        double ms;
        int shown;
    };
    // Each banner's time, then the next one; the third's time leads back to the first.
    for (const Step& s : {Step{1999, 0}, Step{1, 1}, Step{4999, 1}, Step{1, 2}, Step{7999, 2}, Step{1, 0}}) {
        advanceMs(s.ms);
        EXPECT_EQ(slider->current(), s.shown) << "after " << s.ms << " ms more";
    }
    // The last step has just turned back to the first banner, so this second is exactly the length
    // of the fade.
    advanceMs(1000);
    const auto& shown = slider->bannieres()[0];
    EXPECT_DOUBLE_EQ(shown->alpha(), 1.0) << "faded in over a second";
    EXPECT_DOUBLE_EQ(slider->bannieres()[2]->alpha(), 0.0) << "the previous one faded out";
    EXPECT_EQ(slider->getChildIndex(shown.get()), slider->numChildren() - 1) << "the shown banner lies on top";
    EXPECT_EQ(slider->numChildren(), 3) << "banners shown once stay beneath";
}

TEST_F(Banners, ASingleBannerIsShownOnceAndNeverTurns) {
    auto slider = strip(json::array({{{"time", 1000}}}), 0);
    // Past the banner's own 1000 ms, where a strip of several would have turned and begun to fade.
    advanceMs(1500);
    EXPECT_EQ(slider->current(), 0);
    EXPECT_DOUBLE_EQ(slider->bannieres()[0]->alpha(), 1.0) << "no fade-out of the one banner";
    advanceMs(60000);
    EXPECT_EQ(slider->current(), 0);
    EXPECT_DOUBLE_EQ(slider->bannieres()[0]->alpha(), 1.0);
}

TEST_F(Banners, ARandomStartIsOneOfTheBanners) {
    // Over twenty seeds the start is each of the two banners at least once, and never another.
    std::set<int> seen;
    for (int seed = 0; seed < 20; ++seed) {
        // The seed is set before the slider is built, because the start is drawn in the
        // constructor when none is passed. The slider is not put on a layer: current() is already
        // valid.
        framework::Random::seed(static_cast<std::uint64_t>(seed));
        auto slider = std::make_shared<app::BannieresSlider>(600, 135, json::array({json::object(), json::object()}));
        seen.insert(slider->current());
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1}));
    auto empty = std::make_shared<app::BannieresSlider>(600, 135, json::array());
    // An empty list has no valid index, so -1 stands for no banner.
    EXPECT_EQ(empty->current(), -1);
    EXPECT_TRUE(empty->bannieres().empty());
}

TEST_F(Banners, ATapActsOnTheFirstFieldTheRecordHas) {
    std::vector<std::string> calls;
    // The handler holds a reference to the local list, so it has to be removed from the gateway
    // before the test ends. A call without a usable argument arrives as an empty optional and is
    // written down as "none".
    framework::InternalGateway::allow({"BannerTest", "record"}, [&calls](std::optional<std::int32_t> value) {
        calls.push_back(value ? std::to_string(*value) : "none");
    });
    struct Case {
        const char* name;
        json record;
        bool clickable;
        std::vector<std::string> opened;
        std::vector<std::string> calls;
    };
    const json call = json::array({"BannerTest", "record"});
    // The url wins over an operation in the same record. Arguments count only as a list: {7}
    // reaches the handler as 7, the text "7" as no value. An operation that was not allowed still
    // leaves the banner clickable, but the tap has no effect.
    const std::vector<Case> cases = {
        {"url before the operation",
         {{"url", "https://example.org/promo"}, {"internalCall", call}},
         true,
         {"https://example.org/promo"},
         {}},
        {"operation with its arguments", {{"internalCall", call}, {"internalCallParams", {7}}}, true, {}, {"7"}},
        {"arguments that are no list", {{"internalCall", call}, {"internalCallParams", "7"}}, true, {}, {"none"}},
        {"an operation not listed", {{"internalCall", {"Vandro", "logout"}}}, true, {}, {}},
        {"nothing to act on", {{"src", "1.png"}}, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto opener = std::make_shared<platform::RecordingOpener>();
        // The recording opener is in place for one case only; the scope ends with the loop body,
        // so pages opened in one case are not counted in the next.
        platform::ServiceProvider<platform::Opener>::Scope scope(platform::Opener::provider(), opener);
        calls.clear();
        auto b = banner(c.record);
        EXPECT_EQ(b->clickable(), c.clickable);
        EXPECT_EQ(b->buttonMode(), c.clickable);
        tapOn(*b);
        EXPECT_EQ(opener->opened(), c.opened);
        EXPECT_EQ(calls, c.calls);
        // Taken off the layer so that the next case's banner is the one tapped, not one lying with
        // it at the same place.
        ondrel::LayerManager::removeFromLayer(b.get(), "content");
    }
    framework::InternalGateway::remove({"BannerTest", "record"});
}

TEST_F(Banners, OnlyTheBannerShownAnswersATap) {
    auto opener = std::make_shared<platform::RecordingOpener>();
    platform::ServiceProvider<platform::Opener>::Scope scope(platform::Opener::provider(), opener);
    // With two banners and a start of 1, (1 + 1) modulo 2 makes the first one, which has the url,
    // the one shown.
    auto slider = strip(json::array({{{"url", "https://example.org/a"}, {"time", 1000}}, {{"time", 1000}}}), 1);
    frames(2);
    ASSERT_EQ(slider->current(), 0);
    tapOn(*slider);
    EXPECT_EQ(opener->opened(), (std::vector<std::string>{"https://example.org/a"}));
    advanceMs(1000);
    ASSERT_EQ(slider->current(), 1);
    tapOn(*slider);
    EXPECT_EQ(opener->opened().size(), 1U) << "the faded-out banner beneath takes no tap";
}

TEST_F(Banners, TheCountdownWritesDaysHoursAndMinutesLeft) {
    struct Case {
        std::int64_t left;
        const char* text;
    };
    // The time left is rounded up to whole minutes before it is split. 3 min 20 s is written as
    // 04min, and 3599 s becomes 60 minutes, so it reads 01h like 3600 s. Exactly 45 minutes stays
    // 45. Days and hours are left out when there are none, and minutes are left out on a full
    // hour.
    for (const Case& c : {Case{2 * 86400 + 5 * 3600 + 3 * 60 + 20, "2j 05h04min"}, Case{3600, "01h"}, Case{3599, "01h"},
                          Case{45 * 60, "45min"}}) {
        SCOPED_TRACE(c.left);
        auto b =
            banner({{"show_countdown", 1}, {"debut_time", 1000}, {"time_server", 2000}, {"fin_time", 2000 + c.left}});
        ASSERT_TRUE(b->countdown());
        EXPECT_EQ(b->countdownText(), c.text);
        ondrel::LayerManager::removeFromLayer(b.get(), "content");
    }
    auto noCountdown = banner({{"show_countdown", 0}, {"time_server", 0}, {"fin_time", 600}});
    EXPECT_FALSE(noCountdown->countdown());
}

TEST_F(Banners, TheCountdownRunsDownAndEndsWithTimeUp) {
    // 121 s left of a campaign of 300: beyond its first third, so the long frame.
    auto running = banner({{"show_countdown", 1}, {"debut_time", 0}, {"time_server", 179}, {"fin_time", 300}});
    // 121 s is just over two minutes and rounds up to 3; two ticks later 119 s rounds up to 2.
    EXPECT_EQ(running->countdownText(), "03min");
    EXPECT_EQ(running->countdown()->currentLabel(), "Txt_timer_1");
    advanceMs(2000);
    EXPECT_EQ(running->countdownText(), "02min") << "one second a tick";

    // The campaign ended 100 s before the server's time; the negative rest is taken as 0.
    auto over = banner({{"show_countdown", 1}, {"debut_time", 0}, {"time_server", 400}, {"fin_time", 300}});
    EXPECT_EQ(over->countdownText(), "") << "0 s left: empty for a second";
    EXPECT_EQ(over->countdown()->currentLabel(), "Txt_timer3");
    advanceMs(1000);
    EXPECT_EQ(over->countdownText(), framework::Translator::tr("_TIME_UP", "Terminé"));
    EXPECT_EQ(over->countdown()->currentLabel(), "Txt_timer3");
    advanceMs(5000);
    EXPECT_EQ(over->countdownText(), framework::Translator::tr("_TIME_UP", "Terminé")) << "the countdown stopped";
}

} // namespace
} // namespace apptest
