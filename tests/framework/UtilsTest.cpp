/*
 * Checks the number, random, shuffle, timer and display helpers. The random tests start from a
 * fixed seed, draw many values and compare each value's share with the expected one inside a
 * tolerance, so a run repeats exactly. The timer tests move a fake clock by hand, which makes each
 * firing time exact.
 */
#include "framework/tools/Utils.h"
#include "framework/tools/MathUtils.h"
#include "framework/tools/Random.h"
#include "platform/core/Error.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "platform/time/Timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace {

using framework::MathUtils;
using framework::Utils;

// Large enough for the tolerance of 0.015: even for a share of one half the standard deviation is
// 0.0025, a sixth of it.
constexpr int kDraws = 40000;

// Seeds anew before each test, so a test's draws do not depend on which tests ran earlier.
struct Seeded : testing::Test {
    void SetUp() override { framework::Random::seed(20260101); }
};

using MathUtilsRand = Seeded;

TEST_F(MathUtilsRand, EndsComeHalfAsOftenAsInnerValues) {
    EXPECT_EQ(MathUtils::rand(3, 3), 3);
    std::map<double, int> counts;
    for (int i = 0; i < kDraws; ++i) {
        // The bounds are given in reverse on purpose and must be accepted.
        counts[MathUtils::rand(5, 2)]++;
    }
    // Checked before the shares are read, because reading a missing key with operator[] would
    // insert it with a count of zero.
    ASSERT_EQ(counts.size(), 4u);
    EXPECT_EQ(counts.begin()->first, 2);
    EXPECT_EQ(counts.rbegin()->first, 5);
    // Expected shares: 1/6, 1/3, 1/3, 1/6.
    EXPECT_NEAR(counts[2] / double(kDraws), 1.0 / 6, 0.015);
    EXPECT_NEAR(counts[3] / double(kDraws), 1.0 / 3, 0.015);
    EXPECT_NEAR(counts[4] / double(kDraws), 1.0 / 3, 0.015);
    EXPECT_NEAR(counts[5] / double(kDraws), 1.0 / 6, 0.015);
}

TEST(MathUtils, ZeroIfNaN) {
    EXPECT_EQ(MathUtils::ZeroIfNaN(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(MathUtils::ZeroIfNaN(4.5), 4.5);
    // Only NaN is replaced, and infinities pass through unchanged.
    EXPECT_EQ(MathUtils::ZeroIfNaN(-std::numeric_limits<double>::infinity()), -std::numeric_limits<double>::infinity());
}

using UtilsRandom = Seeded;

TEST_F(UtilsRandom, RandIntIsUniformAndInclusive) {
    std::map<int, int> counts;
    for (int i = 0; i < kDraws; ++i) {
        counts[Utils::getRandInt(-1, 2)]++;
    }
    ASSERT_EQ(counts.size(), 4u);
    EXPECT_EQ(counts.begin()->first, -1);
    EXPECT_EQ(counts.rbegin()->first, 2);
    for (const auto& [value, count] : counts) {
        EXPECT_NEAR(count / double(kDraws), 0.25, 0.015) << value;
    }
    EXPECT_EQ(Utils::getRandInt(9, 9), 9);
    for (int i = 0; i < 200; ++i) {
        int v = Utils::getRandInt(5, 2);
        EXPECT_GE(v, 2);
        EXPECT_LE(v, 5);
        // This range holds 2^32 values, more than an int can count, so its size has to be worked
        // out in a wider type.
        int wide = Utils::getRandInt(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        (void)wide; // must not overflow (the sanitizer build checks)
    }
}

TEST_F(UtilsRandom, RandNumberStaysWithinItsBounds) {
    std::map<double, int> counts;
    for (int i = 0; i < 2000; ++i) {
        counts[Utils::getRandNumber(0.5, 2.0)]++;
    }
    // 0.5 plus 0 or 1: never 2.5, which lies past the upper bound.
    EXPECT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts.begin()->first, 0.5);
    EXPECT_EQ(counts.rbegin()->first, 1.5);
}

TEST_F(UtilsRandom, RandomSortGivesMinusOneZeroOrOne) {
    std::map<int, int> counts;
    for (int i = 0; i < kDraws; ++i) {
        // The arguments do not steer the result: 1 and 2 give -1 as often as 1, and 0 twice as
        // often as either.
        counts[Utils::randomSort(1, 2)]++;
    }
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_NEAR(counts[-1] / double(kDraws), 0.25, 0.015);
    EXPECT_NEAR(counts[0] / double(kDraws), 0.5, 0.015);
    EXPECT_NEAR(counts[1] / double(kDraws), 0.25, 0.015);
}

TEST_F(UtilsRandom, RandomArrayIsAnUnbiasedShuffleInPlace) {
    // Each of the 6 orders of three elements comes about equally often.
    std::map<std::vector<int>, int> orders;
    std::vector<int> position0(3, 0);
    for (int i = 0; i < 12000; ++i) {
        // Each round starts from the same order, so the counts measure a single shuffle and not a
        // chain of them.
        std::vector<int> list{1, 2, 3};
        std::vector<int>& same = Utils::randomArray(list);
        // The result is a reference to the caller's list and not a copy.
        EXPECT_EQ(&same, &list);
        orders[list]++;
    }
    ASSERT_EQ(orders.size(), 6u);
    for (const auto& [order, count] : orders) {
        EXPECT_NEAR(count / 12000.0, 1.0 / 6, 0.02);
    }
    std::vector<int> empty;
    EXPECT_TRUE(Utils::randomArray(empty).empty());
}

TEST_F(UtilsRandom, SetRandomLimit) {
    std::vector<int> list(20);
    std::iota(list.begin(), list.end(), 0);
    const std::vector<int> original = list;

    // A limit equal to or above the size returns the whole list in its order, and the list itself
    // is left alone.
    EXPECT_EQ(Utils::setRandomLimit(list, 20), original);
    EXPECT_EQ(list, original); // not shuffled
    EXPECT_EQ(Utils::setRandomLimit(list, 50), original);
    EXPECT_EQ(list, original);

    // Below the size, the list is shuffled in place and its first five elements are returned as a
    // separate vector.
    std::vector<int> five = Utils::setRandomLimit(list, 5);
    ASSERT_EQ(five.size(), 5u);
    EXPECT_NE(list, original); // shuffled in place
    EXPECT_TRUE(std::equal(five.begin(), five.end(), list.begin()));
    // Sorting a copy shows that the shuffle neither lost nor doubled an element.
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, original);

    EXPECT_TRUE(Utils::setRandomLimit(list, 0).empty());
    EXPECT_TRUE(Utils::setRandomLimit(list, -3).empty());
}

struct UtilsTimer : testing::Test {
    platform::Loop loop{std::make_shared<platform::FakeClock>()};
};

TEST_F(UtilsTimer, LaunchTimerFiresItsRepeatCount) {
    int fired = 0;
    // Without a repeat count the timer fires once and then stops by itself.
    auto once = Utils::launchTimer(100, [&](platform::TimerEvent& e) {
        EXPECT_EQ(e.type(), "timer");
        ++fired;
    });
    EXPECT_TRUE(once->running());
    loop.advance(99);
    EXPECT_EQ(fired, 0);
    loop.advance(1);
    EXPECT_EQ(fired, 1);
    loop.advance(1000);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(once->running());

    int ticks = 0;
    // A repeat count of 0 means no end. Advancing by 5500 passes the marks 1000 to 5000, hence
    // five ticks.
    auto forever = Utils::launchTimer(
        1000, [&](platform::TimerEvent&) { ++ticks; }, 0);
    loop.advance(5500);
    EXPECT_EQ(ticks, 5);
    forever->stop();
    loop.advance(5000);
    EXPECT_EQ(ticks, 5);

    int dropped = 0;
    {
        auto timer = Utils::launchTimer(
            10, [&](platform::TimerEvent&) { ++dropped; }, 3);
    }
    loop.advance(100);
    EXPECT_EQ(dropped, 0); // the caller owns the timer: dropping it ends it
}

TEST(UtilsDisplay, MakeSpriteFromDisplayObject) {
    auto shape = std::make_shared<platform::Shape>();
    shape->graphics().beginFill(0xFF0000);
    shape->graphics().drawRect(0, 0, 10, 20);
    // Only the width is given, so the shape is stretched from 10 to 40 and its height stays 20.
    auto sprite = Utils::makeSpriteFromDisplayObject(shape, 40);
    ASSERT_EQ(sprite->numChildren(), 1);
    EXPECT_EQ(sprite->getChildAt(0), shape);
    EXPECT_DOUBLE_EQ(shape->width(), 40);
    EXPECT_DOUBLE_EQ(shape->height(), 20);

    // NaN leaves the width as it is, still 40 from the first call. The shape has one parent at a
    // time, so wrapping it again takes it out of the first sprite.
    auto both = Utils::makeSpriteFromDisplayObject(shape, std::numeric_limits<double>::quiet_NaN(), 5);
    EXPECT_EQ(shape->parent(), both.get());
    EXPECT_EQ(sprite->numChildren(), 0);
    EXPECT_DOUBLE_EQ(shape->width(), 40);
    EXPECT_DOUBLE_EQ(shape->height(), 5);

    EXPECT_THROW(Utils::makeSpriteFromDisplayObject(nullptr), platform::Error);
}

} // namespace
