#include "standin/RequestLog.h"

#include <gtest/gtest.h>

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
