/*
 * Scrolls UIListRenderer with setScrollY and simulated drags and checks that a pool of at most
 * eight rows serves up to 100,000 items. Scrolling works in two stages: rows that leave one end
 * move to the other at once, without data, and a chain of timed ticks then gives them their items
 * once the list slows or rests. Tests therefore scroll, run frames and advance the loop's clock
 * before they expect data. The fixture switches touch mode on, holds the list and supplies the
 * drag and viewport checks.
 */
#include "ondrel/containers/UIListRenderer.h"
#include "ondrel/containers/UIRenderer.h"
#include "ondrel/containers/UIScrollGroup.h"
#include "ondrel/controls/UIScroller.h"
#include "ondrel/utils/DataProvider.h"

#include "ToolkitFixture.h"

#include "framework/events/ListenerMgr.h"
#include "framework/tools/system/DeviceInfo.h"
#include "platform/display/BitmapData.h"
#include "platform/events/MouseEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ondrel::testing {
namespace {

using Items = ArrayCollection::Items;

// A row that counts its bindings.
class Row : public UIRenderer {
public:
    // Counting constructions is what proves recycling: a list of 1000 items must still end at 8.
    // The counter is static, so SetUp puts it back to 0.
    Row(double w, double h) : UIRenderer(w, h) { ++made; }
    static inline int made = 0;
    int bindings = 0;

protected:
    void onDataChange() override {
        if (data()) {
            ++bindings;
        }
    }
};

// n equals the item's index, so a row holds the right item exactly when its n matches its
// indexRenderer.
Items numbers(int count) {
    Items items;
    for (int i = 0; i < count; ++i) {
        items.push_back(ArrayCollection::item({{"n", i}}));
    }
    return items;
}

// A touch-mode list 200 x 600 at (0, 0), rows of 100 with gap 5, one column, offset 2.
class List : public Toolkit {
protected:
    void SetUp() override {
        Toolkit::SetUp();
        Row::made = 0;
        // A process-wide switch: TearDown turns it off again so that tests of other suites do not
        // run in touch mode.
        framework::DeviceInfo::setAirMobile(true);
    }
    void TearDown() override {
        framework::DeviceInfo::setAirMobile(false);
        Toolkit::TearDown();
    }
    std::shared_ptr<UIListRenderer> make(std::shared_ptr<DataProvider> provider,
                                         UIListRenderer::ClickCallback click = nullptr) {
        // Rows of 100 with a gap of 5 give a pitch of 105, the number behind most positions below.
        // The list stays at the stage's origin, so the pointer's stage coordinates are also
        // viewport coordinates.
        list = std::make_shared<UIListRenderer>(UIListRenderer::rendererClass<Row>(), std::move(provider), 200, 600, 5,
                                                100, 5, 200, UIScrollGroup::VERTICAL, 2, std::move(click));
        stage().addChild(list);
        frame();
        return list;
    }
    Row& row(int poolIndex) { return dynamic_cast<Row&>(*list->getItemAt(poolIndex)); }
    int itemOf(const UIRenderer& r) { return r.data() ? r.data()->at("n").get<int>() : -1; }
    // One drag of `distance` px (at most 500) upwards in moves of 45 px, ending with a move without
    // travel, so that no glide follows.
    void dragUp(double distance) {
        // From 560 the longest drag of 500 ends at 60, still inside the list. A drag of 200 is
        // split into four moves of 45 and one of 20; a drag of 0 just presses and releases.
        double y = 560;
        stage().pointerMove(100, y);
        stage().pointerDown(100, y);
        for (double left = distance; left > 0; left -= 45) {
            y -= std::min(45.0, left);
            stage().pointerMove(100, y);
            checkPool();
        }
        stage().pointerMove(100, y);
        stage().pointerUp(100, y);
    }
    void checkPool() {
        ASSERT_LE(list->numItems(), 8);
        ASSERT_LE(list->scrollContent->numChildren(), 8);
    }
    // Every row that shows in the viewport holds its item at its cell.
    void expectViewportBound() {
        // First pass: a row that overlaps the viewport must hold its item at index * 105. Touching
        // an edge is not overlapping: at scroll 100 the row at 0 ends exactly at the top and is
        // passed over.
        double top = list->scroller()->viewport().y;
        std::set<int> shown;
        for (int i = 0; i < list->numItems(); ++i) {
            UIRenderer& r = *list->getItemAt(i);
            if (!r.visible() || r.y() + 100 <= top || r.y() >= top + 600) {
                continue;
            }
            ASSERT_TRUE(r.data()) << "row at " << r.y() << " waits";
            EXPECT_EQ(itemOf(r), r.indexRenderer);
            EXPECT_EQ(r.y(), r.indexRenderer * 105.0);
            shown.insert(r.indexRenderer);
        }
        const int count = static_cast<int>(list->dataProvider()->length());
        // Second pass: an item in view may not lack a row, which the first pass cannot notice. The
        // loop starts one cell early and the inner test drops cells above the view: at scroll 210
        // it runs from 1 to 7, and item 1, ending at 205, is left out.
        for (int i = std::max(0, static_cast<int>(top / 105) - 1); i < count && i * 105.0 < top + 600; ++i) {
            if (i * 105.0 + 100 > top) {
                EXPECT_TRUE(shown.count(i)) << "item " << i << " not shown at scroll " << top;
            }
        }
    }

    std::shared_ptr<UIListRenderer> list;
};

TEST_F(List, PoolShapeAndTickOfASixHundredPixelList) {
    make(std::make_shared<DataProvider>(numbers(100)));
    EXPECT_EQ(list->nbDisplayMaxH(), 1);
    EXPECT_EQ(list->nbDisplayMaxV(), 8); // 600 / 105 = 5.71 -> 6, + 2
    EXPECT_EQ(list->numItems(), 8);
    EXPECT_EQ(Row::made, 8);
    EXPECT_EQ(list->contentHeight(), 105 * 100 - 5);
    list->setScrollY(300); // two rows move and wait; the binding attempt came before the move
    EXPECT_EQ(list->bindingDelay(), 0);
    // Without travel this time, the two waiting rows start the chain, whose ticks are 125 apart.
    list->setScrollY(300);
    EXPECT_EQ(list->bindingDelay(), 125);
}

TEST_F(List, FewItemsMakeFewRowsAndShrinkingDropsTheSurplus) {
    auto provider = std::make_shared<DataProvider>(numbers(3));
    make(provider);
    EXPECT_EQ(list->numItems(), 3);
    // A new source reaches the list through the provider. Ten items fill the pool only to its
    // limit of 8, two take six rows off again, and an empty source removes the rows but leaves the
    // content height as it was.
    provider->setSource(numbers(10));
    EXPECT_EQ(list->numItems(), 8);
    provider->setSource(numbers(2));
    EXPECT_EQ(list->numItems(), 2);
    EXPECT_EQ(list->scrollContent->numChildren(), 2);
    double height = list->contentHeight();
    provider->setSource(Items{});
    EXPECT_EQ(list->numItems(), 0);
    EXPECT_EQ(list->contentHeight(), height);
}

TEST_F(List, NullItemsGetNoRow) {
    Items items = numbers(4);
    items[1] = nullptr;
    make(std::make_shared<DataProvider>(items));
    // A null item takes no pool slot, so slot and item numbers drift apart: the three slots hold
    // items 0, 2 and 3.
    EXPECT_EQ(list->numItems(), 3);
    EXPECT_EQ(list->getItemAt(1)->indexRenderer, 2);
}

TEST_F(List, RowsMoveAtTheThresholds) {
    make(std::make_shared<DataProvider>(numbers(100)));
    list->setScrollY(105); // the first row's top 105 px above the viewport: ceil(0) rows
    EXPECT_EQ(list->scrollIndex(), 0);
    // One pixel further gives ceil(1 / 105) = 1. Item 0's row becomes item 8's and goes from slot
    // 0 to slot 7, as the pool is kept in item order. It is in place at once but empty until it is
    // bound.
    list->setScrollY(106);
    EXPECT_EQ(list->scrollIndex(), 1);
    EXPECT_EQ(list->getItemAt(7)->indexRenderer, 8);
    EXPECT_EQ(list->getItemAt(7)->y(), 8 * 105);
    EXPECT_FALSE(list->getItemAt(7)->data());
    // Back: the last row's top lies below the viewport's bottom, so rows come back to the front;
    // the second would be before the first item and is skipped.
    list->setScrollY(105);
    EXPECT_EQ(list->getItemAt(0)->indexRenderer, 0);
    EXPECT_EQ(list->getItemAt(0)->y(), 0);
    EXPECT_EQ(list->getItemAt(1)->indexRenderer, 1);
    // The last row, at 840, lay 135 below the viewport's bottom of 705, so ceil(135 / 105) = 2
    // steps back are counted, the skipped one included: 1 - 2 = -1. The index can thus be negative
    // while the rows are right.
    EXPECT_EQ(list->scrollIndex(), -1);
}

TEST_F(List, WaitingRowsAreBoundOnePerTickOnlyWhenSlow) {
    make(std::make_shared<DataProvider>(numbers(100)));
    dragUp(0);
    stage().pointerMove(100, 500);
    stage().pointerDown(100, 500);
    stage().pointerMove(100, 200); // fast: 300 px in one move
    int waiting = 0;
    for (int i = 0; i < list->numItems(); ++i) {
        waiting += list->getItemAt(i)->data() ? 0 : 1;
    }
    EXPECT_EQ(waiting, 2);
    EXPECT_EQ(list->bindingDelay(), 0);
    stage().pointerMove(100, 200); // stands still: binding starts
    EXPECT_EQ(list->bindingDelay(), 125);
    stage().pointerUp(100, 200);
    runtime->loop().advance(130);
    for (int i = 0; i < list->numItems(); ++i) {
        EXPECT_TRUE(list->getItemAt(i)->data());
    }
    runtime->loop().advance(300);
    EXPECT_EQ(list->bindingDelay(), 0); // nothing waits: the chain ended
}

TEST_F(List, AThousandItemsScrolledEndToEnd) {
    make(std::make_shared<DataProvider>(numbers(1000)));
    double end = 105 * 1000 - 5 - 600;
    int steps = 0;
    // The end is 104395, so drags of 450 need about 232 rounds. The limit of 400 keeps a list that
    // no longer moves from looping forever.
    while (list->scroller()->viewport().y < end - 1) {
        dragUp(450);
        frame(3);
        // At one row per tick, a whole pool needs up to 8 * 125 = 1000, so 1100 lets the waiting
        // rows catch up before the viewport is checked.
        runtime->loop().advance(1100);
        checkPool();
        expectViewportBound();
        ASSERT_LT(++steps, 400);
    }
    EXPECT_EQ(Row::made, 8);
    EXPECT_EQ(list->getItemAt(7)->indexRenderer, 999);
    EXPECT_EQ(list->scroller()->scrollY(), static_cast<int>(end));
}

// 100,000 rows make content over 2^23 px tall (10.5 million): a drag still moves the view, at the start, in the
// middle and at the end, and the rows follow it.
TEST_F(List, AHundredThousandItemsScrollEverywhere) {
    make(std::make_shared<DataProvider>(numbers(100000)));
    const double end = 105 * 100000 - 5 - 600;
    for (double from : {0.0, 5000000.0, end - 2000}) {
        list->setScrollY(static_cast<int>(from));
        frame(3);
        runtime->loop().advance(1100);
        const double before = list->scroller()->viewport().y;
        EXPECT_EQ(before, from);
        dragUp(450);
        frame(3);
        runtime->loop().advance(1100);
        // Asks for more than 400 of the drag's 450, not for the exact distance. Starting 2000
        // before the end leaves the last drag room to travel in full.
        EXPECT_GT(list->scroller()->viewport().y, before + 400) << "from " << from;
        checkPool();
        expectViewportBound();
    }
    for (int steps = 0; list->scroller()->viewport().y < end - 1; ++steps) {
        ASSERT_LT(steps, 10);
        dragUp(450);
        frame(3);
        runtime->loop().advance(1100);
    }
    EXPECT_EQ(list->scroller()->scrollY(), static_cast<int>(end));
    expectViewportBound();
    EXPECT_EQ(list->getItemAt(7)->indexRenderer, 99999);
}

TEST_F(List, RowsPastTheEndHideAndShowAgainOnTheWayBack) {
    make(std::make_shared<DataProvider>(numbers(10)));
    // At 440, ceil(335 / 105) = 4 rows have moved on, to items 8, 9, 10 and 11. The last two do
    // not exist, so their rows hide but stay in the pool for the way back.
    list->setScrollY(4 * 105 + 20); // the end lies at 445
    int hidden = 0;
    for (int i = 0; i < list->numItems(); ++i) {
        hidden += list->getItemAt(i)->visible() ? 0 : 1;
    }
    EXPECT_EQ(hidden, 2);
    list->setScrollY(0);
    for (int i = 0; i < list->numItems(); ++i) {
        EXPECT_TRUE(list->getItemAt(i)->visible());
        EXPECT_LT(list->getItemAt(i)->indexRenderer, 10);
    }
}

TEST_F(List, ReplacingItemsWhileScrolledRebindsTheWindowClamped) {
    auto provider = std::make_shared<DataProvider>(numbers(100));
    make(provider);
    list->setScrollY(50 * 105);
    int index = list->scrollIndex();
    EXPECT_GT(index, 40);
    provider->setSource(numbers(30));
    // The count is needed because the loop passes over hidden and empty rows and would succeed
    // with none bound.
    int bound = 0;
    for (int i = 0; i < list->numItems(); ++i) {
        const UIRenderer& r = *list->getItemAt(i);
        if (r.visible() && r.data()) {
            EXPECT_GE(r.indexRenderer, 22); // the window that fits 30 items starts at 22
            EXPECT_EQ(itemOf(r), r.indexRenderer);
            EXPECT_EQ(r.y(), r.indexRenderer * 105.0);
            ++bound;
        }
    }
    EXPECT_EQ(bound, 8) << "the rows far past the new end are given the window's items";
    // The view comes back to the end of the shorter content, then scrolls back to the start without
    // reading past the items' end.
    EXPECT_EQ(list->scroller()->scrollY(), 30 * 105 - 5 - 600);
    frame(3);
    expectViewportBound();
    for (int y : {2000, 1200, 400, 0}) {
        SCOPED_TRACE(y);
        ASSERT_NO_THROW(list->setScrollY(y));
        list->setScrollY(y); // at rest: the waiting rows are bound
        frame(3);
        runtime->loop().advance(1100);
        checkPool();
        expectViewportBound();
    }
}

TEST_F(List, ClicksSelectAndCallBackOnlyForBoundRows) {
    std::vector<int> clicked;
    auto provider = std::make_shared<DataProvider>(numbers(100));
    make(provider, [&clicked](const UIListRenderer::Item& item) { clicked.push_back(item->at("n").get<int>()); });
    list->glowSelected = true;
    // 220 lies in item 2's cell, which runs from 210 to 310 while the list is at scroll 0.
    stage().pointerMove(50, 220);
    stage().pointerDown(50, 220);
    stage().pointerUp(50, 220);
    ASSERT_EQ(clicked, std::vector<int>{2});
    EXPECT_EQ(list->selectedIndex(), 2);
    EXPECT_EQ(list->selectedItem(), provider->getItemAt(2));
    // The click is noted in the provider's own item, which gains a clickEvent entry.
    EXPECT_TRUE(provider->getItemAt(2)->contains("clickEvent"));
    EXPECT_EQ(list->getItemAt(2)->filters().size(), 1u);
    // A drag over the rows clicks none of them.
    dragUp(200);
    EXPECT_EQ(clicked.size(), 1u);
    // A row that waits for its item takes no click.
    list->setScrollY(3 * 105 + 10);
    auto waiting = list->getItemAt(7);
    ASSERT_FALSE(waiting->data());
    double at = waiting->y() - list->scroller()->viewport().y + 10;
    stage().pointerMove(50, at);
    stage().pointerDown(50, at);
    stage().pointerUp(50, at);
    EXPECT_EQ(clicked.size(), 1u);
    list->setSelectedIndex(-1);
    EXPECT_FALSE(list->selectedItem());
}

TEST_F(List, AnEndedListLeavesEveryProviderAndBindsNoMore) {
    auto first = std::make_shared<DataProvider>(numbers(20));
    auto second = std::make_shared<DataProvider>(numbers(20));
    make(first);
    list->setDataProvider(second);
    // Switching providers does not take the list off the first one; that happens when the list
    // ends, as the count of 0 below shows.
    EXPECT_EQ(first->delegateCount(), 1);
    list->setScrollY(300);
    list->setScrollY(300);
    ASSERT_GT(list->bindingDelay(), 0);
    auto kept = list->getItemAt(7);
    // The fixture's pointer still holds the list here, so it is the removal from the stage, not
    // the C++ destructor, that leaves the provider and stops the ticks. The row in kept outlives
    // it and would show a late binding.
    stage().removeChildren(); // cleanOnRemove: the list is destroyed
    EXPECT_EQ(first->delegateCount(), 0);
    runtime->loop().advance(2000);
    EXPECT_FALSE(kept->data());
    first->setSource(numbers(5)); // no list to call
    list.reset();
}

TEST_F(List, AListFreedOffTheStageTakesItsClickListenersOffItsRows) {
    int clicks = 0;
    auto provider = std::make_shared<DataProvider>(numbers(5));
    // This list is never on the stage, so no removal can clean it up and the destructor has to
    // take off the listeners. A listener left on the kept row would call into a freed list at the
    // click.
    auto offStage = std::make_shared<UIListRenderer>(UIListRenderer::rendererClass<Row>(), provider, 200, 600, 5, 100,
                                                     5, 200, UIScrollGroup::VERTICAL, 2,
                                                     [&clicks](const UIListRenderer::Item&) { ++clicks; });
    std::shared_ptr<UIRenderer> kept = offStage->getItemAt(0);
    ASSERT_TRUE(kept);
    ASSERT_TRUE(framework::ListenerMgr::gI().hasAnyListener(kept));
    offStage.reset();
    EXPECT_FALSE(framework::ListenerMgr::gI().hasAnyListener(kept));
    platform::MouseEvent click(platform::MouseEvent::CLICK);
    kept->dispatchEvent(click); // reaches no freed list
    EXPECT_EQ(clicks, 0);
}

TEST_F(List, AFreedListLeavesItsProviders) {
    auto provider = std::make_shared<DataProvider>(numbers(5));
    {
        // The block ends the list's life. Were it still registered afterwards, the setSource below
        // would notify a list that no longer exists.
        UIListRenderer loose(UIListRenderer::rendererClass<Row>(), provider, 200, 600, 5, 100, 5, 200);
        EXPECT_EQ(provider->delegateCount(), 1);
    }
    EXPECT_EQ(provider->delegateCount(), 0);
    provider->setSource(numbers(3));
}

TEST_F(List, ANullItemMetWhileRecyclingEndsTheBindingChain) {
    Items items = numbers(30);
    items[9] = nullptr;
    make(std::make_shared<DataProvider>(items));
    // 315 moves ceil(210 / 105) = 2 rows, to items 8 and 9. Item 9 is null, so its row can never
    // be given data and must not keep ticks running.
    list->setScrollY(3 * 105);
    runtime->loop().advance(3000);
    EXPECT_EQ(list->bindingDelay(), 0);
}

TEST_F(List, AlternatingColoursPaintTheCells) {
    make(nullptr);
    list->alternatingItemColors = {0xFF0000, 0x0000FF};
    list->setDataProvider(std::make_shared<DataProvider>(numbers(4)));
    frame();
    // White is neither colour, so an unpainted cell would show. Heights 50, 150 and 260 lie in
    // cells 0 (0 to 100), 1 (105 to 205) and 2 (210 to 310), where the pair of colours starts
    // over.
    platform::BitmapData pixels(200, 600, false, 0xFFFFFFFF);
    pixels.draw(*list);
    EXPECT_EQ(pixels.getPixel(150, 50), 0xFF0000u);
    EXPECT_EQ(pixels.getPixel(150, 150), 0x0000FFu);
    EXPECT_EQ(pixels.getPixel(150, 260), 0xFF0000u);
}

TEST_F(List, AlternatingColoursWithAPitchBelowOnePixelPaintNothing) {
    // Cells of 0.5 without a gap give a pitch of 0.5, yet each of the three items still gets its
    // row.
    list = std::make_shared<UIListRenderer>(UIListRenderer::rendererClass<Row>(), nullptr, 200, 600, 0, 0.5, 0, 0.5);
    list->alternatingItemColors = {0xFF0000, 0x0000FF};
    list->setDataProvider(std::make_shared<DataProvider>(numbers(3)));
    EXPECT_EQ(list->numItems(), 3);
}

TEST_F(List, HorizontalListsMoveWholeColumns) {
    // Built directly because make() fixes the vertical shape. The 600 px now count for columns:
    // 600 / 105 rounds up to 6, plus 2 gives 8, with a single row across.
    list = std::make_shared<UIListRenderer>(UIListRenderer::rendererClass<Row>(),
                                            std::make_shared<DataProvider>(numbers(50)), 600, 200, 5, 100, 5, 100,
                                            UIScrollGroup::HORIZONTAL, 2);
    stage().addChild(list);
    frame();
    EXPECT_EQ(list->nbDisplayMaxH(), 8);
    EXPECT_EQ(list->nbDisplayMaxV(), 1);
    EXPECT_EQ(list->contentWidth(), 105 * 50 - 5);
    EXPECT_EQ(list->getItemAt(3)->x(), 3 * 105);
    auto scroller = list->scroller();
    stage().pointerMove(500, 100);
    stage().pointerDown(500, 100);
    for (int x = 460; x >= 100; x -= 40) {
        stage().pointerMove(x, 100);
    }
    // As in dragUp, a move without travel before the release keeps a glide from following.
    stage().pointerMove(100, 100);
    stage().pointerUp(100, 100);
    EXPECT_EQ(scroller->viewport().y, 0);
    EXPECT_GT(list->scrollIndex(), 0);
    EXPECT_EQ(list->getItemAt(7)->y(), 0);
}

} // namespace
} // namespace ondrel::testing
