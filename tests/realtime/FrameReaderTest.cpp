#include "realtime/protocol/Wire.h"

#include <gtest/gtest.h>

namespace {

namespace wire = realtime::wire;

TEST(FrameReader, CutsAStreamIntoPayloadsWhateverTheReadSizes) {
    const std::string stream = wire::frame("{\"a\":1}") + wire::frame("") + wire::frame(std::string(70000, 'x'));
    for (std::size_t step : {1u, 3u, 4u, 5u, 4096u, 100000u}) {
        SCOPED_TRACE(step);
        wire::FrameReader reader;
        std::vector<std::string> payloads;
        for (std::size_t at = 0; at < stream.size(); at += step) {
            reader.feed(std::string_view(stream).substr(at, step));
            while (auto payload = reader.next()) {
                payloads.push_back(*payload);
            }
        }
        ASSERT_EQ(payloads.size(), 3u);
        EXPECT_EQ(payloads[0], "{\"a\":1}");
        EXPECT_EQ(payloads[1], "");
        EXPECT_EQ(payloads[2].size(), 70000u);
        EXPECT_EQ(reader.buffered(), 0u);
    }
}

TEST(FrameReader, AnAnnouncedLengthOverTheCapFailsForGood) {
    wire::FrameReader reader(16);
    reader.feed(wire::frame("short"));
    EXPECT_EQ(reader.next(), "short");
    reader.feed(std::string("\x00\x00\x00\x11", 4) + std::string(17, 'x') + wire::frame("later"));
    EXPECT_EQ(reader.next(), std::nullopt);
    EXPECT_TRUE(reader.failed());
    EXPECT_EQ(reader.next(), std::nullopt);
    EXPECT_THROW(wire::frame(std::string(wire::kMaxFrameBytes + 1, 'x')), platform::Error);
}

TEST(FrameReader, TheEnvelopeNeedsItsVersionAndKind) {
    EXPECT_EQ(wire::decode(R"({"v":1,"k":"ping","t":2})")["t"], 2);
    for (const char* bad : {R"({"v":1})", R"({"v":"1","k":"ping"})", R"({"v":1,"k":""})", R"({"v":1,"k":3})", "1"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(wire::decode(bad), platform::Error);
    }
    nlohmann::json deep = nlohmann::json::array();
    for (std::size_t i = 0; i < wire::kMaxDepth; ++i) {
        deep = nlohmann::json::array({deep});
    }
    nlohmann::json message = wire::envelope("x");
    message["deep"] = deep;
    EXPECT_THROW(wire::encode(message), platform::Error);
}

TEST(WireInteger, ANumberSentAsTextHasOneWrittenForm) {
    const std::pair<nlohmann::json, std::optional<std::int64_t>> cases[] = {
        {"0", 0},
        {"7", 7},
        {"-12", -12},
        {-3, -3},
        {"-0", std::nullopt},
        {"00", std::nullopt},
        {"007", std::nullopt},
        {"-01", std::nullopt},
        {"+1", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"1 ", std::nullopt},
        {1.5, std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value.dump());
        EXPECT_EQ(wire::integer(value), expected);
    }
}

} // namespace
