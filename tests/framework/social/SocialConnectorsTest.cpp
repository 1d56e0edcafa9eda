/*
 * Checks the static network front end, FNetworks, and the parsing of Graph answers and redirect
 * addresses. FNetworks keeps its current network and its pending callbacks for the whole process,
 * so its fixture resets it before and after a test. Callbacks are stored under generated ids that
 * travel to the connector and come back through callNetworkCallback. The GraphReply tests are pure
 * input and output and share no state.
 */
#include "framework/social/FNetworks.h"
#include "framework/social/GraphReply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace framework {
namespace {

using nlohmann::json;

class FNetworksTest : public ::testing::Test {
protected:
    void SetUp() override { FNetworks::reset(); }
    void TearDown() override { FNetworks::reset(); }
};

// The first init wins until a reset, whatever its name: after "" a later "facebookMobile" still
// gives no sharing. The name must match exactly, since "facebook" does not share.
TEST_F(FNetworksTest, OnlyFacebookSharesAndTheFirstNetworkOfARunStays) {
    struct Case {
        const char* network;
        bool shares;
    };
    for (const Case& c : {Case{"facebookMobile", true}, Case{"facebook", false}, Case{"zumrak", false},
                          Case{"mobile", false}, Case{"", false}}) {
        FNetworks::reset();
        FNetworks::initWithNetwork(c.network);
        EXPECT_EQ(FNetworks::supportsShare(), c.shares) << c.network;
        // The second name is chosen to have the opposite answer, so a replaced network would show
        // up in the check below.
        FNetworks::initWithNetwork(c.shares ? "zumrak" : "facebookMobile");
        EXPECT_EQ(FNetworks::supportsShare(), c.shares) << c.network << ", then another";
    }
}

TEST_F(FNetworksTest, ForcedNetworksServeUntilRestoredAndUnknownNamesChangeNothing) {
    FNetworks::initWithNetwork("zumrak");
    // An unknown name leaves "zumrak" in place. Forcing "facebookMobile" then turns sharing on,
    // and restoring brings back the network of the init.
    FNetworks::forceNetwork("nowhere");
    EXPECT_FALSE(FNetworks::supportsShare());
    FNetworks::forceNetwork("facebookMobile");
    EXPECT_TRUE(FNetworks::supportsShare());
    FNetworks::restoreNetwork();
    EXPECT_FALSE(FNetworks::supportsShare());
}

TEST_F(FNetworksTest, CallbacksAreOneShotUnderGeneratedIds) {
    std::vector<std::string> ids;
    // A connector of our own reports the ids it is given.
    struct Recorder final : AbstractNetwork {
        // The vector belongs to the test body, which ends before TearDown resets the networks, so
        // a recorder may touch it only in calls made from the body.
        explicit Recorder(std::vector<std::string>& seen) : seen_(seen) {}
        void getId(const std::string& callbackID) override { seen_.push_back(callbackID); }
        void invite(const std::string&, const std::string& callbackID) override { seen_.push_back(callbackID); }
        std::vector<std::string>& seen_;
    };
    FNetworks::registerNetwork("recorder", [&ids] { return std::make_unique<Recorder>(ids); });
    FNetworks::initWithNetwork("recorder");
    int calls = 0;
    json got;
    FNetworks::getId([&](const json& data) {
        ++calls;
        got = data;
    });
    // A null callback passes an empty id, stores nothing and uses up no number, which is why the
    // next id is networkCallback_2 and two callbacks are pending, not three.
    FNetworks::invite("come", nullptr);
    FNetworks::getId([](const json&) {});
    ASSERT_EQ(ids, (std::vector<std::string>{"networkCallback_1", "", "networkCallback_2"}));
    EXPECT_EQ(FNetworks::pendingCallbacks(), 2u);

    // The first call runs the callback and removes it, so "43" under the same id is dropped, as
    // are the empty id and the unknown one. Of the two pending callbacks, networkCallback_2 is
    // left.
    FNetworks::callNetworkCallback("networkCallback_1", "42");
    FNetworks::callNetworkCallback("networkCallback_1", "43");
    FNetworks::callNetworkCallback("", "44");
    FNetworks::callNetworkCallback("networkCallback_9", "45");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, "42");
    EXPECT_EQ(FNetworks::pendingCallbacks(), 1u);
}

TEST_F(FNetworksTest, TheFacebookAvatarIsNullBeforeALogin) {
    FNetworks::initWithNetwork("facebookMobile");
    // The start value is a string, so a null afterwards proves that the callback ran, and ran
    // before getAvatar returned.
    json avatar = "unset";
    FNetworks::getAvatar([&](const json& data) { avatar = data; });
    EXPECT_TRUE(avatar.is_null());
    EXPECT_EQ(FNetworks::pendingCallbacks(), 0u);
}

TEST(GraphReplyTest, AnswersAreDataOrAnErrorWithTypeAndMessage) {
    struct Case {
        int status;
        std::string body;
        const char* errorType; // nullptr: data
    };
    // A 200 status is not enough for data: an "error" member or an unreadable body makes it an
    // error, and a 500 is one even with a sound body. An error without a type of its own gets
    // "GraphError". The last row is 600 unclosed brackets, deep nesting that must still end in an
    // ordinary error.
    const Case cases[] = {
        {200, R"({"id":"7","name":"Ana"})", nullptr},
        {200, R"([{"id":"1"}])", nullptr},
        {400, R"({"error":{"type":"OAuthException","message":"expired","code":190}})", "OAuthException"},
        {200, R"({"error":"plain text"})", "GraphError"},
        {500, R"({"fine":true})", "GraphError"},
        {200, "<html>", "GraphError"},
        {200, "", "GraphError"},
        {200, std::string(600, '['), "GraphError"},
    };
    for (const Case& c : cases) {
        const GraphReply::Answer answer = GraphReply::read(c.status, c.body);
        if (!c.errorType) {
            EXPECT_FALSE(answer.failed()) << c.body;
            continue;
        }
        ASSERT_TRUE(answer.failed()) << c.body;
        EXPECT_TRUE(answer.data.is_null());
        EXPECT_EQ(answer.error["type"], c.errorType) << c.body;
        // A message is present even where the body gave none, so callers can show it without a
        // check.
        EXPECT_TRUE(answer.error["message"].is_string());
    }
    EXPECT_EQ(GraphReply::read(400, R"({"error":{"type":"OAuthException","message":"m","code":190}})").error["code"],
              190);
}

TEST(GraphReplyTest, RedirectsGiveTheirTokenErrorOrPosts) {
    // The token is read from the fragment and percent-decoded, %2B becoming a plus sign, while the
    // error and post cases below use the query.
    const auto token =
        GraphReply::redirect("http://h/graph/connect/login_success.html#access_token=EAAG%2Bab&expires_in=7200");
    EXPECT_EQ(token.accessToken, "EAAG+ab");
    EXPECT_EQ(token.expiresIn, 7200);
    const auto denied = GraphReply::redirect("http://h/x?error=access_denied&error_reason=user_denied");
    EXPECT_EQ(denied.error, "access_denied");
    EXPECT_TRUE(denied.accessToken.empty());
    EXPECT_EQ(GraphReply::redirect("http://h/x?post_id=1_2").postIds, std::vector<std::string>{"1_2"});
    // Bad escapes and numbers are dropped, never taken half.
    const auto bad = GraphReply::redirect("http://h/x#access_token=%zz&expires_in=-5&expires_in=12x");
    EXPECT_TRUE(bad.accessToken.empty());
    // Both expires_in values are refused, -5 for its sign and 12x for its trailing letter, so the
    // field keeps 0.
    EXPECT_EQ(bad.expiresIn, 0);
    EXPECT_EQ(GraphReply::redirect("http://h/x").accessToken, "");
}

TEST(GraphReplyTest, ListsComeBareOrUnderData) {
    EXPECT_EQ(GraphReply::listOf(json::array({1})), json::array({1}));
    EXPECT_EQ(GraphReply::listOf({{"data", {2}}}), json::array({2}));
    // A "data" member that is not an array is not unwrapped; the object comes back whole.
    EXPECT_EQ(GraphReply::listOf({{"data", 3}}), (json{{"data", 3}}));
}

} // namespace
} // namespace framework
