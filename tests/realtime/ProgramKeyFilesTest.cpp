#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Both servers sign or check the real-time player tokens with a key that is a setting: started without its key
// file, each refuses to start and says which option it lacks; with one, it starts.
TEST(ProgramKeyFiles, EachServerRefusesToStartWithoutItsTokenKeyFile) {
    const auto work = testsupport::ChildProcess::makeTempDir("doz-keyfiles");
    const auto keyFile = work / "realtime.key";
    std::ofstream(keyFile) << "key-of-the-key-file-test\n";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* option;
    };
    const std::string bin = DOZ_BINARY_DIR "/src/main/";
    const std::vector<Case> cases = {
        {"real-time server", {bin + "dozuzezo-realtime", "--port", "0"}, "--token-key-file"},
        {"stand-in",
         {bin + "dozuzezo-standin", "--port", "0", "--data", (work / "data").string()},
         "--realtime-key-file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto log = work / (std::string(c.what) + ".log");
        {
            testsupport::ChildProcess child;
            EXPECT_THROW(child.start(c.args, log, 15000, c.what), std::runtime_error);
        }
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find(std::string(c.option) + " is required"), std::string::npos) << text.str();

        testsupport::ChildProcess keyed;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {c.option, keyFile.string()});
        EXPECT_EQ(
            keyed.start(args, work / (std::string(c.what) + "-keyed.log"), 15000, c.what).rfind("listening on", 0), 0u);
    }
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
}

} // namespace
