/*
 * Plays a ClipModel timeline by keeping the display list in step with the current frame. Every
 * playhead move goes through go(), which records the frame and lets settle() build it and then run
 * its actions. While a build or action is running, busy_ makes further moves only set pending_,
 * and the running loop picks them up instead of recursing. live_ runs parallel to the model's
 * children and remembers which object stands for each placement and which state the timeline last
 * gave it, so that changes made by code survive.
 */
#include "platform/display/MovieClip.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Shape.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <type_traits>

namespace platform {

namespace {
// One factory shared by all clips, created on first use so that it can be set during static
// initialisation.
MovieClip::TextFactory& textFactory() {
    static MovieClip::TextFactory factory;
    return factory;
}

const std::shared_ptr<const ClipModel>& emptyModel() {
    static const std::shared_ptr<const ClipModel> model = std::make_shared<const ClipModel>();
    return model;
}

// Clips nested deeper than this are left out (a model that contains itself would never end).
constexpr int kMaxNesting = 32;
// Raised while a nested clip is being constructed. A clip's constructor builds its first frame and
// so constructs its own nested clips, which makes this the depth of that recursion.
thread_local int nesting = 0;

// Frame actions that keep sending the playhead elsewhere are cut off after this many gotos.
constexpr int kMaxChainedGotos = 64;

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// The shorter way round.
double lerpDegrees(double a, double b, double t) {
    // From 350 to 10 the difference is -340, which becomes 20, so half way yields 360 and not 180.
    // The result is not wrapped into a fixed range, and whole turns between the two angles are
    // dropped.
    double d = std::fmod(b - a, 360.0);
    if (d > 180) {
        d -= 360;
    } else if (d < -180) {
        d += 360;
    }
    return a + d * t;
}
} // namespace

void MovieClip::setTextFactory(TextFactory factory) {
    textFactory() = std::move(factory);
}

MovieClip::MovieClip() : MovieClip(nullptr) {}

MovieClip::MovieClip(std::shared_ptr<const ClipModel> model) : model_(model ? std::move(model) : emptyModel()) {
    if (model_->totalFrames < 1) {
        model_ = emptyModel();
    }
    GraphicsCommand::replay(model_->graphics, graphics());
    // One slot per model child, at the same index. The vector is not resized afterwards, so
    // references into it hold while a frame is being built.
    live_.resize(model_->children.size());
    // Listeners of the new children may already send the playhead elsewhere.
    busy_ = true;
    // If building throws, busy_ must be reset before the exception leaves.
    try {
        buildFrame(1);
    } catch (...) {
        busy_ = false;
        throw;
    }
    busy_ = false;
    // Frame 1 is built here without runActions(), so its stop mark has to be honoured separately.
    bool stops = std::find(model_->stopFrames.begin(), model_->stopFrames.end(), 1) != model_->stopFrames.end();
    updatePlaying(totalFrames() > 1 && !stops);
    // A move requested during the build was only recorded, so it is carried out now.
    if (pending_) {
        settle();
    }
}

MovieClip::~MovieClip() = default;

// Finds the nearest label at or before the playhead: with labels on frames 1 and 10, frame 12
// reports the one on 10. The list need not be sorted, and of several labels on that frame the last
// listed wins. Empty before the first label.
std::string MovieClip::currentLabel() const {
    const FrameLabel* best = nullptr;
    for (const auto& label : model_->labels) {
        if (label.frame <= currentFrame_ && (best == nullptr || label.frame >= best->frame)) {
            best = &label;
        }
    }
    return best != nullptr ? best->name : std::string();
}

// Unlike currentLabel(), this needs a label exactly on the current frame, and the first listed
// wins.
std::string MovieClip::currentFrameLabel() const {
    for (const auto& label : model_->labels) {
        if (label.frame == currentFrame_) {
            return label.name;
        }
    }
    return {};
}

int MovieClip::frameOfLabel(std::string_view label) const {
    for (const auto& l : model_->labels) {
        if (l.name == label) {
            return l.frame;
        }
    }
    throw Error("Frame label " + std::string(label) + " not found in scene Scene 1.");
}

void MovieClip::play() {
    updatePlaying(totalFrames() > 1);
}

void MovieClip::stop() {
    updatePlaying(false);
}

void MovieClip::gotoAndPlay(int frame) {
    // Set before the move, because go() may run the target frame's actions at once and a stop
    // there must have the last word.
    updatePlaying(totalFrames() > 1);
    go(frame);
}

void MovieClip::gotoAndPlay(std::string_view label) {
    gotoAndPlay(frameOfLabel(label));
}

void MovieClip::gotoAndStop(int frame) {
    updatePlaying(false);
    go(frame);
}

void MovieClip::gotoAndStop(std::string_view label) {
    gotoAndStop(frameOfLabel(label));
}

void MovieClip::nextFrame() {
    // On the last frame the target equals the current one, so the clip merely stops.
    gotoAndStop(std::min(currentFrame_ + 1, totalFrames()));
}

void MovieClip::prevFrame() {
    gotoAndStop(std::max(currentFrame_ - 1, 1));
}

// Indexes count from 0 while scripts_ is keyed by frame number, so index 0 belongs to frame 1.
// Indexes outside the timeline are ignored, an empty function removes the entry, and adding a
// script does not run it, even for the current frame.
void MovieClip::addFrameScript(int frameIndex, std::function<void()> script) {
    if (frameIndex < 0 || frameIndex >= totalFrames()) {
        return;
    }
    if (script) {
        scripts_[frameIndex + 1] = std::move(script);
    } else {
        scripts_.erase(frameIndex + 1);
    }
}

void MovieClip::advanceFrame() {
    if (!playing_) {
        return;
    }
    // After the last frame playback wraps to frame 1.
    go(currentFrame_ < totalFrames() ? currentFrame_ + 1 : 1);
}

// Keeps the flag and the per-frame advance setting in step, so playing_ should be changed only
// through here.
void MovieClip::updatePlaying(bool playing) {
    playing_ = playing;
    setAdvancesEveryFrame(playing);
}

void MovieClip::go(int frame) {
    frame = std::clamp(frame, 1, totalFrames());
    // Going to the frame already shown neither rebuilds it nor repeats its actions.
    if (frame == currentFrame_) {
        return;
    }
    currentFrame_ = frame;
    pending_ = true;
    if (!busy_) {
        settle(); // otherwise the loop in progress takes it up
    }
}

void MovieClip::settle() {
    // A frame action may drop the last outside reference to this clip.
    auto keep = weak_from_this().lock();
    busy_ = true;
    try {
        int chained = 0;
        while (pending_ && chained++ < kMaxChainedGotos) {
            // Cleared before building, so that a set flag afterwards means a listener or action
            // asked for another move.
            pending_ = false;
            int target = currentFrame_;
            buildFrame(target);
            // If building already sent the playhead elsewhere, the actions of the abandoned frame
            // are skipped.
            if (!pending_) {
                runActions(target);
            }
        }
        // Reached, for example, when the scripts of frames 1 and 2 each go to the other: after 64
        // passes the chain is cut.
        if (pending_) {
            Log::warning("MovieClip: frame actions keep moving the playhead; stopped at frame {}", currentFrame_);
            pending_ = false;
            buildFrame(currentFrame_); // shows the frame, without its actions
            pending_ = false;
        }
    } catch (...) {
        // Left set, busy_ would make every later go() record its frame without ever building it.
        busy_ = false;
        pending_ = false;
        throw;
    }
    busy_ = false;
}

void MovieClip::runActions(int frame) {
    const auto& stops = model_->stopFrames;
    // The stop mark acts before the script, so a script that calls play() on the same frame
    // overrides it.
    if (std::find(stops.begin(), stops.end(), frame) != stops.end()) {
        updatePlaying(false);
    }
    auto it = scripts_.find(frame);
    if (it != scripts_.end()) {
        // A copy: the script may replace or remove itself.
        auto script = it->second;
        script();
    }
}

// Brings the display list to the given frame by comparing the model with live_: ended placements
// are removed, continuing ones updated, and new ones created. Listeners triggered here may call
// go(), which only marks the move as pending because callers set busy_ first.
void MovieClip::buildFrame(int frame) {
    const auto& children = model_->children;
    // Children whose frames end go first, so that the new ones find their places among those that stay.
    for (std::size_t i = 0; i < children.size(); ++i) {
        auto& live = live_[i];
        // Both ends are inclusive: a child with frames 3 to 5 is there on 3, 4 and 5.
        bool present = children[i].firstFrame <= frame && frame <= children[i].lastFrame;
        if (present || !live) {
            continue;
        }
        auto object = live->object.lock();
        live.reset();
        // An object that code has moved to another parent is left there; the timeline just forgets
        // it.
        if (object && object->listParent() == this) {
            removeChild(object.get());
        }
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        const ClipChild& child = children[i];
        if (child.firstFrame > frame || frame > child.lastFrame) {
            continue;
        }
        State state = stateAt(child, frame);
        auto& live = live_[i];
        if (live) {
            if (live->removedByCode) {
                continue;
            }
            auto object = live->object.lock();
            if (!object || object->listParent() != this) {
                // Once code has taken a child away, the timeline does not bring it back within the
                // same span. With frames 1 to 10 and a removal noticed on 4, it returns only after
                // the playhead has left the span and entered it again, as a new object.
                live->removedByCode = true;
                continue;
            }
            if (!(state == live->applied)) {
                apply(*object, state, &live->applied);
                live->applied = state;
            }
            continue;
        }
        std::shared_ptr<DisplayObject> object = instantiate(child);
        apply(*object, state, nullptr);
        // The slot is filled before insertionIndex() runs, which is why that method skips the
        // placement being inserted. The slot refers to the object weakly; the display list keeps
        // it alive.
        live = Live{object, object.get(), state, false};
        addChildAt(object, insertionIndex(i));
    }
}

// With placements 0 and 2 at positions 0 and 1 and a child added by code at 2, placement 1 goes to
// position 1 and placement 3 to position 2, still under the code's child.
int MovieClip::insertionIndex(std::size_t placement) const {
    // Below the first timeline child that stacks higher; else above the last that stacks lower; else
    // at the bottom (children that code added stay on top).
    auto placementOf = [this](const DisplayObject* object) -> std::ptrdiff_t {
        for (std::size_t i = 0; i < live_.size(); ++i) {
            // The raw pointer is only compared, never followed. A child marked as removed by code
            // counts as the code's own even if it was added again.
            if (live_[i] && live_[i]->raw == object && !live_[i]->removedByCode) {
                return static_cast<std::ptrdiff_t>(i);
            }
        }
        return -1;
    };
    const auto& kids = children();
    int above = 0;
    for (std::size_t k = 0; k < kids.size(); ++k) {
        std::ptrdiff_t p = placementOf(kids[k].get());
        if (p < 0 || static_cast<std::size_t>(p) == placement) {
            continue;
        }
        if (static_cast<std::size_t>(p) > placement) {
            return static_cast<int>(k);
        }
        above = static_cast<int>(k) + 1;
    }
    return above;
}

std::shared_ptr<DisplayObject> MovieClip::instantiate(const ClipChild& child) const {
    std::shared_ptr<DisplayObject> object = std::visit(
        [](const auto& content) -> std::shared_ptr<DisplayObject> {
            using Kind = std::decay_t<decltype(content)>;
            if constexpr (std::is_same_v<Kind, ClipChild::ShapeContent>) {
                auto shape = std::make_shared<Shape>();
                GraphicsCommand::replay(content.graphics, shape->graphics());
                return shape;
            } else if constexpr (std::is_same_v<Kind, TextModel>) {
                std::shared_ptr<DisplayObject> made = textFactory() ? textFactory()(content) : nullptr;
                // Without a factory, or if it returns null, an empty Shape holds the place so that
                // the caller always gets an object.
                return made ? made : std::make_shared<Shape>();
            } else if constexpr (std::is_same_v<Kind, ClipChild::BitmapContent>) {
                return std::make_shared<Bitmap>(content.bitmap, PixelSnapping::Auto, content.smoothing);
            } else {
                ++nesting;
                // The destructor lowers the counter on each way out, including an exception from
                // the nested constructor.
                struct Leave {
                    ~Leave() { --nesting; }
                } leave;
                if (nesting > kMaxNesting) {
                    Log::error("MovieClip: clips nested deeper than {}; the inner ones are left out", kMaxNesting);
                    return std::make_shared<Shape>();
                }
                return std::make_shared<MovieClip>(content);
            }
        },
        child.content);
    object->setName(child.name);
    if (!child.filters.empty()) {
        std::vector<std::shared_ptr<BitmapFilter>> filters;
        for (const auto& f : child.filters) {
            if (f) {
                // The model is shared and constant, so each object gets its own copies of the
                // filters; null entries are skipped.
                filters.push_back(f->clone());
            }
        }
        object->setFilters(std::move(filters));
    }
    object->setBlendMode(child.blendMode);
    object->setCacheAsBitmap(child.cacheAsBitmap);
    return object;
}

MovieClip::State MovieClip::stateAt(const ClipChild& child, int frame) {
    State s;
    const auto& keys = child.keyframes;
    // Without keyframes the child keeps the default state on all its frames.
    if (keys.empty()) {
        return s;
    }
    // The last keyframe at or before the frame (the first one before any).
    std::size_t k = 0;
    // Keyframes are expected in ascending order, because the last listed match wins and the tween
    // below looks at the entry after it.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].frame <= frame) {
            k = i;
        }
    }
    const ClipKeyframe& a = keys[k];
    auto stateOf = [](const ClipKeyframe& f) {
        return State{f.x, f.y, f.scaleX, f.scaleY, f.rotation, f.alpha, f.colorTransform, f.visible};
    };
    s = stateOf(a);
    // Requiring a later next keyframe rules out a division by zero, and requiring a frame past
    // this one leaves frames before the first keyframe untweened.
    if (a.tween && k + 1 < keys.size() && keys[k + 1].frame > a.frame && frame > a.frame) {
        const ClipKeyframe& b = keys[k + 1];
        // With keyframes on 5 and 15, frame 8 gives t = 0.3, so x going from 0 to 100 is 30.
        // Visibility is not blended; it changes on the keyframe itself.
        double t = std::min(1.0, static_cast<double>(frame - a.frame) / (b.frame - a.frame));
        State end = stateOf(b);
        for (auto field : {&State::x, &State::y, &State::scaleX, &State::scaleY, &State::alpha}) {
            s.*field = lerp(s.*field, end.*field, t);
        }
        s.rotation = lerpDegrees(a.rotation, b.rotation, t);
        for (auto field :
             {&ColorTransform::redMultiplier, &ColorTransform::greenMultiplier, &ColorTransform::blueMultiplier,
              &ColorTransform::alphaMultiplier, &ColorTransform::redOffset, &ColorTransform::greenOffset,
              &ColorTransform::blueOffset, &ColorTransform::alphaOffset}) {
            s.colorTransform.*field = lerp(s.colorTransform.*field, end.colorTransform.*field, t);
        }
    }
    return s;
}

// The comparison is with the state the timeline last applied, not with the object's present
// values. If the timeline holds x at 10 and code sets it to 50, the 50 stays until the timeline's
// own x changes. A null earlier state, used for new objects, sets everything.
void MovieClip::apply(DisplayObject& object, const State& s, const State* before) {
    // Only what the timeline changes is set, so that values code gave stay where the timeline is still.
    auto update = [&](auto field, auto setter) {
        if (before == nullptr || !(before->*field == s.*field)) {
            (object.*setter)(s.*field);
        }
    };
    update(&State::x, &DisplayObject::setX);
    update(&State::y, &DisplayObject::setY);
    update(&State::scaleX, &DisplayObject::setScaleX);
    update(&State::scaleY, &DisplayObject::setScaleY);
    update(&State::rotation, &DisplayObject::setRotation);
    update(&State::alpha, &DisplayObject::setAlpha);
    update(&State::colorTransform, &DisplayObject::setColorTransform);
    update(&State::visible, &DisplayObject::setVisible);
}

} // namespace platform
