/*
 * Checks web views, and the scripted outcomes and providers behind them, without a real browser.
 * The fixture turns a view's events into one line of text, while the recording classes keep what
 * they were asked to do. A test calls a view, advances the fake clock and compares the text; an
 * answer whose view is disposed or destroyed first must not arrive. ServiceScript decides what a
 * recording view answers and when, and ServiceProvider decides which view class the app gets.
 */
#include "platform/display/Stage.h"
#include "platform/events/ErrorEvent.h"
#include "platform/events/LocationChangeEvent.h"
#include "platform/services/DesktopStageWebView.h"
#include "platform/services/RecordingOpener.h"
#include "platform/services/RecordingStageWebView.h"
#include "platform/services/ServiceProvider.h"
#include "platform/services/ServiceScript.h"
#include "platform/services/StageWebView.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace platform;

struct WebViewFixture : testing::Test {
    Loop loop{std::make_shared<FakeClock>()};
    std::string trace;

    void SetUp() override { loop.makeCurrent(); }

    // The listeners hold the fixture by pointer and the view by reference. A shared pointer to the
    // view would let its own listener keep it alive, and the tests that drop the last pointer
    // would no longer destroy it.
    void watch(StageWebView& view) {
        view.addEventListener(LocationChangeEvent::LOCATION_CHANGE, [this](Event& e) {
            note("location(" + static_cast<LocationChangeEvent&>(e).location + ")");
        });
        view.addEventListener(Event::COMPLETE, [this, &view](Event&) { note("complete(" + view.title() + ")"); });
        view.addEventListener(ErrorEvent::ERROR,
                              [this](Event& e) { note("error(" + static_cast<ErrorEvent&>(e).text + ")"); });
    }
    void note(const std::string& what) { trace += (trace.empty() ? "" : " ") + what; }
};

TEST(ServiceScript, QueuedOutcomesComeFirstThenTheOperationsDefaultThenTheCommonOne) {
    ServiceScript script;
    script.push("buy", ServiceOutcome::failed("declined"), 2);
    script.push("buy", ServiceOutcome::cancelled(30));
    script.setDefault("buy", ServiceOutcome::success({{"receipt", "r1"}}));
    script.setDefault(ServiceOutcome::failed("offline"));
    // The push with a count of 2 stands for two outcomes, so with the cancelled one the queue
    // holds 3. The first three calls of next() use them up; later ones fall back to the default
    // for "buy".
    EXPECT_EQ(script.queued("buy"), 3u);

    std::string seen;
    for (int i = 0; i < 5; ++i) {
        ServiceOutcome o = script.next("buy");
        // Indexed by the numeric value of Kind, so the order of the names must follow that of the
        // enumeration.
        static const char* kinds[] = {"success", "cancelled", "failed"};
        seen += std::string(kinds[static_cast<int>(o.kind)]) + ":" + std::to_string(static_cast<int>(o.delayMs)) + " ";
    }
    EXPECT_EQ(seen, "failed:0 failed:0 cancelled:30 success:0 success:0 ");
    EXPECT_EQ(script.next("buy").data["receipt"], "r1");
    // "restore" has neither a queue nor a default of its own, so the common default answers. Once
    // clear() has removed that too, the result is a success.
    EXPECT_EQ(script.next("restore").message, "offline");
    script.clear();
    EXPECT_EQ(script.next("restore").kind, ServiceOutcome::Kind::Success);
}

TEST(ServiceProvider, TheLocalServiceServesUnlessAnotherIsInstalledForAScope) {
    struct Service {
        virtual ~Service() = default;
        virtual std::string name() const = 0;
    };
    struct Local : Service {
        std::string name() const override { return "local"; }
    };
    struct Fake : Service {
        std::string name() const override { return "fake"; }
    };
    ServiceProvider<Service> provider([] { return std::make_shared<Local>(); });
    auto shared = provider.shared();
    EXPECT_EQ(shared->name(), "local");
    EXPECT_EQ(provider.shared(), shared);
    // Both results are alive during the comparison, so two separate instances cannot share an
    // address by chance.
    EXPECT_NE(provider.make(), provider.make());
    {
        auto fake = std::make_shared<Fake>();
        ServiceProvider<Service>::Scope scope(provider, fake);
        EXPECT_EQ(provider.shared(), fake);
        EXPECT_EQ(provider.make(), fake);
        // Scopes nest: this factory hides the fake until the block ends. The two are destroyed in
        // reverse order of declaration, so each puts back what it replaced.
        ServiceProvider<Service>::Scope inner(
            provider, ServiceProvider<Service>::Factory([] { return std::make_shared<Local>(); }));
        EXPECT_EQ(provider.make()->name(), "local");
    }
    // Back to what was there, the very same shared instance included.
    EXPECT_EQ(provider.shared(), shared);
}

TEST_F(WebViewFixture, TheDesktopViewOpensThePageOutsideAndReportsItLoadedAtTheNextTurn) {
    auto opener = std::make_shared<RecordingOpener>();
    auto view = std::make_shared<DesktopStageWebView>(opener);
    watch(*view);
    auto stage = std::make_shared<Stage>(768, 1024);
    view->setStage(stage);
    view->setViewPort({20, 80, 728, 900});
    view->loadURL("https://example.org/aide");
    EXPECT_EQ(opener->opened(), (std::vector<std::string>{"https://example.org/aide"}));
    EXPECT_EQ(trace, "") << "nothing is reported from inside the call";
    // Advancing by 0 runs what is already due without moving the clock, which is enough for a
    // report meant for the next turn.
    loop.advance(0);
    EXPECT_EQ(trace, "location(https://example.org/aide) complete()");
    EXPECT_EQ(view->location(), "https://example.org/aide");
    EXPECT_EQ(view->stage(), stage);
    EXPECT_EQ(view->viewPort(), (Rectangle{20, 80, 728, 900}));

    trace.clear();
    // An address with the file scheme does not get into the opener's list, which keeps its single
    // entry. The refusal arrives as an error event, not as an exception from the call.
    view->loadURL("file:///etc/passwd");
    loop.advance(0);
    EXPECT_EQ(trace, "error(the address could not be opened)");
    EXPECT_EQ(opener->opened().size(), 1u);
}

TEST_F(WebViewFixture, ADisposedViewSendsNothingAndIgnoresCalls) {
    auto opener = std::make_shared<RecordingOpener>();
    auto view = std::make_shared<DesktopStageWebView>(opener);
    watch(*view);
    view->setStage(std::make_shared<Stage>(100, 100));
    view->loadURL("https://example.org/a");
    // The page has already gone to the opener, so disposing cannot take it back. It does cancel
    // the report that was due and makes the later calls do nothing, as the unchanged list and the
    // empty view port show.
    view->dispose();
    EXPECT_TRUE(view->disposed());
    EXPECT_EQ(view->stage(), nullptr);
    view->loadURL("https://example.org/b");
    view->setViewPort({1, 2, 3, 4});
    loop.advance(1000);
    EXPECT_EQ(trace, "");
    EXPECT_EQ(opener->opened(), (std::vector<std::string>{"https://example.org/a"}));
    EXPECT_TRUE(view->viewPort().isEmpty());

    // Destroyed with a report still due: the report never runs.
    auto shortLived = std::make_shared<DesktopStageWebView>(opener);
    watch(*shortLived);
    shortLived->loadURL("https://example.org/c");
    shortLived.reset();
    loop.advance(0);
    EXPECT_EQ(trace, "");
}

TEST_F(WebViewFixture, TheRecordingViewAnswersFromItsScriptOnTheFakeClock) {
    auto view = std::make_shared<RecordingStageWebView>();
    watch(*view);
    // Outcomes are used in the order pushed, one for each loadURL. The location in the data is
    // reported in place of the requested one, as after a redirect, and 500 is the delay in
    // milliseconds: silent at 499, answered at 500.
    view->script().push(
        "loadURL", ServiceOutcome::success(
                       {{"location", "https://accounts.example/approval"}, {"title", "Success code=4/a_B-c.d"}}, 500));
    view->script().push("loadURL", ServiceOutcome::failed("net::ERR_NAME_NOT_RESOLVED", 100));
    view->script().push("loadURL", ServiceOutcome::cancelled());

    view->loadURL("https://accounts.example/o/oauth2/auth?client_id=x");
    loop.advance(499);
    EXPECT_EQ(trace, "");
    loop.advance(1);
    EXPECT_EQ(trace, "location(https://accounts.example/approval) complete(Success code=4/a_B-c.d)");
    EXPECT_EQ(view->title(), "Success code=4/a_B-c.d");

    trace.clear();
    view->loadURL("https://nowhere.example/");
    loop.advance(100);
    EXPECT_EQ(trace, "error(net::ERR_NAME_NOT_RESOLVED)");

    trace.clear();
    view->loadURL("https://closed.example/");
    // A cancelled outcome is silence, not an error, so ten seconds pass without an event.
    loop.advance(10000);
    EXPECT_EQ(trace, "");

    // The test plays the page itself.
    view->navigate("https://m.example/dialog/feed?done=1", "Done");
    // navigate() reports at once, without an advance, and does not count as a loadURL call, so
    // that count is still 3.
    EXPECT_EQ(trace, "location(https://m.example/dialog/feed?done=1) complete(Done)");
    EXPECT_EQ(view->calls().count("loadURL"), 3u);
}

TEST_F(WebViewFixture, TheRecordingViewKeepsWhatTheAppAskedAndDropsAnswersAfterDispose) {
    auto view = std::make_shared<RecordingStageWebView>();
    watch(*view);
    view->script().setDefault("loadURL", ServiceOutcome::success(nullptr, 50));
    view->setStage(std::make_shared<Stage>(100, 100));
    view->setViewPort({8, 8, 84, 84});
    view->loadURL("https://example.org/x");
    EXPECT_EQ(view->pendingAnswers(), 1u);
    view->dispose();
    EXPECT_EQ(view->pendingAnswers(), 0u);
    loop.advance(100);
    EXPECT_EQ(trace, "");
    EXPECT_EQ(view->calls().trace(),
              "stage(true) viewPort(8.0,8.0,84.0,84.0) loadURL(https://example.org/x) dispose()");

    // A view let go of with an answer due: the answer is dropped.
    auto gone = std::make_shared<RecordingStageWebView>();
    watch(*gone);
    gone->script().setDefault("loadURL", ServiceOutcome::success(nullptr, 50));
    gone->loadURL("https://example.org/y");
    gone.reset();
    loop.advance(100);
    EXPECT_EQ(trace, "");
}

TEST_F(WebViewFixture, TheAppMakesItsViewsThroughTheProvider) {
    EXPECT_NE(std::dynamic_pointer_cast<DesktopStageWebView>(StageWebView::create()), nullptr);
    std::shared_ptr<RecordingStageWebView> made;
    {
        // The factory also stores the view in a variable that outlives the scope, so the test can
        // compare it with what the app received. Leaving the block removes the factory, and
        // create() returns the desktop view again.
        ServiceProvider<StageWebView>::Scope scope(StageWebView::provider(),
                                                   ServiceProvider<StageWebView>::Factory([&] {
                                                       made = std::make_shared<RecordingStageWebView>();
                                                       return made;
                                                   }));
        auto view = StageWebView::create();
        EXPECT_EQ(view, made);
        view->loadURL("https://example.org/help");
        EXPECT_EQ(made->calls().trace(), "loadURL(https://example.org/help)");
    }
    EXPECT_NE(std::dynamic_pointer_cast<DesktopStageWebView>(StageWebView::create()), nullptr);
}

} // namespace
