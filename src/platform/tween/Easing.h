#pragma once

#include <functional>

namespace platform {

// An easing curve: maps the share of a tween's time that has passed (0 to 1) to the share of the
// change applied. Every curve gives 0 at 0 and 1 at 1; back and elastic curves leave 0..1 between.
using Ease = std::function<double(double)>;

// The usual curves, each in three forms: In (slow start), Out (slow end) and InOut (both).
class Easing {
public:
    static constexpr double kBackOvershoot = 1.70158; // about a 10 % overshoot

    static Ease linear();
    static Ease quadIn();
    static Ease quadOut();
    static Ease quadInOut();
    static Ease cubicIn();
    static Ease cubicOut();
    static Ease cubicInOut();
    static Ease quartIn();
    static Ease quartOut();
    static Ease quartInOut();
    static Ease quintIn();
    static Ease quintOut();
    static Ease quintInOut();
    static Ease sineIn();
    static Ease sineOut();
    static Ease sineInOut();
    static Ease expoIn();
    static Ease expoOut();
    static Ease expoInOut();
    static Ease circIn();
    static Ease circOut();
    static Ease circInOut();
    // Pulls back before leaving (In) or overshoots and settles (Out) by `overshoot`.
    static Ease backIn(double overshoot = kBackOvershoot);
    static Ease backOut(double overshoot = kBackOvershoot);
    static Ease backInOut(double overshoot = kBackOvershoot);
    // A spring: `amplitude` (at least 1) of the swing and its `period` in shares of the duration.
    static Ease elasticIn(double amplitude = 1, double period = 0.3);
    static Ease elasticOut(double amplitude = 1, double period = 0.3);
    static Ease elasticInOut(double amplitude = 1, double period = 0.45);
    static Ease bounceIn();
    static Ease bounceOut();
    static Ease bounceInOut();

    // The curve of tweens that name none.
    static Ease standard() { return quadOut(); }
};

} // namespace platform
