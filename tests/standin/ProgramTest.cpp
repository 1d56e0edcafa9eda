#include "StandinFixture.h"

#include "support/ChildProcess.h"
#include "support/StandinProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include <string>
#include <utility>
#include <vector>

namespace standin {
namespace {

using Program = StandinFixture;

TEST_F(Program, StateSurvivesARestartInTheSameFolder) {
    std::string id = cookieSession(gateway("Game_checkMaintenance"));
    ASSERT_FALSE(id.empty());
    standin_.setData("defines", {{"TICK_AMIS_PERIODE", 1500}});
    standin_.setMaintenance({{"type", "combat"}, {"debut", 1}});
    // A result of 0 means the program ended in an orderly way, so the restart below reads state
    // from a normal shutdown and not from a crash.
    EXPECT_EQ(standin_.stop(), 0);
    EXPECT_FALSE(standin_.running());

    standin_.start();
    // The session from before the restart is sent again. No new cookie in the answer means it was
    // recognised. This is also the only request since the start, hence the single log entry
    // expected below.
    auto res = gateway("Load_get_defines", "[]", id);
    ASSERT_TRUE(res);
    EXPECT_FALSE(res->has_header("Set-Cookie"));
    auto answer = json(res);
    EXPECT_EQ(answer["defines"]["TICK_AMIS_PERIODE"], 1500);
    EXPECT_EQ(answer["maintenance"]["type"], "combat");

    // What lives only in memory starts empty again.
    EXPECT_EQ(standin_.log().size(), 1u);
}

// The data folder holds password hashes and sessions: only its owner reads it, whatever the umask.
TEST_F(Program, ANewDataFolderAndDatabaseAreTheOwnersAlone) {
    // Only the parent is made here. The folder "fresh" does not exist yet, so the program has to
    // create it and choose its mode.
    const auto folder = testsupport::ChildProcess::makeTempDir("standin-mode") / "fresh";
    // The child inherits this umask, under which ordinary creation gives 0755 for folders and 0644
    // for files. Owner-only modes can then come only from the program itself. The old umask is put
    // back as soon as the child has started.
    const mode_t before = ::umask(022);
    testsupport::StandinProcess fresh;
    fresh.start(folder);
    ::umask(before);
    namespace fs = std::filesystem;
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(folder / "standin.sqlite").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    fresh.stop();
    fs::remove_all(folder.parent_path());
}

TEST_F(Program, OutputHasOneLinePerAnswerWithoutFieldValues) {
    std::string id = cookieSession(gateway("Game_checkMaintenance"));
    gateway("Load_getAnalytics", R"(["secret-argument"])", id);
    client().Head("/check_connect.php");
    // The expected line for this request has no "?v=3", so query strings stay out of the output
    // too.
    client().Get("/missing.png?v=3");
    // Stopping first makes the output complete, including its closing message.
    EXPECT_EQ(standin_.stop(), 0);

    std::string out = standin_.output();
    EXPECT_NE(out.find("listening on " + standin_.baseUrl()), std::string::npos) << out;
    EXPECT_NE(out.find("POST /gateway.php Game_checkMaintenance 200\n"), std::string::npos) << out;
    EXPECT_NE(out.find("POST /gateway.php Load_getAnalytics 200\n"), std::string::npos) << out;
    EXPECT_NE(out.find("HEAD /check_connect.php 200\n"), std::string::npos) << out;
    EXPECT_NE(out.find("GET /missing.png 404\n"), std::string::npos) << out;
    EXPECT_NE(out.find("stopped"), std::string::npos) << out;
    EXPECT_EQ(out.find(id), std::string::npos) << out;
    EXPECT_EQ(out.find("secret-argument"), std::string::npos) << out;
    EXPECT_EQ(out.find("/_control/"), std::string::npos) << out;
}

// A stand-in as scripts/run starts it (without --log-values): a sign-up's password is nowhere in what it keeps or
// writes, and the session it opens is in neither its request log nor its output. Its request log names the fields.
TEST_F(Program, ASignUpLeavesNoTraceOfItsPasswordInTheLogTheOutputOrTheDataFolder) {
    testsupport::StandinProcess plain;
    // This has to be set before start, since the choice is made when the program is launched.
    plain.logValues = false;
    plain.start();
    const std::string password = "Pass-Word-of-Zoe-7731";
    std::string session;
    const auto signedUp = plain.gateway("LoginGateway_inscription",
                                        R"(["Zoe7731",")" + password + R"(","zoe@mail.test",false,true])", session);
    // Without a successful sign-up the password might be missing simply because nothing was
    // handled, and the searches below would prove nothing.
    ASSERT_EQ(signedUp["success"], true) << signedUp.dump();
    ASSERT_FALSE(session.empty());
    const auto loggedIn = plain.gateway("LoginGateway_login", R"(["Zoe7731",")" + password + R"("])", session);
    ASSERT_EQ(loggedIn["success"], true) << loggedIn.dump();

    const auto log = plain.log("/gateway.php");
    ASSERT_EQ(log.size(), 2u);
    // Entry 1 is the login. It was sent with the session the sign-up opened, which is why
    // PHPSESSID is among its fields.
    EXPECT_EQ(log[1]["form"], nlohmann::json::parse(R"(["action","device","version","params","PHPSESSID"])"));
    EXPECT_EQ(log[1]["queryFields"], nlohmann::json::parse(R"(["lang"])"));
    EXPECT_FALSE(log[1].contains("query"));
    for (const auto& header : log[1]["headers"]) {
        EXPECT_TRUE(header.is_string()) << header.dump();
    }
    // The log is asked of the running program, so it must be fetched before stop.
    const std::string logText = plain.control("GET", "log").dump();
    EXPECT_EQ(plain.stop(), 0);
    std::vector<std::pair<std::string, std::string>> kept = {{"request log", logText}, {"output", plain.output()}};
    // The files are searched after the stop, when the program has finished writing them, and every
    // regular file counts, not only the database.
    for (const auto& file : std::filesystem::recursive_directory_iterator(plain.dataDir())) {
        if (file.is_regular_file()) {
            kept.emplace_back(file.path().string(), testsupport::ChildProcess::fileText(file.path()));
        }
    }
    for (const auto& [where, text] : kept) {
        EXPECT_EQ(text.find(password), std::string::npos) << where;
    }
    // The session is the stand-in's state (its database keeps it), never what it logs.
    for (const auto& text : {logText, plain.output()}) {
        EXPECT_EQ(text.find(session), std::string::npos);
    }
}

TEST_F(Program, RefusesToListenBeyondLoopbackOrOnATakenPort) {
    testsupport::StandinProcess other;
    // A failed start throws, but the output collected up to then stays readable, so the test can
    // check the reason given.
    EXPECT_THROW(other.start({}, {"--host", "0.0.0.0"}), std::runtime_error);
    EXPECT_NE(other.output().find("loopback only"), std::string::npos) << other.output();

    // The fixture's own process already holds this port, so the second one must give up and leave
    // the first one serving.
    EXPECT_THROW(other.start({}, {"--port", std::to_string(standin_.port())}), std::runtime_error);
    EXPECT_NE(other.output().find("Cannot listen"), std::string::npos) << other.output();
    expectAlive();
}

} // namespace
} // namespace standin
