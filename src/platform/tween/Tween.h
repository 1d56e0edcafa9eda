#pragma once

#include "platform/reflect/ObjectRef.h"
#include "platform/tween/TweenVars.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

class TweenEngine;

// Tweens of numeric properties by name and delayed calls, on the loop's frames: each frame, before
// enterFrame, every running tween moves its target and every delayed call that is due runs, in the
// order they were made. Time comes from the loop's clock (useFrames: its frame count).
//
// Lifetime: a tween holds its target weakly. When the target is gone, the tween ends silently (no
// callback) and never touches it again; a delayed call given an owner is dropped the same way once
// the owner is gone. While a tween or call runs, its target or owner is held, so a callback that
// drops the last other reference does not pull the object away under it.
class Tween {
public:
    using Callback = std::function<void()>;

    // From the current values to those of `vars`, over `duration` seconds (frames with useFrames).
    // The target's class must be registered and declare every property named, numeric and writable;
    // otherwise Error is thrown and nothing starts. A tween of no duration and no delay ends at once.
    template <class T>
    static std::shared_ptr<Tween> to(const std::shared_ptr<T>& target, double duration, TweenVars vars) {
        return make(Kind::To, ObjectRef::of(target), duration, std::move(vars));
    }
    template <class T>
    requires requires(T& t) { t.weak_from_this(); }
    static std::shared_ptr<Tween> to(T& target, double duration, TweenVars vars) {
        return make(Kind::To, ObjectRef::of(target), duration, std::move(vars));
    }

    // From the values of `vars` to the current ones; the target takes the start values at once, also
    // when the tween has a delay.
    template <class T>
    static std::shared_ptr<Tween> from(const std::shared_ptr<T>& target, double duration, TweenVars vars) {
        return make(Kind::From, ObjectRef::of(target), duration, std::move(vars));
    }
    template <class T>
    requires requires(T& t) { t.weak_from_this(); }
    static std::shared_ptr<Tween> from(T& target, double duration, TweenVars vars) {
        return make(Kind::From, ObjectRef::of(target), duration, std::move(vars));
    }

    // Calls `fn` after `delay` seconds (frames with useFrames), at the first frame at or after that
    // time; a delay of 0 runs at the next frame.
    static std::shared_ptr<Tween> delayedCall(double delay, Callback fn, bool useFrames = false);
    // The same, dropped when `owner` is gone; killDelayedCallsTo(owner) finds it.
    template <class T>
    static std::shared_ptr<Tween> delayedCall(const std::shared_ptr<T>& owner, double delay, Callback fn,
                                              bool useFrames = false) {
        if (!owner) {
            throw Error("no owner given");
        }
        return makeCall(std::weak_ptr<void>(std::const_pointer_cast<std::remove_cv_t<T>>(owner)),
                        ObjectRef::identityOf(*owner), delay, std::move(fn), useFrames);
    }
    template <class T>
    requires requires(T& t) { t.weak_from_this(); }
    static std::shared_ptr<Tween> delayedCall(T& owner, double delay, Callback fn, bool useFrames = false) {
        auto life = owner.weak_from_this().lock();
        if (!life) {
            throw Error("the owner is not held by a shared pointer");
        }
        using Held = std::remove_cv_t<typename decltype(life)::element_type>;
        return makeCall(std::weak_ptr<void>(std::const_pointer_cast<Held>(life)), ObjectRef::identityOf(owner), delay,
                        std::move(fn), useFrames);
    }

    // Ends every tween of the target (not the delayed calls it owns). With `complete` each jumps to
    // its end values and runs its callbacks first, in the order the tweens were made.
    template <class T> static void killTweensOf(const std::shared_ptr<T>& target, bool complete = false) {
        if (target) {
            killOf(ObjectRef::identityOf(*target), complete, false);
        }
    }
    template <class T> static void killTweensOf(const T& target, bool complete = false) {
        killOf(ObjectRef::identityOf(target), complete, false);
    }
    // Ends every delayed call made with this owner; with `complete` each call runs first.
    template <class T> static void killDelayedCallsTo(const std::shared_ptr<T>& owner, bool complete = false) {
        if (owner) {
            killOf(ObjectRef::identityOf(*owner), complete, true);
        }
    }
    template <class T> static void killDelayedCallsTo(const T& owner, bool complete = false) {
        killOf(ObjectRef::identityOf(owner), complete, true);
    }
    // The global stop: every tween and delayed call of the current loop ends. With `complete` each
    // one made before this call reaches its end values and runs its completion, exactly once, in the
    // order they were made; what those completions start runs on as usual.
    static void killAll(bool complete = false);

    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;
    ~Tween();

    bool isDelayedCall() const { return kind_ == Kind::Call; }
    // Waiting for its delay or running.
    bool active() const { return state_ != State::Done; }
    bool started() const { return state_ != State::Waiting; }
    // Ends this tween; with `complete` it reaches its end values and runs its callbacks first.
    void kill(bool complete = false);

private:
    friend class TweenEngine;
    enum class Kind { To, From, Call };
    enum class State { Waiting, Running, Done };
    struct Track {
        std::string name;
        ObjectRef::Slot slot;
        double start = 0;
        double end = 0;
        bool live = true; // false once another tween took the property over
    };

    Tween() = default;
    static std::shared_ptr<Tween> make(Kind kind, ObjectRef target, double duration, TweenVars vars);
    static std::shared_ptr<Tween> makeCall(std::weak_ptr<void> owner, const void* ownerId, double delay, Callback fn,
                                           bool useFrames);
    static void killOf(const void* identity, bool complete, bool delayedCalls);

    // The engine calls these with the target (or owner) held.
    void advance(double now, std::uint64_t frame);
    void finish();
    void begin();
    void apply(double progress);
    bool hasLiveTracks() const;
    void release();
    // Null when the target or owner is gone; for a call without owner, a token that is never empty.
    std::shared_ptr<void> hold() const;

    Kind kind_ = Kind::To;
    State state_ = State::Waiting;
    TweenEngine* engine_ = nullptr;
    ObjectRef target_;
    std::weak_ptr<void> owner_;
    bool hasOwner_ = false;
    bool ending_ = false;
    const void* identity_ = nullptr; // of the target or the owner
    std::vector<Track> tracks_;
    double duration_ = 0; // ms, or frames
    double startAt_ = 0;  // clock ms, or frame number
    bool useFrames_ = false;
    Ease ease_;
    Overwrite overwrite_ = Overwrite::Auto;
    Callback onStart_;
    Callback onUpdate_;
    Callback onComplete_;
};

using TweenPtr = std::shared_ptr<Tween>;

} // namespace platform
