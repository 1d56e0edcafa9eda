/*
 * Checks the easing curves as plain functions from progress t between 0 and 1 to an eased value.
 * The tests cover the exact end points, values worked out by hand, the symmetry between in and out
 * forms, and how far a curve strays outside 0 to 1. They share no state; allEasings feeds the
 * end-point test, and the others pick the curves they need.
 */
#include "platform/tween/Easing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace platform;

struct NamedEase {
    std::string name;
    Ease ease;
};

// A new curve has to be added here to get its ends checked. The names only label failures, and
// each factory is called with its default arguments.
std::vector<NamedEase> allEasings() {
    return {
        {"linear", Easing::linear()},           {"quadIn", Easing::quadIn()},
        {"quadOut", Easing::quadOut()},         {"quadInOut", Easing::quadInOut()},
        {"cubicIn", Easing::cubicIn()},         {"cubicOut", Easing::cubicOut()},
        {"cubicInOut", Easing::cubicInOut()},   {"quartIn", Easing::quartIn()},
        {"quartOut", Easing::quartOut()},       {"quartInOut", Easing::quartInOut()},
        {"quintIn", Easing::quintIn()},         {"quintOut", Easing::quintOut()},
        {"quintInOut", Easing::quintInOut()},   {"sineIn", Easing::sineIn()},
        {"sineOut", Easing::sineOut()},         {"sineInOut", Easing::sineInOut()},
        {"expoIn", Easing::expoIn()},           {"expoOut", Easing::expoOut()},
        {"expoInOut", Easing::expoInOut()},     {"circIn", Easing::circIn()},
        {"circOut", Easing::circOut()},         {"circInOut", Easing::circInOut()},
        {"backIn", Easing::backIn()},           {"backOut", Easing::backOut()},
        {"backInOut", Easing::backInOut()},     {"elasticIn", Easing::elasticIn()},
        {"elasticOut", Easing::elasticOut()},   {"elasticInOut", Easing::elasticInOut()},
        {"bounceIn", Easing::bounceIn()},       {"bounceOut", Easing::bounceOut()},
        {"bounceInOut", Easing::bounceInOut()},
    };
}

TEST(TweenEasing, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (const auto& [name, ease] : allEasings()) {
        SCOPED_TRACE(name);
        // The ends are compared without tolerance. The bare formula 2^(10(t-1)) gives 1/1024 at t
        // = 0, not 0, so an exponential curve has to treat its ends separately.
        EXPECT_EQ(ease(0), 0.0);
        EXPECT_EQ(ease(1), 1.0);
        // Just inside the ends no curve jumps visibly (an exponential leaves a thousandth).
        EXPECT_NEAR(ease(1e-9), 0.0, 2e-3);
        // The tolerance also leaves room for the steep end of circIn, which is still about
        // 0.000045 short of 1 here.
        EXPECT_NEAR(ease(1 - 1e-9), 1.0, 2e-3);
    }
}

TEST(TweenEasing, CurvesHaveTheirKnownValues) {
    // Some rows traced: quadOut at 0.25 is 1 - 0.75^2 = 0.4375, and quartInOut at 0.75 is 1 - 8 *
    // 0.25^4 = 0.96875. bounceInOut at 0.75 is the second half, 0.5 + bounceOut(0.5) / 2 =
    // 0.8828125. backIn is t^2 * ((s + 1) * t - s), which at 0.5 with s = 1.70158 gives -0.0876975
    // and with s = 0 leaves t^3 = 0.125.
    struct Case {
        const char* name;
        Ease ease;
        double t;
        double expected;
    };
    // Worked out by hand from the curves' definitions.
    std::vector<Case> cases = {
        {"linear", Easing::linear(), 0.3, 0.3},
        {"quadIn", Easing::quadIn(), 0.5, 0.25},
        {"quadOut", Easing::quadOut(), 0.25, 0.4375},
        {"quadInOut", Easing::quadInOut(), 0.25, 0.125},
        {"cubicIn", Easing::cubicIn(), 0.5, 0.125},
        {"cubicOut", Easing::cubicOut(), 0.5, 0.875},
        {"quartIn", Easing::quartIn(), 0.5, 0.0625},
        {"quartInOut", Easing::quartInOut(), 0.75, 0.96875},
        {"quintIn", Easing::quintIn(), 0.5, 0.03125},
        {"quintInOut", Easing::quintInOut(), 0.25, 0.015625},
        {"sineIn", Easing::sineIn(), 0.5, 0.2928932188134524},
        {"sineInOut", Easing::sineInOut(), 0.5, 0.5},
        {"expoIn", Easing::expoIn(), 0.5, 0.03125},
        {"expoOut", Easing::expoOut(), 0.5, 0.96875},
        {"circIn", Easing::circIn(), 0.5, 0.1339745962155614},
        {"circOut", Easing::circOut(), 0.5, 0.8660254037844386},
        {"backIn", Easing::backIn(), 0.5, -0.0876975},
        {"backOut", Easing::backOut(), 0.5, 1.0876975},
        {"backInOut", Easing::backInOut(), 0.25, -0.09968184375},
        {"elasticIn", Easing::elasticIn(), 0.5, -0.015625},
        {"elasticOut", Easing::elasticOut(), 0.5, 1.015625},
        {"bounceIn", Easing::bounceIn(), 0.5, 0.234375},
        {"bounceOut", Easing::bounceOut(), 0.5, 0.765625},
        {"bounceInOut", Easing::bounceInOut(), 0.75, 0.8828125},
        // Without overshoot the back curve is the cubic one.
        {"backIn(0)", Easing::backIn(0), 0.5, 0.125},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Wide enough for floating-point rounding, yet far too tight for a curve with a slightly
        // different constant.
        EXPECT_NEAR(c.ease(c.t), c.expected, 1e-12);
    }
}

TEST(TweenEasing, OutFormsMirrorTheInForms) {
    // Each pair holds the in form first and the out form second; the check below depends on that
    // order.
    std::vector<std::pair<Ease, Ease>> pairs = {
        {Easing::quadIn(), Easing::quadOut()},       {Easing::cubicIn(), Easing::cubicOut()},
        {Easing::quartIn(), Easing::quartOut()},     {Easing::quintIn(), Easing::quintOut()},
        {Easing::sineIn(), Easing::sineOut()},       {Easing::expoIn(), Easing::expoOut()},
        {Easing::circIn(), Easing::circOut()},       {Easing::backIn(), Easing::backOut()},
        {Easing::elasticIn(), Easing::elasticOut()}, {Easing::bounceIn(), Easing::bounceOut()},
    };
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // Samples ten points from 0.05 to 0.95 and leaves the exact ends to the first test.
        // Rounding that builds up in t does no harm, since both sides use the same t.
        for (double t = 0.05; t < 1; t += 0.1) {
            // The out form is the in form turned by half a turn: quadOut(0.25) = 1 - quadIn(0.75)
            // = 1 - 0.5625 = 0.4375.
            EXPECT_NEAR(pairs[i].second(t), 1 - pairs[i].first(1 - t), 1e-12) << "pair " << i << " at " << t;
        }
    }
}

TEST(TweenEasing, BackAndElasticLeaveTheRangeAndBounceStaysInIt) {
    // Returns the lowest and highest value over 1001 samples, both ends included.
    auto extremes = [](const Ease& ease) {
        // Starting from 0 and 1 means that only values outside the range move the results, so a
        // curve that stays inside gives exactly 0 and 1.
        double lo = 0, hi = 1;
        for (int i = 0; i <= 1000; ++i) {
            double v = ease(i / 1000.0);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        return std::pair{lo, hi};
    };
    EXPECT_GT(extremes(Easing::backOut()).second, 1.09); // about a tenth past the end
    // The mirror image of the limit above: 1 - 1.09 = -0.09.
    EXPECT_LT(extremes(Easing::backIn()).first, -0.09);
    // A larger argument must push the curve further past the end than the default does.
    EXPECT_GT(extremes(Easing::backOut(3)).second, extremes(Easing::backOut()).second);
    EXPECT_GT(extremes(Easing::elasticOut()).second, 1.3);
    EXPECT_LT(extremes(Easing::elasticIn()).first, -0.3);
    auto bounce = extremes(Easing::bounceOut());
    // Exact equality works because of the starting values in extremes: any sample below 0 or above
    // 1 would show.
    EXPECT_EQ(bounce.first, 0.0);
    EXPECT_EQ(bounce.second, 1.0);
}

} // namespace
