#pragma once

#include "platform/display/ClipModel.h"
#include "platform/display/Sprite.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A sprite with a timeline: frames numbered from 1, labels, children that exist on some frames only,
// and actions when the playhead enters a frame. While it plays it moves one frame per stage frame
// (before enterFrame), looping at the end, on the display list or not. A goto runs the actions of
// the frame it reaches; entering a frame the playhead already stands on does nothing.
//
// Timeline children keep their instances while the playhead stays within their frames, so what code
// did to them stays; the timeline sets only the properties that change from frame to frame. A
// timeline child that code removed stays away until the playhead leaves its frames.
class MovieClip : public Sprite {
public:
    // Makes the display object of a text child; the text layer sets it. Without it a text child is
    // an empty shape that carries the name.
    using TextFactory = std::function<std::shared_ptr<DisplayObject>(const TextModel&)>;
    static void setTextFactory(TextFactory factory);

    // One empty frame.
    MovieClip();
    // Shows frame 1 of the model and plays, unless that frame stops.
    explicit MovieClip(std::shared_ptr<const ClipModel> model);
    ~MovieClip() override;

    const std::shared_ptr<const ClipModel>& model() const { return model_; }
    int currentFrame() const { return currentFrame_; }
    int totalFrames() const { return model_->totalFrames; }
    const std::vector<FrameLabel>& currentLabels() const { return model_->labels; }
    // The label of the current frame or, failing that, of the nearest frame before it; empty when none.
    std::string currentLabel() const;
    // The label of the current frame only.
    std::string currentFrameLabel() const;
    bool isPlaying() const { return playing_; }

    void play();
    void stop();
    // Frame numbers outside 1..totalFrames are brought inside; an unknown label throws platform::Error.
    void gotoAndPlay(int frame);
    void gotoAndPlay(std::string_view label);
    void gotoAndStop(int frame);
    void gotoAndStop(std::string_view label);
    // One frame on or back, then stopped; nothing past either end.
    void nextFrame();
    void prevFrame();
    // Calls `script` whenever the playhead enters frame `frameIndex` + 1 (indices count from 0, as in
    // the runtime), after the frame's children are in place and after the frame's own stop. An empty
    // function removes it. Scripts may stop, play and go to other frames.
    void addFrameScript(int frameIndex, std::function<void()> script);

    void advanceFrame() override;

private:
    struct State {
        double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
        ColorTransform colorTransform;
        bool visible = true;
        bool operator==(const State&) const = default;
    };
    struct Live {
        std::weak_ptr<DisplayObject> object;
        DisplayObject* raw = nullptr;
        State applied;
        bool removedByCode = false;
    };

    int frameOfLabel(std::string_view label) const;
    void go(int frame);
    void settle();
    void buildFrame(int frame);
    void runActions(int frame);
    void updatePlaying(bool playing);
    std::shared_ptr<DisplayObject> instantiate(const ClipChild& child) const;
    static State stateAt(const ClipChild& child, int frame);
    static void apply(DisplayObject& object, const State& state, const State* before);
    int insertionIndex(std::size_t placement) const;

    std::shared_ptr<const ClipModel> model_;
    int currentFrame_ = 1;
    bool playing_ = false;
    std::vector<std::optional<Live>> live_; // by child of the model
    std::map<int, std::function<void()>> scripts_;
    bool busy_ = false;    // building a frame or running its actions
    bool pending_ = false; // a goto arrived meanwhile
};

} // namespace platform
