/*
 * Tests where the vertical and horizontal stacks put their children and what size they measure. A
 * typical test fills a stack, puts it on the stage and lets placed() run one frame before
 * comparing positions. Along the stack the start comes from the alignment and whole-number sums;
 * across it each child is aligned by itself. Positions are relative to the child container, which
 * carries the paddings.
 */
#include "ondrel/containers/UIHGroup.h"
#include "ondrel/containers/UIVGroup.h"
#include "ondrel/core/InvalidationTypes.h"

#include "ToolkitFixture.h"

#include "platform/display/Sprite.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ondrel::testing {
namespace {

class Stacks : public Toolkit {
protected:
    // Shows the stack for one pass and answers where its children went.
    std::vector<double> placed(UIStackGroup& stack, bool alongY) {
        // The layout happens in the frame, not in the setters, so positions read before it would
        // be old ones.
        frame();
        std::vector<double> out;
        for (int i = 0; i < stack.numChildren(); ++i) {
            auto child = stack.getChildAt(i);
            out.push_back(alongY ? child->y() : child->x());
        }
        return out;
    }
    std::shared_ptr<UIVGroup> column(double h, const std::vector<double>& heights, int gap,
                                     std::optional<std::string> align) {
        auto stack = std::make_shared<UIVGroup>(50, h);
        stack->setVerticalGap(gap);
        stack->setVerticalAlign(std::move(align));
        for (double height : heights) {
            stack->addChild(sizedElement(10, height));
        }
        stage().addChild(stack);
        return stack;
    }
};

// align is turned into a std::string, so it must not be a null pointer.
struct ColumnCase {
    const char* label;
    double height;
    std::vector<double> children;
    int gap;
    const char* align;
    std::vector<double> ys;
};

class ColumnStarts : public Stacks, public ::testing::WithParamInterface<ColumnCase> {};

// The start is (height - total) / 2 for middle and height - total for bottom, cut toward zero: (46
// - 61) / 2 = -7.5 becomes -7, not -8. Each next child sits at the last y plus height plus gap,
// cut again. Two heights of 10.5 count as 10 + 10, so the start is 40 where a total of 21 would
// give 39, and the second child's 50.5 becomes 50.
TEST_P(ColumnStarts, TheColumnStartsWhereItsAlignmentPutsIt) {
    const ColumnCase& c = GetParam();
    auto stack = column(c.height, c.children, c.gap, c.align);
    EXPECT_EQ(placed(*stack, true), c.ys) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ColumnStarts,
    ::testing::Values(ColumnCase{"middle: total 66, start 17", 100, {30, 30}, 6, "middle", {17, 53}},
                      ColumnCase{"bottom", 100, {30, 30}, 6, "bottom", {34, 70}},
                      ColumnCase{"top", 100, {30, 30}, 6, "top", {0, 36}},
                      ColumnCase{"7.5 is cut to 7", 76, {30, 31}, 0, "middle", {7, 37}},
                      ColumnCase{"-7.5 is cut to -7", 46, {30, 31}, 0, "middle", {-7, 23}},
                      ColumnCase{"running y cut at each step", 100, {10.5, 10.5}, 0, "top", {0, 10}},
                      ColumnCase{"the total counts 20 for two 10.5", 100, {10.5, 10.5}, 0, "middle", {40, 50}},
                      ColumnCase{"a negative gap overlaps", 100, {30, 30}, -5, "top", {0, 25}},
                      ColumnCase{"an unknown value starts at 0", 100, {30, 30}, 6, "center", {0, 36}}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

TEST_F(Stacks, ARowWiderThanItsInnerWidthCentredStartsLeftOfZero) {
    auto row = std::make_shared<UIHGroup>(100, 40);
    row->setHorizontalGap(0);
    row->addChild(sizedElement(60, 10));
    row->addChild(sizedElement(60, 10));
    stage().addChild(row);
    // (100 - 120) / 2 = -10: an overfull row spills over on both sides and is not held at 0.
    EXPECT_EQ(placed(*row, false), (std::vector<double>{-10, 50}));
}

TEST_F(Stacks, EachChildSitsAcrossTheStackByTheOtherAlignmentWithFractionsKept) {
    auto row = std::make_shared<UIHGroup>(100, 41);
    row->setHorizontalAlign("left");
    row->addChild(sizedElement(10, 10));
    row->addChild(sizedElement(10, 20));
    stage().addChild(row);
    struct Across {
        const char* align;
        std::vector<double> ys;
    };
    // The height of 41 makes half pixels show: (41 - 10) / 2 stays 15.5, whereas a start along the
    // stack would be cut to 15.
    for (const Across& a : {Across{"top", {0, 0}}, Across{"bottom", {31, 21}}, Across{"middle", {15.5, 10.5}}}) {
        row->setVerticalAlign(a.align);
        EXPECT_EQ(placed(*row, true), a.ys) << a.align;
    }
    // Not a vertical value: every child keeps its y.
    row->getChildAt(0)->setY(7);
    row->setVerticalAlign("center");
    EXPECT_EQ(placed(*row, true), (std::vector<double>{7, 10.5}));
}

TEST_F(Stacks, WithTheDefaultSkinAColumnIsCentredBothWaysSixPixelsApart) {
    auto stack = std::make_shared<UIVGroup>(100, 100);
    stack->addChild(sizedElement(20, 30));
    stack->addChild(sizedElement(40, 30));
    stage().addChild(stack);
    EXPECT_EQ(stack->verticalGap(), 6);
    EXPECT_EQ(stack->horizontalAlign(), "center");
    EXPECT_EQ(stack->verticalAlign(), "middle");
    // Children and gap take 66 of 100, so the start is 17 and the next child is at 17 + 30 + 6 =
    // 53. Across, each is centred by its own width: (100 - 20) / 2 = 40.
    EXPECT_EQ(placed(*stack, true), (std::vector<double>{17, 53}));
    EXPECT_EQ(placed(*stack, false), (std::vector<double>{40, 30}));
}

TEST_F(Stacks, APlainDisplayObjectTakesRoomInTheLayoutButNotInTheMeasure) {
    auto stack = std::make_shared<UIVGroup>();
    stack->setVerticalAlign("top");
    stack->setPadding(4);
    auto plain = std::make_shared<platform::Sprite>();
    plain->graphics().beginFill(0x336699, 1);
    plain->graphics().drawRect(0, 0, 90, 20);
    stack->addChild(sizedElement(30.5, 30));
    stack->addChild(plain);
    stack->addChild(sizedElement(20, 30));
    stage().addChild(stack);
    // The sprite's 20 px push the last child to 36 + 20 + 6 = 62. The padding of 4 is absent
    // because it moves the child container.
    EXPECT_EQ(placed(*stack, true), (std::vector<double>{0, 36, 62}));
    // Fractions stay in the measure; the sprite adds only its two gaps.
    EXPECT_DOUBLE_EQ(stack->measuredWidth(), 30.5 + 8);
    EXPECT_DOUBLE_EQ(stack->measuredHeight(), 30 + 30 + 2 * 6 + 8);

    // This row is never shown: its measure can be read without a stage or a frame.
    auto row = std::make_shared<UIHGroup>();
    row->addChild(sizedElement(30, 10));
    row->addChild(std::make_shared<platform::Sprite>());
    row->setHorizontalGap(5);
    EXPECT_DOUBLE_EQ(row->measuredWidth(), 30 + 5);
    EXPECT_DOUBLE_EQ(row->measuredHeight(), 10);
}

TEST_F(Stacks, AnEmptyStackMeasuresItsPaddingsAndLeavesItsChildContainerAlone) {
    auto stack = std::make_shared<UIHGroup>();
    stack->setPaddingLeft(10);
    stack->setPaddingTop(3);
    stage().addChild(stack);
    frame();
    EXPECT_EQ(stack->measuredWidth(), 10);
    EXPECT_EQ(stack->measuredHeight(), 3);
    // The paddings already count in the measure, but the container takes them up only in a layout
    // that has a child.
    EXPECT_EQ(stack->childContainer().x(), 0);
    EXPECT_EQ(stack->childContainer().y(), 0);
    // With a child the container moves to the paddings.
    stack->addChild(sizedElement(5, 5));
    frame();
    EXPECT_EQ(stack->childContainer().x(), 10);
}

TEST_F(Stacks, GapsAreWholeNumbersAndNullGoesBackToTheSkin) {
    auto stack = std::make_shared<UIVGroup>();
    // The fraction is cut toward zero, so -6.9 gives -6 and not -7.
    stack->setVerticalGap(6.9);
    EXPECT_EQ(stack->verticalGap(), 6);
    stack->setVerticalGap(-6.9);
    EXPECT_EQ(stack->verticalGap(), -6);
    // Null has two meanings. While the stack holds a value, null drops it and the skin's shows
    // again; with none held, null is itself stored, and reads as 0 for a gap and as null for an
    // alignment.
    stack->setVerticalGap(std::nullopt);
    EXPECT_EQ(stack->verticalGap(), 6); // the skin's
    stack->setHorizontalGap(10);
    stack->setHorizontalGap(std::nullopt);
    stack->setHorizontalGap(std::nullopt); // none held: an explicit 0
    EXPECT_EQ(stack->horizontalGap(), 0);

    stack->setHorizontalAlign("right");
    stack->setHorizontalAlign(std::nullopt);
    EXPECT_EQ(stack->horizontalAlign(), "center");
    stack->setHorizontalAlign(std::nullopt); // an explicit null
    EXPECT_EQ(stack->horizontalAlign(), std::nullopt);
}

TEST_F(Stacks, AGapChangeRemeasuresAndAnAlignmentChangeOnlyRelaysOut) {
    auto stack = std::make_shared<Probe<UIVGroup>>("stack");
    stack->addChild(sizedElement(10, 10));
    stage().addChild(stack);
    // Clears the flags raised by building the stack, or the checks below would prove nothing.
    frame();
    // A single child has no gap beside it, so the measured height stays the same; the setter asks
    // for a new measure all the same.
    stack->setVerticalGap(12);
    EXPECT_TRUE(stack->pending(InvalidationTypes::SIZE));
    EXPECT_TRUE(stack->pending(InvalidationTypes::LAYOUT));
    frame();
    stack->setVerticalAlign("bottom");
    EXPECT_FALSE(stack->pending(InvalidationTypes::SIZE));
    EXPECT_TRUE(stack->pending(InvalidationTypes::LAYOUT));
}

} // namespace
} // namespace ondrel::testing
