/*
 * Drives TimerTextField with a hand-moved clock and checks the text it shows, the time left and
 * the moment its end event fires. A countdown starts either from a duration or from a moment in
 * Unix seconds, and the second form also takes the server's time offset into account. The fixture
 * listens for the end event and notes the loop time. Since the offset source is shared by all
 * fields, it is reset after each test.
 */
#include "framework/controls/TimerTextField.h"

#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using framework::TimerTextField;

// A field on a fake clock with the default unit words (no translations are loaded).
struct Field : testing::Test {
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
    platform::Loop loop{clock};
    std::shared_ptr<TimerTextField> field;
    std::vector<double> ends;

    void SetUp() override {
        // The loop is made current before the field exists, so that advancing it drives the
        // field's ticks.
        loop.makeCurrent();
        field = std::make_shared<TimerTextField>();
        field->addEventListener(TimerTextField::EVENT_TIMER_END,
                                [this](platform::Event&) { ends.push_back(loop.now()); });
    }
    // An offset left behind would shift every later startUntil by 40 s.
    void TearDown() override { TimerTextField::setServerTimeOffsetSource({}); }
    // startUntil takes seconds, while the clock counts milliseconds. The division is done in
    // double to keep the fraction.
    double deviceNowSeconds() const { return static_cast<double>(clock->unixMillis()) / 1000.0; }
};

TEST_F(Field, RoundingAndCarries) {
    struct Case {
        const char* what;
        double seconds;
        bool days, seconds_, zeros;
        const char* expected;
    };
    // 3725 s is 1 h 2 min 5 s, and with seconds hidden the rest makes it 3 min. 90000 s is 86400 +
    // 3600; with days hidden the day is dropped and not turned into 24 more hours. Zero minutes
    // are still written, but zero hours are left out, as in "2 Jours 1 min ".
    const Case cases[] = {
        {"3725 s, seconds hidden: minutes round up", 3725, true, false, false, "1 h 3 min "},
        {"3725 s, seconds shown", 3725, true, true, false, "1 h 2 min 5 sec "},
        {"59.4 s: seconds round up to 60 and carry", 59.4, true, true, false, "1 min 0 sec "},
        {"90000 s: a day, an hour, no minutes", 90000, true, false, false, "1 Jour 1 h 0 min "},
        {"90000 s, days hidden", 90000, false, false, false, "1 h 0 min "},
        {"0 s", 0, true, false, false, "0 min "},
        {"0 s with seconds", 0, true, true, false, "0 min 0 sec "},
        {"two days", 2 * 86400 + 60, true, false, false, "2 Jours 1 min "},
        {"zeros, days off: hours unpadded, minutes padded", 2 * 3600 + 5 * 60, false, false, true, "2 h 05 min "},
        {"zeros, days on: hours padded", 2 * 3600 + 5 * 60, true, true, true, "02 h 05 min 00 sec "},
        {"a negative duration counts as 0", -30, true, true, false, "0 min 0 sec "},
    };
    // The same field serves all cases, so each one sets the three flags again and starts over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        field->afficheJours(c.days);
        field->afficheSecondes(c.seconds_);
        field->afficheZeros(c.zeros);
        field->startDuring(c.seconds);
        EXPECT_EQ(field->countdownText(), c.expected);
        EXPECT_EQ(field->text(), c.expected);
    }
}

TEST_F(Field, PrefixEndingInALineBreakStillGetsASpace) {
    field->setPrefixe("Fin dans<br>");
    field->setSufixe("!");
    field->startDuring(120);
    // countdownText keeps the markup, while the displayed text holds a real line break in its
    // place. The blank after the prefix is there in both.
    EXPECT_EQ(field->countdownText(), "Fin dans<br> 2 min !");
    EXPECT_EQ(field->text(), "Fin dans\n 2 min !");
}

TEST_F(Field, EndsAfterZeroAndShowsZero) {
    field->afficheSecondes(true);
    field->startDuring(2);
    loop.advance(2000);
    EXPECT_EQ(field->text(), "0 min 0 sec ");
    // Zero is shown for a full second before the end event comes on the next tick, at 3000 ms.
    EXPECT_TRUE(ends.empty());
    loop.advance(1000);
    EXPECT_EQ(ends, std::vector<double>{3000});
    EXPECT_EQ(field->text(), "0 min 0 sec ");
    loop.advance(5000);
    EXPECT_EQ(ends.size(), 1u); // the timer stopped
}

TEST_F(Field, UntilAMomentPastShowsZeroAndEndsAtTheFirstTick) {
    // The time left is held at 0, not at -10. The end still waits for a tick and does not fire
    // inside startUntil.
    field->startUntil(deviceNowSeconds() - 10);
    EXPECT_EQ(field->getTimeRestant(), 0);
    EXPECT_EQ(field->text(), "0 min ");
    loop.advance(1000);
    EXPECT_EQ(ends, std::vector<double>{1000});
}

TEST_F(Field, UntilCountsAgainstTheServerTime) {
    field->afficheSecondes(true);
    field->startUntil(deviceNowSeconds() + 100);
    // Without an offset source the device's clock is used as it is.
    EXPECT_EQ(field->getTimeRestant(), 100);
    // The server's clock is 40 s ahead of the device's: 60 s are left by the server's time.
    TimerTextField::setServerTimeOffsetSource([] { return 40.0; });
    field->startUntil(deviceNowSeconds() + 100);
    EXPECT_EQ(field->getTimeRestant(), 60);
    EXPECT_EQ(field->text(), "1 min 0 sec ");
}

TEST_F(Field, WaitKeepsTheTextAndDestroyStopsTicking) {
    field->startDuring(125);
    loop.advance(2000);
    field->wait();
    loop.advance(5000);
    // Two ticks passed before the wait, 125 - 2 = 123, and the five seconds after it do not count.
    EXPECT_EQ(field->getTimeRestant(), 123);
    field->startDuring(1);
    field->destroy();
    loop.advance(5000);
    EXPECT_TRUE(ends.empty());
    // One second shows as a full minute because seconds are hidden. The text remains after
    // destroy, and the end event never comes.
    EXPECT_EQ(field->text(), "1 min ");
}

TEST_F(Field, UnitWordsAndTheirTranslatedDefaults) {
    field->startDuring(2 * 86400 + 120);
    EXPECT_EQ(field->text(), "2 Jours 2 min ");
    field->setText("d", "ds", "hr", "hrs", "mn", "mns");
    // The words are given as singular and plural pairs for days, hours and minutes. The change
    // shows at once, without a new start.
    EXPECT_EQ(field->text(), "2 ds 2 mns ");
    // Without loaded translations each key gives its default.
    field->translate();
    // The translated words replace the ones set by hand, and the text is renewed again.
    EXPECT_EQ(field->text(), "2 Jours 2 min ");
    EXPECT_FALSE(field->mouseEnabled());
    EXPECT_FALSE(field->selectable());
}

TEST_F(Field, EndListenerMayDropTheField) {
    // The fixture's listener is registered as well, so this is the second one on the event. It
    // drops the test's only reference while the field is still sending the event, so the field
    // must not rely on that reference to finish the tick.
    field->addEventListener(TimerTextField::EVENT_TIMER_END, [this](platform::Event&) { field.reset(); });
    field->startDuring(0);
    loop.advance(2000);
    EXPECT_EQ(field, nullptr);
}

} // namespace
