/*
 * Follows a launch link from its text to the server: the parsing into pairs, the channel message
 * that carries it from a second process, and the sending of the pairs by the running app. The back
 * key and a suspend during a duel are checked on the same fixture. The hand-over test starts the
 * built program as a child process, so that program must have been built first.
 */
#include "app/mobile/LaunchChannel.h"

#include "app/WholeAppFixture.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

using app::VandroMobile;
using nlohmann::json;

TEST(LaunchLink, PairsOfTheAppsSchemesOnly) {
    using Pairs = std::vector<std::pair<std::string, std::optional<std::string>>>;
    // Text after a second colon or a second equals sign is dropped, so a=1=2:ignored=3 gives just
    // a with 1. A name without an equals sign has no value, and percent escapes stay undecoded.
    const struct {
        const char* link;
        Pairs pairs;
    } cases[] = {
        {"dozuzezo:parrain=42&src=mail", {{"parrain", "42"}, {"src", "mail"}}},
        {"dadarivorize:flag", {{"flag", std::nullopt}}},
        {"dozuzezo:a=1=2:ignored=3", {{"a", "1"}}},
        {"dozuzezo:a=%41", {{"a", "%41"}}},
        {"https://example.org/?a=1", {}},
        {"dozuzezo", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VandroMobile::parseLaunchLink(c.link), c.pairs) << c.link;
    }
}

// An empty list is a valid message and differs from a refused one; a single element that is no
// text refuses the whole list.
TEST(LaunchChannelMessage, OnlyAListOfTextsIsTaken) {
    EXPECT_TRUE(app::LaunchChannel::decode(R"(["dozuzezo:a=1"])"));
    EXPECT_TRUE(app::LaunchChannel::decode("[]"));
    EXPECT_FALSE(app::LaunchChannel::decode(R"({"a":1})"));
    EXPECT_FALSE(app::LaunchChannel::decode(R"(["a", 1])"));
    EXPECT_FALSE(app::LaunchChannel::decode("[\"a\""));
}

using LaunchLinks = apptest::WholeApp;

// A second start of the real program, with a link, hands the link to the running app and ends.
TEST_F(LaunchLinks, ASecondLaunchWithALinkReachesTheRunningInstanceAndEachPairIsSentOnce) {
    launch();
    settle();
    app->setPlayerInfos(std::make_shared<apptest::LoggedInPlayer>());
    const auto path = storage / app::LaunchChannel::kSocketName;
    std::vector<std::vector<json>> received;
    app::LaunchChannel channel(runtime->loop(), path, [this, &received](const std::vector<json>& arguments) {
        received.push_back(arguments);
        app->invokeHandler(arguments);
    });
    ASSERT_TRUE(channel.listening());

    const std::string program = std::string(DOZ_BINARY_DIR) + "/src/main/dozuzezo";
    // The child must use the test's storage folder, because the channel's socket lies there; with
    // another folder it would not meet this listener.
    const std::string storageSetting = "folders.storage=" + storage.string();
    std::vector<std::string> args = {program, "--set", storageSetting, "dozuzezo:parrain=42&src=mail"};
    std::vector<char*> argv;
    // The pointers lead into args, so args must stay alive and unchanged until the spawn; the null
    // added after them ends the list, as posix_spawn requires.
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    // The loop has to run for the link to be read, and waitpid blocks this thread, so the wait for
    // the link comes first.
    ASSERT_TRUE(runtime->loop().runUntil([&received] { return !received.empty(); }, 20000));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second launch ends once it handed over";
    EXPECT_EQ(received.front(), (std::vector<json>{"dozuzezo:parrain=42&src=mail"}));
    settle();
    EXPECT_EQ(standin().control("GET", "/_control/openParams"), (json{{"parrain", "42"}, {"src", "mail"}}));

    // The same pairs again (a later intake) are not sent twice; a changed one is.
    standin().clearLog();
    app->handleOpenParams();
    app->invokeHandler({"dozuzezo:src=push"});
    settle();
    auto sent = standin().log("/gateway.php");
    ASSERT_EQ(sent.size(), 1u);
    std::string params;
    for (const auto& pair : sent[0]["form"]) {
        if (pair[0] == "params") {
            params = pair[1].get<std::string>();
        }
    }
    EXPECT_EQ(json::parse(params), json::parse(R"([{"src":"push"}])"));
}

TEST_F(LaunchLinks, TheBackKeyRunsTheScreensHookOnceThenAsksBeforeQuitting) {
    launch();
    settle();
    int hooked = 0;
    VandroMobile::backFunction = [&hooked] { ++hooked; };
    app->onKeyUp(VandroMobile::kBackKeyCode);
    app->onKeyUp(VandroMobile::kBackKeyCode);
    EXPECT_EQ(hooked, 1);
    const auto& shown = app::PopMessageMgr::gI()->currentDescriptor();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->type(), "confirm");
    // A second press closes the prompt.
    app->onKeyUp(VandroMobile::kBackKeyCode);
    EXPECT_FALSE(app::PopMessageMgr::gI()->currentDescriptor());
    // The hook is static and refers to the local counter, so it must not outlive this test.
    VandroMobile::backFunction = nullptr;
}

TEST_F(LaunchLinks, ASuspendDuringADuelAbandonsItAndGoesHome) {
    launch();
    settle();
    app->launchGame(json::object());
    app->onSuspend();
    EXPECT_TRUE(app->isSuspended());
    EXPECT_FALSE(app->isInGame());
    EXPECT_EQ(screenKey(), "welcome");
    app->onSuspendEnd();
    EXPECT_FALSE(app->isSuspended());
}

} // namespace
