/*
 * Builds easing curves as functions that map progress from 0 to 1 onto an eased value. Most
 * families define only an In formula and derive the others with outOf() and inOutOf(); bounce
 * starts from its Out form, and sine has a formula for each. Every curve is wrapped by pinned(),
 * so the formulas see only progress strictly between the ends. Back and elastic curves may leave
 * the range 0 to 1 on the way.
 */
#include "platform/tween/Easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

constexpr double kPi = std::numbers::pi;

// The Out and InOut forms of a curve are made from its In form.
template <class In> double outOf(In in, double t) {
    // Turns the curve by half a turn: a quadratic at 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
    return 1 - in(1 - t);
}
// Each half runs the In curve at double speed and half height, the second one mirrored. A
// quadratic gives 0.125 at 0.25 and 0.875 at 0.75; the halves meet at 0.5 because in(1) is 1.
template <class In> double inOutOf(In in, double t) {
    return t < 0.5 ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

double power(double t, int n) {
    return std::pow(t, n);
}

// Four parabolas of equal steepness, each shifted so that neighbours meet at 1. The second spans
// 1/2.75 to 2/2.75, is lowest at 1.5/2.75 with 0.75, and is back at 1 at its end, as 7.5625 *
// (0.5/2.75)^2 = 0.25.
double bounceOutCurve(double t) {
    constexpr double k = 7.5625;
    if (t < 1 / 2.75) {
        return k * t * t;
    }
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return k * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return k * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return k * t * t + 0.984375;
}

double bounceInCurve(double t) {
    return 1 - bounceOutCurve(1 - t);
}

// The ends are exact whatever rounding the formulas bring (an exponential never reaches 0).
Ease pinned(Ease curve) {
    // Progress outside the range is clamped too, so 1.2 gives 1.
    return [curve = std::move(curve)](double t) {
        if (t <= 0) {
            return 0.0;
        }
        if (t >= 1) {
            return 1.0;
        }
        return curve(t);
    };
}

Ease powerIn(int n) {
    return pinned([n](double t) { return power(t, n); });
}
Ease powerOut(int n) {
    return pinned([n](double t) { return outOf([n](double u) { return power(u, n); }, t); });
}
Ease powerInOut(int n) {
    return pinned([n](double t) { return inOutOf([n](double u) { return power(u, n); }, t); });
}

struct Elastic {
    double amplitude;
    double period;
    double shift;

    Elastic(double a, double p) : amplitude(a), period(p > 0 ? p : 0.3) {
        // An amplitude below 1 could not reach the end value; it is raised to 1.
        if (!(amplitude >= 1)) {
            amplitude = 1;
        }
        // This phase makes in(1) exactly 1 in theory: the sine there is -1 / amplitude, and the
        // factor -amplitude cancels it. Amplitude 1 and period 0.3 give a shift of 0.075. asin
        // needs an argument of at most 1, hence the raised amplitude.
        shift = period / (2 * kPi) * std::asin(1 / amplitude);
    }
    double in(double t) const {
        double u = t - 1;
        return -(amplitude * std::pow(2, 10 * u) * std::sin((u - shift) * 2 * kPi / period));
    }
};

// Negative while t is below s / (s + 1), which is the pull backwards; with s = 1 and t = 0.25 it
// gives -0.03125. At t = 1 it is 1 for any s.
double backInCurve(double t, double s) {
    return t * t * ((s + 1) * t - s);
}

} // namespace

Ease Easing::linear() {
    return pinned([](double t) { return t; });
}
Ease Easing::quadIn() {
    return powerIn(2);
}
Ease Easing::quadOut() {
    return powerOut(2);
}
Ease Easing::quadInOut() {
    return powerInOut(2);
}
Ease Easing::cubicIn() {
    return powerIn(3);
}
Ease Easing::cubicOut() {
    return powerOut(3);
}
Ease Easing::cubicInOut() {
    return powerInOut(3);
}
Ease Easing::quartIn() {
    return powerIn(4);
}
Ease Easing::quartOut() {
    return powerOut(4);
}
Ease Easing::quartInOut() {
    return powerInOut(4);
}
Ease Easing::quintIn() {
    return powerIn(5);
}
Ease Easing::quintOut() {
    return powerOut(5);
}
Ease Easing::quintInOut() {
    return powerInOut(5);
}

Ease Easing::sineIn() {
    return pinned([](double t) { return 1 - std::cos(t * kPi / 2); });
}
Ease Easing::sineOut() {
    return pinned([](double t) { return std::sin(t * kPi / 2); });
}
Ease Easing::sineInOut() {
    return pinned([](double t) { return (1 - std::cos(kPi * t)) / 2; });
}

Ease Easing::expoIn() {
    return pinned([](double t) { return std::pow(2, 10 * (t - 1)); });
}
Ease Easing::expoOut() {
    return pinned([](double t) { return 1 - std::pow(2, -10 * t); });
}
Ease Easing::expoInOut() {
    return pinned([](double t) { return inOutOf([](double u) { return std::pow(2, 10 * (u - 1)); }, t); });
}

Ease Easing::circIn() {
    // The max keeps rounding from handing the square root a negative number.
    return pinned([](double t) { return 1 - std::sqrt(std::max(0.0, 1 - t * t)); });
}
Ease Easing::circOut() {
    return pinned([](double t) { return std::sqrt(std::max(0.0, 1 - (t - 1) * (t - 1))); });
}
Ease Easing::circInOut() {
    return pinned(
        [](double t) { return inOutOf([](double u) { return 1 - std::sqrt(std::max(0.0, 1 - u * u)); }, t); });
}

Ease Easing::backIn(double overshoot) {
    return pinned([overshoot](double t) { return backInCurve(t, overshoot); });
}
Ease Easing::backOut(double overshoot) {
    return pinned(
        [overshoot](double t) { return outOf([overshoot](double u) { return backInCurve(u, overshoot); }, t); });
}
Ease Easing::backInOut(double overshoot) {
    // The customary stronger pull for the two-sided form.
    double s = overshoot * 1.525;
    return pinned([s](double t) { return inOutOf([s](double u) { return backInCurve(u, s); }, t); });
}

Ease Easing::elasticIn(double amplitude, double period) {
    Elastic e(amplitude, period);
    return pinned([e](double t) { return e.in(t); });
}
Ease Easing::elasticOut(double amplitude, double period) {
    Elastic e(amplitude, period);
    // The returned curve holds its own copy of e, as it outlives this call; the inner lambda may
    // refer to that copy because it is used only during the evaluation.
    return pinned([e](double t) { return outOf([&e](double u) { return e.in(u); }, t); });
}
Ease Easing::elasticInOut(double amplitude, double period) {
    Elastic e(amplitude, period);
    return pinned([e](double t) { return inOutOf([&e](double u) { return e.in(u); }, t); });
}

Ease Easing::bounceIn() {
    return pinned(bounceInCurve);
}
Ease Easing::bounceOut() {
    return pinned(bounceOutCurve);
}
Ease Easing::bounceInOut() {
    return pinned([](double t) { return inOutOf(bounceInCurve, t); });
}

} // namespace platform
