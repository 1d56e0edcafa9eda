/*
 * Tests the logging helpers by what they write: LogMgr's stamped lines, its level switches and
 * message building, ErrorThrower's error line, and MyTrace's on-screen console. Output is caught
 * by a sink that the fixture installs on Log and stored in lines, which the tests then compare.
 * The switches, the sink, the console and the time zone are global, so the fixture sets them
 * before each test and puts them back afterwards.
 */
#include "framework/core/LogMgr.h"
#include "framework/tools/ErrorThrower.h"
#include "framework/tools/MyTrace.h"
#include "platform/core/Log.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/text/TextField.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using framework::ErrorThrower;
using framework::LogMgr;
using framework::MyTrace;
using platform::Log;

// "[LEVEL](h:m:s:ms) message" with four numbers written without leading zeros, in their ranges.
bool stamped(const std::string& line, const std::string& level, const std::string& message) {
    std::string head = "[" + level + "](";
    if (line.rfind(head, 0) != 0) {
        return false;
    }
    std::size_t at = head.size();
    // Highest values for hour, minute, second and millisecond, in the order they appear in the
    // stamp.
    const int limits[4] = {23, 59, 59, 999};
    for (int i = 0; i < 4; ++i) {
        std::size_t start = at;
        while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at]))) {
            ++at;
        }
        std::string number = line.substr(start, at - start);
        // Refuses "05" but accepts a lone "0". The check for an empty number comes first because
        // stoi throws on text without digits.
        if (number.empty() || (number.size() > 1 && number[0] == '0') || std::stoi(number) > limits[i]) {
            return false;
        }
        char sep = i < 3 ? ':' : ')';
        if (at >= line.size() || line[at] != sep) {
            return false;
        }
        ++at;
    }
    // The rest must match to the last character, so a message built by log or logAlert is passed
    // with its trailing blank.
    return line.substr(at) == " " + message;
}

struct Line {
    Log::Level level;
    std::string text;
};

class LogTest : public testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // Copied into a string because the pointer from getenv may no longer be valid once setenv
        // changes the variable. An empty optional records that TZ was not set, so teardown removes
        // it instead of setting it to an empty text.
        savedTz = tz ? std::optional<std::string>(tz) : std::nullopt;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        LogMgr::isRelease = false;
        LogMgr::onlyAlert = false;
        // The text arrives as a view, so it is copied to outlast the call. The sink also captures
        // this, which is why teardown must remove it before the fixture goes.
        Log::setSink([this](Log::Level level, std::string_view text) { lines.push_back({level, std::string(text)}); });
    }
    void TearDown() override {
        Log::setSink({});
        LogMgr::isRelease = false;
        LogMgr::onlyAlert = false;
        MyTrace::resetForTesting();
        if (savedTz) {
            ::setenv("TZ", savedTz->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

    std::optional<std::string> savedTz;
    std::vector<Line> lines;
};

TEST_F(LogTest, LinesCarryTheLevelAndTheLocalTimeWithoutLeadingZeros) {
    // 09:05:03.007 on the fake clock's day.
    auto clock = std::make_shared<platform::FakeClock>(platform::FakeClock::kDefaultUnixStart + 32703007);
    // Once made current, this loop gives the log lines their time. The offset is 9 h (32400000 ms)
    // + 5 min (300000) + 3 s (3000) + 7 ms = 32703007, hence the stamp 9:5:3:7.
    platform::Loop loop(clock);
    loop.makeCurrent();
    LogMgr::log("a", nullptr, 3);
    LogMgr::logAlert(LogMgr::DEBUG, "duel", 2.5);
    LogMgr::logAlert(LogMgr::ERROR, "e");
    LogMgr::logAlert(LogMgr::WARNING, "w");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "[TRACE](9:5:3:7) a null 3 ");
    EXPECT_EQ(lines[1].text, "[DEBUG](9:5:3:7) duel 2.5 ");
    EXPECT_EQ(lines[2].text, "[ERROR](9:5:3:7) e ");
    EXPECT_EQ(lines[2].level, Log::Level::Error);
    EXPECT_EQ(lines[3].text, "[WARNING](9:5:3:7) w ");
    EXPECT_EQ(lines[3].level, Log::Level::Warning);
}

TEST_F(LogTest, WithoutALoopTheLineTakesTheSystemTime) {
    // The system time cannot be known in advance, so just the shape and ranges of the stamp are
    // checked. print writes its text as given, without the trailing blank that log adds.
    LogMgr::print(LogMgr::TRACE, "m");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(stamped(lines[0].text, "TRACE", "m")) << lines[0].text;
}

TEST_F(LogTest, SilencedLevelsWriteNothing) {
    // isRelease silences all three calls, errors included.
    LogMgr::isRelease = true;
    LogMgr::logAlert(LogMgr::ERROR, "x");
    LogMgr::log("y");
    LogMgr::print(LogMgr::WARNING, "z");
    EXPECT_TRUE(lines.empty());

    LogMgr::isRelease = false;
    // onlyAlert drops plain log lines and also alerts at TRACE level, while a DEBUG alert still
    // passes.
    LogMgr::onlyAlert = true;
    LogMgr::log("y");
    LogMgr::logAlert(LogMgr::TRACE, "y");
    EXPECT_TRUE(lines.empty());
    LogMgr::logAlert(LogMgr::DEBUG, "card check");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(stamped(lines[0].text, "DEBUG", "card check ")) << lines[0].text;
}

TEST_F(LogTest, AnUnknownLevelIsWrittenByItsNumber) {
    // A level outside the known ones is neither dropped nor an error; its number, even a negative
    // one, takes the place of the name.
    LogMgr::logAlert(7, "odd");
    LogMgr::logAlert(-1, "odd");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text.substr(0, 4), "[7](");
    EXPECT_EQ(lines[1].text.substr(0, 5), "[-1](");
}

TEST_F(LogTest, MessagesAreTheArgumentsEachFollowedByABlank) {
    const char* none = nullptr;
    std::optional<int> absent;
    std::shared_ptr<std::string> empty;
    auto shared = std::make_shared<std::string>("s");
    EXPECT_EQ(LogMgr::message("a", nullptr, 3), "a null 3 ");
    EXPECT_EQ(LogMgr::message(), "");
    // A null C string, an empty optional and an empty shared pointer all read "null", while a
    // filled shared pointer prints what it points to.
    EXPECT_EQ(LogMgr::message(none, absent, empty, shared), "null null null s ");
    EXPECT_EQ(LogMgr::message(true, false, 'c', std::string("str"), std::string_view("sv")), "true false c str sv ");
    EXPECT_EQ(LogMgr::message(1.0, 0.1, -2.5, std::nan(""), std::numeric_limits<double>::infinity(), 1e21),
              "1 0.1 -2.5 NaN Infinity 1e+21 ");
    // A JSON string is written bare, without quotes, when it is the argument itself. Objects and
    // arrays are written as JSON text.
    EXPECT_EQ(LogMgr::message(nlohmann::json(), nlohmann::json("t"), nlohmann::json{{"k", 1}}, nlohmann::json{1, 2}),
              "null t {\"k\":1} [1,2] ");
    // Numbers inside records too, as the runtime writes them.
    EXPECT_EQ(LogMgr::message(nlohmann::json{{"k", 1e-7}}, nlohmann::json{1e20, 2.5}),
              "{\"k\":1e-7} [100000000000000000000,2.5] ");
}

TEST_F(LogTest, SecretFieldsOfRecordsAreMasked) {
    // Each secret has its own value, so a failure names the field that leaked. They sit at the top
    // level, in a nested object and in an object inside a list, which forces the masking to walk
    // the whole record.
    nlohmann::json record = {{"login", "bob"},
                             {"password", "pw-1"},
                             {"token", "tk-2"},
                             {"nested",
                              {{"access_token", "at-3"},
                               {"receipt", "rc-4"},
                               {"pass", "ps-5"},
                               {"login_pass", "lp-6"},
                               {"playerToken", "pt-7"},
                               {"list", {{{"Password", "pw-8"}}}}}}};
    LogMgr::log("login answer", record);
    ASSERT_EQ(lines.size(), 1u);
    for (const char* secret : {"pw-1", "tk-2", "at-3", "rc-4", "ps-5", "lp-6", "pt-7", "pw-8"}) {
        EXPECT_EQ(lines[0].text.find(secret), std::string::npos) << secret;
    }
    // The login must survive: masking replaces single values and does not blank the record.
    EXPECT_NE(lines[0].text.find("bob"), std::string::npos);
    EXPECT_NE(lines[0].text.find(LogMgr::kMask), std::string::npos);
    for (const char* name :
         {"token", "password", "pass", "login_pass", "access_token", "receipt", "fbToken", "PASSWORD"}) {
        EXPECT_TRUE(LogMgr::isSecretField(name)) << name;
    }
    // Containing a secret word is not enough: "passage" and "tokens_count" begin with one and are
    // still shown. Case does not matter, as "PASSWORD" above is masked.
    for (const char* name : {"login", "pseudo", "passage", "tokens_count", "id"}) {
        EXPECT_FALSE(LogMgr::isSecretField(name)) << name;
    }
}

TEST_F(LogTest, ErrorThrowerWritesAnErrorLineAndRaisesNothing) {
    // Despite its name, myThrow returns normally, so code after a call to it keeps running. The
    // second argument does not appear in the line, and the line has no time stamp.
    EXPECT_NO_THROW(ErrorThrower::myThrow("x", 3));
    EXPECT_NO_THROW(ErrorThrower::myThrow("y"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "ERROR : x");
    EXPECT_EQ(lines[0].level, Log::Level::Error);
    EXPECT_EQ(lines[1].text, "ERROR : y");
}

TEST_F(LogTest, TracesWaitInThePendingTextUntilAConsoleShowsThem) {
    MyTrace::myTrace("one");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "one");
    EXPECT_EQ(MyTrace::pendingText(), "one\n");
    EXPECT_EQ(MyTrace::console(), nullptr);

    auto stage = std::make_shared<platform::Stage>(400, 600);
    MyTrace::init(stage);
    ASSERT_NE(MyTrace::console(), nullptr);
    // init creates the console but does not move the waiting text into it; the next trace does
    // that.
    EXPECT_EQ(MyTrace::consoleText(), "");
    MyTrace::myTrace("two");
    // The first trace after init writes a newline, the pending "one\n", another newline and then
    // "two", which explains the blank line. Later traces add just a newline and their text.
    EXPECT_EQ(MyTrace::consoleText(), "\none\n\ntwo");
    EXPECT_EQ(MyTrace::pendingText(), "");
    EXPECT_EQ(lines.back().text, "two");

    // The console and its backdrop come back on top when something covers them.
    stage->addChild(std::make_shared<platform::Sprite>());
    MyTrace::myTrace("three");
    // Read after the trace, which has moved both objects back to the end of the child list: the
    // console last and its backdrop just below it.
    int n = stage->numChildren();
    EXPECT_EQ(stage->getChildAt(n - 1), MyTrace::console());
    EXPECT_EQ(stage->getChildAt(n - 2), MyTrace::backdrop());
    EXPECT_EQ(MyTrace::consoleText(), "\none\n\ntwo\nthree");
}

TEST_F(LogTest, TheConsoleIsAWhiteTextColumnOverADarkBackdrop) {
    auto stage = std::make_shared<platform::Stage>(400, 600);
    MyTrace::init(stage);
    auto console = MyTrace::console();
    auto backdrop = MyTrace::backdrop();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->y(), 20);
    EXPECT_EQ(console->boxWidth(), 300);
    // The column starts at y 20 and reaches the bottom of the 600 high stage: 600 - 20 = 580. The
    // backdrop's bounds below must match this box.
    EXPECT_EQ(console->boxHeight(), 580);
    EXPECT_EQ(console->textColor(), 0xFFFFFFu);
    EXPECT_FALSE(console->background());
    EXPECT_TRUE(console->wordWrap());
    EXPECT_TRUE(console->multiline());
    EXPECT_FALSE(console->mouseEnabled());
    platform::Rectangle r = backdrop->graphics().bounds(false);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 20);
    EXPECT_EQ(r.width, 300);
    EXPECT_EQ(r.height, 580);
}

TEST_F(LogTest, ThePendingTextKeepsOnlyItsLatestLines) {
    std::string row(99, 'x');
    for (int i = 0; i < 5000; ++i) {
        // Each entry is 99 x's, a digit and a newline, 101 characters, so 5000 of them come to
        // 505000 and force the text to be cut.
        MyTrace::myTrace(row + std::to_string(i % 10));
    }
    const std::string& pending = MyTrace::pendingText();
    EXPECT_LE(pending.size(), MyTrace::kMaxPendingChars);
    // The lower bound makes sure that trimming keeps a good part of the history and does not
    // simply clear it.
    EXPECT_GT(pending.size(), MyTrace::kMaxPendingChars / 2);
    // The last pass has i = 4999, so the newest line ends in 9.
    EXPECT_EQ(pending.substr(pending.size() - 101), row + "9\n");
    EXPECT_EQ(pending.substr(0, 99), row); // cut at a line's start
}

TEST_F(LogTest, TraceObjectWritesEveryFieldOneTabDeeperPerLevelAndMasksSecrets) {
    nlohmann::json record = {
        {"a", 1}, {"b", {{"c", "x"}, {"password", {{"deep", "no"}}}}}, {"l", {1, 2}}, {"n", nullptr}};
    MyTrace::traceObject(record);
    std::vector<std::string> texts;
    for (const auto& l : lines) {
        texts.push_back(l.text);
    }
    // A container gets a line of its own, then its fields one tab deeper; list items are named by
    // index. The password holds an object, but it is masked as a whole and not entered, so "deep"
    // does not appear.
    EXPECT_EQ(texts, (std::vector<std::string>{"msg  - a : 1", "msg  - b : [object Object]", "\tmsg  - c : x",
                                               "\tmsg  - password : ********", "msg  - l : 1,2", "\tmsg  - 0 : 1",
                                               "\tmsg  - 1 : 2", "msg  - n : null"}));
    lines.clear();
    // The optional arguments replace the label and set the starting indent, which goes in front of
    // the label.
    MyTrace::traceObject(nlohmann::json{{"k", "v"}}, "fb", "  ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "  fb - k : v");
}

} // namespace
