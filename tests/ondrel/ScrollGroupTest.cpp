/*
 * Tests a group that keeps its children in an inner content group moved by a scroller, and that
 * names the direction of each movement. The traced subclass records the words and the hook calls;
 * report() feeds it positions directly, while later tests jump or drag on the stage. The last
 * tests cover a group without a scroller and one that is kept after leaving the stage.
 */
#include "ondrel/containers/UIScrollGroup.h"
#include "ondrel/controls/UIScroller.h"

#include "ToolkitFixture.h"

#include "framework/tools/system/DeviceInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace ondrel::testing {
namespace {

// A scroll group that notes its hooks and the words it answers.
class TracedScrollGroup : public UIScrollGroup {
public:
    using UIScrollGroup::UIScrollGroup;
    // Opens the protected method to the tests. The call is virtual, so it also lands in words; an
    // empty answer reads "null".
    std::string report(double x, double y, double sx, double sy) {
        return onScrollMoving(x, y, sx, sy).value_or("null");
    }
    std::vector<std::string> hooks;
    std::vector<std::string> words;

protected:
    std::optional<std::string> onScrollMoving(double x, double y, double sx, double sy) override {
        // The base decides the word and calls the hooks, so hooks is filled before words.
        auto word = UIScrollGroup::onScrollMoving(x, y, sx, sy);
        words.push_back(word.value_or("null"));
        return word;
    }
    void onScrollDown(platform::Event*) override { hooks.push_back("down"); }
    void onScrollUp(platform::Event*) override { hooks.push_back("up"); }
};

using ScrollGroup = Toolkit;

TEST_F(ScrollGroup, ReportsBecomeWordsAndSlowOnesCallTheHooks) {
    auto group = std::make_shared<TracedScrollGroup>(100, 100);
    int callbacks = 0;
    group->setScrollCallback([&callbacks] { ++callbacks; });
    struct Case {
        double y, speed;
        const char* word;
        const char* hook;
    };
    // The cases share one group and each is compared with the position before: -40 after -3 is
    // down, -10 after -40 is up.
    const Case cases[] = {
        {-3, 1, "down", "down"},                           // the first report compares with 0
        {-40, 30, "down", ""},                             // fast: no hook
        {-40, 0, "up", "up"},                              // an equal position counts as up
        {-10, -1.4, "up", "up"}, {NAN, NAN, "null", "up"}, // the rest report
    };
    for (const Case& c : cases) {
        // Leaves just this case's hook to look at.
        group->hooks.clear();
        EXPECT_EQ(group->report(0, c.y, 0, c.speed), c.word) << c.y;
        EXPECT_EQ(group->hooks.empty() ? "" : group->hooks.back(), std::string(c.hook)) << c.y;
    }
    // One call per report, the fast one and the rest report included.
    EXPECT_EQ(callbacks, 5);
}

TEST_F(ScrollGroup, HorizontalGroupsAnswerLeftAndRight) {
    auto group = std::make_shared<TracedScrollGroup>(100, 100, UIScrollGroup::HORIZONTAL);
    EXPECT_TRUE(group->horizontalScrollPolicy());
    EXPECT_FALSE(group->verticalScrollPolicy());
    EXPECT_EQ(group->report(-5, 0, 0, 0), "left");
    // Compared with the -5 before it, 0 lies to the right.
    EXPECT_EQ(group->report(0, 0, 0, 0), "right");
}

TEST_F(ScrollGroup, ChildrenGoToTheContentGroupUnderAScrollerOneInFromTheEdges) {
    auto group = std::make_shared<TracedScrollGroup>(100, 100);
    auto child = std::make_shared<UIGroup>(50, 400);
    group->addChild(child);
    EXPECT_TRUE(group->contains(child.get()));
    // The scroller and the content group are not counted; callers see their own child alone.
    EXPECT_EQ(group->numChildren(), 1);
    EXPECT_FALSE(group->contains(group->scroller().get()));
    EXPECT_EQ(child->parent(), group->scrollContent.get());
    EXPECT_EQ(group->scroller()->scrollContent(), group->scrollContent);
    EXPECT_FALSE(group->scroller()->useBitmapCache());
    EXPECT_FALSE(group->scroller()->horizontalScrollPolicy());
    stage().addChild(group);
    frame();
    EXPECT_EQ(group->scroller()->localToGlobal({0, 0}).x, 1);
    EXPECT_EQ(group->scroller()->localToGlobal({0, 0}).y, 1);
    // The inset of one moves the scroller but does not reduce the width reported here.
    EXPECT_EQ(group->scrollerWidth(), 100);
    EXPECT_EQ(group->contentHeight(), 400);
    group->setHeight(80);
    EXPECT_EQ(group->scrollerHeight(), 80);
}

TEST_F(ScrollGroup, AJumpAtRestReportsAtOnceAndDragsCallTheHooks) {
    framework::DeviceInfo::setAirMobile(true);
    auto group = std::make_shared<TracedScrollGroup>(100, 100);
    // Reset right after construction, so the setting has to be picked up by the constructor and
    // does not reach later tests.
    framework::DeviceInfo::setAirMobile(false);
    group->addChild(std::make_shared<UIGroup>(100, 1000));
    stage().addChild(group);
    frame();
    group->setScrollY(50);
    EXPECT_EQ(group->words, std::vector<std::string>{"down"});
    EXPECT_EQ(group->hooks, std::vector<std::string>{"down"});
    EXPECT_EQ(group->scrollY(), 50);
    group->words.clear();
    stage().pointerMove(50, 50);
    stage().pointerDown(50, 50);
    stage().pointerMove(50, 20); // fast
    stage().pointerMove(50, 19); // slow
    stage().pointerUp(50, 19);
    // Gives the movement time to settle after the release, which ends with the rest report,
    // "null".
    frame(10);
    ASSERT_GE(group->words.size(), 3u);
    EXPECT_EQ(group->words[0], "down");
    EXPECT_EQ(group->words.back(), "null");
}

TEST_F(ScrollGroup, ModeNoneHasNoScroller) {
    auto group = std::make_shared<TracedScrollGroup>(100, 100, UIScrollGroup::NONE);
    EXPECT_FALSE(group->scroller());
    EXPECT_FALSE(group->verticalScrollPolicy());
    EXPECT_FALSE(group->horizontalScrollPolicy());
    // Without a scroller both calls do nothing: the position stays 0 and no word is reported.
    group->setScrollY(30);
    group->resetScroll();
    EXPECT_EQ(group->scrollY(), 0);
    EXPECT_EQ(group->scrollerHeight(), 0);
    EXPECT_TRUE(group->words.empty());
    auto child = std::make_shared<UIGroup>(10, 10);
    group->addChild(child);
    EXPECT_EQ(child->parent(), group->scrollContent.get());
}

TEST_F(ScrollGroup, AKeptGroupKeepsItsScrollerOffStage) {
    auto group = std::make_shared<TracedScrollGroup>(100, 100);
    group->disableCleanOnRemove();
    stage().addChild(group);
    frame();
    stage().removeChildren();
    EXPECT_TRUE(group->scroller());
    EXPECT_TRUE(group->scroller()->container());
    stage().addChild(group);
    // Works straight after the return, with no frame in between, because the scroller was kept.
    group->setScrollY(10);
    EXPECT_EQ(group->scrollY(), 10);
}

} // namespace
} // namespace ondrel::testing
