/*
 * Turns elapsed time into a frame of the bar clip, which runs backwards from nearly its last frame
 * down to 1. start only notes the time and length; manageAnim must then be called regularly to
 * move the bar, until stop.
 */
#include "app/gui/game/GameTimer.h"

#include "app/assets/Assets.h"
#include "platform/display/MovieClip.h"
#include "platform/geom/ColorTransform.h"
#include "platform/time/Loop.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

double nowMs() {
    auto* loop = platform::Loop::currentOrNull();
    return loop ? loop->now() : 0;
}

} // namespace

GameTimer::GameTimer(double pWidth) : ondrel::UIGroup(pWidth, kHeight) {
    clip_ = std::dynamic_pointer_cast<platform::MovieClip>(Assets::get("clipBarreTiming", true));
    if (clip_) {
        clip_->setX(kClipX);
        clip_->setWidth(pWidth);
        clip_->setHeight(kHeight);
        addChild(clip_);
    }
}

void GameTimer::start(double seconds) {
    startTime_ = nowMs();
    duration_ = seconds;
    running_ = true;
}

void GameTimer::manageAnim() {
    if (!running_ || !clip_) {
        return;
    }
    const int last = clip_->totalFrames() - 1;
    int frame = 1;
    // A decision of no time shows the empty bar at once (a division by nothing would give no frame at all).
    if (duration_ > 0) {
        const double elapsed = std::max(0.0, nowMs() - startTime_);
        // With 101 frames and 10 seconds, last is 100; after 2500 ms the floor gives 25 and the
        // bar shows frame 75. Past the end the result drops to 0 or below, hence the clamp to 1 on
        // the next step.
        frame = last - static_cast<int>(std::floor(elapsed / (duration_ * 1000) * last));
    }
    clip_->gotoAndStop(std::max(1, frame));
}

void GameTimer::stop() {
    if (clip_) {
        clip_->gotoAndStop(1);
    }
    running_ = false;
    setAlpha(kStoppedAlpha);
}

void GameTimer::setStyleGray(bool gray) {
    setAlpha(1);
    // A fresh transform replaces the earlier one, so passing false clears the grey.
    platform::ColorTransform ct;
    if (gray) {
        ct.redMultiplier = kGrayMultiplier;
        ct.greenMultiplier = kGrayMultiplier;
        ct.blueMultiplier = kGrayMultiplier;
    }
    setColorTransform(ct);
}

} // namespace app
