#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Loop;
class Tween;

// Runs the tweens and delayed calls of one loop. While any is active it asks the loop for a call at
// the start of every frame (before enterFrame and drawing); when none is left it stops asking, so an
// idle app does no tween work. The engine is a service of its loop (Loop::service): each loop has
// its own, and the engine of a loop that is destroyed goes with everything in it, without callbacks.
class TweenEngine {
public:
    // The engine of Loop::current(), made on first use; throws Error when no loop exists.
    static TweenEngine& current();
    // The engine of the current loop if it has one; nothing is made.
    static TweenEngine* existing();

    explicit TweenEngine(Loop& loop);
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;
    ~TweenEngine();

    Loop& loop() const { return loop_; }
    void add(std::shared_ptr<Tween> tween);
    // Ends `tween` now (see Tween::kill).
    void end(Tween& tween, bool complete);
    // Ends the tweens (or the delayed calls) of that target (owner); null: everything.
    void endAll(const void* identity, bool complete, bool delayedCalls, bool everything);
    // An Auto tween that starts takes its properties away from the other running tweens of its target.
    void overwrite(const Tween& starting);
    // Runs a callback of a tween; what it throws is logged, so the other tweens go on.
    void runCallback(const std::function<void()>& fn, const char* what);
    std::size_t activeCount() const;

private:
    void tick();
    void ensureTick();
    void compact();

    Loop& loop_;
    std::vector<std::shared_ptr<Tween>> tweens_; // in the order they were made
    // Alive exactly while a tick is scheduled: the scheduled frame call holds it.
    std::weak_ptr<char> ticket_;
    bool ticking_ = false;
    // Callbacks may run: done tweens are released only when none does.
    int depth_ = 0;
};

} // namespace platform
