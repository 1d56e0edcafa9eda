/*
 * Covers the Tools helpers that copy a JSON record, read a colour from text, look up a clip label
 * and swap one display object for another. The replaceClip tests build small parent and child
 * trees with box() and then check size, place, child order and ownership. They also pin down the
 * edge cases: no parent, the same object on both sides, and null arguments.
 */
#include "framework/tools/Tools.h"

#include "framework/tools/JsonTools.h"
#include "platform/core/Error.h"
#include "platform/display/ClipModel.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using framework::Tools;

TEST(DisplayTreeClone, CopyOfADecodedRecordIsIndependentAtEveryDepth) {
    const nlohmann::json source = framework::JsonTools::decode(
        R"({"pseudo":"Zia","level":7,"ratio":0.25,"online":true,"none":null,
            "cartes":[1,2,{"id":3,"tags":["rare"]}],"ligue":{"rang":{"pos":4}}})");
    nlohmann::json copy = Tools::clone(source);
    EXPECT_EQ(copy, source);
    // nlohmann's comparison treats 7 and 7.0 as equal, so the equality above would not notice a
    // number that changed its type. These two checks do.
    EXPECT_TRUE(copy["level"].is_number_integer());
    EXPECT_TRUE(copy["ratio"].is_number_float());

    // Writes at the top level, inside the array, inside an object within that array and two
    // objects deep. A copy that shared any of these levels would change `source` as well.
    copy["pseudo"] = "Zia (en duel)";
    copy["cartes"].push_back(9);
    copy["cartes"][2]["id"] = 30;
    copy["cartes"][2]["tags"][0] = "commune";
    copy["ligue"]["rang"]["pos"] = 1;
    copy["ajout"] = {{"affichage", true}};

    EXPECT_EQ(source["pseudo"], "Zia");
    EXPECT_EQ(source["cartes"].size(), 3u);
    EXPECT_EQ(source["cartes"][2]["id"], 3);
    EXPECT_EQ(source["cartes"][2]["tags"][0], "rare");
    EXPECT_EQ(source["ligue"]["rang"]["pos"], 4);
    // `source` is const, and operator[] on a const json must not be given a missing key, hence
    // contains().
    EXPECT_FALSE(source.contains("ajout"));
}

TEST(DisplayTreeTools, ColorTextReadsHexDigitsAfterTheFirstCharacter) {
    struct Case {
        const char* text;
        std::uint32_t expected;
    };
    // Reading stops at the first character that is no hex digit: "#12g4" gives 0x12, and "0xff"
    // loses its 0 as the first character, then stops at x with 0. The euro sign takes several
    // bytes in UTF-8 but is skipped as one character. Nine digits, 0x1FFFFFFFF, must give
    // 0xFFFFFFFF.
    const Case cases[] = {
        {"#ff8000", 0xFF8000},
        {"#FF8000", 0xFF8000},
        {"#AbC", 0xABC},
        {"#12g4", 0x12},
        {"#", 0},
        {"", 0},
        {"#zz", 0},
        {"0xff", 0},
        {"#ffffffff", 0xFFFFFFFF},
        {"#1ffffffff", 0xFFFFFFFF},
        {"\u20acff", 0xFF},
        {"#ff 00", 0xFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Tools::getColorUint(c.text), c.expected);
    }
}

TEST(DisplayTreeTools, MovieClipLabelsAreMatchedExactly) {
    auto model = std::make_shared<platform::ClipModel>();
    model->totalFrames = 5;
    model->labels = {{"intro", 1}, {"loop", 3}};
    platform::MovieClip clip(model);
    EXPECT_TRUE(Tools::movieClipHasLabel(&clip, "loop"));
    EXPECT_TRUE(Tools::movieClipHasLabel(&clip, "intro"));
    EXPECT_FALSE(Tools::movieClipHasLabel(&clip, "Loop"));
    EXPECT_FALSE(Tools::movieClipHasLabel(&clip, ""));
    // A clip built without a model has no labels to match, and a null clip is answered with false,
    // not an error.
    platform::MovieClip bare;
    EXPECT_FALSE(Tools::movieClipHasLabel(&bare, "intro"));
    EXPECT_FALSE(Tools::movieClipHasLabel(nullptr, "intro"));
}

// Drawn from (0, 0) without scaling, so width() and height() start out equal to w and h.
std::shared_ptr<platform::Shape> box(const std::string& name, double w, double h) {
    auto shape = std::make_shared<platform::Shape>();
    shape->setName(name);
    shape->graphics().beginFill(0x336699);
    shape->graphics().drawRect(0, 0, w, h);
    return shape;
}

TEST(DisplayTreeTools, ReplaceClipTakesSizePlaceAndGoesOnTop) {
    auto parent = std::make_shared<platform::Sprite>();
    auto before = box("before", 1, 1);
    auto old = box("old", 10, 20);
    auto after = box("after", 1, 1);
    parent->addChild(before);
    parent->addChild(old);
    parent->addChild(after);
    old->setX(5);
    old->setY(6);
    old->setScaleX(2);

    auto replacement = box("new", 4, 4);
    std::weak_ptr<platform::Shape> watchOld = old;
    // Taken while `old` still owns the object. replaceClip has to read size, place and parent
    // through this pointer before the parent lets go, because the removal frees the object and
    // leaves the pointer dangling.
    platform::DisplayObject* oldRaw = old.get();
    old.reset(); // only the parent holds it now
    Tools::replaceClip(oldRaw, replacement);

    // The visible size is what counts: 10 wide at scale 2 is 20. The replacement is stretched from
    // 4 by 4 to match.
    EXPECT_DOUBLE_EQ(replacement->width(), 20);
    EXPECT_DOUBLE_EQ(replacement->height(), 20);
    EXPECT_EQ(replacement->x(), 5);
    EXPECT_EQ(replacement->y(), 6);
    ASSERT_EQ(parent->numChildren(), 3);
    // The old clip stood at index 1, but the new one is added last, so "after" moves down to index
    // 1.
    EXPECT_EQ(parent->getChildAt(0)->name(), "before");
    EXPECT_EQ(parent->getChildAt(1)->name(), "after");
    EXPECT_EQ(parent->getChildAt(2), replacement);
    EXPECT_TRUE(watchOld.expired());
}

TEST(DisplayTreeTools, ReplaceClipWithoutParentOnlyResizesAndMoves) {
    auto old = box("old", 10, 20);
    old->setY(-3);
    auto replacement = box("new", 5, 5);
    // Width and height are matched separately, so a 5 by 5 box becomes 10 by 20 and does not keep
    // its proportions.
    Tools::replaceClip(old.get(), replacement);
    EXPECT_DOUBLE_EQ(replacement->width(), 10);
    EXPECT_DOUBLE_EQ(replacement->height(), 20);
    EXPECT_EQ(replacement->y(), -3);
    EXPECT_EQ(replacement->parent(), nullptr);
}

TEST(DisplayTreeTools, ReplaceClipByItselfKeepsIt) {
    auto parent = std::make_shared<platform::Sprite>();
    auto only = box("only", 10, 20);
    auto top = box("top", 1, 1);
    parent->addChild(only);
    parent->addChild(top);
    // An ordinary replacement would end up above "top". With the same object on both sides nothing
    // moves, and it stays at index 0.
    Tools::replaceClip(only.get(), only);
    EXPECT_EQ(only->parent(), parent.get());
    EXPECT_EQ(parent->getChildIndex(only.get()), 0);

    EXPECT_THROW(Tools::replaceClip(nullptr, only), platform::Error);
    EXPECT_THROW(Tools::replaceClip(only.get(), nullptr), platform::Error);
}

} // namespace
