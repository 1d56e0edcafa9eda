/*
 * Checks which addresses may leave the program and how they reach the system's opener. A table of
 * addresses goes through the filter and a DesktopOpener with a recording launcher, which shows the
 * exact arguments. One test starts a real script through SpawnLauncher, to see what arrives on the
 * other side. The last goes through navigateToURL and the opener installed in the provider. The
 * fixture gathers log lines, so refusals can be counted.
 */
#include "NetTestServer.h"

#include "platform/core/Log.h"
#include "platform/net/URLRequest.h"
#include "platform/services/DesktopOpener.h"
#include "platform/services/Opener.h"
#include "platform/services/RecordingLauncher.h"
#include "platform/services/RecordingOpener.h"
#include "platform/services/SpawnLauncher.h"
#include "platform/time/Loop.h"
#include "platform/time/RealClock.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace platform;
namespace fs = std::filesystem;

struct Address {
    std::string url;
    bool allowed;
};

// Schemes match in any case, and web and store addresses need "//" followed by a host. Shell
// characters are allowed in an address, while blanks, line ends and zero bytes are not. The
// zero-byte row gives its length, 12, because the text would otherwise end at the zero.
const std::vector<Address> kAddresses = {
    {"https://x/?a=1&b=2", true},
    {"http://example.org", true},
    {"HTTPS://Example.org/Path#top", true},
    {"mailto:rater@example.org?subject=Avis&body=5%20stars", true},
    {"https://x/;touch${IFS}pwned`id`$(id)", true},
    {"file:///etc/passwd", false},
    {"a;rm -rf /", false},
    {"a;rm -rf", false},
    {"javascript:alert(1)", false},
    {"ftp://example.org/", false},
    {"market://details?id=app&reviewId=0", true},
    {"itms-apps://itunes.apple.com/app/id123", true},
    {"amzn://apps/android?p=org.example.app", true},
    {"market:details?id=app", false},
    {"market:///details", false},
    {"itms-appss://x", false},
    {"http:/x", false},
    {"https://", false},
    {"https:///etc/passwd", false},
    {"//example.org", false},
    {"mailto:", false},
    {"https://x/ y", false},
    {"https://x/\n", false},
    {std::string("https://x/\0y", 12), false},
    {"", false},
    {"-https://x", false},
    {"https://x/" + std::string(9000, 'a'), false},
};

struct OpenerFixture : testing::Test {
    std::vector<std::string> logged;
    void SetUp() override {
        // The sink holds a pointer to this fixture, so TearDown must remove it before the fixture
        // is gone.
        Log::setSink([this](Log::Level, std::string_view text) { logged.emplace_back(text); });
    }
    void TearDown() override { Log::setSink(nullptr); }
};

TEST_F(OpenerFixture, OnlyWebMailAndStoreAddressesGoOutEachAsOneArgument) {
    auto launcher = std::make_shared<RecordingLauncher>();
    DesktopOpener opener(launcher);
    std::vector<std::vector<std::string>> expected;
    for (const auto& a : kAddresses) {
        SCOPED_TRACE(a.url);
        EXPECT_EQ(Opener::isAllowed(a.url), a.allowed);
        EXPECT_EQ(opener.open(a.url), a.allowed);
        if (a.allowed) {
            expected.push_back({"xdg-open", a.url});
        }
    }
    EXPECT_EQ(launcher->launched, expected);
    // One line per refusal.
    EXPECT_EQ(logged.size(), kAddresses.size() - expected.size());

    // A permitted address still gives false when the program cannot be started.
    launcher->succeeds = false;
    EXPECT_FALSE(opener.open("https://x/"));
}

TEST_F(OpenerFixture, TheProgramComesFromTheSettings) {
    nettest::SettingScope program("opener.program", "/usr/local/bin/open-url");
    auto launcher = std::make_shared<RecordingLauncher>();
    DesktopOpener opener(launcher);
    opener.open("https://x/");
    ASSERT_EQ(launcher->launched.size(), 1u);
    EXPECT_EQ(launcher->launched[0][0], "/usr/local/bin/open-url");
}

TEST_F(OpenerFixture, ARealLaunchPassesTheAddressUntouchedWithoutAShell) {
    std::string pattern = (fs::temp_directory_path() / "doz-opener-XXXXXX").string();
    fs::path dir = ::mkdtemp(pattern.data());
    fs::path out = dir / "args";
    fs::path script = dir / "open-url";
    {
        // The block closes the file before the script runs; Linux refuses to execute a file that
        // is still open for writing.
        std::ofstream s(script);
        // The script writes the argument count, then each argument in brackets. It works on a
        // temporary name and renames it at the end, so once the file exists it is complete.
        s << "#!/bin/sh\n"
          << "out='" << out.string() << "'\n"
          << "printf '%s\\n' \"$#\" > \"$out.tmp\"\n"
          << "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$out.tmp\"; done\n"
          << "mv \"$out.tmp\" \"$out\"\n";
    }
    fs::permissions(script, fs::perms::owner_all);

    Loop loop(std::make_shared<RealClock>());
    loop.makeCurrent();
    DesktopOpener opener(std::make_shared<SpawnLauncher>(), script.string());
    // Were a shell to read it, this address would make a file in the folder.
    std::string url =
        "https://x/?a=1&b=2;touch${IFS}" + (dir / "pwned").string() + "$(touch${IFS}" + (dir / "pwned2").string() + ")";
    // If the filter refused this address, nothing would be launched and the missing files would
    // prove nothing.
    ASSERT_TRUE(Opener::isAllowed(url));
    ASSERT_TRUE(opener.open(url));
    ASSERT_TRUE(loop.runUntil([&] { return fs::exists(out); }, 10000));

    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    // A count of 1 and a single bracketed line show that the address was neither split nor
    // expanded.
    EXPECT_EQ(text.str(), "1\n[" + url + "]\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(fs::exists(dir / "pwned2"));

    // A program that does not exist and an empty argument list are both reported to the caller as
    // false.
    EXPECT_FALSE(SpawnLauncher().launch({(dir / "no-such-program").string(), "https://x/"}));
    EXPECT_FALSE(SpawnLauncher().launch({}));
    fs::remove_all(dir);
}

TEST_F(OpenerFixture, NavigateToURLGoesThroughTheInstalledOpenerWithTheQuery) {
    auto recording = std::make_shared<RecordingOpener>();
    ServiceProvider<Opener>::Scope scope(Opener::provider(), recording);
    EXPECT_EQ(Opener::current(), recording);

    URLRequest page("https://example.org/help#faq");
    // The data becomes the query and goes in front of the fragment, so "#faq" stays at the end.
    page.data = URLVariables{{"lang", "fr"}, {"q", "a b"}};
    EXPECT_TRUE(navigateToURL(page));
    EXPECT_FALSE(navigateToURL(URLRequest("file:///etc/passwd")));
    // The scripted failure comes after the address is recorded, so the mail address is in the list
    // below. The file address was refused before it got that far.
    recording->script().push("open", ServiceOutcome::failed("no browser"));
    EXPECT_FALSE(navigateToURL(URLRequest("mailto:a@b.c")));
    EXPECT_EQ(recording->opened(),
              (std::vector<std::string>{"https://example.org/help?lang=fr&q=a%20b#faq", "mailto:a@b.c"}));
}

} // namespace
