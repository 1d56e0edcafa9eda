/*
 * Checks a collection that keeps two lists, the full base and the filtered and sorted view that
 * callers index, and a provider that tells its lists about changes. Setting a source or calling
 * refresh rebuilds the view from the base, while single-item operations edit both lists directly
 * and leave filter and sort alone until the next refresh. Items are shared pointers compared by
 * identity, so equal numbers in two items are different entries. The provider test counts rebinds
 * through a list subclass, under the toolkit fixture.
 */
#include "ondrel/utils/ArrayCollection.h"
#include "ondrel/containers/UIListRenderer.h"
#include "ondrel/utils/DataProvider.h"

#include "ToolkitFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ondrel::testing {
namespace {

using Item = ArrayCollection::Item;
using Items = ArrayCollection::Items;

Items ints(const std::vector<int>& values) {
    Items items;
    for (int v : values) {
        items.push_back(ArrayCollection::item(v));
    }
    return items;
}

// A null item is shown as -1, so a gap in a list appears in the comparison instead of being
// dereferenced.
std::vector<int> values(const Items& items) {
    std::vector<int> out;
    for (const auto& item : items) {
        out.push_back(item ? item->get<int>() : -1);
    }
    return out;
}

bool even(const Item& item) {
    return item && item->get<int>() % 2 == 0;
}

TEST(ArrayCollection, AnEmptyCollection) {
    ArrayCollection collection;
    EXPECT_EQ(collection.length(), 0);
    EXPECT_EQ(collection.toString(), "");
    EXPECT_TRUE(collection.toArray().empty());
    collection.setSource(ints({1, 2}));
    EXPECT_EQ(collection.toString(), "1,2");
    // No source at all is accepted and empties the collection.
    collection.setSource(std::nullopt);
    EXPECT_EQ(collection.length(), 0);
}

TEST(ArrayCollection, IndexesOutOfRangeAreRefusedNamingTheIndex) {
    ArrayCollection collection(ints({1, 2, 3}));
    struct Case {
        const char* what;
        std::function<void()> call;
        int index;
    };
    // Reading and setting allow 0 to length - 1, adding also allows the length itself, so 4 is the
    // first bad index for three items. The message names getItemAt whichever operation was
    // refused.
    const std::vector<Case> cases = {
        {"get -1", [&] { collection.getItemAt(-1); }, -1},
        {"get length", [&] { collection.getItemAt(3); }, 3},
        {"set length", [&] { collection.setItemAt(ArrayCollection::item(0), 3); }, 3},
        {"add length + 1", [&] { collection.addItemAt(ArrayCollection::item(0), 4); }, 4},
        {"remove -2", [&] { collection.removeItemAt(-2); }, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectError(c.call, "ArrayCollection getItemAt - outOfBounds index : " + std::to_string(c.index));
    }
    collection.addItemAt(ArrayCollection::item(4), 3); // the length itself appends
    // The refused calls above left no trace, so the list holds the three first items and the
    // appended 4.
    EXPECT_EQ(values(collection.source()), (std::vector<int>{1, 2, 3, 4}));
}

TEST(ArrayCollection, FilterSortAndRefresh) {
    ArrayCollection collection;
    collection.setFilterFunction(even);
    collection.setSource(ints({1, 2, 3, 4}));
    EXPECT_EQ(values(collection.source()), (std::vector<int>{2, 4}));
    EXPECT_EQ(values(*collection.sourceBase()), (std::vector<int>{1, 2, 3, 4}));
    // The odd 5 enters the view although the filter would reject it, and stays until refresh runs
    // the filter again.
    collection.addItem(ArrayCollection::item(5));
    EXPECT_EQ(values(collection.source()), (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(values(*collection.sourceBase()), (std::vector<int>{1, 2, 3, 4, 5}));
    collection.refresh();
    EXPECT_EQ(values(collection.source()), (std::vector<int>{2, 4}));
    // A sort set later waits for the next refresh.
    collection.setSortFunction([](const Item& a, const Item& b) { return b->get<int>() - a->get<int>(); });
    EXPECT_EQ(values(collection.source()), (std::vector<int>{2, 4}));
    collection.refresh();
    EXPECT_EQ(values(collection.source()), (std::vector<int>{4, 2}));
    // Item operations change the base in place too.
    Item two = collection.getItemAt(1);
    // The view is {4, 2}, so index 1 is the item 2. It is replaced at its own place in the base,
    // index 1 there as well, and the base order is not touched by the sort.
    collection.setItemAt(ArrayCollection::item(6), 1);
    EXPECT_EQ(values(*collection.sourceBase()), (std::vector<int>{1, 6, 3, 4, 5}));
    EXPECT_TRUE(collection.removeItem(collection.getItemAt(0)));
    // The item 2 was replaced above, so it is in the collection no more, and removing it reports
    // false.
    EXPECT_FALSE(collection.removeItem(two));
    EXPECT_EQ(values(*collection.sourceBase()), (std::vector<int>{1, 6, 3, 5}));
}

TEST(ArrayCollection, AddItemAtInsertsBeforeTheSameNeighbourInTheBase) {
    ArrayCollection collection;
    collection.setFilterFunction(even);
    collection.setSource(ints({1, 2, 3, 4}));
    // An index in the view does not fit the base: 1 in {2, 4} is the place of 4, which is at 3 in
    // the base. The new item goes in there, giving {1, 2, 3, 8, 4}.
    collection.addItemAt(ArrayCollection::item(8), 1); // before 4
    EXPECT_EQ(values(collection.source()), (std::vector<int>{2, 8, 4}));
    EXPECT_EQ(values(*collection.sourceBase()), (std::vector<int>{1, 2, 3, 8, 4}));
    collection.refresh();
    EXPECT_EQ(values(collection.source()), (std::vector<int>{2, 8, 4}));
}

TEST(ArrayCollection, RemoveAllEmptiesTheBaseToo) {
    ArrayCollection collection;
    collection.setFilterFunction(even);
    collection.setSource(ints({1, 2, 3, 4}));
    collection.removeAll();
    EXPECT_EQ(collection.length(), 0);
    // The refresh rebuilds the view from the base, so 2 and 4 would return if removeAll had
    // cleared the view alone.
    collection.refresh();
    EXPECT_EQ(collection.length(), 0);
}

TEST(ArrayCollection, SortingWithoutAFilterLeavesTheCallersListAlone) {
    Items mine = ints({3, 1, 2});
    ArrayCollection collection;
    collection.setSortFunction([](const Item& a, const Item& b) { return a->get<int>() - b->get<int>(); });
    collection.setSource(mine);
    EXPECT_EQ(values(collection.source()), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(values(mine), (std::vector<int>{3, 1, 2}));
    // The first item of the caller's list, 3, is last in the sorted view, and it is found there
    // because both lists share the same item.
    EXPECT_EQ(collection.getItemIndex(mine[0]), 2);
    EXPECT_EQ(collection.getItemIndex(ArrayCollection::item(3)), -1); // identity, not value
}

// A list that counts the rebinds its providers ask for.
class CountingList : public UIListRenderer {
public:
    explicit CountingList(std::shared_ptr<DataProvider> provider)
        : UIListRenderer(rendererClass<UIRenderer>(), nullptr, 200, 200, 5, 20, 5, 200) {
        // Called here, setDataProvider runs this class's own override and counts one. The counter
        // is then set back to 0, so tests see just the rebinds after construction.
        setDataProvider(std::move(provider));
        rebinds = 0;
    }
    void setDataProvider(std::shared_ptr<DataProvider> value) override {
        ++rebinds;
        UIListRenderer::setDataProvider(std::move(value));
    }
    void resetScroll() override {
        ++resets;
        UIListRenderer::resetScroll();
    }
    int rebinds = 0;
    int resets = 0;
};

using Provider = Toolkit;

TEST_F(Provider, ChangesRebindEveryDelegateUnlessAutoUpdateIsOff) {
    auto provider = std::make_shared<DataProvider>(ints({1, 2, 3}));
    auto list = std::make_shared<CountingList>(provider);
    provider->addItem(ArrayCollection::item(4));
    EXPECT_EQ(list->rebinds, 1);
    // The list was already registered when it was bound to the provider, so it is now a delegate
    // twice and one change adds two rebinds: 1 becomes 3.
    provider->addDelegate(list.get()); // twice: rebound twice
    provider->removeItemAt(0);
    EXPECT_EQ(list->rebinds, 3);
    provider->disableAutoUpdate();
    // Two changes with auto-update off cause no rebind. Turning it on again makes a single round
    // for both, 3 + 2 = 5, not two rounds.
    provider->setSource(ints({7}));
    provider->removeAll();
    EXPECT_EQ(list->rebinds, 3);
    provider->enableAutoUpdate();
    EXPECT_EQ(list->rebinds, 5);
    ArrayCollection plain;
    plain.removeAll(); // an empty collection calls no hook
    // A reset goes to the registered delegates as well, so the list, registered twice, gets two
    // calls.
    provider->reset();
    EXPECT_EQ(list->resets, 2);
    // One call removes one registration, so two are needed before the last addItem goes unnoticed
    // by the list.
    provider->removeDelegate(list.get());
    provider->removeDelegate(list.get());
    provider->addItem(ArrayCollection::item(1));
    EXPECT_EQ(list->rebinds, 5);
}

} // namespace
} // namespace ondrel::testing
