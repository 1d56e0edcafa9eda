/*
 * Keeps the tweens of one loop in creation order and drives them with one scheduled call per
 * frame. Adding a tween books a tick, and a tick books the next while any tween is active. Ending
 * a tween only marks it Done; compact removes it. depth_ is raised around work that may run
 * callbacks, so nested kills leave the list intact and the outermost caller cleans up.
 */
#include "platform/tween/TweenEngine.h"

#include "platform/core/Log.h"
#include "platform/time/Loop.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <exception>

namespace platform {

TweenEngine& TweenEngine::current() {
    return Loop::current().service<TweenEngine>();
}

TweenEngine* TweenEngine::existing() {
    Loop* loop = Loop::currentOrNull();
    return loop ? loop->findService<TweenEngine>().get() : nullptr;
}

TweenEngine::TweenEngine(Loop& loop) : loop_(loop) {}

TweenEngine::~TweenEngine() {
    // Every engine_ is cleared before the first release, so a captured object whose destructor
    // kills a tween does not reach back into this dying engine.
    auto tweens = std::move(tweens_);
    for (auto& tween : tweens) {
        tween->state_ = Tween::State::Done;
        tween->engine_ = nullptr;
    }
    for (auto& tween : tweens) {
        tween->release();
    }
}

void TweenEngine::add(std::shared_ptr<Tween> tween) {
    tween->engine_ = this;
    tweens_.push_back(std::move(tween));
    ensureTick();
}

void TweenEngine::ensureTick() {
    if (ticking_ || !ticket_.expired()) {
        return; // a tick ending reschedules by itself
    }
    auto ticket = std::make_shared<char>(0);
    ticket_ = ticket;
    // The lambda's copy ties the ticket to the scheduled call: if the loop drops that call,
    // ticket_ expires and the next add can book a new one.
    loop_.callAfterFrames(1, [this, ticket] { tick(); });
}

void TweenEngine::tick() {
    // The running lambda still holds the ticket, so without this reset ticket_ would not be
    // expired and the ensureTick below would book nothing.
    ticket_.reset();
    ticking_ = true;
    ++depth_;
    double now = loop_.now();
    std::uint64_t frame = loop_.frameCount();
    // Tweens made during this pass wait for the next frame.
    std::size_t count = tweens_.size();
    // Callbacks may append to tweens_ and reallocate it, hence an index and a local copy of the
    // pointer. Nothing is erased while depth_ is raised, so the index stays valid.
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<Tween> tween = tweens_[i];
        if (tween->state_ == Tween::State::Done) {
            continue;
        }
        try {
            tween->advance(now, frame);
        } catch (const std::exception& e) {
            Log::error("tween stopped: {}", e.what());
            tween->state_ = Tween::State::Done;
        }
    }
    --depth_;
    ticking_ = false;
    compact();
    if (activeCount() > 0) {
        ensureTick();
    }
}

void TweenEngine::end(Tween& tween, bool complete) {
    // `ending_`: a callback of this very completion that stops everything again does not recurse.
    if (tween.state_ == Tween::State::Done || tween.ending_) {
        return;
    }
    if (!complete) {
        tween.state_ = Tween::State::Done;
        compact();
        return;
    }
    ++depth_;
    tween.ending_ = true;
    try {
        auto keep = tween.hold();
        if (!keep) {
            tween.state_ = Tween::State::Done;
        } else if (tween.kind_ == Tween::Kind::Call) {
            tween.finish();
        } else {
            // Completing a tween that is still in its delay begins it first, so onStart runs
            // before onUpdate and onComplete.
            if (tween.state_ == Tween::State::Waiting) {
                tween.begin();
            }
            if (tween.state_ != Tween::State::Done) {
                tween.apply(1);
            }
        }
    } catch (const std::exception& e) {
        Log::error("tween stopped: {}", e.what());
        tween.state_ = Tween::State::Done;
    }
    tween.ending_ = false;
    --depth_;
    // This may drop the last reference to tween, so nothing may touch it afterwards.
    compact();
}

void TweenEngine::endAll(const void* identity, bool complete, bool delayedCalls, bool everything) {
    // The copy keeps each tween alive through the loop and leaves out those that completions add.
    auto snapshot = tweens_;
    ++depth_;
    for (auto& tween : snapshot) {
        if (everything || (tween->identity_ == identity && tween->isDelayedCall() == delayedCalls)) {
            end(*tween, complete);
        }
    }
    --depth_;
    compact();
}

// If A moves x and y and B starts on x, A keeps y; if C then starts on y, A is Done without its
// onComplete. Waiting tweens are skipped, since they take their properties when they begin.
void TweenEngine::overwrite(const Tween& starting) {
    for (auto& other : tweens_) {
        if (other.get() == &starting || other->state_ != Tween::State::Running || other->isDelayedCall() ||
            other->identity_ != starting.identity_) {
            continue;
        }
        for (auto& track : other->tracks_) {
            bool taken = std::any_of(starting.tracks_.begin(), starting.tracks_.end(),
                                     [&](const Tween::Track& mine) { return mine.live && mine.name == track.name; });
            if (taken) {
                track.live = false;
            }
        }
        if (!other->hasLiveTracks()) {
            other->state_ = Tween::State::Done;
        }
    }
}

void TweenEngine::runCallback(const std::function<void()>& fn, const char* what) {
    if (!fn) {
        return;
    }
    // Catching here, not in tick, lets a tween whose onUpdate throws keep moving on later frames.
    try {
        fn();
    } catch (const std::exception& e) {
        Log::error("uncaught error in {}: {}", what, e.what());
    } catch (...) {
        Log::error("uncaught error in {}", what);
    }
}

std::size_t TweenEngine::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->state_ != Tween::State::Done; }));
}

void TweenEngine::compact() {
    if (depth_ > 0) {
        return;
    }
    // Holds the removed tweens so that none is destroyed while erase_if is still rearranging
    // tweens_.
    std::vector<std::shared_ptr<Tween>> done;
    std::erase_if(tweens_, [&done](const std::shared_ptr<Tween>& t) {
        if (t->state_ != Tween::State::Done) {
            return false;
        }
        done.push_back(t);
        return true;
    });
    // Releasing callbacks may destroy objects whose destructors call back in; keep this engine busy
    // meanwhile so that it is neither compacted again nor dropped.
    ++depth_;
    for (auto& tween : done) {
        tween->engine_ = nullptr;
        tween->release();
    }
    done.clear();
    --depth_;
}

} // namespace platform
