/*
 * Draws random values between two bounds given in either order, starts timers and wraps a display
 * object in a sprite, keeping no state of its own between calls.
 */
#include "framework/tools/Utils.h"

#include "platform/core/Error.h"
#include "platform/display/Sprite.h"
#include "platform/time/Timer.h"

namespace framework {

int Utils::getRandInt(int a, int b) {
    if (b < a) {
        std::swap(a, b);
    }
    // Counted in 64 bits because b - a + 1 can overflow an int. From 3 to 5 the span is 3, so a
    // draw of 0.9 gives floor(2.7) = 2 and the result 5; the min keeps the offset below the span.
    auto span = static_cast<std::int64_t>(b) - a + 1;
    auto offset = static_cast<std::int64_t>(std::floor(Random::next() * static_cast<double>(span)));
    return static_cast<int>(a + std::min(offset, span - 1));
}

double Utils::getRandNumber(double a, double b) {
    // NaN in either bound leaves no range to draw from, so a comes back unchanged, even if it is
    // the NaN.
    if (std::isnan(a) || std::isnan(b)) {
        return a;
    }
    if (b < a) {
        std::swap(a, b);
    }
    // NOTE: floor(b - a) + 1 choices keep the result within [a, b] when b - a has a fraction.
    return a + std::floor(Random::next() * (std::floor(b - a) + 1));
}

std::shared_ptr<platform::Timer> Utils::launchTimer(double delayMs, TimerCallback callback, int repeatCount) {
    auto timer = std::make_shared<platform::Timer>(delayMs, repeatCount);
    if (callback) {
        // The listener holds the callback but not the timer, so the timer does not keep itself
        // alive.
        timer->addEventListener(platform::TimerEvent::TIMER, [callback = std::move(callback)](platform::Event& e) {
            if (auto* tick = dynamic_cast<platform::TimerEvent*>(&e)) {
                callback(*tick);
            }
        });
    }
    timer->start();
    return timer;
}

std::shared_ptr<platform::Sprite>
Utils::makeSpriteFromDisplayObject(const std::shared_ptr<platform::DisplayObject>& object, double width,
                                   double height) {
    if (!object) {
        throw platform::Error("Utils.makeSpriteFromDisplayObject : objet manquant");
    }
    if (!std::isnan(width)) {
        object->setWidth(width);
    }
    if (!std::isnan(height)) {
        object->setHeight(height);
    }
    auto sprite = std::make_shared<platform::Sprite>();
    sprite->addChild(object);
    return sprite;
}

} // namespace framework
