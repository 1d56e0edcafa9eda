/*
 * Runs tweens on a toolkit element under a controlled clock, where frame() moves time on and
 * draws. Commands given to animate wait for the element's next drawing, so the fixture records
 * drawing times in drawnAt and completion times in completedAt, and tests compare the two. Later
 * tests stop, destroy or restart an animation at different moments and check both the target's
 * values and whether the completion still comes. The last test checks the command object by
 * itself, without the toolkit.
 */
#include "ToolkitFixture.h"

#include "ondrel/containers/Layer.h"

#include "platform/core/Error.h"
#include "platform/display/Sprite.h"

#include <algorithm>
#include <iterator>

namespace ondrel::testing {
namespace {

using platform::Sprite;

class Animation : public Toolkit {
protected:
    // The element is drawn once and its trace taken before the layout hook is set. That first
    // drawing therefore stays out of drawnAt, and drawnAt[0] is the drawing that starts a test's
    // commands.
    void SetUp() override {
        Toolkit::SetUp();
        element = std::make_shared<ElementProbe>("e");
        stage().addChild(element);
        element->setWidth(10);
        frame();
        takeTrace();
        element->onLayout = [this](double, double) { drawnAt.push_back(clock->now()); };
    }
    // The callback keeps a pointer to the fixture and notes the time of the call, so the size of
    // completedAt also tells how often it ran.
    std::function<void()> noteCompletion() {
        return [this] { completedAt.push_back(clock->now()); };
    }

    std::shared_ptr<ElementProbe> element;
    std::vector<double> drawnAt;
    std::vector<double> completedAt;
};

TEST_F(Animation, TheCompletionComesOnceAfterTheLongestTweenCountingItsDelay) {
    auto first = std::make_shared<Sprite>();
    auto second = std::make_shared<Sprite>();
    // The first tween ends after 0.3 s and the second after 0.5 + 0.3 = 0.8 s, so a completion
    // tied to the first, or one that ignored the delay, would come too early.
    element->animate(
        {UIAnimationCommand(UIAnimationCommand::TO, first, 0.3, {.properties = {{"x", 30}}}),
         UIAnimationCommand(UIAnimationCommand::TO, second, 0.3, {.properties = {{"alpha", 0}}, .delay = 0.5})},
        noteCompletion());
    frame();
    ASSERT_EQ(drawnAt.size(), 1u) << "the commands start at the element's next drawing";
    double start = drawnAt[0];
    frame(20);
    ASSERT_EQ(completedAt.size(), 1u);
    // Durations are given in seconds but the clock counts milliseconds, so 0.8 s shows up as 800.
    EXPECT_DOUBLE_EQ(completedAt[0] - start, 800);
    EXPECT_EQ(first->x(), 30);
    EXPECT_EQ(second->alpha(), 0);
}

TEST_F(Animation, AFromCommandStartsAtTheGivenValuesAndEndsAtTheCurrentOnes) {
    auto target = std::make_shared<Sprite>();
    target->setY(40);
    element->animate({UIAnimationCommand(UIAnimationCommand::FROM, target, 0.5, {.properties = {{"y", -10}}})});
    frame();
    // The target jumps from 40 to -10 in the frame that starts the command; the 40 it held is kept
    // as the end value.
    EXPECT_EQ(target->y(), -10);
    frame(10);
    EXPECT_EQ(target->y(), 40);
}

// With nothing to run the element is not even queued for drawing, and the completion is dropped
// rather than called at once.
TEST_F(Animation, AnEmptyListIsIgnored) {
    element->animate({}, noteCompletion());
    EXPECT_FALSE(UIElementRenderer::isQueued(*element));
    frame(10);
    EXPECT_TRUE(completedAt.empty());
}

TEST_F(Animation, StoppingATargetThatWasNeverAnimatedDoesNothing) {
    auto moving = std::make_shared<Sprite>();
    auto stranger = std::make_shared<Sprite>();
    // This call comes before the element has any animation, the later one while another target is
    // moving. Neither may disturb that tween or its completion.
    element->killAnimationOnTarget(stranger.get());
    element->animate({UIAnimationCommand(UIAnimationCommand::TO, moving, 0.2, {.properties = {{"x", 20}}})},
                     noteCompletion());
    frame();
    element->killAnimationOnTarget(stranger.get());
    frame(5);
    EXPECT_EQ(moving->x(), 20);
    EXPECT_EQ(completedAt.size(), 1u);
}

TEST_F(Animation, StoppingAnAnimatedTargetHaltsItsTween) {
    auto moving = std::make_shared<Sprite>();
    element->animate({UIAnimationCommand(UIAnimationCommand::TO, moving, 1.0, {.properties = {{"x", 100}}})});
    frame(3);
    element->killAnimationOnTarget(moving.get());
    // The value is read after the stop and must lie strictly between the ends: stopping leaves the
    // target where it is and does not jump to 100 or back to 0.
    double stoppedAt = moving->x();
    EXPECT_GT(stoppedAt, 0);
    EXPECT_LT(stoppedAt, 100);
    frame(15);
    EXPECT_EQ(moving->x(), stoppedAt);
}

TEST_F(Animation, ADestroyedElementNeverStartsItsCommandsNorCallsTheirCompletion) {
    auto target = std::make_shared<Sprite>();
    element->animate({UIAnimationCommand(UIAnimationCommand::TO, target, 0.1, {.properties = {{"x", 5}}})},
                     noteCompletion());
    // No frame has run since animate, so the commands are still waiting for a drawing that will
    // not come, and x keeps its 0.
    element->destroy();
    frame(10);
    EXPECT_EQ(target->x(), 0);
    EXPECT_TRUE(completedAt.empty());
}

TEST_F(Animation, ADestroyedElementIsNotCalledBackByAnAnimationAlreadyRunning) {
    auto target = std::make_shared<Sprite>();
    element->animate({UIAnimationCommand(UIAnimationCommand::TO, target, 0.5, {.properties = {{"x", 5}}})},
                     noteCompletion());
    // This frame starts the tween, unlike in the previous test, so destroy has to cut off a
    // completion that is already under way.
    frame();
    element->destroy();
    frame(10);
    EXPECT_TRUE(completedAt.empty());
}

TEST_F(Animation, KillAnimationDropsTheCompletion) {
    auto target = std::make_shared<Sprite>();
    element->animate({UIAnimationCommand(UIAnimationCommand::TO, target, 0.5, {.properties = {{"x", 50}}})},
                     noteCompletion());
    frame(2);
    element->killAnimation();
    double stoppedAt = target->x();
    frame(10);
    EXPECT_TRUE(completedAt.empty());
    EXPECT_EQ(target->x(), stoppedAt);
}

// The first animation would complete after 300 ms. If its end were still listened to, it could
// call the second callback at that moment, so the test demands a single call, 1000 ms after the
// second drawing.
TEST_F(Animation, ANewStartTakesOverSoTheEarlierCompletionCannotCallItsCallbackEarly) {
    auto target = std::make_shared<Sprite>();
    std::vector<std::string> calls;
    element->animate({UIAnimationCommand(UIAnimationCommand::TO, target, 0.3, {.properties = {{"x", 10}}})},
                     [&] { calls.push_back("first"); });
    frame();
    element->animate({UIAnimationCommand(UIAnimationCommand::TO, target, 1.0, {.properties = {{"y", 10}}})},
                     [&] { calls.push_back(fmt::format("second@{}", clock->now())); });
    frame();
    ASSERT_EQ(drawnAt.size(), 2u);
    frame(20);
    EXPECT_EQ(joined(calls), fmt::format("second@{}", drawnAt[1] + 1000));
}

TEST_F(Animation, TweeningAChildsConstraintMovesItFrameByFrame) {
    // The home screen slides its button in this way: from below the bottom edge to it.
    auto layer = std::make_shared<Layer>("content");
    stage().addChild(layer);
    auto screen = std::make_shared<UIGroup>(300, 400);
    auto button = std::make_shared<ElementProbe>("button");
    button->setWidth(100);
    button->setHeight(50);
    button->setBottom(0);
    screen->addChild(button);
    layer->addChild(screen);
    frame();
    // With bottom at 0 the button sits at 400 - 50 = 350. A bottom of -50 puts it at 400, just
    // below the screen.
    EXPECT_EQ(button->y(), 350);
    // The screen runs the command although the button is the target, so the element that animates
    // and the one that moves can differ. Delay and duration add up to 1.7 s, which the 25 frames
    // must cover.
    screen->animate(
        {UIAnimationCommand(UIAnimationCommand::FROM, button, 0.7, {.properties = {{"bottom", -50}}, .delay = 1.0})},
        noteCompletion());
    std::vector<double> ys;
    for (int i = 0; i < 25; ++i) {
        frame();
        ys.push_back(button->y());
    }
    EXPECT_EQ(ys.back(), 350);
    auto moving = std::find_if(ys.begin(), ys.end(), [](double y) { return y > 350; });
    ASSERT_NE(moving, ys.end());
    // Read backwards from the last sample to the first one off the edge, y must not fall: 400,
    // 380, 350 becomes 350, 380, 400, which is sorted. Equal neighbours are allowed.
    EXPECT_TRUE(std::is_sorted(std::make_reverse_iterator(ys.end()), std::make_reverse_iterator(moving)))
        << "the button only ever moves up towards the edge";
    // More than three samples strictly between the ends show that the layout follows the
    // constraint during the tween and not just at its end.
    EXPECT_GT(std::count_if(ys.begin(), ys.end(), [](double y) { return y > 350 && y < 400; }), 3);
    EXPECT_EQ(completedAt.size(), 1u);
}

TEST(UIAnimationCommandTest, OnlyToAndFromAreCommands) {
    auto target = std::make_shared<Sprite>();
    try {
        UIAnimationCommand("spin", target, 1, {});
        // FAIL returns from the test, so reaching this line cannot be mistaken for the expected
        // exception.
        FAIL() << "an unknown command was taken";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "Commande inconnue");
    }
    UIAnimationCommand command(UIAnimationCommand::FROM, target, 0.25, {.delay = 0.1});
    EXPECT_EQ(command.command(), "from");
    EXPECT_EQ(command.duration(), 0.25);
    EXPECT_EQ(command.options().delay, 0.1);
}

} // namespace
} // namespace ondrel::testing
