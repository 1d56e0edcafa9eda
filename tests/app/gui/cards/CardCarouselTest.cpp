/*
 * Exercises a row of cards that shows one page large in the middle and its neighbours small and
 * dim at the sides. The fixture fills a card holder, puts a carousel on the stage and counts its
 * CHANGE events, while a fake clock drives the animation. Tests steer the row through setIndex,
 * swipes or clicks and then advance the clock, because the row refuses a new index while it moves.
 */
#include "app/gui/cards/CardFixture.h"

#include "app/controls/HolderCards.h"
#include "app/gui/cards/CardCarousel.h"
#include "app/gui/cards/CardCarouselList.h"
#include "app/gui/cards/CardPreview.h"
#include "app/gui/cards/CardStats.h"
#include "ondrel/containers/Layer.h"
#include "ondrel/core/Application.h"
#include "ondrel/core/managers/LayerManager.h"
#include "platform/events/Event.h"
#include "platform/events/MouseEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using app::CardCarousel;
using app::CardCarouselList;
using json = nlohmann::json;

// A carousel on the toolkit root of a 768 x 1024 screen, over a catalogue of five cards (ids 1 to 5).
class CardCarouselTest : public apptest::CardFixture {
protected:
    void SetUp() override {
        CardFixture::SetUp();
        useToolkitRoot();
        holder = std::make_shared<app::HolderCards>();
        // The catalogue is an object keyed by the id as text, so card 1 sits under "1". The id and
        // niveau get the same number, which makes card 3 the level-3 card.
        json cartes = json::object();
        for (int id = 1; id <= 5; ++id) {
            cartes[std::to_string(id)] = *record({{"id", id}, {"niveau", id}});
        }
        holder->setGlobal(cartes);
    }
    void TearDown() override {
        // The carousel has to go before the base teardown, which destroys the runtime and its
        // stage.
        dropCarousel();
        CardFixture::TearDown();
    }
    // Off the stage, which destroys it.
    void dropCarousel() {
        // A carousel that was not staged, or has already left, has no parent; then there is just
        // the pointer to clear, so dropping twice does no harm.
        if (carousel && carousel->parent()) {
            carousel->parent()->removeChild(carousel.get());
        }
        carousel.reset();
    }
    // A list carousel over the ids, on the screen at (48, 100), at the start index.
    std::shared_ptr<CardCarouselList> listOf(const json& ids, int start = 0, bool withStats = false) {
        auto list = std::make_shared<CardCarouselList>(holder, &CardCarouselList::cardBase, ids, withStats);
        list->setX(48);
        list->setY(100);
        runtime->stage().addChild(list);
        // Listening starts before the first setIndex, so the start index itself counts: a fresh
        // list leaves changes at 1.
        listenChanges(*list);
        list->setIndex(start, false);
        runtime->loop().advanceFrames(1); // drawn once, it takes the pointer
        carousel = list;
        return list;
    }
    void listenChanges(CardCarousel& target) {
        target.addEventListener(platform::Event::CHANGE,
                                platform::Listener::function([this](platform::Event&) { ++changes; }));
    }
    // How many pages are children of the carousel (the hit area aside).
    static int attached(const CardCarousel& c) {
        int n = 0;
        for (int i = 0; i < c.pageCount(); ++i) {
            // Pages that are not built yet are null and count as not attached.
            n += c.pageAt(i) && c.pageAt(i)->parent() == &c ? 1 : 0;
        }
        return n;
    }
    // The page must already be built, since its pointer is dereferenced unchecked; a page of
    // another type makes the cast throw std::bad_cast.
    static app::CardBaseMc& card(const CardCarousel& c, int i) { return dynamic_cast<app::CardBaseMc&>(*c.pageAt(i)); }
    // A press at the middle of the page, moves by the given offsets from there, and a release.
    void drag(const CardCarousel& c, int page, const std::vector<double>& offsets) {
        // Offsets are measured from the press, not from the previous move: {-20, -40, -52} ends 52
        // to the left. The list must not be empty, as the release uses its last entry.
        auto& stage = runtime->stage();
        platform::Rectangle r = c.pageAt(page)->getBounds(&stage);
        const double x = r.x + r.width / 2;
        const double y = r.y + r.height / 2;
        stage.pointerMove(x, y);
        stage.pointerDown(x, y);
        for (double dx : offsets) {
            stage.pointerMove(x + dx, y);
        }
        stage.pointerUp(x + offsets.back(), y);
    }
    static void tapOn(platform::DisplayObject& object) {
        object.dispatchEvent(platform::MouseEvent(platform::MouseEvent::CLICK));
    }
    std::shared_ptr<app::CardPreview> openPreview() const {
        for (const auto& layer : ondrel::LayerManager::getLayers()) {
            if (layer->name() != "popup") {
                continue;
            }
            for (int i = 0; i < layer->numChildren(); ++i) {
                // Other children of the popup layer are skipped by the cast; the first preview
                // found is returned, and null means none is open.
                if (auto preview = std::dynamic_pointer_cast<app::CardPreview>(layer->getChildAt(i))) {
                    return preview;
                }
            }
        }
        return nullptr;
    }
    void expectSlot(const CardCarousel& c, int i, double x, double y, int size, double alpha) {
        SCOPED_TRACE(testing::Message() << "page " << i);
        const auto& page = card(c, i);
        EXPECT_DOUBLE_EQ(page.x(), x);
        EXPECT_DOUBLE_EQ(page.y(), y);
        EXPECT_EQ(page.size(), size);
        EXPECT_DOUBLE_EQ(page.alpha(), alpha);
        EXPECT_EQ(page.detailActive(), size == 3);
    }

    std::shared_ptr<app::HolderCards> holder;
    std::shared_ptr<CardCarousel> carousel;
    int changes = 0;
};

TEST_F(CardCarouselTest, SetIndexRefusesTheCurrentAnInvalidOrAMovingIndexWithoutAChange) {
    std::vector<CardCarousel::Page> pages;
    for (int id = 1; id <= 3; ++id) {
        pages.push_back(std::make_shared<app::CardBaseMc>(record({{"id", id}}), 1));
    }
    carousel = std::make_shared<CardCarousel>(pages);
    runtime->stage().addChild(carousel);
    listenChanges(*carousel);
    EXPECT_EQ(carousel->index(), -1);
    EXPECT_EQ(attached(*carousel), 0); // nothing shows before the first index
    carousel->setIndex(0, false);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(carousel->moving());
    // With three pages the valid indices are 0 to 2: 0 is the current one, -1 and -5 lie below the
    // range, 3 and 9 above it.
    for (int refused : {0, -1, -5, 3, 9}) {
        carousel->setIndex(refused);
    }
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(carousel->index(), 0);

    carousel->setIndex(1);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(carousel->moving());
    EXPECT_EQ(carousel->activeCard(), nullptr); // the change arrives while the row moves
    EXPECT_EQ(carousel->getCurrentCard(), &card(*carousel, 1));
    // Refused although 2 is a valid index, because the step to 1 is still running; the same call
    // succeeds once the clock has passed the animation.
    carousel->setIndex(2);
    EXPECT_EQ(changes, 2);
    advance(600);
    EXPECT_FALSE(carousel->moving());
    EXPECT_EQ(carousel->activeCard(), &card(*carousel, 1));
    carousel->setIndex(2);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(carousel->index(), 2);
}

TEST_F(CardCarouselTest, PagesSnapToTheirSlotsAndANewPageSlidesInFromTheRight) {
    json ids = {1, 2, 3, 4, 5};
    auto list = listOf(ids);
    // The slots lie side by side with gaps of 10. The left page is 168 wide from x 8, so the
    // middle one starts at 186; that one is 420 * 0.75 = 315 wide, so the right one starts at 186
    // + 315 + 10 = 511.
    expectSlot(*list, 0, 186, 15, 3, 1);
    expectSlot(*list, 1, 511, 65, 1, 0.3);
    EXPECT_TRUE(list->pageAt(2)); // the first three are built at once
    EXPECT_FALSE(list->pageAt(3));
    EXPECT_EQ(attached(*list), 2);

    list->setIndex(1);
    // This is 689, one small page and one gap to the right of the slot; 250 ms later the page is
    // still between 689 and 511.
    EXPECT_DOUBLE_EQ(list->pageAt(2)->x(), 511 + 168 + 10); // beyond its slot, coming in
    EXPECT_EQ(list->pageAt(2)->parent(), list.get());
    advance(250);
    EXPECT_GT(list->pageAt(2)->x(), 511);
    EXPECT_LT(list->pageAt(2)->x(), 511 + 168 + 10);
    advance(300);
    expectSlot(*list, 0, 8, 65, 1, 0.3);
    expectSlot(*list, 1, 186, 15, 3, 1);
    expectSlot(*list, 2, 511, 65, 1, 0.3);
    EXPECT_DOUBLE_EQ(card(*list, 1).scaleX(), 0.75);

    list->setIndex(2);
    advance(550);
    EXPECT_TRUE(list->pageAt(3)); // built when it came within one step
    EXPECT_FALSE(list->pageAt(4));
    EXPECT_EQ(list->pageAt(0)->parent(), nullptr); // out of view, kept
    expectSlot(*list, 2, 186, 15, 3, 1);
    expectSlot(*list, 3, 511, 65, 1, 0.3);
    EXPECT_EQ(attached(*list), 3);

    list->setIndex(1);
    advance(550);
    list->setIndex(0);
    advance(550);
    EXPECT_EQ(list->pageAt(2)->parent(), nullptr); // left again
    expectSlot(*list, 1, 511, 65, 1, 0.3);
    EXPECT_DOUBLE_EQ(card(*list, 1).scaleX(), 0.4);
    expectSlot(*list, 0, 186, 15, 3, 1);
    // One change comes from the start index in listOf and four from the moves to 1, 2, 1 and 0.
    EXPECT_EQ(changes, 5);
}

TEST_F(CardCarouselTest, ASwipeOfMoreThanFiftyMovesOnePageAndTurningBackCountsAgain) {
    struct Case {
        const char* name;
        int start;
        std::vector<double> offsets; // pointer x from the press, in screen points
        int index;
    };
    // A step needs more than 50 points in one direction, counted from the press or from the last
    // turn. In {-40, -20, -70} the turn is at -20, so the last stretch is exactly 50 and the page
    // stays, although -70 is 70 from the press. With -71.5 the stretch is 51.5 and the row moves
    // to page 2.
    const Case cases[] = {
        {"exactly fifty", 0, {-50}, 0},
        {"fifty-one", 0, {-51}, 1},
        {"in steps", 0, {-20, -40, -52}, 1},
        {"a long swipe still moves one page", 0, {-51, -200, -400, -600}, 1},
        {"to the right", 2, {51}, 1},
        {"nothing before the first", 0, {80}, 0},
        {"turned back, then fifty from the turn", 1, {-40, -20, -70}, 1},
        {"turned back, then fifty-one from the turn", 1, {-40, -20, -71.5}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dropCarousel();
        auto list = listOf(json{1, 2, 3, 4, 5}, 0);
        // Walks to the start page one step at a time without animation, so the page to press is
        // built and the row is at rest when the drag begins.
        for (int i = 1; i <= c.start; ++i) {
            list->setIndex(i, false);
        }
        drag(*list, c.start, c.offsets);
        EXPECT_EQ(list->index(), c.index);
        EXPECT_FALSE(list->dragging());
        advance(600);
        EXPECT_FALSE(list->moving());
    }
}

TEST_F(CardCarouselTest, TapsOnANeighbourMoveAndOnTheCurrentPageOpenItsPreview) {
    auto list = listOf(json{1, 2, 3});
    tapOn(*card(*list, 1).clipClick());
    EXPECT_EQ(list->index(), 1);
    // The next tap needs a row at rest, since an index asked for during a move is refused.
    advance(600);
    tapOn(*card(*list, 0).clipClick());
    EXPECT_EQ(list->index(), 0);
    advance(600);
    EXPECT_FALSE(openPreview());
    tapOn(*card(*list, 0).clipClick());
    auto preview = openPreview();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->data, holder->getCardInfos(1));
    EXPECT_EQ(list->index(), 0);
    preview->removePreview();
}

TEST_F(CardCarouselTest, ARowOfOnePageShowsItAloneAndIgnoresSwipes) {
    auto list = listOf(json{4});
    expectSlot(*list, 0, 186, 15, 3, 1);
    // There is no neighbour on either side, so even 120 points, well past the threshold, change
    // nothing; the single change is the start index.
    drag(*list, 0, {-120});
    drag(*list, 0, {120});
    EXPECT_EQ(list->index(), 0);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(list->moving());
}

TEST_F(CardCarouselTest, TheListAppendsTheStatisticsPageToItsOwnCopyOfTheIds) {
    const json groupIds = {1, 2, 3};
    json callers = groupIds;
    auto list = listOf(callers, 2, true);
    EXPECT_EQ(callers, groupIds); // the caller's list (the holder's group) is left as it was
    EXPECT_EQ(list->ids(), (json{1, 2, 3, "stats"}));
    EXPECT_FALSE(list->isStatsCardIndex());
    list->setIndex(3);
    EXPECT_TRUE(list->isStatsCardIndex());
    auto* stats = dynamic_cast<app::CardStats*>(list->pageAt(3).get());
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->data(), holder->getCardInfos(3)); // the statistics of the card before the marker
    EXPECT_TRUE(stats->detailActive());
    EXPECT_TRUE(stats->loaded());
    EXPECT_FALSE(stats->canUnlockMythique());
    advance(600);
    tapOn(*stats->clipClick()); // the page's background: the preview of the level-3 card
    auto preview = openPreview();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->data, holder->getCardInfos(3));
    preview->removePreview();

    auto plain = std::make_shared<CardCarouselList>(holder, &CardCarouselList::cardBase, groupIds, false);
    EXPECT_EQ(plain->ids(), groupIds);
    // This list never went on the stage, so leaving the stage cannot destroy it and the test does
    // so directly.
    plain->destroy();
}

TEST_F(CardCarouselTest, DestroyingTheCarouselGivesBackItsPagesInAndOutOfView) {
    auto list = listOf(json{1, 2, 3, 4});
    list->setIndex(1, false);
    // Stepping to 2 gets page 3 built as a neighbour and takes page 0 off the row, so both
    // attached and detached pages are covered. The vector's own pointers keep the pages readable
    // after the carousel is gone.
    list->setIndex(2, false);
    std::vector<std::shared_ptr<app::CardBaseMc>> pages;
    for (int i = 0; i < 4; ++i) {
        pages.push_back(std::dynamic_pointer_cast<app::CardBaseMc>(list->pageAt(i)));
    }
    EXPECT_EQ(pages[0]->parent(), nullptr);
    dropCarousel();
    for (const auto& page : pages) {
        EXPECT_FALSE(page->mcMain()); // art back in the pool
    }
}

} // namespace
