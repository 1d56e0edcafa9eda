/*
 * Runs TimerChrono on a loop whose clock moves only when a test advances it, so each text and the
 * end can be checked to the millisecond. The chrono hands its texts to one callback and reports
 * its end through another, and the fixture records both with the loop time. The tests cover how
 * the remaining seconds become words, when ticks fall, and what stopping, restarting or destroying
 * the chrono does to them.
 */
#include "framework/tools/TimerChrono.h"

#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using framework::TimerChrono;

// A chrono on a fake clock that records every text it hands out, with the loop time, and its end.
struct Chrono : testing::Test {
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
    // The loop is built from the clock, so the clock must stay declared before it.
    platform::Loop loop{clock};
    std::vector<std::pair<double, std::string>> texts;
    std::vector<double> ends;
    // Declared last so that it is destroyed first, before the loop and the vectors its callbacks
    // write to.
    std::unique_ptr<TimerChrono> chrono;

    void SetUp() override {
        loop.makeCurrent();
        chrono = std::make_unique<TimerChrono>([this] { ends.push_back(loop.now()); },
                                               [this](const std::string& t) { texts.emplace_back(loop.now(), t); });
    }
    // An empty text is a valid result, for instance at 0 s with seconds hidden, so the lack of any
    // text needs a marker of its own.
    std::string last() const { return texts.empty() ? "<none>" : texts.back().second; }
};

constexpr double kHour = 3600, kMinute = 60, kDay = 86400;

TEST_F(Chrono, TextsOfTheRemainingTime) {
    struct Case {
        const char* what;
        double seconds;
        bool panelWords;
        bool seconds_, zeros;
        const char* expected;
    };
    // Units at zero are left out, so 1 h 5 s reads "01:05" just like 1 min 5 s. With seconds
    // hidden, a started minute counts in full: 61 s gives 2 minutes, and 3599 s gives 60 minutes,
    // which carry into 1 hour. With seconds shown nothing is rounded.
    const Case cases[] = {
        {"panel: 1 h 2 min 5 s", kHour + 2 * kMinute + 5, true, true, true, "01:02:05  "},
        {"panel: 1 min 5 s", kMinute + 5, true, true, true, "01:05  "},
        {"panel: 1 h 5 s (no minutes)", kHour + 5, true, true, true, "01:05  "},
        {"panel: 5 s", 5, true, true, true, "05  "},
        {"61 s round up", 61, false, false, false, "2minutes"},
        {"60 s", 60, false, false, false, "1minute"},
        {"30 s", 30, false, false, false, "1minute"},
        {"an hour less a second carries", kHour - 1, false, false, false, "1heure"},
        {"0 s", 0, false, false, false, ""},
        {"1 d 1 h 1 min 1 s", kDay + kHour + kMinute + 1, false, false, false, "1jour 1heure2minutes"},
        {"-5 counts as 0", -5, false, false, false, ""},
        {"seconds shown, 0", 0, false, true, false, "0 seconde "},
        {"two days, three seconds", 2 * kDay + 3, false, true, false, "2jours 3 secondes "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TimerChrono t({}, [this](const std::string& s) { texts.emplace_back(0, s); });
        if (c.panelWords) {
            t.setText("", "", ":", ":", ":", ":", "", "");
        }
        t.afficheSecondes(c.seconds_);
        t.afficheZeros(c.zeros);
        t.start(c.seconds);
        // Only the newest text counts, so any text handed out before start does not disturb the
        // check.
        EXPECT_EQ(last(), c.expected);
    }
}

TEST_F(Chrono, BannerAbbreviationsPadBelowTheLargerUnit) {
    chrono->setText("j", "j", "h", "h", "min", "min");
    chrono->afficheZeros(true);
    chrono->start(kDay + 2 * kHour + 3 * kMinute + 4);
    // Seconds are hidden, so the 4 s raise 3 minutes to 4. Hours and minutes are padded to two
    // digits, the leading day is not.
    EXPECT_EQ(last(), "1j 02h04min");
}

TEST_F(Chrono, PrefixGetsOneBlankAndSuffixEnds) {
    chrono->setPrefixe("Fin");
    chrono->setSufixe("!");
    chrono->start(120);
    EXPECT_EQ(last(), "Fin 2minutes!");
    chrono->setPrefixe("Fin ");
    // The new prefix shows up without a new start. It already ends in a blank, so no second one is
    // added.
    EXPECT_EQ(last(), "Fin 2minutes!");
}

TEST_F(Chrono, BeforeTheFirstStartEveryUnitIsZero) {
    // NaN marks a chrono that was never started, which sets it apart from one that has run down to
    // 0.
    EXPECT_TRUE(std::isnan(chrono->getTimeRestant()));
    chrono->afficheSecondes(true);
    chrono->setText("jour", "jours", "heure", "heures", "minute", "minutes");
    EXPECT_EQ(last(), "0 seconde ");
    chrono->afficheZeros(true);
    chrono->setSufixe("");
    EXPECT_EQ(last(), "00 seconde ");
}

TEST_F(Chrono, CountsDownOncePerSecondAndEndsOneSecondAfterZero) {
    chrono->afficheSecondes(true);
    chrono->start(3);
    loop.advance(10000);
    // The text for 0 comes at 3000 ms and the end one tick later, at 4000. Nothing follows in the
    // remaining six seconds.
    std::vector<std::pair<double, std::string>> expected = {
        {0, "3 secondes "}, {1000, "2 secondes "}, {2000, "1 seconde "}, {3000, "0 seconde "}};
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(ends, std::vector<double>{4000});
    EXPECT_EQ(chrono->getTimeRestant(), 0);
}

TEST_F(Chrono, StartAgainRestartsTheTickAndStopKeepsTheTime) {
    chrono->afficheSecondes(true);
    chrono->start(10);
    loop.advance(1500);
    chrono->start(2); // the first tick is 1000 ms from now, not from the earlier start
    // This reaches 2499 ms. A tick left over from the first start would have come at 2000 and
    // lowered the time to 1.
    loop.advance(999);
    EXPECT_EQ(chrono->getTimeRestant(), 2);
    loop.advance(1);
    EXPECT_EQ(chrono->getTimeRestant(), 1);
    chrono->stop();
    loop.advance(5000);
    EXPECT_EQ(chrono->getTimeRestant(), 1);
    EXPECT_TRUE(ends.empty());
    chrono->start(0);
    loop.advance(1000);
    // The stop came at 2500 ms, the wait led to 7500, and a start at 0 ends on its first tick, at
    // 8500.
    EXPECT_EQ(ends, std::vector<double>{8500});
}

TEST_F(Chrono, EndCallbackMayDestroyTheChrono) {
    // The callback deletes the object that is calling it, so the chrono must not touch its own
    // members after the call. Advancing beyond the end would also expose a tick that still refers
    // to it.
    chrono = std::make_unique<TimerChrono>([this] { chrono.reset(); });
    chrono->start(0);
    loop.advance(3000);
    EXPECT_EQ(chrono, nullptr);
}

TEST_F(Chrono, DestroyedChronoNoLongerTicks) {
    chrono->start(5);
    chrono->destroy();
    // Starting already handed out a text, so the record is emptied to catch only what comes after
    // destroy.
    texts.clear();
    loop.advance(10000);
    EXPECT_TRUE(texts.empty());
    EXPECT_TRUE(ends.empty());
}

} // namespace
