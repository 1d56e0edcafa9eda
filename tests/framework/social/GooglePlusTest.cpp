/*
 * Checks how sign-in answers are parsed from literal JSON, then the stored sign-in state and a
 * sign-in that fails. The parsing tests call static readers that give an empty result for bad
 * input, so they need no set-up. The other tests use a fixture that points the process-wide
 * settings at a temporary folder, empties the shared object, and resets the GooglePlus singleton
 * afterwards. The failing sign-in also makes an event loop current before it connects.
 */
#include "framework/social/google/GooglePlus.h"

#include "platform/core/Settings.h"
#include "platform/storage/SharedObject.h"
#include "platform/time/Loop.h"
#include "platform/time/RealClock.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

using framework::GooglePlus;
using nlohmann::json;

TEST(GooglePlusTest, TheUserRecordComesFromTheUserInfoAnswerAndOnlyMaleIsNotFemale) {
    struct Case {
        json gender;
        bool female;
    };
    for (const Case& c : {Case{"male", false}, Case{"female", true}, Case{"other", true}, Case{"Male", true},
                          Case{nullptr, true}, Case{12, true}}) {
        SCOPED_TRACE(c.gender.dump());
        json answer = {{"id", "1001"}, {"given_name", "Ana"}, {"family_name", "Bel"}, {"picture", "http://p/a.png"}};
        // A null gender stands for a missing key, so that row tests an answer without "gender"
        // rather than one that holds null.
        if (!c.gender.is_null()) {
            answer["gender"] = c.gender;
        }
        const auto user = GooglePlus::readUserInfo(answer.dump(), "tok");
        ASSERT_TRUE(user);
        EXPECT_EQ(*user, (json{{"ID", "1001"},
                               {"FIRST", "Ana"},
                               {"LAST", "Bel"},
                               {"FEMALE", c.female},
                               {"AVATAR", "http://p/a.png"},
                               {"ACCESS_TOKEN", "tok"}}));
    }
    // The id must be a non-empty string: a missing id, the number 5 and "" are refused, and so are
    // text that is not JSON and a top-level array.
    for (const char* bad : {"", "not json", "[]", R"({"given_name": "Ana"})", R"({"id": 5})", R"({"id": ""})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(GooglePlus::readUserInfo(bad, "tok"));
    }
}

TEST(GooglePlusTest, ATokenAnswerNeedsAnAccessTokenAndMayLackARefreshToken) {
    const auto both = GooglePlus::readTokenAnswer(R"({"access_token": "a", "refresh_token": "r", "expires_in": 3600})");
    ASSERT_TRUE(both);
    EXPECT_EQ(both->access, "a");
    EXPECT_EQ(both->refresh, "r");
    const auto access = GooglePlus::readTokenAnswer(R"({"access_token": "a"})");
    ASSERT_TRUE(access);
    EXPECT_FALSE(access->refresh) << "the stored refresh token stays";
    for (const char* bad : {"", "<html>", R"({"error": "invalid_grant"})", R"({"access_token": ""})", "[1]"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(GooglePlus::readTokenAnswer(bad));
    }
}

class GooglePlusStore : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/doz-googleplus-XXXXXX";
        // mkdtemp writes the chosen name into its argument, so pattern has to be a writable array
        // and is copied to storage after the call.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        storage = pattern;
        platform::Settings::instance().set("folders.storage", storage.string());
        platform::SharedObject::getLocal(GooglePlus::CACHE_NAME)->clear();
    }
    void TearDown() override {
        GooglePlus::reset();
        platform::SharedObject::getLocal(GooglePlus::CACHE_NAME)->clear();
        platform::Settings::instance().erase("folders.storage");
        // The error_code overload reports a failed removal through ec, so the teardown does not
        // throw for it.
        std::error_code ec;
        std::filesystem::remove_all(storage, ec);
    }
    std::filesystem::path storage;
};

// A stored empty string counts as not connected, while a missing key and the token "r" both count
// as connected. So logout, which removes "r", leaves isConnected true; with "" stored it changes
// nothing.
TEST_F(GooglePlusStore, AFreshInstallCountsAsConnectedAndALogoutAsNotUntilTheNextSignIn) {
    auto google = GooglePlus::gI();
    EXPECT_TRUE(google->isConnected()) << "nothing stored";
    EXPECT_TRUE(google->getInfos().is_null());
    auto store = platform::SharedObject::getLocal(GooglePlus::CACHE_NAME);
    store->data()[GooglePlus::REFRESH_TOKEN] = "r";
    EXPECT_TRUE(google->isConnected());
    google->logout();
    EXPECT_FALSE(store->data().contains(GooglePlus::REFRESH_TOKEN));
    EXPECT_TRUE(google->isConnected()) << "a removed token is nothing stored";
    store->data()[GooglePlus::REFRESH_TOKEN] = "";
    EXPECT_FALSE(google->isConnected());
    google->logout();
    EXPECT_EQ(store->data()[GooglePlus::REFRESH_TOKEN], "") << "an empty token stays";
    EXPECT_EQ(GooglePlus::gI(), google) << "one instance per run";
}

TEST_F(GooglePlusStore, ASignInWhoseBrowserCannotOpenEndsWithTheErrorEvent) {
    platform::Loop loop{std::make_shared<platform::RealClock>()};
    loop.makeCurrent();
    platform::Settings::instance().set("opener.program", "/nonexistent/opener");
    auto google = GooglePlus::gI();
    int errors = 0;
    google->addEventListener(GooglePlus::GPLUS_LOAD_ERROR, [&errors](platform::Event&) { ++errors; });
    google->connect();
    platform::Settings::instance().erase("opener.program");
    // The loop is not run between connect and this check, so the error event has to arrive before
    // connect returns.
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(google->signingIn());
}

} // namespace
