#include "support/AppPeerCommand.h"
#include "support/AppPeerProcess.h"
#include "support/StandinSuite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

using testsupport::AppPeerCommand;
using Verb = AppPeerCommand::Verb;

TEST(AppPeerCommand, ReadsEachFormAndRefusesOtherLinesWithTheReason) {
    // The expected fields of one accepted line. Where a verb takes an optional number, a row
    // without it pins the default: "wait welcome" gives 100, "wait welcome 3" gives 3. For "type"
    // the text is the rest of the line after the path, inner spaces included. For "hit 547 187"
    // only the first number is compared here.
    struct Good {
        const char* line;
        Verb verb;
        const char* word;
        const char* text;
        long number;
    };
    for (const Good& c : {
             Good{"login peer-device.1", Verb::Login, "peer-device.1", "", 0},
             Good{"click defis/btnAccepter", Verb::Click, "defis/btnAccepter", "", 0},
             Good{"type invitations/input Bob and Co", Verb::Type, "invitations/input", "Bob and Co", 0},
             Good{"wait welcome", Verb::Wait, "welcome", "", 100},
             Good{"wait welcome 3", Verb::Wait, "welcome", "", 3},
             Good{"wait dgr,tutoriel 3", Verb::Wait, "dgr,tutoriel", "", 3},
             Good{"wait welcome,@popup 5", Verb::Wait, "welcome,@popup", "", 5},
             Good{"run gameinterface", Verb::Run, "gameinterface", "", 20000},
             Good{"advance 600000", Verb::Advance, "", "", 600000},
             Good{"answer 0", Verb::Answer, "", "", 0},
             Good{"shoot duel-b.png", Verb::Shoot, "duel-b.png", "", 0},
             Good{"popup", Verb::Popup, "", "", 0},
             Good{"close", Verb::Close, "", "", 0},
             Good{"launch", Verb::Launch, "", "", 0},
             Good{"window", Verb::Window, "", "", 0},
             Good{"where welcome/btnJouer", Verb::Where, "welcome/btnJouer", "", 10000},
             Good{"where loginpage/formInscription/cgu 500", Verb::Where, "loginpage/formInscription/cgu", "", 500},
             Good{"tree gameinterface", Verb::Tree, "gameinterface", "", 0},
             Good{"gone @popup/0 300", Verb::Gone, "@popup/0", "", 300},
             Good{"duel", Verb::Duel, "", "", 30000},
             Good{"hit 547 187", Verb::Hit, "", "", 547},
             Good{"duel 500", Verb::Duel, "", "", 500},
             Good{"buy packPlix1", Verb::Buy, "packPlix1", "", 0},
         }) {
        SCOPED_TRACE(c.line);
        const AppPeerCommand command = AppPeerCommand::parse(c.line);
        EXPECT_EQ(command.verb, c.verb);
        EXPECT_EQ(command.word, c.word);
        EXPECT_EQ(command.text, c.text);
        EXPECT_EQ(command.number, c.number);
    }

    // The line is a std::string and not a const char*, because one row ends in a NUL byte, which a
    // C string would drop, leaving the valid "click a".
    struct Bad {
        std::string line;
        const char* reason;
    };
    // Rows sit on the edges of the rules: a number too big for 64 bits gets the same range message
    // as 0, "type a " with nothing after the space counts as having no text, and the last line is
    // 6 + 4096 bytes, over the limit because of its verb.
    for (const Bad& c : {
             Bad{"", "unknown command \"\""},
             Bad{"fly away", "unknown command \"fly\""},
             Bad{"Click a", "unknown command \"Click\""},
             Bad{"popup now", "popup takes 0 arguments"},
             Bad{"click", "click takes 1 argument"},
             Bad{"click a b", "click takes 1 argument"},
             Bad{"click a//b", "a path of names"},
             Bad{"click /a", "a path of names"},
             Bad{"type a", "type takes a path and a text"},
             Bad{"type a ", "type takes a path and a text"},
             Bad{"login ../x y", "login takes 1 argument"},
             Bad{"login a/b", "one word of letters"},
             Bad{"advance 0", "from 1 to 600000"},
             Bad{"advance 12ms", "from 1 to 600000"},
             Bad{"advance -5", "from 1 to 600000"},
             Bad{"advance 99999999999999999999", "from 1 to 600000"},
             Bad{"wait welcome 1 2", "a screen key and at most a number"},
             Bad{"answer 10", "from 0 to 9"},
             Bad{"launch now", "launch takes 0 arguments"},
             Bad{"where", "where takes a path and at most a number"},
             Bad{"where a 1 2", "where takes a path and at most a number"},
             Bad{"where a/ 5", "a path of names"},
             Bad{"where a 0", "from 1 to 60000"},
             Bad{"tree", "tree takes 1 argument"},
             Bad{"duel 1 2", "duel takes at most a number"},
             Bad{"hit 5", "hit takes 2 arguments"},
             Bad{"hit 5 -1", "from 0 to 10000"},
             Bad{"duel soon", "from 1 to 60000"},
             Bad{"shoot ../../x.png", "one word of letters"},
             Bad{"shoot shot.jpg", "ending in .png"},
             Bad{"click a\tb", "no control characters"},
             Bad{std::string("click a") + '\0', "no control characters"},
             Bad{"click " + std::string(AppPeerCommand::kMaxLine, 'a'), "at most 4096 bytes"},
         }) {
        SCOPED_TRACE(c.line);
        try {
            // Only std::invalid_argument counts as a refusal; another exception type leaves the
            // loop and fails the test. ADD_FAILURE doesn't stop the loop, so one wrongly accepted
            // line doesn't hide the rows after it.
            AppPeerCommand::parse(c.line);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            // The reason is matched as a part of the message, so a row needs only the words that
            // tell its rule from the others.
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
}

// The peer program itself, against a stand-in.
class AppPeer : public testsupport::StandinSuite {
protected:
    // What the call threw; empty when it answered.
    std::string refusal(const std::string& command, int timeoutMs = 60000) {
        // An answered command gives an empty string, in which no expected text is found, so the
        // callers' checks also fail when a command that should be refused succeeds.
        try {
            peer.call(command, timeoutMs);
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return {};
    }

    // GoogleTest builds a new fixture object for each test, so each test has its own peer and must
    // start it before the first call.
    testsupport::AppPeerProcess peer;
};

TEST_F(AppPeer, AnswersEachLineAndFailsWithItsOutputWhenItStopsAnswering) {
    peer.start(standin().baseUrl());
    // Both refusals come before the login. They also show that a refused line doesn't end the
    // peer, since the same process answers the next one.
    EXPECT_NE(refusal("fly away").find("unknown command \"fly\""), std::string::npos);
    EXPECT_NE(refusal("screen").find("login first"), std::string::npos);

    standin().control("POST", "players", {{"pseudo", "Peta"}, {"device", "peer-alone"}, {"tutoriel", nullptr}});
    peer.call("login peer-alone");
    peer.call("wait welcome 300");
    EXPECT_EQ(peer.call("screen"), "welcome");
    EXPECT_NE(refusal("login peer-alone").find("already started"), std::string::npos);
    EXPECT_NE(refusal("click welcome/noSuchButton").find("no display object at welcome/noSuchButton"),
              std::string::npos);
    // The wait gives up after the 2 steps it was allowed, and its message names the screen that
    // shows instead.
    EXPECT_NE(refusal("wait amis 2").find("the screen is \"welcome\" after 2 steps"), std::string::npos);
    EXPECT_EQ(peer.call("wait amis,welcome,@popup 2"), "welcome") << "the key of the list that shows";
    EXPECT_NE(refusal("where welcome").find("no window: start the peer with --window"), std::string::npos);

    // Typing and Enter reach the field: a name no search returned is refused by the screen, in a popup.
    peer.call("show invitations");
    // Lets the app run on after the screen change before the field is typed into.
    peer.call("advance 300");
    peer.call("type invitations Zed Zorro");
    peer.call("enter invitations");
    const std::string popup = peer.call("popup");
    // rfind with position 0 can match only at the start, so this checks that the answer begins
    // with "alert ".
    EXPECT_EQ(popup.rfind("alert ", 0), 0u) << popup;
    EXPECT_NE(popup.find("Zed Zorro"), std::string::npos) << popup;
    // Answering closes the popup, so "popup" then reports "none" and a second answer has nothing
    // to act on.
    peer.call("answer 0");
    EXPECT_EQ(peer.call("popup"), "none");
    EXPECT_NE(refusal("answer 0").find("no popup shows"), std::string::npos);

    const auto shot = std::filesystem::path(DOZ_BINARY_DIR) / "test-output" / "app-peer-invitations.png";
    // An image left by an earlier run would satisfy the check below even if "shoot" wrote nothing.
    // Removing a file that isn't there is no error.
    std::filesystem::remove(shot);
    peer.call("shoot app-peer-invitations.png");
    EXPECT_TRUE(std::filesystem::exists(shot));

    // Busy for longer than the test waits: the call fails with what the peer wrote, and the peer is gone.
    const std::string hung = refusal("run amis 20000", 300);
    // The 300 passed to refusal() is the test's own time limit, while the 20000 belongs to the
    // command. The message must quote the command and carry the peer's standard error, so that a
    // hang can be traced from the test log.
    EXPECT_NE(hung.find("did not answer \"run amis 20000\" in time"), std::string::npos) << hung;
    EXPECT_NE(hung.find("--- its standard error ---"), std::string::npos) << hung;
    // A call after the timeout must fail too, and not wait for or read a late answer to the
    // earlier command.
    EXPECT_NE(refusal("screen").find("failed"), std::string::npos);
}

} // namespace
