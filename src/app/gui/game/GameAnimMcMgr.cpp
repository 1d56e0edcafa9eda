/*
 * Runs the effect clips through one static registry. startAnim() rewinds a clip and lists it,
 * manageCurrentAnim() advances the list once per frame, and finished clips leave the screen
 * through takeOff() and the list through forget(). start() must come first for clips to be added
 * to a screen, which is held weakly.
 */
#include "app/gui/game/GameAnimMcMgr.h"

#include "app/core/ClipPoolMgr.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/time/Loop.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

namespace app {

// Built on first use and shared by all callers without a lock, so calls belong on one thread.
GameAnimMcMgr::State& GameAnimMcMgr::state() {
    static State s;
    return s;
}

void GameAnimMcMgr::start(const std::shared_ptr<platform::DisplayObjectContainer>& screen) {
    state().screen = screen;
    state().clips.clear();
}

void GameAnimMcMgr::stop() {
    // The clip list is kept, so manageCurrentAnim() can still finish what was playing.
    state().screen.reset();
}

void GameAnimMcMgr::reset() {
    state().clips.clear();
}

void GameAnimMcMgr::startAnim(const std::shared_ptr<platform::MovieClip>& clip,
                              const std::shared_ptr<platform::DisplayObject>& display, bool add) {
    if (!clip) {
        return;
    }
    clip->gotoAndPlay(1);
    auto& clips = state().clips;
    auto found = std::find_if(clips.begin(), clips.end(), [&](const Entry& e) { return e.clip == clip; });
    // A clip started again while listed keeps its single entry and takes the new display object; a
    // second entry would have it taken off twice.
    if (found != clips.end()) {
        found->display = display;
    } else {
        clips.push_back({clip, display});
    }
    if (display && add) {
        if (auto screen = state().screen.lock()) {
            screen->addChild(display);
        }
    }
}

int GameAnimMcMgr::lagOf(double gapMs) {
    if (gapMs <= kLagStepMs) {
        return 0;
    }
    // A gap of 100 ms gives 0, 250 gives 2 and 900 gives 3.
    return std::min(kMaxLag, static_cast<int>(std::floor(gapMs / kLagStepMs)));
}

void GameAnimMcMgr::takeOff(const Entry& entry) {
    // An object already off the screen is not released again; its clip is just stopped.
    if (entry.display && entry.display->parent() != nullptr) {
        entry.display->parent()->removeChild(entry.display);
        ClipPoolMgr::releaseClips(entry.display);
    }
    entry.clip->stop();
}

int GameAnimMcMgr::manageCurrentAnim() {
    auto* loop = platform::Loop::currentOrNull();
    // Without a loop the gap is 0, so no frames are skipped.
    const double now = loop != nullptr ? loop->now() : state().lastFrameMs;
    const int lag = lagOf(now - state().lastFrameMs);
    state().lastFrameMs = now;
    // A clip's removal may start others (a pooled clip handed out again): work on a copy.
    auto clips = state().clips;
    std::vector<const platform::MovieClip*> done;
    for (const Entry& entry : clips) {
        // Lag counts towards the end: with a lag of 2, a clip at frame 18 of 20 is finished now.
        if (entry.clip->currentFrame() + lag >= entry.clip->totalFrames()) {
            done.push_back(entry.clip.get());
            takeOff(entry);
        } else if (lag > 0) {
            entry.clip->gotoAndPlay(entry.clip->currentFrame() + lag);
        }
    }
    forget(done);
    return lag;
}

void GameAnimMcMgr::stopAndCleanAll() {
    // Comes before the copy, so clips started by the completing callbacks are cleared too.
    platform::Tween::killAll(true);
    auto clips = state().clips;
    std::vector<const platform::MovieClip*> done;
    for (const Entry& entry : clips) {
        if (entry.display && entry.display->parent() != nullptr) {
            done.push_back(entry.clip.get());
            takeOff(entry);
        }
    }
    forget(done);
}

void GameAnimMcMgr::forget(const std::vector<const platform::MovieClip*>& done) {
    auto& live = state().clips;
    live.erase(
        std::remove_if(live.begin(), live.end(),
                       [&](const Entry& e) { return std::find(done.begin(), done.end(), e.clip.get()) != done.end(); }),
        live.end());
}

bool GameAnimMcMgr::isRegistered(const platform::MovieClip* clip) {
    const auto& clips = state().clips;
    return std::any_of(clips.begin(), clips.end(), [&](const Entry& e) { return e.clip.get() == clip; });
}

void GameAnimMcMgr::resetForTesting() {
    state() = State{};
}

} // namespace app
