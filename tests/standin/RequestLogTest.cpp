#include "standin/RequestLog.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <string>

namespace standin {
namespace {

TEST(RequestLog, KeepsTheNewestEntriesWithinItsByteBudget) {
    RequestLog log(1000, 10 * 1024);
    for (int i = 0; i < 100; ++i) {
        log.add({{"path", "/p"}, {"pad", std::string(1000, 'x')}});
    }
    EXPECT_LE(log.bytes(), 10u * 1024);
    auto entries = log.entries();
    ASSERT_GE(entries.size(), 9u);
    EXPECT_LE(entries.size(), 10u);
    EXPECT_EQ(entries.back()["seq"], 100);
    // One entry larger than the whole budget is still kept, alone.
    log.add({{"path", "/big"}, {"pad", std::string(20 * 1024, 'y')}});
    entries = log.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["path"], "/big");
    log.clear();
    EXPECT_EQ(log.bytes(), 0u);
}

// Bytes the heap has handed out and not taken back (0 where the allocator is not the C library's, under a sanitizer).
std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

TEST(RequestLog, HoldsNoMoreMemoryThanItsBudgetWhateverTheFormsLookLike) {
    constexpr std::size_t kBudget = 4 * 1024 * 1024;
    // A form of many empty fields, as a body within the size limit can carry: small as text, large as a tree.
    nlohmann::json form = nlohmann::json::array();
    for (int i = 0; i < 40000; ++i) {
        form.push_back({"f", ""});
    }
    const nlohmann::json entry = {{"path", "/gateway.php"}, {"form", form}};
    const std::size_t before = heapInUse();
    {
        RequestLog log(5000, kBudget);
        for (int i = 0; i < 30; ++i) {
            log.add(entry);
        }
        EXPECT_LE(log.bytes(), kBudget);
        EXPECT_LE(heapInUse() - std::min(before, heapInUse()), kBudget + kBudget / 4);
        // What is kept reads back as it was sent.
        auto entries = log.entries("/gateway.php");
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.back()["seq"], 30);
        EXPECT_EQ(entries.back()["form"], form);
    }
}

TEST(RequestLog, AListingGoesOutInPiecesAndKeepsOnlyThePathAskedFor) {
    RequestLog log;
    for (int i = 0; i < 300; ++i) {
        log.add({{"path", i % 3 == 0 ? "/a" : "/b"}, {"pad", std::string(1000, 'x')}});
    }
    std::string text;
    int pieces = 0;
    ASSERT_TRUE(log.writeListing("/a", [&](std::string_view piece) {
        ++pieces;
        text += piece;
        return true;
    }));
    EXPECT_GT(pieces, 3);
    auto listed = nlohmann::json::parse(text)["requests"];
    ASSERT_EQ(listed.size(), 100u);
    EXPECT_EQ(listed[1]["seq"], 4);
    EXPECT_EQ(listed[1]["path"], "/a");
    // A writer that stops ends the listing.
    int calls = 0;
    EXPECT_FALSE(log.writeListing({}, [&](std::string_view) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
}

TEST(RequestLog, KeepsAtMostItsCapacityOfEntries) {
    RequestLog log(3);
    for (int i = 1; i <= 5; ++i) {
        log.add({{"path", i % 2 == 0 ? "/even" : "/odd"}});
    }
    auto entries = log.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]["seq"], 3);
    EXPECT_EQ(log.entries("/even").size(), 1u);
}

} // namespace
} // namespace standin
