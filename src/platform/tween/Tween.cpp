/*
 * Builds tweens and delayed calls and takes them from Waiting through Running to Done. Creation
 * checks the input, fixes the start time and hands the object to the loop's engine, whose frame
 * pass calls advance; that leads to begin once, apply on each due frame and finish at the end.
 * Killing with completion drives the same steps at once. state_ links them: a callback may end its
 * own tween, so the steps test state_ again after running one.
 */
#include "platform/tween/Tween.h"

#include "platform/time/Loop.h"
#include "platform/tween/TweenEngine.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Frame times add up in floating point; a due time missed by rounding is still due.
constexpr double kEpsilon = 1e-6;

// NaN, infinity and negative values all become 0, so an unusable delay means no delay rather than
// a tween that never starts.
double nonNegative(double v) {
    return std::isfinite(v) && v > 0 ? v : 0;
}

} // namespace

Tween::~Tween() = default;

// Bad names and values throw before other tweens are ended, the target is changed or the tween is
// added, so those checks must stay ahead of these steps.
std::shared_ptr<Tween> Tween::make(Kind kind, ObjectRef target, double duration, TweenVars vars) {
    TweenEngine& engine = TweenEngine::current();
    std::shared_ptr<Tween> t(new Tween());
    t->kind_ = kind;
    t->useFrames_ = vars.useFrames;
    double delay = nonNegative(vars.delay);
    double length = nonNegative(duration);
    t->duration_ = vars.useFrames ? length : length * 1000;
    // At clock 1000, a delay of 0.2 and a duration of 0.3 give startAt_ 1200 and duration_ 300.
    // With useFrames nothing is scaled: frame 40 and a delay of 5 give 45.
    t->startAt_ =
        vars.useFrames ? static_cast<double>(engine.loop().frameCount()) + delay : engine.loop().now() + delay * 1000;
    t->ease_ = vars.ease ? std::move(vars.ease) : Easing::standard();
    t->overwrite_ = vars.overwrite;
    t->onStart_ = std::move(vars.onStart);
    t->onUpdate_ = std::move(vars.onUpdate);
    t->onComplete_ = std::move(vars.onComplete);

    for (auto& property : vars.properties) {
        // Plain names, not a structured binding: clang 14 cannot capture those in the lambda below.
        const std::string& name = property.first;
        double value = property.second;
        if (!std::isfinite(value)) {
            throw Error("the tween value of '" + name + "' is not a number");
        }
        auto same =
            std::find_if(t->tracks_.begin(), t->tracks_.end(), [&](const Track& tr) { return tr.name == name; });
        if (same != t->tracks_.end()) {
            same->end = value; // the last value given for a name counts
            continue;
        }
        ObjectRef::Slot slot = target.slot(name);
        if (!slot.property->numeric()) {
            throw Error("property '" + name + "' of " + target.classInfo()->name() + " is not a number");
        }
        if (!slot.property->writable()) {
            throw Error("property '" + name + "' of " + target.classInfo()->name() + " is read-only");
        }
        t->tracks_.push_back(Track{name, slot, 0, value, true});
    }

    // The lock also keeps the target alive to the end of make: ending other tweens below releases
    // their callbacks, which may hold the last other reference to it.
    auto keep = target.lock();
    if (!keep) {
        throw Error("the tween target is gone");
    }
    t->identity_ = target.identity();
    t->target_ = std::move(target);
    // Done before add, so this tween is not yet in the engine's list and cannot be ended by its
    // own request.
    if (t->overwrite_ == Overwrite::All) {
        engine.endAll(t->identity_, false, false, false);
    }
    if (kind == Kind::From) {
        // The values given are the start; the current ones are the end. The start shows at once.
        for (auto& track : t->tracks_) {
            // The loop above stored the given value in end, so it moves to start before end is
            // read from the target. With x at 50 and a given value of 0, the track runs from 0 to
            // 50 and x becomes 0 here.
            track.start = track.end;
            track.end = track.slot.property->getNumber(track.slot.object);
            if (!std::isfinite(track.end)) {
                track.end = track.start;
            }
            track.slot.property->setNumber(track.slot.object, track.start);
        }
    }
    engine.add(t);
    // The tween must be added first, because callbacks run only through engine_. They have all run
    // by the time the caller receives the pointer.
    if (delay == 0 && length == 0) {
        engine.end(*t, true);
    }
    return t;
}

std::shared_ptr<Tween> Tween::makeCall(std::weak_ptr<void> owner, const void* ownerId, double delay, Callback fn,
                                       bool useFrames) {
    TweenEngine& engine = TweenEngine::current();
    std::shared_ptr<Tween> t(new Tween());
    t->kind_ = Kind::Call;
    t->owner_ = std::move(owner);
    // An empty weak pointer looks the same whether no owner was given or the owner died; this flag
    // lets hold tell the two apart.
    t->hasOwner_ = ownerId != nullptr;
    t->identity_ = ownerId;
    t->useFrames_ = useFrames;
    double wait = nonNegative(delay);
    // At frame 40, delays of 0 and 1 are both due at frame 41, and a delay of 3 at frame 43.
    t->startAt_ = useFrames ? static_cast<double>(engine.loop().frameCount()) + std::max(1.0, wait)
                            : engine.loop().now() + wait * 1000;
    t->onComplete_ = std::move(fn);
    engine.add(t);
    return t;
}

std::shared_ptr<Tween> Tween::delayedCall(double delay, Callback fn, bool useFrames) {
    return makeCall({}, nullptr, delay, std::move(fn), useFrames);
}

void Tween::killOf(const void* identity, bool complete, bool delayedCalls) {
    TweenEngine* engine = TweenEngine::existing();
    // Calls without an owner carry a null identity_ too, so a null passed on to endAll would match
    // them.
    if (identity == nullptr || engine == nullptr) {
        return; // nothing can be running
    }
    engine->endAll(identity, complete, delayedCalls, false);
}

void Tween::killAll(bool complete) {
    if (TweenEngine* engine = TweenEngine::existing()) {
        engine->endAll(nullptr, complete, false, true);
    }
}

void Tween::kill(bool complete) {
    if (state_ == State::Done) {
        return;
    }
    if (engine_ != nullptr) {
        engine_->end(*this, complete);
    } else {
        state_ = State::Done;
    }
}

std::shared_ptr<void> Tween::hold() const {
    if (kind_ != Kind::Call) {
        return target_.lock();
    }
    if (hasOwner_) {
        return owner_.lock();
    }
    static const std::shared_ptr<void> always = std::make_shared<char>(0);
    return always;
}

void Tween::advance(double now, std::uint64_t frame) {
    double elapsed = useFrames_ ? static_cast<double>(frame) - startAt_ : now - startAt_;
    if (elapsed < -kEpsilon) {
        return;
    }
    auto keep = hold();
    if (!keep) {
        state_ = State::Done; // the target or owner is gone: never touched again
        return;
    }
    if (kind_ == Kind::Call) {
        finish();
        return;
    }
    if (state_ == State::Waiting) {
        begin();
        // onStart runs inside begin and may kill this tween; without this check apply would still
        // write to the target.
        if (state_ == State::Done) {
            return;
        }
    }
    // With a duration of 300, an elapsed 75 gives 0.25 and 316 gives 1. A duration of 0 goes
    // straight to 1 without dividing, and max lifts an elapsed time just below 0, let through by
    // kEpsilon, to 0.
    double progress = duration_ > 0 && elapsed < duration_ - kEpsilon ? std::max(0.0, elapsed / duration_) : 1.0;
    apply(progress);
}

void Tween::begin() {
    state_ = State::Running;
    if (kind_ == Kind::To) {
        for (auto& track : tracks_) {
            // Read only now, not in make, so a delayed tween leaves from wherever the property
            // stands when the delay is over.
            track.start = track.slot.property->getNumber(track.slot.object);
            if (!std::isfinite(track.start)) {
                track.start = track.end; // nothing to move from: it takes the end value
            }
        }
    }
    if (overwrite_ == Overwrite::Auto && engine_ != nullptr) {
        engine_->overwrite(*this);
    }
    auto fn = std::move(onStart_);
    if (engine_ != nullptr) {
        engine_->runCallback(fn, "tween start");
    }
}

void Tween::apply(double progress) {
    bool atEnd = progress >= 1;
    double k = atEnd ? 1 : ease_(progress);
    for (auto& track : tracks_) {
        if (track.live) {
            // The last step writes end itself, free of rounding from the formula. Going from 10 to
            // 30, k = 0.75 gives 25, and an overshooting k = 1.1 gives 32.
            double value = atEnd ? track.end : track.start + (track.end - track.start) * k;
            track.slot.property->setNumber(track.slot.object, value);
        }
    }
    if (engine_ != nullptr) {
        engine_->runCallback(onUpdate_, "tween update");
    }
    // onUpdate may have ended the tween: kill(true) there runs a nested apply(1) and finish, and
    // this check keeps completion from following a second time.
    if (atEnd && state_ != State::Done) {
        finish();
    }
}

void Tween::finish() {
    // Set before the callback, so the tween already counts as inactive there and a kill from
    // inside does nothing.
    state_ = State::Done;
    auto fn = std::move(onComplete_);
    if (engine_ != nullptr) {
        engine_->runCallback(fn, kind_ == Kind::Call ? "delayed call" : "tween completion");
    }
}

bool Tween::hasLiveTracks() const {
    return std::any_of(tracks_.begin(), tracks_.end(), [](const Track& t) { return t.live; });
}

// Called by the engine once the tween is Done. Dropping the callbacks breaks cycles, such as an
// onComplete that captures the tween's own pointer, and frees captured objects even while a caller
// still keeps the tween.
void Tween::release() {
    onStart_ = nullptr;
    onUpdate_ = nullptr;
    onComplete_ = nullptr;
    ease_ = nullptr;
    tracks_.clear();
    target_ = ObjectRef();
    owner_.reset();
}

} // namespace platform
