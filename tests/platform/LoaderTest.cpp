/*
 * Checks that a loader turns picture bytes into a bitmap child and reports the outcome through its
 * content info, later and not from inside the load call. The fixture makes its loop current and
 * notes each init, complete and error event by name; a test then starts a load, turns the loop
 * once and compares the list.
 */
#include "platform/display/Loader.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;

struct Loading : testing::Test {
    Loop loop{std::make_shared<FakeClock>()};
    std::shared_ptr<Loader> loader = std::make_shared<Loader>();
    std::vector<std::string> heard;

    void SetUp() override {
        loop.makeCurrent();
        auto& info = loader->contentLoaderInfo();
        for (const char* type : {Event::INIT, Event::COMPLETE, IOErrorEvent::IO_ERROR}) {
            info.addEventListener(type, [this, type](Event&) { heard.emplace_back(type); });
        }
    }
    static std::vector<std::uint8_t> png(int w, int h) { return BitmapData(w, h, true, 0xFF336699).encodePNG(); }
};

TEST_F(Loading, BytesBecomeABitmapChildOnALaterTurn) {
    auto bytes = png(5, 3);
    loader->loadBytes(bytes);
    EXPECT_TRUE(heard.empty()); // never from inside the call
    // An advance of zero gives the loop a turn without moving its fake clock.
    loop.advance(0);
    EXPECT_EQ(heard, (std::vector<std::string>{"init", "complete"}));
    ASSERT_NE(loader->content(), nullptr);
    EXPECT_EQ(loader->numChildren(), 1);
    EXPECT_EQ(loader->contentLoaderInfo().width(), 5);
    EXPECT_EQ(loader->contentLoaderInfo().height(), 3);
    EXPECT_EQ(dynamic_cast<Bitmap&>(*loader->content()).bitmapData()->getPixel32(1, 1), 0xFF336699u);
}

TEST_F(Loading, BytesThatAreNotAPictureGiveOneIoError) {
    const std::string junk = "<html>not found</html>";
    loader->loadBytes(std::span(reinterpret_cast<const std::uint8_t*>(junk.data()), junk.size()));
    loop.advance(0);
    EXPECT_EQ(heard, (std::vector<std::string>{"ioError"}));
    EXPECT_EQ(loader->content(), nullptr);
}

TEST_F(Loading, ACloseOrANewLoadDropsTheEarlierOneAndADestroyedLoaderIsNeverCalled) {
    auto first = png(2, 2), second = png(7, 7);
    loader->loadBytes(first);
    loader->close();
    loop.advance(0);
    EXPECT_TRUE(heard.empty());

    // The second load replaces the first before the loop turns. One init and complete pair and the
    // width of 7, not 2, show that only the later picture arrived.
    loader->loadBytes(first);
    loader->loadBytes(second);
    loop.advance(0);
    EXPECT_EQ(heard, (std::vector<std::string>{"init", "complete"}));
    EXPECT_EQ(loader->contentLoaderInfo().width(), 7);

    heard.clear();
    loader->loadBytes(first);
    // The listeners write to the fixture, which outlives the loader, so a late event would still
    // show up in the list.
    loader.reset();
    loop.advance(0);
    EXPECT_TRUE(heard.empty());
}

} // namespace
