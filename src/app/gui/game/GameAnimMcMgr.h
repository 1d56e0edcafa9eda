#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace platform {
class DisplayObject;
class DisplayObjectContainer;
class MovieClip;
} // namespace platform

namespace app {

// The effect clips playing on the duel screen, for the one duel on screen. Every frame it measures the time since
// the previous frame, skips clips ahead when frames come late (one frame per whole 100 ms of gap past 100 ms, at
// most 3), and takes each finished clip off the screen and back to the clip pool.
class GameAnimMcMgr final {
public:
    GameAnimMcMgr() = delete;

    static constexpr double kLagStepMs = 100;
    static constexpr int kMaxLag = 3;

    // Remembers the screen that clips are added to and begins an empty registry.
    static void start(const std::shared_ptr<platform::DisplayObjectContainer>& screen);
    // Forgets the screen: clips started afterwards are only played, never added.
    static void stop();
    // Begins an empty registry.
    static void reset();

    // Plays the clip from its first frame and registers it with the object to take off the screen when it is done;
    // with `add` the object goes on top of the screen. No clip: nothing.
    static void startAnim(const std::shared_ptr<platform::MovieClip>& clip,
                          const std::shared_ptr<platform::DisplayObject>& display = nullptr, bool add = true);
    // The per-frame step; returns the frames of lag (0 to 3) that the sequencer counts against its wait.
    static int manageCurrentAnim();
    // Completes every tween and delayed call at once, then takes every registered clip whose object is on display
    // off the screen and back to the pool. Clips without an object on display stay registered.
    static void stopAndCleanAll();

    // The lag a gap between two frames gives.
    static int lagOf(double gapMs);
    static std::size_t playingCount() { return state().clips.size(); }
    static bool isRegistered(const platform::MovieClip* clip);
    static std::shared_ptr<platform::DisplayObjectContainer> screen() { return state().screen.lock(); }
    static void resetForTesting();

private:
    struct Entry {
        std::shared_ptr<platform::MovieClip> clip;
        std::shared_ptr<platform::DisplayObject> display;
    };
    struct State {
        std::weak_ptr<platform::DisplayObjectContainer> screen;
        // Carried over from one duel to the next, as the runtime's clock is.
        double lastFrameMs = 0;
        std::vector<Entry> clips;
    };
    static State& state();
    static void takeOff(const Entry& entry);
    static void forget(const std::vector<const platform::MovieClip*>& done);
};

} // namespace app
