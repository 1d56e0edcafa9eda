#pragma once

#include "ondrel/containers/UIGroup.h"

#include <memory>

namespace platform {
class MovieClip;
}

namespace app {

// The duel's turn timer bar: how much of the time the server gave for the current decision is left. It only
// shows; the server starts and stops it and decides what happens when the time is up.
class GameTimer : public ondrel::UIGroup {
public:
    static constexpr double kHeight = 50;
    static constexpr double kClipX = 5;
    static constexpr double kStoppedAlpha = 0.4;
    static constexpr double kGrayMultiplier = 0.6;

    explicit GameTimer(double pWidth);

    // Counts from now over that many seconds; the look is left as it is.
    void start(double seconds);
    // Once a frame: the bar's frame for the time gone, while running.
    void manageAnim();
    bool isManaging() const { return running_; }
    // Frame 1, not running, dimmed.
    void stop();
    // Full opacity, grey colours or the normal ones.
    void setStyleGray(bool gray);

    const std::shared_ptr<platform::MovieClip>& clip() const { return clip_; }
    double duration() const { return duration_; }

private:
    std::shared_ptr<platform::MovieClip> clip_;
    double startTime_ = 0;
    double duration_ = 0;
    bool running_ = false;
};

} // namespace app
