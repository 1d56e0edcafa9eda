/*
 * Drives the gateway that runs operations named by JSON paths, and checks what runs and what is
 * logged. The fixture fills the gateway's static table and redirects the static log sink, so both
 * must be reset after a test. Calls go in through execute with a path and optional parameters.
 * Operations leave a trace in one list, refusals and failures in another, and the tests compare
 * the two.
 */
#include "framework/net/InternalGateway.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using framework::InternalGateway;
using nlohmann::json;

// Gives the tests a table of three operations and two records of the outcome. The operations and
// the sink capture this fixture, so they must not outlive it.
class InternalGatewayTest : public testing::Test {
protected:
    void SetUp() override {
        // Keeps just the lines that begin with the gateway's prefix, so other logging can't upset
        // the error counts.
        platform::Log::setSink([this](platform::Log::Level, std::string_view text) {
            if (text.starts_with(InternalGateway::ERROR_PREFIX)) {
                errors.emplace_back(text);
            }
        });
        // The optional parameter lets the caller leave the argument out; "-" then marks its
        // absence in the record.
        InternalGateway::allow(
            Path{"fr.quibet.vandro.core.ScreenMgr", "chargerBoutique"},
            [this](std::optional<std::string> tab) { calls.push_back("boutique:" + tab.value_or("-")); });
        // The callable's own parameter types set the checks: a text, then a 32-bit integer, both
        // required.
        InternalGateway::allow(Path{"fr.quibet.vandro.core.ScreenMgr", "chargerDefi"},
                               [this](std::string friendId, std::int32_t level) {
                                   calls.push_back("defi:" + friendId + ":" + std::to_string(level));
                               });
        // Records before throwing, so a test can tell an operation that ran and failed from one
        // that was refused.
        InternalGateway::allow(Path{"fr.quibet.vandro.core.Tools", "fail"}, [this]() {
            calls.push_back("fail");
            throw platform::Error("le serveur a demandé une erreur");
        });
    }
    // Both the table and the sink are static and hold lambdas pointing at this fixture; left in
    // place, they would dangle in the next test.
    void TearDown() override {
        InternalGateway::clear();
        platform::Log::setSink({});
    }

    using Path = InternalGateway::Path;
    std::vector<std::string> calls;
    std::vector<std::string> errors;
};

TEST_F(InternalGatewayTest, ListedOperationsRunWithTheirArguments) {
    // Missing parameters and an empty array both count as no argument.
    InternalGateway::execute(json{"fr.quibet.vandro.core.ScreenMgr", "chargerBoutique"});
    InternalGateway::execute(json{"fr.quibet.vandro.core.ScreenMgr", "chargerBoutique"}, json::array());
    InternalGateway::execute(json{"fr.quibet.vandro.core.ScreenMgr", "chargerBoutique"}, json{"boosters"});
    InternalGateway::execute(json{"fr.quibet.vandro.core.ScreenMgr", "chargerDefi"}, json{"f-17", 3});
    // 3.0 is the integer 3 as the server may write it.
    InternalGateway::execute(json{"fr.quibet.vandro.core.ScreenMgr", "chargerDefi"}, json::parse(R"(["f-18", 4.0])"));
    EXPECT_EQ(calls, (std::vector<std::string>{"boutique:-", "boutique:-", "boutique:boosters", "defi:f-17:3",
                                               "defi:f-18:4"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(InternalGatewayTest, RefusedPathsRunNothingAndLogOneLine) {
    // Near misses must fail too: a name one letter short, a path too short or too long, a number
    // as a name, one dotted text. The line-break path has to stay last, because the check after
    // the loop reads the line it logged.
    const json paths[] = {
        json::array(),
        json{"fr.quibet.vandro.core.Unknown", "chargerBoutique"},
        json{"fr.quibet.vandro.core.ScreenMgr", "chargerBoutiqu"},
        json{"fr.quibet.vandro.core.ScreenMgr"},
        json{"fr.quibet.vandro.core.ScreenMgr", "chargerBoutique", "extra"},
        json{"fr.quibet.vandro.core.ScreenMgr", 7},
        json("fr.quibet.vandro.core.ScreenMgr.chargerBoutique"),
        json(nullptr),
        json{"line\nbreak"},
    };
    for (const json& path : paths) {
        errors.clear();
        // One text would suit chargerBoutique, so a refusal here is due to the path alone.
        InternalGateway::execute(path, json{"x"});
        EXPECT_EQ(errors.size(), 1u) << path.dump();
    }
    EXPECT_TRUE(calls.empty());
    // The refused path is written escaped on its one line.
    EXPECT_NE(errors.back().find("[\"line\\nbreak\"]"), std::string::npos) << errors.back();
}

TEST_F(InternalGatewayTest, UnfitArgumentsAndFailuresEndInOneLine) {
    struct Case {
        json params;
        const char* message;
    };
    // Arguments are counted from 1 and not converted between text and number. 4294967296 is 2^32:
    // cut to 32 bits it would become 0 and run with a wrong level, so it must be refused.
    const Case cases[] = {
        {json{"f-17"}, "INTERNALGATEWAY ERROR =>argument 2 is missing"},
        {json{17, 3}, "INTERNALGATEWAY ERROR =>argument 1 must be a text"},
        {json{"f-17", 3.5}, "INTERNALGATEWAY ERROR =>argument 2 must be an integer in range"},
        {json{"f-17", 4294967296LL}, "INTERNALGATEWAY ERROR =>argument 2 must be an integer in range"},
        {json{"f-17", "3"}, "INTERNALGATEWAY ERROR =>argument 2 must be an integer in range"},
        {json{"f-17", 3, true}, "INTERNALGATEWAY ERROR =>the operation takes 2 arguments, not 3"},
    };
    for (const Case& c : cases) {
        errors.clear();
        InternalGateway::execute(json{"fr.quibet.vandro.core.ScreenMgr", "chargerDefi"}, c.params);
        // An assert, as the next line reads errors[0] and needs it to exist.
        ASSERT_EQ(errors.size(), 1u) << c.params.dump();
        EXPECT_EQ(errors[0], c.message);
    }
    EXPECT_TRUE(calls.empty());

    // A failing operation: its message after the prefix, and the caller's next step still runs.
    errors.clear();
    for (const json& record : json::parse(R"([{"call": ["fr.quibet.vandro.core.Tools", "fail"]},
                                               {"call": ["fr.quibet.vandro.core.ScreenMgr", "chargerBoutique"],
                                                "params": ["cristaux"]}])")) {
        // The first record has no "params", so null is passed and must count as no arguments. The
        // exception must not leave execute, or the second record would never run.
        InternalGateway::execute(record["call"], record.value("params", json()));
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"fail", "boutique:cristaux"}));
    EXPECT_EQ(errors, (std::vector<std::string>{"INTERNALGATEWAY ERROR =>le serveur a demandé une erreur"}));
}

TEST_F(InternalGatewayTest, OwnersListAndRemoveTheirOperations) {
    Path path{"fr.quibet.vandro.gui.banniere.Banniere", "open"};
    EXPECT_FALSE(InternalGateway::isAllowed(path));
    // A json parameter takes the argument as it comes, here an object.
    InternalGateway::allow(path, [this](json anything) { calls.push_back(anything.dump()); });
    EXPECT_TRUE(InternalGateway::isAllowed(path));
    // The inner braces make the object {"id":4}, the outer ones the list of arguments holding it.
    InternalGateway::execute(json(path), json{json{{"id", 4}}});
    // The first removal reports true, the second false as nothing is left; the execute that
    // follows is refused and logs the single error.
    EXPECT_TRUE(InternalGateway::remove(path));
    EXPECT_FALSE(InternalGateway::remove(path));
    InternalGateway::execute(json(path), json{1});
    EXPECT_EQ(calls, (std::vector<std::string>{R"({"id":4})"}));
    EXPECT_EQ(errors.size(), 1u);

    // An operation that takes itself out of the table while it runs.
    InternalGateway::allow(path, [&]() {
        // The lambda still uses its captures after this line, so the gateway must keep the
        // callable alive until the call returns, even with its entry gone.
        InternalGateway::remove(path);
        calls.push_back("once");
    });
    // The first call runs and removes the entry; the second is refused, which takes the error
    // count from 1 to 2.
    InternalGateway::execute(json(path));
    InternalGateway::execute(json(path));
    EXPECT_EQ(calls.back(), "once");
    EXPECT_EQ(errors.size(), 2u);
}

} // namespace
