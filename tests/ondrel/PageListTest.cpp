/*
 * Drives a page selector on its own, then a paged list that holds one. The selector tests read the
 * buttons back as one row of labels and check that row, the text colours and the pointer flags.
 * The list tests put a list on the fixture's stage through make(), press selector buttons with
 * pointer events and read which items are shown. Page indexes start at 0 while button labels start
 * at 1, so page 2 is the button labelled 3.
 */
#include "ondrel/containers/UIListRendererPage.h"
#include "ondrel/controls/UIPageListControl.h"
#include "ondrel/utils/DataProvider.h"

#include "ToolkitFixture.h"

#include "ondrel/controls/UIButton.h"
#include "ondrel/controls/UIText.h"

#include "framework/events/ListenerMgr.h"
#include "platform/events/MouseEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ondrel::testing {
namespace {

using Items = ArrayCollection::Items;

// Each item holds its own position, so the values on a page tell which slice was taken:
// numbers(15) gives 0 to 14.
Items numbers(int count) {
    Items items;
    for (int i = 0; i < count; ++i) {
        items.push_back(ArrayCollection::item(i));
    }
    return items;
}

// Turns the row into one string to compare. The filler's real label is swapped for "..." so the
// expected rows do not depend on it, and a button without a label adds an empty part.
std::string labels(const UIPageListControl& selector) {
    std::vector<std::string> parts;
    for (const auto& button : selector.buttons()) {
        std::string label = button->label().value_or("");
        parts.push_back(label == UIPageListControl::FILLER_LABEL ? "..." : label);
    }
    return joined(parts);
}

std::uint32_t colourOf(const UIButton& button) {
    return button.uiText()->fontColor();
}

using PageSelector = Toolkit;

TEST_F(PageSelector, LayoutsForPageCountsAndPositions) {
    struct Case {
        int pages, current;
        const char* row;
    };
    // Rows for 20 pages switch between two shapes. Index 2 or 16 lies within five pages of an end
    // and gives five numbers at both ends; index 4 or 15 gives three at both ends and the page
    // with its two neighbours between fillers. With one page or none there is no button at all,
    // not even the arrows.
    const Case cases[] = {
        {7, 0, "<< 1 2 3 4 5 6 7 >>"},
        {20, 2, "<< 1 2 3 4 5 ... 16 17 18 19 20 >>"},
        {20, 9, "<< 1 2 3 ... 9 10 11 ... 18 19 20 >>"},
        {20, 4, "<< 1 2 3 ... 4 5 6 ... 18 19 20 >>"},
        {20, 15, "<< 1 2 3 ... 15 16 17 ... 18 19 20 >>"},
        {20, 16, "<< 1 2 3 4 5 ... 16 17 18 19 20 >>"},
        {1, 0, ""},
        {0, 0, ""},
    };
    for (const Case& c : cases) {
        auto selector = std::make_shared<UIPageListControl>();
        // The page is set while the selector has no pages yet, so it must be kept until the count
        // arrives. The wide selector below uses the opposite order.
        selector->setCurrentPage(c.current);
        selector->setPageCount(c.pages);
        EXPECT_EQ(labels(*selector), c.row) << c.pages << " pages on " << c.current;
        for (const auto& button : selector->buttons()) {
            std::string label = button->label().value_or("");
            // Index 2 matches the label "3". The arrows and the filler match no number, so they
            // must keep colour 0.
            bool current = label == std::to_string(c.current + 1);
            EXPECT_EQ(colourOf(*button), current ? 0xF30A0Au : 0u) << label;
            // Only the filler takes no pointer.
            bool filler = label == UIPageListControl::FILLER_LABEL;
            EXPECT_EQ(button->mouseEnabled(), !filler) << label;
            EXPECT_EQ(button->buttonMode(), !filler) << label;
            EXPECT_FALSE(button->mouseChildren()) << label;
            EXPECT_EQ(button->width(), UIPageListControl::SIZE_MIN) << label;
        }
    }
    auto wide = std::make_shared<UIPageListControl>();
    wide->setPageCount(20);
    wide->setCurrentPage(2);
    // Two arrows, ten numbers and one filler make 13. The assertion also guards back() on the next
    // line against an empty row.
    ASSERT_EQ(wide->buttons().size(), 13u);
    EXPECT_EQ(wide->buttons().back()->x() + UIPageListControl::SIZE_MIN, 414);
}

TEST_F(PageSelector, FewPagesOnlyRecolour) {
    auto selector = std::make_shared<UIPageListControl>();
    selector->setPageCount(7);
    // A copy of the shared pointers, so the comparison after the page change proves that the same
    // button objects are still there in the same order. Index 0 is "<<", which puts page index 3
    // at position 4.
    auto first = selector->buttons();
    selector->setCurrentPage(3);
    EXPECT_EQ(selector->buttons(), first);
    EXPECT_EQ(colourOf(*first[1]), 0u);
    EXPECT_EQ(colourOf(*first[4]), 0xF30A0Au);
    EXPECT_EQ(colourOf(*first.front()), 0u);
    EXPECT_EQ(colourOf(*first.back()), 0u);
}

TEST_F(PageSelector, ASelectorFreedOffTheStageTakesItsListenersOffItsButtons) {
    auto selector = std::make_shared<UIPageListControl>();
    selector->setPageCount(7);
    // This second owner keeps the button alive after the selector is gone.
    std::shared_ptr<UIButton> kept = selector->buttons().at(2);
    // Without this check the later one would also pass for a button that had no listener to begin
    // with.
    ASSERT_TRUE(framework::ListenerMgr::gI().hasAnyListener(kept));
    selector.reset();
    EXPECT_FALSE(framework::ListenerMgr::gI().hasAnyListener(kept));
    platform::MouseEvent click(platform::MouseEvent::CLICK);
    kept->dispatchEvent(click); // reaches no freed selector
}

// A paged list 300 x 230 of cells 100 x 100: three to a row, two rows, six to a page.
class PagedList : public Toolkit {
protected:
    // A test that wants to change the items later keeps its own pointer to the provider.
    void make(std::shared_ptr<DataProvider> provider) {
        list = std::make_shared<UIListRendererPage>(UIListRenderer::rendererClass<UIRenderer>(), std::move(provider),
                                                    300, 230, 0, 100, 0, 100);
        stage().addChild(list);
        frame();
    }
    // The items on the current page.
    std::vector<int> shown() {
        std::vector<int> out;
        // Reads the list's own items, so a short last page gives a short vector.
        for (int i = 0; i < list->numItems(); ++i) {
            out.push_back(list->getItemAt(i)->data()->get<int>());
        }
        return out;
    }
    // A click in the middle of the button, as drawn by the last frame.
    void click(const std::shared_ptr<UIButton>& button) {
        // A missing button ends this helper but not the calling test, which goes on after the
        // recorded failure.
        ASSERT_TRUE(button);
        // Draws pending changes first, so the position below comes from a row that has been laid
        // out.
        frame();
        platform::Point at = button->localToGlobal({15, button->height() / 2});
        stage().pointerMove(at.x, at.y);
        stage().pointerDown(at.x, at.y);
        stage().pointerUp(at.x, at.y);
    }
    std::shared_ptr<UIButton> buttonLabelled(const std::string& label) {
        for (const auto& button : list->boxPage->buttons()) {
            if (button->label() == label) {
                return button;
            }
        }
        return nullptr;
    }
    std::shared_ptr<UIListRendererPage> list;
};

TEST_F(PagedList, SlicesPagesAndFollowsTheSelector) {
    auto provider = std::make_shared<DataProvider>(numbers(15));
    make(provider);
    // Three columns (300 / 100) by two full rows (230 / 100, rounded down) make six; the selector
    // then sits below them at 200.
    EXPECT_EQ(list->nbDisplayMax(), 6);
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(labels(*list->boxPage), "<< 1 2 3 >>");
    EXPECT_EQ(list->boxPage->y(), 200);
    int changes = 0;
    list->boxPage->addEventListener(UIPageListControl::EVENT_CHANGE_PAGE,
                                    platform::Listener::function([&changes](platform::Event&) { ++changes; }));
    click(buttonLabelled(">>"));
    EXPECT_EQ(shown(), (std::vector<int>{6, 7, 8, 9, 10, 11}));
    click(buttonLabelled("3"));
    EXPECT_EQ(shown(), (std::vector<int>{12, 13, 14}));
    click(buttonLabelled(">>")); // the last page: nothing
    click(buttonLabelled("3"));  // the current page again: sliced again
    // The clicks on ">>", "3" and "3" again count; the ">>" on the last page does not.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(list->currentPage(), 2);
    // A change of the items keeps the page while the items reach it.
    provider->removeItemAt(0);
    // Fourteen items, 1 to 14, are left. Page 2 starts at position 12, which now holds 13.
    EXPECT_EQ(shown(), (std::vector<int>{13, 14}));
    // Four items fit on one page, so page 2 is gone: the list falls back to the first page and the
    // selector empties.
    provider->setSource(numbers(4));
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(labels(*list->boxPage), "");
}

TEST_F(PagedList, AnEmptyProviderShowsNoPage) {
    auto provider = std::make_shared<DataProvider>(Items{});
    make(provider);
    EXPECT_EQ(list->numItems(), 0);
    EXPECT_EQ(labels(*list->boxPage), "");
    EXPECT_EQ(list->currentPage(), 0);
    provider->setSource(numbers(8));
    EXPECT_EQ(labels(*list->boxPage), "<< 1 2 >>");
}

TEST_F(PagedList, AKeptListTakenOffTheStageNoLongerFollowsItsProvider) {
    auto provider = std::make_shared<DataProvider>(numbers(15));
    make(provider);
    list->disableCleanOnRemove();
    stage().removeChildren();
    // Keeping the list from being cleaned does not keep its provider: removal lets go of it on
    // both sides.
    EXPECT_FALSE(list->globalProvider());
    EXPECT_EQ(provider->delegateCount(), 0);
    stage().addChild(list);
    frame();
    provider->setSource(numbers(3));
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // The button is still there, but with no provider there is nothing to slice and the old items
    // stay.
    click(buttonLabelled("2"));
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(PagedList, APageCallbackAsksTheOwner) {
    std::vector<int> asked;
    list = std::make_shared<UIListRendererPage>(UIListRenderer::rendererClass<UIRenderer>(), nullptr, 300, 230, 0, 100,
                                                0, 100, nullptr, [&asked](int page) { asked.push_back(page); });
    stage().addChild(list);
    // Without a provider there are no items to count pages from, so the owner gives the number.
    list->setMaxNbPage(4);
    list->setCurrentPage(1);
    frame();
    click(buttonLabelled("4"));
    EXPECT_EQ(asked, std::vector<int>{3});
    // The list stays dimmed from the request until the owner hands over a provider.
    EXPECT_EQ(list->alpha(), 0.5);
    list->setDataProvider(std::make_shared<DataProvider>(numbers(2)));
    EXPECT_EQ(list->alpha(), 1);
    EXPECT_EQ(list->numItems(), 2);
}

TEST_F(PagedList, AnOwnerThatAnswersWithinTheCallbackLeavesTheListUndimmed) {
    list = std::make_shared<UIListRendererPage>(
        UIListRenderer::rendererClass<UIRenderer>(), nullptr, 300, 230, 0, 100, 0, 100, nullptr,
        [this](int page) { list->setDataProvider(std::make_shared<DataProvider>(numbers(page + 1))); });
    stage().addChild(list);
    list->setMaxNbPage(4);
    frame();
    click(buttonLabelled("3"));
    // Label "3" asks for page 2, answered with page + 1 = 3 items. Dimming after the callback had
    // returned would leave alpha at 0.5.
    EXPECT_EQ(list->numItems(), 3);
    EXPECT_EQ(list->alpha(), 1);
}

} // namespace
} // namespace ondrel::testing
