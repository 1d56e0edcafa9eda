/*
 * Checks the frame renderer, the grey colour filter and the list helpers against small values
 * worked out by hand. A shared helper builds a three-frame clip, which the two rendering tests
 * turn into one bitmap per frame and then measure in pixels. The renderer takes its stage through
 * a static init call, so that stage is state which outlives a single object. The filter and list
 * tests stand alone and compare returned values.
 */
#include "framework/display/AnimatedBitmapData.h"
#include "framework/filters/ColorMatrixFilterUtils.h"
#include "framework/tools/ArrayTool.h"

#include "platform/core/Error.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ClipModel.h"
#include "platform/display/Stage.h"
#include "platform/filters/ColorMatrixFilter.h"
#include "platform/filters/GlowFilter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using framework::AnimatedBitmapData;
using framework::ArrayTool;

// A clip of three frames: a 50.2 x 30.1 box at (10.4, 20.6), nothing, and a 4 x 4 box.
std::shared_ptr<platform::MovieClip> threeFrames() {
    // Frames count from 1 in the model and from 0 in getFrame, so the box on model frame 3 is read
    // back as getFrame(2).
    auto model = std::make_shared<platform::ClipModel>();
    model->totalFrames = 3;
    model->labels = {{"start", 1}, {"end", 3}};
    auto box = [](double x, double y, double w, double h, int frame) {
        platform::ClipChild child;
        child.content = platform::ClipChild::ShapeContent{{{platform::GraphicsCommand::BeginFill{0xFF0000, 1}},
                                                           {platform::GraphicsCommand::DrawRect{x, y, w, h}},
                                                           {platform::GraphicsCommand::EndFill{}}}};
        // Equal first and last frames keep the box on a single frame, which leaves frame 2 empty.
        child.firstFrame = child.lastFrame = frame;
        return child;
    };
    model->children = {box(10.4, 20.6, 50.2, 30.1, 1), box(0, 0, 4, 4, 3)};
    return std::make_shared<platform::MovieClip>(model);
}

TEST(AnimatedBitmapData, RendersEveryFrameWithItsBoundsAndReleasesThem) {
    auto clip = threeFrames();
    // An offset other than zero tells bounds in the parent from bounds in the clip: 10.4 + 3 =
    // 13.4 and 20.6 + 5 = 25.6.
    clip->setX(3);
    clip->setY(5);
    // The stage is static, so it is cleared first; the clip has no parent either, and the
    // constructor must throw.
    framework::AnimatedBitmapData::init(nullptr);
    try {
        AnimatedBitmapData refused(*clip);
        ADD_FAILURE() << "no stage, no rendering";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "You must init the AnimatedBitmapData class with a reference to the stage before any "
                               "instanciation");
    }
    auto stage = std::make_shared<platform::Stage>(100, 100);
    AnimatedBitmapData::init(stage);
    // The margin of 2 goes on both sides, adding 4 to width and height.
    AnimatedBitmapData frames(*clip, true, 2);
    EXPECT_EQ(clip->parent(), nullptr); // back off the stage
    EXPECT_EQ(frames.totalFrames(), 3);
    EXPECT_EQ(frames.currentLabels().size(), 2u);
    EXPECT_EQ(frames.x(), 3);

    auto first = frames.getFrame(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->bitmapData()->width(), 55);  // ceil(50.2) + 4
    EXPECT_EQ(first->bitmapData()->height(), 35); // ceil(30.1) + 4
    // The floor of the bounds in the parent (13.4, 25.6), less the margin and the clip's position.
    EXPECT_EQ(frames.getBounds(first.get()), (platform::Rectangle{13 - 2 - 3, 25 - 2 - 5, 55, 35}));
    // The box covers about 2.4 to 52.6 across and 2.6 to 32.7 down, so (30, 15) is opaque red
    // while (0, 0) falls in the clear margin.
    EXPECT_EQ(first->bitmapData()->getPixel32(30, 15) >> 24, 0xFFu);
    EXPECT_EQ(first->bitmapData()->getPixel32(0, 0), 0u);

    // Without a margin argument the 4 x 4 box stays 4 wide, and an index past the last frame gives
    // null.
    AnimatedBitmapData bare(*clip);
    EXPECT_EQ(bare.getFrame(1)->bitmapData()->width(), 1); // an empty frame is 1 x 1
    EXPECT_EQ(bare.getFrame(2)->bitmapData()->width(), 4);
    EXPECT_EQ(bare.getFrame(3), nullptr);

    // This reference keeps the bitmap data object alive, so a null surface shows that destroy
    // released the pixels themselves.
    auto pixels = first->bitmapData();
    frames.destroy();
    EXPECT_TRUE(frames.destroyed());
    EXPECT_EQ(pixels->surface(), nullptr);
    EXPECT_EQ(frames.getFrame(0), nullptr);
}

TEST(AnimatedBitmapData, FiltersWidenTheFrames) {
    auto clip = threeFrames();
    clip->setFilters({std::make_shared<platform::GlowFilter>()});
    auto stage = std::make_shared<platform::Stage>(100, 100);
    stage->addChild(clip);
    AnimatedBitmapData frames(*clip);
    // No margin is passed, so any width above 4 comes from the glow.
    EXPECT_GT(frames.getFrame(2)->bitmapData()->width(), 4);
    EXPECT_EQ(clip->parent(), stage.get()); // a shown clip stays where it is
}

TEST(GrayscaleFilter, WeighsTheChannelsAndKeepsAlpha) {
    auto grey = framework::ColorMatrixFilterUtils::grayscaleFilter();
    // Pure red comes out as about 79 in blue, green and red alike, a weight near 79 / 255 = 0.31.
    std::uint32_t red = grey->transform(0xFFFF0000);
    EXPECT_EQ(red >> 24, 0xFFu);
    for (int shift : {0, 8, 16}) {
        EXPECT_NEAR(static_cast<int>((red >> shift) & 0xFF), 79, 1);
    }
    auto darker = framework::ColorMatrixFilterUtils::grayscaleFilter(0.7);
    // White adds up the three weights, so the result is the brightness itself: 255 * 0.7 = 178.5.
    EXPECT_NEAR(static_cast<int>(darker->transform(0xFFFFFFFF) & 0xFF), 255 * 0.7, 1.5);
}

TEST(ArrayTool, AdjustsMatchesAndCopies) {
    using nlohmann::json;
    struct Case {
        json list;
        json value;
        const char* op;
        json expected;
    };
    // "+" joins as soon as one side is text, in list order: 1 and "b" give "1b". An unknown
    // operator such as "%" gives an empty list.
    const Case cases[] = {
        {json{1, 2, 3}, 2, "*", json{2, 4, 6}}, {json{1, 2, 3}, 2, "%", json::array()},
        {json{1, 2}, 0.5, "+", json{1.5, 2.5}}, {json{1, "a"}, "b", "+", json{"1b", "ab"}},
        {json{10, 4}, 4, "/", json{2.5, 1}},    {json{10}, 4, "-", json{6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list.dump() + c.op + c.value.dump());
        EXPECT_EQ(ArrayTool::adjustValues(c.list, c.value, c.op), c.expected);
    }

    // The first element has null where the path expects an object; the search must step over it
    // and go on.
    json list = json::parse(R"([{"a": null}, {"a": {"b": 1}}, {"a": {"b": 2}}, {"a": {"b": "5"}}])");
    EXPECT_EQ(ArrayTool::getValueMatchIndex(list, json{"a", "b"}, 2), 2);
    EXPECT_EQ(ArrayTool::getValueMatchIndex(list, json{"a", "b"}, 5), 3); // "5" equals 5
    EXPECT_EQ(ArrayTool::getValueMatchIndex(list, json{"a", "b"}, "1"), 1);
    EXPECT_EQ(ArrayTool::getValueMatchIndex(list, json{"a", "b"}, 3), -1);
    EXPECT_EQ(ArrayTool::getValueMatchIndex(json{json{7, 8}}, 1, 8), 0); // a number names an index
    EXPECT_EQ(ArrayTool::getValueMatchIndex(list, "a", nullptr), 0);

    // The copy is shallow: the list is new, but its entries point to the same object, and
    // duplicates stay.
    auto item = std::make_shared<int>(4);
    std::vector<std::shared_ptr<int>> items = {item, item};
    auto copied = ArrayTool::copy(items);
    EXPECT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[0].get(), item.get());
}

} // namespace
