/*
 * Tests MultiPlayerClient against a real server, from login and rooms to ordered delivery and lost
 * connections. A typical test calls enterLobby, sends requests through the client and turns the
 * loop with waitFor until the recording delegate has the answer; the server's Probe extension
 * echoes, streams or says back what it is told. Timers follow a fake clock, so they fire when a
 * test advances the loop. To show that something did not happen, tests send a last request as a
 * fence or compare the count of sent frames.
 */
#include "framework/multiplayer/MultiPlayerFixture.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace multiplayertest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class MultiPlayerClientTest : public MultiPlayerSuite {
protected:
    // delegate is declared before client, which takes its address: it is built first and destroyed
    // last.
    Recorder delegate;
    std::unique_ptr<framework::MultiPlayerClient> client = makeClient(delegate);

    // The server sends this extension answer back as it stands.
    void say(const std::string& format, const nlohmann::json& data) {
        // The false concerns the request, which travels as a JSON object; format chooses the form
        // of the answer.
        client->executeServerCommand("Probe", "say", {{"format", format}, {"data", data}}, false);
    }
    bool commandsReach(std::size_t n) {
        return waitFor([&] { return delegate.commands.size() >= n; });
    }
    std::vector<nlohmann::json> commandData() const {
        std::vector<nlohmann::json> out;
        for (const auto& [name, data] : delegate.commands) {
            out.push_back(data);
        }
        return out;
    }
};

TEST_F(MultiPlayerClientTest, LoginIsProvedByASignedTokenOrRefused) {
    struct Case {
        const char* what;
        std::string name;
        std::string password;
        std::string expected; // the trace line that ends the login
    };
    const std::string foreign = content::PlayerToken::issue("another key", 42, std::time(nullptr) + 3600);
    std::string forged = token(42);
    // A final "0" becomes "1" and anything else becomes "0", so the forged token is sure to differ
    // from the valid one, in one character.
    forged.back() = forged.back() == '0' ? '1' : '0';
    const std::vector<Case> cases = {
        {"a valid token", "", token(42), "logged player42"},
        {"a valid token with the nickname to show", "Alice", token(42), "logged Alice"},
        {"no name and no password: a guest", "", "", "logged guest"},
        {"a token signed with another key", "", foreign, "error Echec à la connexion : invalid player token"},
        {"a forged signature", "", forged, "error Echec à la connexion : invalid player token"},
        {"an expired token", "", token(42, -10), "error Echec à la connexion : invalid player token"},
        {"a name on its word", "player42", "", "error Echec à la connexion : a name needs its player token"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder d;
        auto mpc = makeClient(d);
        mpc->explicitConnect("127.0.0.1", server().port());
        ASSERT_TRUE(waitFor([&] { return d.connected; }));
        mpc->loginUserToZone("DozuzeZOLobby", c.name, c.password);
        // Waiting for either outcome lets a wrong one fail in the checks below instead of running
        // into the time limit.
        ASSERT_TRUE(waitFor([&] { return d.logged || !d.errors.empty(); }));
        EXPECT_THAT(d.trace, Contains(HasSubstr(c.expected)));
        EXPECT_EQ(mpc->isLogged(), d.logged);
        if (d.logged) {
            EXPECT_EQ(mpc->activeZone(), "DozuzeZOLobby");
            // "logged " has 7 characters, so "logged player42" leaves "player42". For a guest the
            // remaining "guest" need only be part of the name.
            EXPECT_THAT(mpc->userName(), HasSubstr(c.expected.substr(7)));
        } else {
            EXPECT_THROW(mpc->activeZone(), platform::Error);
        }
    }
}

TEST_F(MultiPlayerClientTest, TheRoomListComesAfterTheLoginAndTheDefaultRoomIsJoined) {
    enterLobby(*client, delegate);
    ASSERT_TRUE(waitFor([&] { return delegate.trace.size() >= 6; })); // the room's user count follows the join
    EXPECT_THAT(delegate.trace,
                ElementsAre("connected", "logged " + client->userName(), R"(rooms ["lobby","MatchMaking"])",
                            "roomsReady", "joined lobby 1", "users lobby"));
    EXPECT_EQ(client->activeRoomName(), "lobby");
    EXPECT_TRUE(client->isRoomJoined("lobby"));
    EXPECT_FALSE(client->isRoomJoined("MatchMaking"));
    EXPECT_THROW(client->isRoomJoined("nowhere"), platform::Error);

    // A room joined again is reported at once; it takes two leaves before the server is asked.
    const auto sent = client->library().framesSent();
    client->joinRoom("lobby");
    // No loop turn lies between the call and this check: the report is made inside joinRoom.
    EXPECT_EQ(delegate.trace.back(), "joined lobby 1");
    EXPECT_EQ(delegate.joined, 2);
    EXPECT_EQ(client->library().framesSent(), sent);
    client->leaveRoom("lobby");
    EXPECT_EQ(client->library().framesSent(), sent);
    client->leaveRoom("lobby");
    ASSERT_TRUE(waitFor([&] { return delegate.trace.back() == "left lobby"; }));
    EXPECT_FALSE(client->isRoomJoined("lobby"));

    EXPECT_THROW(client->joinRoom(nlohmann::json::array()), platform::Error);
    EXPECT_THROW(client->joinRoom("nowhere"), platform::Error);
}

TEST_F(MultiPlayerClientTest, UserVariablesReachTheCacheAndTheDelegates) {
    enterLobby(*client, delegate, token(7));
    client->library().setUserVariables({{"level", 3}, {"deck", "red"}});
    ASSERT_TRUE(waitFor([&] { return delegate.trace.back().rfind("vars ", 0) == 0; }));
    // The update is reported to the client that made it, and json sorts object keys, so deck
    // stands before level although it was set second.
    EXPECT_EQ(delegate.trace.back(), R"(vars {"deck":"red","level":3})");
    EXPECT_EQ(client->getUserVariableFromId(client->userId(), "level"), nlohmann::json(3));
    EXPECT_EQ(client->getUserVariablesFromId(client->userId()), (nlohmann::json{{"deck", "red"}, {"level", 3}}));
    EXPECT_EQ(client->getUserVariableFromId(client->userId(), "none"), std::nullopt);

    // A variable that is no text, number or Boolean is refused and reported.
    client->library().setUserVariables({{"deck", {1, 2}}});
    ASSERT_TRUE(waitFor([&] { return !delegate.errors.empty(); }));
    EXPECT_THAT(delegate.errors.back(), HasSubstr("badArguments"));
}

TEST_F(MultiPlayerClientTest, CommandsTravelInBothFormatsAndLargeAnswersArriveUnpacked) {
    enterLobby(*client, delegate);
    client->executeServerCommand("Probe", "echo", {"a", 1, true}, true);
    client->executeServerCommand("Probe", "echo", {{"deck", {{"cards", {1, 2, 3}}}}}, false);
    client->executeServerCommand("Probe", "big", {{"bytes", 20000}}, false);
    ASSERT_TRUE(commandsReach(3));
    EXPECT_EQ(delegate.commands[0], (std::pair<std::string, nlohmann::json>{"echo", {"a", 1, true}}));
    EXPECT_EQ(delegate.commands[1].first, "echo");
    EXPECT_EQ(delegate.commands[1].second["deck"]["cards"], nlohmann::json({1, 2, 3}));
    EXPECT_EQ(delegate.commands[2].first, "big");
    EXPECT_EQ(delegate.commands[2].second["text"].get<std::string>().size(), 20000u);
    // Unpacking happens before the delegate is called, so the field that marks a packed answer is
    // gone from its data.
    EXPECT_FALSE(delegate.commands[2].second.contains("deflated"));
}

TEST_F(MultiPlayerClientTest, RefusedRequestsAreReportedAndTheConnectionStays) {
    enterLobby(*client, delegate);
    client->executeServerCommand("Probe", "nothing");
    client->executeServerCommand("NoModule", "echo");
    // A client acts only in the rooms it joined.
    client->executeServerCommand("Probe", "echo", {"a"}, true, "MatchMaking");
    // Sent through the library directly, this pairs an object with the "str" format, whose data is
    // a list; it is refused as badArguments.
    client->library().sendXtMessage("Probe", "echo", {{"a", 1}}, "str", -1);
    client->executeServerCommand("Probe", "echo", {"a"}, true, "nowhere"); // an unknown room: the active one
    // The echo is asked last, so once it is back the four refusals before it have been reported
    // too.
    ASSERT_TRUE(waitFor([&] { return delegate.commands.size() == 1; }));
    ASSERT_EQ(delegate.errors.size(), 4u);
    EXPECT_THAT(delegate.errors[0], HasSubstr("unknownCommand"));
    EXPECT_THAT(delegate.errors[1], HasSubstr("unknownModule"));
    EXPECT_THAT(delegate.errors[2], HasSubstr("notInRoom"));
    EXPECT_THAT(delegate.errors[3], HasSubstr("badArguments"));
    EXPECT_TRUE(client->connected());
}

TEST_F(MultiPlayerClientTest, AControlledRoomDeliversInIdOrderEachOnce) {
    enterLobby(*client, delegate);
    const std::int32_t room = client->activeRoomId();
    const std::string r = std::to_string(room);
    // This answer switches the client to ordered delivery for the room; from here ids are expected
    // to run 1, 2, 3 without a gap.
    say("str", {"zmInitAdvancedExtension", room, room, "Probe"});
    // Ids 5, 5, 4, 6 after a gap: held until 1 to 3 come, each delivered once.
    for (int id : {5, 5, 4, 6, 2, 1, 3, 0, 2}) {
        // The data is the id itself, and the last three elements are the marker. Id 1 releases 1
        // and 2, id 3 releases 3 to 6, and the late 0 and 2 lie below the next expected id, 7, and
        // are dropped.
        say("str", {"tick", room, id, "zmAdvMsgId", r, std::to_string(id)});
    }
    ASSERT_TRUE(commandsReach(6));
    // The echo is a fence: had the late 0 or 2 been delivered, its data would stand before "end"
    // in the list.
    client->executeServerCommand("Probe", "echo", {"end"}, true);
    ASSERT_TRUE(commandsReach(7));
    EXPECT_THAT(commandData(), ElementsAre(nlohmann::json{1}, nlohmann::json{2}, nlohmann::json{3}, nlohmann::json{4},
                                           nlohmann::json{5}, nlohmann::json{6}, nlohmann::json{"end"}));
}

TEST_F(MultiPlayerClientTest, TheMarkerIsReadFromTheEndAndAMalformedOneIsRefused) {
    enterLobby(*client, delegate);
    const std::int32_t room = client->activeRoomId();
    const std::string r = std::to_string(room);
    say("str", {"zmInitAdvancedExtension", room, room, "Probe"});
    // A data element that happens to read "zmAdvMsgId" stays data; the marker is the last three elements.
    say("str", {"startTimer", room, "zmAdvMsgId", "b", "zmAdvMsgId", r, "1"});
    // Refused for an id that is not a number; the next two lack the id altogether, once in the
    // list form and once in the JSON form.
    say("str", {"bad", room, "x", "zmAdvMsgId", r, "seven"});
    say("str", {"cut", room, "x", "zmAdvMsgId", r});
    say("json", {{"_cmd", "badJson"}, {"zmAdvMsgId", {{"room", r}}}});
    // Id 2 is next in line because the refused answers used up no id.
    say("json", {{"_cmd", "json"}, {"v", 1}, {"zmAdvMsgId", {{"room", room}, {"id", 2}}}});
    ASSERT_TRUE(commandsReach(2));
    // Of the seven elements the first two, name and room, and the last three, the marker, are
    // taken off, which leaves two as data.
    EXPECT_EQ(delegate.commands[0], (std::pair<std::string, nlohmann::json>{"startTimer", {"zmAdvMsgId", "b"}}));
    EXPECT_EQ(delegate.commands[1].first, "json");
    ASSERT_EQ(delegate.errors.size(), 3u);
    for (const std::string& e : delegate.errors) {
        EXPECT_THAT(e, HasSubstr("zmAdvMsgId"));
    }
}

TEST_F(MultiPlayerClientTest, ADeflatedAnswerThatDoesNotUnpackKeepsTheOrderGoing) {
    enterLobby(*client, delegate);
    const std::int32_t room = client->activeRoomId();
    say("str", {"zmInitAdvancedExtension", room, room, "Probe"});
    // Id 1 counts as received although its data cannot be unpacked. Were it left open, id 2 would
    // be held behind it and "next" would not arrive.
    say("json", {{"_cmd", "broken"},
                 {"deflated", true},
                 {"compressed_data", "bm90IGd6aXA="},
                 {"zmAdvMsgId", {{"room", room}, {"id", 1}}}});
    say("json", {{"_cmd", "next"}, {"zmAdvMsgId", {{"room", room}, {"id", 2}}}});
    ASSERT_TRUE(commandsReach(1));
    EXPECT_EQ(delegate.commands[0].first, "next");
    ASSERT_EQ(delegate.errors.size(), 1u);
    EXPECT_THAT(delegate.errors[0], HasSubstr("broken"));
}

TEST_F(MultiPlayerClientTest, AGapIsReclaimedFromTheServerAndAQuietRoomAsksOnTheTimer) {
    enterLobby(*client, delegate);
    const std::int32_t room = client->activeRoomId();
    client->executeServerCommand("Probe", "control", {}, true);
    client->executeServerCommand("Probe", "stream", {3}, true);
    ASSERT_TRUE(commandsReach(3));
    // The server's stream is at 3; a copy of its id 4 arriving first leaves 1 to 3 delivered and 4 waiting...
    const std::string r = std::to_string(room);
    client->executeServerCommand("Probe", "stream", {4}, true);
    ASSERT_TRUE(commandsReach(4));
    // ...and an id far ahead makes the client reclaim from 5, which the server sends again.
    say("str", {"tick", room, 99, "zmAdvMsgId", r, "6"});
    client->executeServerCommand("Probe", "stream", {5}, true);
    ASSERT_TRUE(commandsReach(6));
    // 99 is the data of the injected answer with id 6: it was held until the server's 5 filled the
    // gap, then delivered after it.
    EXPECT_THAT(commandData(), ElementsAre(nlohmann::json{1}, nlohmann::json{2}, nlohmann::json{3}, nlohmann::json{4},
                                           nlohmann::json{5}, nlohmann::json{99}));
    // A round trip behind everything the server still had to send (an arrival would restart the timer).
    client->executeServerCommand("Probe", "echo", {"sync"}, true);
    ASSERT_TRUE(commandsReach(7));
    // Quiet from here: the timer's tick reclaims id 7, which the server does not have; it answers nothing.
    const auto sent = client->library().framesSent();
    // One interval on the fake clock gives one tick and so one more frame; once the timer is
    // disabled, the same interval sends nothing.
    loop.advance(framework::MultiPlayerClient::TIME_RECLAIM_MESSAGE);
    EXPECT_EQ(client->library().framesSent(), sent + 1);
    client->setDisableReclaimTimer(true);
    loop.advance(framework::MultiPlayerClient::TIME_RECLAIM_MESSAGE);
    EXPECT_EQ(client->library().framesSent(), sent + 1);
}

TEST_F(MultiPlayerClientTest, AfterALostConnectionACommandIsReportedNotRaised) {
    // The test stops a server process of its own, so the one the suite shares keeps running.
    testsupport::RealtimeProcess own;
    own.start();
    enterLobby(*client, delegate, "", own.port());
    own.stop();
    ASSERT_TRUE(waitFor([&] { return delegate.lost; }));
    EXPECT_NO_THROW(client->executeServerCommand("Probe", "echo", {"a"}));
    EXPECT_THAT(delegate.errors.back(), HasSubstr("Erreur inconnue"));
    // The loss was not asked for, so it was reported once; a disconnect now reports nothing more.
    client->disconnect();
    loop.advance(10);
    EXPECT_EQ(std::count(delegate.trace.begin(), delegate.trace.end(), "lost"), 1);
}

TEST_F(MultiPlayerClientTest, ADisconnectIsNotReportedAsALoss) {
    enterLobby(*client, delegate);
    client->disconnect();
    loop.advance(10);
    EXPECT_FALSE(delegate.lost);
    EXPECT_FALSE(client->connected());
}

TEST_F(MultiPlayerClientTest, TheRandomKeyIsAskedOnceAndTheRoundTripIsMeasured) {
    enterLobby(*client, delegate);
    // The first call has no key to give yet and returns without waiting; the delegate hears when
    // the key has come, and from then on the call returns it.
    EXPECT_EQ(client->getRandomKey(), std::nullopt);
    ASSERT_TRUE(waitFor([&] { return delegate.trace.back() == "key"; }));
    EXPECT_TRUE(client->getRandomKey().has_value());
    client->evaluatePingTime(2);
    for (int i = 0; i < 2; ++i) {
        // The count is taken before the clock moves. Three fake seconds bring out the next ping,
        // and its answer is awaited before time moves again, so a round trip measures 0 ms.
        const auto received = client->library().framesReceived();
        loop.advance(3000);
        ASSERT_TRUE(waitFor([&] { return client->library().framesReceived() > received; }));
    }
    ASSERT_GE(delegate.ping, 0);
    EXPECT_EQ(delegate.ping, 0); // the fake clock did not move during the round trips
}

TEST_F(MultiPlayerClientTest, DelegatesAreCalledByPosition) {
    struct Leaving : Recorder {
        framework::MultiPlayerClient* client = nullptr;
        Recorder* added = nullptr;
        void connectedToServer(bool ok) override {
            Recorder::connectedToServer(ok);
            client->addDelegate(added);
            client->removeDelegate(this);
        }
    };
    Leaving first;
    Recorder second;
    Recorder appended;
    first.client = client.get();
    first.added = &appended;
    // The list becomes delegate, first, second at positions 0, 1 and 2. At position 1, first adds
    // appended at 3 and removes itself, which moves second to 1 and appended to 2; the client goes
    // on with position 2 and so calls appended.
    client->addDelegate(&first);
    client->addDelegate(&second);
    client->explicitConnect("127.0.0.1", server().port());
    ASSERT_TRUE(waitFor([&] { return delegate.connected; }));
    // `second` moved into the place of `first`, which removed itself: it is not called; `appended` is.
    EXPECT_TRUE(first.connected);
    EXPECT_FALSE(second.connected);
    EXPECT_TRUE(appended.connected);
}

TEST_F(MultiPlayerClientTest, ProgrammingErrorsRaiseTheirTexts) {
    EXPECT_THROW(framework::MultiPlayerClient(nullptr, false), platform::Error);
    // The client was made but not connected, so these requests, which need a login, raise an
    // error.
    EXPECT_THROW(client->activeRoomId(), platform::Error);
    EXPECT_THROW(client->userId(), platform::Error);
    EXPECT_THROW(client->joinDefaultRoom(), platform::Error);
    EXPECT_THROW(client->grantBuddy(nlohmann::json::array()), platform::Error);
    // EXPECT_THROW compares the type alone, so the text is checked here. Should nothing be thrown,
    // this block passes, but the same call above has then already failed.
    try {
        client->activeRoomId();
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "Vous devez être connecté et avoir rejoint une zone pour connaître la salle active.");
    }
}

} // namespace
} // namespace multiplayertest
