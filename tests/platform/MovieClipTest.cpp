#include "platform/display/MovieClip.h"
#include "platform/core/Error.h"
#include "platform/display/Bitmap.h"
#include "platform/display/FrameBroadcast.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/filters/GlowFilter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;

ClipChild shapeChild(std::string name, int first, int last = std::numeric_limits<int>::max()) {
    ClipChild c;
    c.name = std::move(name);
    c.content = ClipChild::ShapeContent{{GraphicsCommand{GraphicsCommand::BeginFill{0xFF0000, 1}},
                                         GraphicsCommand{GraphicsCommand::DrawRect{0, 0, 10, 10}}}};
    c.firstFrame = first;
    c.lastFrame = last;
    return c;
}

std::shared_ptr<const ClipModel> model(int frames, std::vector<FrameLabel> labels = {},
                                       std::vector<ClipChild> children = {}, std::vector<int> stops = {}) {
    auto m = std::make_shared<ClipModel>();
    m->totalFrames = frames;
    m->labels = std::move(labels);
    m->children = std::move(children);
    m->stopFrames = std::move(stops);
    return m;
}

// A stage whose frames the test runs by hand, as the loop does at the frame rate.
struct Timeline : testing::Test {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(100, 100);
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            stage->runFrame();
        }
    }
    static std::vector<std::string> names(const MovieClip& clip) {
        std::vector<std::string> out;
        for (const auto& child : clip.children()) {
            out.push_back(child->name());
        }
        return out;
    }
};

TEST_F(Timeline, PlaysOneFramePerStageFrameAndLoopsOnTheListOrNot) {
    auto onStage = std::make_shared<MovieClip>(model(4));
    auto offStage = std::make_shared<MovieClip>(model(4));
    stage->addChild(onStage);
    EXPECT_TRUE(onStage->isPlaying());
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        frames(1);
        seen.push_back(onStage->currentFrame());
        EXPECT_EQ(offStage->currentFrame(), onStage->currentFrame());
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 1, 2, 3}));

    // The timeline runs before enterFrame listeners hear of the frame.
    int heardAt = 0;
    onStage->addEventListener(Event::ENTER_FRAME, [&](Event&) { heardAt = onStage->currentFrame(); });
    frames(1);
    EXPECT_EQ(heardAt, 4);

    // A stopped clip, and a clip of one frame, take no part in the frame.
    std::size_t ticking = FrameBroadcast::instance().size(FrameBroadcast::Timeline);
    onStage->stop();
    MovieClip still;
    EXPECT_FALSE(still.isPlaying());
    EXPECT_EQ(FrameBroadcast::instance().size(FrameBroadcast::Timeline), ticking - 1);
    frames(3);
    EXPECT_EQ(onStage->currentFrame(), 4);
}

TEST_F(Timeline, StopsAtALabelAndRunsAFrameScriptOnce) {
    auto clip = std::make_shared<MovieClip>(model(8, {{"intro", 1}, {"loop", 3}, {"end", 6}}));
    int ran = 0;
    clip->addFrameScript(5, [&] {
        ++ran;
        clip->stop();
    });
    frames(10);
    EXPECT_EQ(clip->currentFrame(), 6);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_EQ(clip->currentLabel(), "end");
    EXPECT_EQ(clip->currentFrameLabel(), "end");

    clip->gotoAndStop("loop");
    EXPECT_EQ(clip->currentFrame(), 3);
    clip->nextFrame();
    EXPECT_EQ(clip->currentLabel(), "loop"); // the nearest label before frame 4
    EXPECT_EQ(clip->currentFrameLabel(), "");
    ASSERT_EQ(clip->currentLabels().size(), 3u);
    EXPECT_EQ(clip->currentLabels()[2].frame, 6);

    // Going to the frame it stands on runs nothing again; arriving there does.
    clip->gotoAndStop(6);
    EXPECT_EQ(ran, 2);
    clip->gotoAndStop(6);
    EXPECT_EQ(ran, 2);
    clip->gotoAndPlay("intro");
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_EQ(clip->currentLabel(), "intro");
    frames(5);
    EXPECT_EQ(ran, 3);
    EXPECT_EQ(clip->currentFrame(), 6);

    // A removed script no longer runs.
    clip->addFrameScript(5, nullptr);
    clip->gotoAndStop(1);
    clip->gotoAndStop(6);
    EXPECT_EQ(ran, 3);
}

TEST_F(Timeline, HoldsAtAFrameUntilResumedAndActsAtTheLastFrame) {
    // An opening animation: it holds at frame index 22 until its answer comes, then plays out.
    auto clip = std::make_shared<MovieClip>(model(30));
    bool answered = false;
    int finished = 0;
    clip->addFrameScript(22, [&] {
        if (!answered) {
            clip->stop();
        }
    });
    clip->addFrameScript(29, [&] {
        ++finished;
        clip->stop();
    });
    frames(40);
    EXPECT_EQ(clip->currentFrame(), 23);
    answered = true;
    clip->play();
    frames(6);
    EXPECT_EQ(clip->currentFrame(), 29);
    EXPECT_EQ(finished, 0);
    frames(5);
    EXPECT_EQ(clip->currentFrame(), 30);
    EXPECT_EQ(finished, 1);
}

TEST_F(Timeline, StopFramesOfTheModelHoldStateSymbols) {
    auto clip = std::make_shared<MovieClip>(model(5, {{"fond_menu_gris", 1}, {"fond_menu_noir", 3}}, {}, {1, 3}));
    EXPECT_FALSE(clip->isPlaying());
    frames(2);
    EXPECT_EQ(clip->currentFrame(), 1);
    clip->gotoAndPlay(2);
    frames(4);
    EXPECT_EQ(clip->currentFrame(), 3); // its own stop
    EXPECT_FALSE(clip->isPlaying());
    clip->gotoAndStop(5);
    clip->gotoAndPlay("fond_menu_noir"); // arriving there stops it again
    EXPECT_FALSE(clip->isPlaying());
    clip->gotoAndPlay("fond_menu_noir"); // standing there already, it plays on
    frames(1);
    EXPECT_EQ(clip->currentFrame(), 4);
}

TEST_F(Timeline, GotoBringsFramesInsideAndRefusesUnknownLabels) {
    auto clip = std::make_shared<MovieClip>(model(5, {{"a", 2}}));
    clip->gotoAndStop(0);
    EXPECT_EQ(clip->currentFrame(), 1);
    clip->gotoAndStop(99);
    EXPECT_EQ(clip->currentFrame(), 5);
    clip->nextFrame();
    EXPECT_EQ(clip->currentFrame(), 5);
    clip->gotoAndStop(1);
    clip->prevFrame();
    EXPECT_EQ(clip->currentFrame(), 1);
    try {
        clip->gotoAndStop("b");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Frame label b not found in scene Scene 1.");
    }
    EXPECT_THROW(clip->gotoAndPlay("b"), Error);
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_EQ(clip->currentLabel(), "");

    MovieClip empty;
    EXPECT_EQ(empty.totalFrames(), 1);
    empty.gotoAndPlay(3);
    EXPECT_FALSE(empty.isPlaying());
}

TEST_F(Timeline, ChildrenExistOnTheirFramesOnlyAndKeepTheirInstances) {
    auto clip = std::make_shared<MovieClip>(model(
        5, {}, {shapeChild("bg", 1), shapeChild("star", 2, 3), shapeChild("late", 4, 5), shapeChild("top", 1, 4)}));
    clip->stop();
    stage->addChild(clip);
    EXPECT_EQ(names(*clip), (std::vector<std::string>{"bg", "top"}));
    auto bg = clip->getChildByName("bg");
    bg->setScaleX(3); // what code does to a child stays while the timeline leaves it alone

    clip->gotoAndStop(2);
    EXPECT_EQ(names(*clip), (std::vector<std::string>{"bg", "star", "top"}));
    auto star = clip->getChildByName("star");
    EXPECT_NE(star->stage(), nullptr);
    clip->gotoAndStop(3);
    EXPECT_EQ(clip->getChildByName("star"), star);
    clip->gotoAndStop(4);
    EXPECT_EQ(names(*clip), (std::vector<std::string>{"bg", "late", "top"}));
    EXPECT_EQ(star->parent(), nullptr);
    EXPECT_EQ(star->stage(), nullptr);
    clip->gotoAndStop(5);
    EXPECT_EQ(names(*clip), (std::vector<std::string>{"bg", "late"}));

    // Looping keeps what stays and makes anew what comes back.
    clip->gotoAndStop(2);
    EXPECT_EQ(names(*clip), (std::vector<std::string>{"bg", "star", "top"}));
    EXPECT_NE(clip->getChildByName("star"), star);
    EXPECT_EQ(clip->getChildByName("bg"), bg);
    EXPECT_EQ(bg->scaleX(), 3);

    // A child that code added stays on top; one that code took away stays away within its frames.
    auto extra = std::make_shared<Shape>();
    extra->setName("extra");
    clip->addChild(extra);
    clip->removeChild(clip->getChildByName("top").get());
    clip->gotoAndStop(4);
    EXPECT_EQ(names(*clip), (std::vector<std::string>{"bg", "late", "extra"}));
    clip->gotoAndStop(5);
    clip->gotoAndStop(1); // its frames left and entered again
    EXPECT_EQ(names(*clip), (std::vector<std::string>{"bg", "top", "extra"}));
}

TEST_F(Timeline, KeyframesSetOnlyWhatChanges) {
    ClipChild mover = shapeChild("mover", 1);
    ClipKeyframe a;
    a.frame = 1;
    a.tween = true;
    ClipKeyframe b;
    b.frame = 5;
    b.x = 100;
    b.alpha = 0.5;
    b.rotation = -170;
    ClipKeyframe c = b;
    c.frame = 8;
    c.visible = false;
    mover.keyframes = {a, b, c};
    auto clip = std::make_shared<MovieClip>(model(10, {}, {mover}));
    auto object = clip->getChildByName("mover");
    object->setY(7);
    frames(2);
    EXPECT_DOUBLE_EQ(object->x(), 50);
    EXPECT_DOUBLE_EQ(object->alpha(), 0.75);
    EXPECT_DOUBLE_EQ(object->rotation(), -85);
    object->setScaleY(2);
    frames(2);
    EXPECT_DOUBLE_EQ(object->x(), 100);
    frames(1); // frames 6 and 7 hold frame 5's values
    object->setX(33);
    frames(1);
    EXPECT_DOUBLE_EQ(object->x(), 33);
    frames(1);
    EXPECT_FALSE(object->visible());
    EXPECT_DOUBLE_EQ(object->y(), 7);
    EXPECT_DOUBLE_EQ(object->scaleY(), 2);
    EXPECT_DOUBLE_EQ(object->x(), 33);
}

TEST_F(Timeline, NestedClipsBitmapsFiltersAndTextsAreMadeFromTheModel) {
    auto inner = model(3);
    ClipChild nested;
    nested.name = "anim";
    nested.content = inner;
    ClipChild picture;
    picture.name = "img";
    auto pixels = std::make_shared<BitmapData>(2, 2, true, 0xFF00FF00);
    picture.content = ClipChild::BitmapContent{pixels, true};
    picture.filters = {std::make_shared<GlowFilter>(0x00FF00)};
    picture.cacheAsBitmap = true;
    ClipChild label;
    label.name = "txt";
    TextModel text;
    text.text = "Bonjour";
    text.font = "Lady Copra";
    text.size = 40;
    label.content = text;

    auto parentModel = model(1, {}, {nested, picture, label});
    std::vector<TextModel> asked;
    MovieClip::setTextFactory([&](const TextModel& m) {
        asked.push_back(m);
        return std::make_shared<Shape>();
    });
    auto first = std::make_shared<MovieClip>(parentModel);
    auto second = std::make_shared<MovieClip>(parentModel);
    MovieClip::setTextFactory(nullptr);
    auto third = std::make_shared<MovieClip>(parentModel);

    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, "Bonjour");
    EXPECT_EQ(asked[0].font, "Lady Copra");
    EXPECT_EQ(third->getChildByName("txt")->name(), "txt"); // an empty stand-in without the text layer

    auto anim = std::dynamic_pointer_cast<MovieClip>(first->getChildByName("anim"));
    ASSERT_TRUE(anim);
    EXPECT_FALSE(first->isPlaying());
    frames(1);
    EXPECT_EQ(anim->currentFrame(), 2); // plays though its parent does not

    auto img1 = std::dynamic_pointer_cast<Bitmap>(first->getChildByName("img"));
    auto img2 = std::dynamic_pointer_cast<Bitmap>(second->getChildByName("img"));
    ASSERT_TRUE(img1 && img2);
    EXPECT_EQ(img1->bitmapData(), pixels); // pixels are shared
    EXPECT_TRUE(img1->smoothing());
    EXPECT_TRUE(img1->cacheAsBitmap());
    ASSERT_EQ(img1->filters().size(), 1u);
    EXPECT_NE(img1->filters()[0], img2->filters()[0]); // filters are each instance's own
}

TEST_F(Timeline, FrameScriptsMayJumpRemoveTheClipOrPingPong) {
    auto clip = std::make_shared<MovieClip>(model(6));
    std::string trace;
    clip->addFrameScript(1, [&] {
        trace += "2";
        clip->gotoAndPlay(4);
    });
    clip->addFrameScript(3, [&] { trace += "4"; });
    frames(1);
    EXPECT_EQ(trace, "24");
    EXPECT_EQ(clip->currentFrame(), 4);

    // Scripts that keep sending each other the playhead are cut off.
    clip->addFrameScript(4, [&] { clip->gotoAndStop(6); });
    clip->addFrameScript(5, [&] { clip->gotoAndStop(5); });
    frames(1);
    EXPECT_GE(clip->currentFrame(), 5);

    // A script that takes the clip off the stage and drops the last reference to it.
    auto holder = std::make_shared<MovieClip>(model(3));
    std::weak_ptr<MovieClip> watch = holder;
    stage->addChild(holder);
    holder->addFrameScript(1, [this, raw = holder.get()] { stage->removeChild(raw); });
    holder.reset();
    frames(2);
    EXPECT_TRUE(watch.expired());
}

} // namespace
