#include "StandinFixture.h"
#include "content/PlayerToken.h"
#include "platform/multiplayer/RealtimeClient.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <unistd.h>

namespace standin {
namespace {

class RealtimeAddressFilesTest : public StandinFixture {
protected:
    std::vector<std::string> startArgs() const override {
        std::ofstream(keyFile()) << "shared-test-key\n";
        return {"--realtime-address", "127.0.0.1:4567", "--realtime-key-file", keyFile()};
    }
    void TearDown() override {
        StandinFixture::TearDown();
        std::remove(keyFile().c_str());
    }
    // One file per test process: ctest runs the cases of this suite at once, and a file being written again while
    // another stand-in reads it gives that stand-in no key.
    static std::string keyFile() {
        return ::testing::TempDir() + "/realtime-addresses-" + std::to_string(::getpid()) + ".key";
    }
};

TEST_F(RealtimeAddressFilesTest, BothAddressFilesNameTheServerUnderAnyVersionStamp) {
    for (const char* path : {"/config.xml", "/config2.xml", "/config_1700000000.xml", "/config2_12.xml"}) {
        SCOPED_TRACE(path);
        auto res = client().Get(path);
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
        const auto address = platform::RealtimeClient::parseAddressFile(res->body);
        EXPECT_EQ(address.host, "127.0.0.1");
        EXPECT_EQ(address.port, 4567);
        EXPECT_EQ(address.zone, "DozuzeZOLobby");
    }
    EXPECT_EQ(client().Get("/config_x.xml")->status, 404);
}

TEST_F(RealtimeAddressFilesTest, TokensAreSignedWithTheSharedKey) {
    auto res = client().Post("/_control/realtimeToken", R"({"player": 31})", "application/json");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    const std::string token = nlohmann::json::parse(res->body)["token"];
    EXPECT_EQ(content::PlayerToken::verify("shared-test-key", token, std::time(nullptr)), 31);
    EXPECT_EQ(content::PlayerToken::verify(testsupport::StandinProcess::kRealtimeKey, token, std::time(nullptr)),
              std::nullopt);
    EXPECT_EQ(client().Post("/_control/realtimeToken", R"({"player": 0})", "application/json")->status, 400);
    EXPECT_EQ(client().Post("/_control/realtimeToken", "[", "application/json")->status, 400);
    // A lifetime either way within ten years; past it (the lowest integer too, whose size has no value) is refused
    // rather than overflowing the expiry.
    for (const char* ttl : {"-9223372036854775808", "9223372036854775807", "400000000", "1.5"}) {
        EXPECT_EQ(client()
                      .Post("/_control/realtimeToken", std::string(R"({"player": 31, "ttlSeconds": )") + ttl + "}",
                            "application/json")
                      ->status,
                  400)
            << ttl;
    }
    EXPECT_EQ(
        client().Post("/_control/realtimeToken", R"({"player": 31, "ttlSeconds": -60})", "application/json")->status,
        200);
}

} // namespace
} // namespace standin
