/*
 * Checks that two loops in one process keep their transfers and tweens apart. Each side has its
 * own fake clock, loop, loader and sprite, and starts its work while its loop is the current one;
 * a loopback server echoes the side's name. The tests then drive or destroy one loop and check
 * that the other's work neither moves nor gets lost.
 */
#include "NetTestServer.h"

#include "platform/display/Sprite.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/net/HttpClient.h"
#include "platform/net/URLLoader.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace platform;

// One loop of two in the process (a bot beside a client): its own clock, a transfer and a tween.
struct Side {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    // The loop is built from the clock, so the clock has to be declared before it.
    Loop loop{clock};
    std::shared_ptr<Sprite> sprite = std::make_shared<Sprite>();
    std::shared_ptr<URLLoader> loader = std::make_shared<URLLoader>();
    std::string ended;

    void start(const std::string& url) {
        // This comes first because the load and the tween started below attach to the services of
        // whichever loop is current.
        loop.makeCurrent();
        loader->addEventListener(Event::COMPLETE, [this](Event&) { ended = "complete:" + loader->data(); });
        loader->addEventListener(IOErrorEvent::IO_ERROR, [this](Event&) { ended = "ioError"; });
        loader->load(URLRequest(url));
        Tween::to(sprite, 1.0, {.properties = {{"x", 100}}, .ease = Easing::linear()});
    }
};

struct TwoLoops : testing::Test {
    nettest::LoopbackServer server;

    void SetUp() override {
        server.http().Get("/who", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_param_value("side"), "text/plain");
        });
    }
};

TEST_F(TwoLoops, EachLoopRunsItsOwnTransfersAndTweens) {
    Side a;
    Side b;
    a.start(server.url("/who?side=a"));
    b.start(server.url("/who?side=b"));
    EXPECT_NE(&a.loop.service<HttpClient>(), &b.loop.service<HttpClient>());
    EXPECT_NE(&a.loop.service<TweenEngine>(), &b.loop.service<TweenEngine>());
    EXPECT_EQ(&HttpClient::instance(), &b.loop.service<HttpClient>()); // b is current now

    // Driving b finishes b's work only; a's transfer waits for its own loop, not dropped.
    ASSERT_TRUE(b.loop.runUntil([&] { return !b.ended.empty(); }));
    EXPECT_EQ(b.ended, "complete:b");
    // The tween runs evenly from 0 to 100 over one second, so 500 ms gives exactly 50. That also
    // shows that waiting for the real transfer did not move the fake clock.
    b.loop.advance(500);
    EXPECT_DOUBLE_EQ(b.sprite->x(), 50);
    EXPECT_DOUBLE_EQ(a.sprite->x(), 0);
    EXPECT_TRUE(a.ended.empty());
    EXPECT_EQ(a.loop.service<HttpClient>().activeTransfers(), 1u);

    a.loop.makeCurrent();
    ASSERT_TRUE(a.loop.runUntil([&] { return !a.ended.empty(); }));
    EXPECT_EQ(a.ended, "complete:a");
    // 1100 ms is past the tween's end, and x stops at 100. Sprite b stays at 50, since its own
    // loop is not driven here.
    a.loop.advance(1100);
    EXPECT_DOUBLE_EQ(a.sprite->x(), 100);
    EXPECT_DOUBLE_EQ(b.sprite->x(), 50);
}

TEST_F(TwoLoops, ALoopThatGoesTakesOnlyItsOwnWorkWithIt) {
    Side a;
    auto b = std::make_unique<Side>();
    a.start(server.url("/who?side=a"));
    b->start(server.url("/who?side=b"));
    // These copies keep the loader and the sprite alive after their side is gone. The loader's
    // listeners still point into the freed side, so no event may reach them from then on.
    std::shared_ptr<URLLoader> orphan = b->loader;
    std::shared_ptr<Sprite> orphanSprite = b->sprite;
    b.reset(); // its transfer and tween end without a call
    EXPECT_FALSE(orphan->loading());
    orphan->close(); // nothing left to reach: no loop, no client

    a.loop.makeCurrent();
    ASSERT_TRUE(a.loop.runUntil([&] { return !a.ended.empty(); }));
    EXPECT_EQ(a.ended, "complete:a");
    a.loop.advance(1100);
    EXPECT_DOUBLE_EQ(a.sprite->x(), 100);
    EXPECT_DOUBLE_EQ(orphanSprite->x(), 0);
}

} // namespace
