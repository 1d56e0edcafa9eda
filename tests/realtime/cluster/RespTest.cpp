/*
 * Checks both directions of the Redis wire format: respCommand encodes a command, and RespReader
 * decodes replies. The reader is given bytes through feed() in pieces of any size, and next()
 * hands out one complete value at a time, or nothing while the value is still partial. Bytes that
 * break the format make next() throw RespReader::Error.
 */
#include "realtime/cluster/Resp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using realtime::cluster::RespReader;
using realtime::cluster::RespValue;

TEST(Resp, ACommandIsAnArrayOfBulkStrings) {
    // Lengths count bytes, so "a b\r\n" is sent as $5 and its CR LF needs no escaping; the empty
    // argument still takes its place as $0.
    EXPECT_EQ(realtime::cluster::respCommand({"SET", "k", "", "a b\r\n"}),
              "*4\r\n$3\r\nSET\r\n$1\r\nk\r\n$0\r\n\r\n$5\r\na b\r\n\r\n");
}

TEST(Resp, RepliesAreReadWholeHoweverTheBytesArrive) {
    const std::string bytes = "+OK\r\n-ERR no\r\n:-42\r\n$5\r\nhel\r\n\r\n$-1\r\n*2\r\n$1\r\na\r\n*1\r\n:7\r\n*0\r\n";
    // One byte at a time splits every CR LF and every length; the whole string at once makes a
    // single feed complete all seven values.
    for (std::size_t step : {bytes.size(), std::size_t{1}, std::size_t{3}}) {
        SCOPED_TRACE(step);
        RespReader reader;
        std::vector<RespValue> seen;
        for (std::size_t at = 0; at < bytes.size(); at += step) {
            reader.feed(bytes.data() + at, std::min(step, bytes.size() - at));
            // Drained after each feed, because one piece may complete several values or none.
            while (auto value = reader.next()) {
                seen.push_back(std::move(*value));
            }
        }
        ASSERT_EQ(seen.size(), 7u);
        EXPECT_EQ(seen[0].type, RespValue::Type::Status);
        EXPECT_EQ(seen[0].text, "OK");
        EXPECT_TRUE(seen[1].isError());
        EXPECT_EQ(seen[1].text, "ERR no");
        EXPECT_EQ(seen[2].integer, -42);
        EXPECT_EQ(seen[3].text, "hel\r\n"); // a bulk string may hold CR LF
        EXPECT_TRUE(seen[4].isNil());
        ASSERT_EQ(seen[5].items.size(), 2u);
        EXPECT_EQ(seen[5].items[0].text, "a");
        EXPECT_EQ(seen[5].items[1].items[0].integer, 7);
        EXPECT_EQ(seen[6].type, RespValue::Type::Array);
        EXPECT_TRUE(seen[6].items.empty());
    }
}

TEST(Resp, WhatRedisWouldNeverSendIsRefusedWithItsReason) {
    struct Case {
        std::string bytes;
        std::string reason;
    };
    // "$3" followed by "abcde" fails because "de" stands where CR LF must be. The twenty nines
    // overflow 64 bits. The huge lengths are refused from their header alone, and the 70000 plus
    // signs without waiting for a line end.
    const Case cases[] = {
        {"?what\r\n", "unknown type byte"},
        {":12x\r\n", "not a whole number"},
        {":\r\n", "not a whole number"},
        {":99999999999999999999\r\n", "not a whole number"},
        {"$-2\r\n", "bulk length out of range"},
        {"$999999999999\r\n", "bulk length out of range"},
        {"$3\r\nabcde", "not ended by CR LF"},
        {"*-5\r\n", "array length out of range"},
        {"*99999999\r\n", "array length out of range"},
        {"+a\rb\r\n", "bare CR or LF"},
        {std::string(70000, '+'), "longer than"},
        {"*1\r\n*1\r\n*1\r\n*1\r\n*1\r\n*1\r\n*1\r\n*1\r\n*1\r\n*1\r\n:1\r\n", "nested deeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 40));
        RespReader reader;
        reader.feed(c.bytes.data(), c.bytes.size());
        try {
            reader.next();
            // Reached only when next() returned without throwing.
            ADD_FAILURE() << "taken";
        } catch (const RespReader::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

} // namespace
