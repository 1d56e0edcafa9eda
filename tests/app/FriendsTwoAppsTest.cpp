#include "app/WholeAppDuelFixture.h"
#include "app/gui/amis/Amis.h"
#include "app/gui/amis/Defis.h"
#include "app/gui/amis/Invitations.h"
#include "app/gui/amis/RdrAmiDefiList.h"
#include "app/gui/amis/RdrAmiList.h"
#include "app/gui/amis/RdrPseudoList.h"
#include "app/gui/amis/StatsAmi.h"
#include "app/gui/common/BtnSmall.h"
#include "app/gui/game/GameInterfaceDozuzeZO.h"
#include "app/gui/game/MatchMaking.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIListRenderer.h"
#include "support/AppPeerProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;

// Two whole apps at once against one stand-in and one real-time server: Alice's in the test's process, Bob's in a
// peer process (the app's models are process-wide), each on its own fake clock. Bob's app is driven by display
// paths; the real-time parts turn both loops in real time together.
class FriendsTwoApps : public apptest::WholeAppWithDuels {
protected:
    void SetUp() override {
        WholeAppWithDuels::SetUp();
        bob.start(standin().baseUrl());
    }
    void TearDown() override {
        bob.stop();
        WholeAppWithDuels::TearDown();
    }

    // Alice logged in on the home screen here, Bob on his in the peer; their ids.
    std::pair<std::int64_t, std::int64_t> bothLoggedIn() {
        const std::int64_t alice = loginAs({{"pseudo", "Alice"}});
        EXPECT_TRUE(waitForScreen(app::ScreenMgr::KEY_WELCOME));
        const std::int64_t bobId = standin().control(
            "POST", "players", {{"pseudo", "Bob"}, {"device", "peer-device"}, {"tutoriel", nullptr}})["id"];
        bob.call("login peer-device");
        bob.call("wait welcome 300");
        return {alice, bobId};
    }
    void online(std::int64_t player, json sfs = nullptr) {
        standin().control("POST", "friends/online", {{"player", player}, {"online", true}, {"sfsID", sfs}});
    }
    // Opens the screen here and lets the poll it asks for, and its rows, come.
    template <class Screen> Screen* open(void (app::ScreenMgr::*charger)()) {
        (app->screenMgr().get()->*charger)();
        settle();
        advance(300);
        settle();
        advance(1000);
        return dynamic_cast<Screen*>(app->screenMgr()->getCurrentScreenInstance().get());
    }
    // The same in Bob's app.
    void bobOpens(const std::string& key) {
        bob.call("show " + key);
        bob.call("advance 300");
        bob.call("advance 1000");
    }
    // One period of the friends poll here, and its answer.
    void nextPoll() {
        advance(3000);
        settle();
        advance(300);
    }
    // The message of Bob's popup, when it is of that type.
    std::string bobPopup(const std::string& type) {
        const std::string shown = bob.call("popup");
        return shown.rfind(type + " ", 0) == 0 ? shown.substr(type.size() + 1) : "(" + shown + ")";
    }
    // Here, the search for the start of the name; its answer's first row.
    app::RdrPseudoList* searchFor(app::Invitations& screen, const std::string& name) {
        type(app::ScreenMgr::KEY_INVITATIONS, name);
        runtime->stage().keyUp(static_cast<std::uint32_t>(name.back()), static_cast<std::uint32_t>(name.back()));
        advance(600);
        settle();
        if (!screen.dropDown()) {
            return nullptr;
        }
        advance(1000);
        return dynamic_cast<app::RdrPseudoList*>(screen.dropDown()->getItemAt(0).get());
    }
    // Alice's challenge to her only friend from the challenges screen, waiting in the real-time server's lobby.
    std::shared_ptr<app::MatchMaking> aliceChallenges() {
        auto* challenges = open<app::Defis>(&app::ScreenMgr::chargerDefis);
        EXPECT_NE(challenges, nullptr);
        if (!challenges || !challenges->list()) {
            return nullptr;
        }
        auto* row = dynamic_cast<app::RdrAmiDefiList*>(challenges->list()->getItemAt(0).get());
        EXPECT_NE(row, nullptr);
        if (!row) {
            return nullptr;
        }
        EXPECT_TRUE(row->btnDefi()->visible());
        tapOn(*row->btnDefi());
        settle();
        auto search = std::dynamic_pointer_cast<app::MatchMaking>(app->screenMgr()->getCurrentScreenInstance());
        EXPECT_TRUE(search);
        if (search) {
            EXPECT_EQ(search->playMode(), "defi");
            EXPECT_TRUE(runtime->loop().runUntil([&] { return search->lobbySent(); }, 20000));
        }
        return search;
    }
    // Bob, on his home screen, hears of Alice's challenge with his next poll and accepts it from the challenges
    // screen his home screen's challenge button opens; both apps reach one duel, each facing the other.
    void bobAcceptsFromHomeAndBothMeetInTheDuel() {
        bob.call("advance 3000");
        EXPECT_EQ(bob.call("screen"), app::ScreenMgr::KEY_WELCOME);
        EXPECT_EQ(bob.call("visible contentNotifDefis/DefiNotice"), "true");
        EXPECT_EQ(bob.call("text contentNotifDefis/DefiNotice/txtPseudo"),
                  text("_DEFY_IN_GAME_AND_WAITING", "_DEFY_IN_GAME_AND_WAITING", "Alice"));
        EXPECT_EQ(bob.call("text welcome/btnDefi/txt_amis"), "1");
        bob.call("click welcome/btnDefi");
        bob.call("advance 300");
        bob.call("advance 1000");
        ASSERT_EQ(bob.call("screen"), app::ScreenMgr::KEY_DEFIS);
        ASSERT_EQ(bob.call("visible defis/btnAccepter"), "true");
        bob.call("click defis/btnAccepter");
        ASSERT_EQ(bob.call("screen"), app::ScreenMgr::KEY_MATCHMAKING);
        bothReachOneDuel();
        app->closeGame();
        settle();
    }
    // Alice's app and Bob's, in matchmaking, reach the duel, each facing the other: one room, where each names its
    // opponent as the other names itself.
    void bothReachOneDuel() {
        bob.send("run gameinterface 30000");
        const bool launched = runtime->loop().runUntil(
            [&] { return screenKey() == app::ScreenMgr::KEY_GAMEINTERFACE && bob.answered(); }, 40000);
        bob.answer();
        ASSERT_TRUE(launched);
        auto duel = std::dynamic_pointer_cast<app::GameInterfaceDozuzeZO>(app->screenMgr()->getCurrentScreenInstance());
        ASSERT_TRUE(duel);
        EXPECT_EQ(duel->blockText("txt_pseudo_joueur"), "Alice");
        EXPECT_EQ(duel->blockText("txt_pseudo_adversaire"), "Bob");
        EXPECT_EQ(bob.call("text gameinterface/txt_pseudo_adversaire"), "Alice");
        EXPECT_EQ(bob.call("text gameinterface/txt_pseudo_joueur"), "Bob");
    }
    template <class... Args>
    static std::string text(const std::string& key, const std::string& fallback = "", const Args&... args) {
        return framework::Translator::tr(key, fallback.empty() ? key : fallback, args...);
    }

    testsupport::AppPeerProcess bob;
};

TEST_F(FriendsTwoApps, BecomeFriendsSeeEachOtherOnlineAndMeetInTheSameChallengeDuel) {
    const auto [alice, bobId] = bothLoggedIn();

    // Alice finds Bob by his nickname and asks him.
    auto* search = open<app::Invitations>(&app::ScreenMgr::chargerInvitations);
    ASSERT_NE(search, nullptr);
    auto* found = searchFor(*search, "Bob");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->shownText(), "Bob");
    tapOn(*found);
    EXPECT_EQ(popupMessage("confirm"), text("_CONFIRM_INVITE_AMI", "Voulez-vous inviter {0} en ami ?*", "Bob"));
    answerPopup(0);
    EXPECT_EQ(popupMessage(), text("_CONFIRM_DEMANDE_AMI_ENVOYEE"));

    // Bob's app lists the request and accepts it; with his next poll Alice is his friend.
    bobOpens("invitations");
    EXPECT_EQ(bob.call("text invitations/txt_pseudo_ami"), "Alice");
    bob.call("click invitations/btnAccepter");
    bob.call("advance 300");
    EXPECT_EQ(bob.call("text invitations/centerText"), text("_NO_INVITATIONS"));

    // Both online, Alice on the real-time server: each app shows the other so.
    online(alice, 31);
    online(bobId);
    bobOpens("amis");
    bob.call("advance 3000");
    bob.call("advance 1000");
    EXPECT_EQ(bob.call("text amis/txt_pseudo_ami"), "Alice");
    EXPECT_EQ(bob.call("frame amis/clip_connecte"), "3");
    app::PopMessageMgr::gI()->closeCurrentPopup();
    auto* friends = open<app::Amis>(&app::ScreenMgr::chargerAmis);
    ASSERT_NE(friends, nullptr);
    nextPoll();
    ASSERT_NE(friends->list(), nullptr);
    advance(1000);
    auto* bobRow = dynamic_cast<app::RdrAmiList*>(friends->list()->getItemAt(0).get());
    ASSERT_NE(bobRow, nullptr);
    EXPECT_EQ(textAt("amis/txt_pseudo_ami"), "Bob");
    EXPECT_EQ(bobRow->connecteFrame(), 1);

    // Alice challenges Bob from his detail and waits for him in the lobby.
    click("amis/btnBase");
    settle();
    advance(600);
    ASSERT_TRUE(find("StatsAmi/btnDefi") && find("StatsAmi/btnDefi")->visible());
    click("StatsAmi/btnDefi");
    settle();
    ASSERT_EQ(screenKey(), app::ScreenMgr::KEY_MATCHMAKING);
    auto waiting = std::dynamic_pointer_cast<app::MatchMaking>(app->screenMgr()->getCurrentScreenInstance());
    ASSERT_TRUE(waiting);
    ASSERT_TRUE(runtime->loop().runUntil([&] { return waiting->lobbySent(); }, 20000));

    // Bob's app hears of it and accepts from its challenges screen.
    bobOpens("defis");
    EXPECT_EQ(bob.call("visible defis/btnAccepter"), "true");
    EXPECT_EQ(bob.call("visible defis/btnDefi"), "false");
    bob.call("click defis/btnAccepter");
    EXPECT_EQ(bob.call("screen"), app::ScreenMgr::KEY_MATCHMAKING);

    bothReachOneDuel();
    EXPECT_EQ(app::Defis::demandeDefi, nullptr);
    app->closeGame();
    settle();
}

TEST_F(FriendsTwoApps, ARefusedChallengeAndADeletedFriendReachTheOtherApp) {
    const auto [alice, bobId] = bothLoggedIn();
    standin().control("POST", "friends/link", {{"player", alice}, {"friend", bobId}});
    online(alice);
    online(bobId);
    auto search = aliceChallenges();
    ASSERT_TRUE(search);

    // Bob declines: his row offers a challenge again, and the real-time server sends Alice home with the notice.
    bobOpens("defis");
    ASSERT_EQ(bob.call("visible defis/btnRefuser"), "true");
    bob.call("click defis/btnRefuser");
    bob.call("advance 300");
    bob.call("advance 1000");
    EXPECT_EQ(bob.call("visible defis/btnDefi"), "true");
    EXPECT_EQ(bob.call("visible defis/btnRefuser"), "false");
    ASSERT_TRUE(runtime->loop().runUntil([&] { return popupMessage() == text("_DEFY_CANCELED"); }, 20000));
    EXPECT_EQ(screenKey(), app::ScreenMgr::KEY_WELCOME);
    EXPECT_EQ(standin().control("GET", "friends/poll?player=" + std::to_string(alice))["idDefi"], 0);
    app::PopMessageMgr::gI()->closeCurrentPopup();

    // Bob deletes Alice after confirming; she is gone from both lists with their next polls.
    bobOpens("amis");
    bob.call("advance 3000");
    bob.call("advance 1000");
    bob.call("click amis/btnBase");
    bob.call("advance 600");
    bob.call("click StatsAmi/btnSupprimer");
    EXPECT_EQ(bobPopup("confirm"),
              text("_CONFIRM_SUPPRIMER_AMI", "Voulez-vous supprimer {0} de votre liste d'ami ?", "Alice"));
    bob.call("answer 0");
    EXPECT_EQ(bobPopup("alert"), text("_AMI_SUPPRIME", "Ami supprimé"));
    bob.call("advance 3000");
    bob.call("advance 300");
    EXPECT_EQ(bob.call("text amis/centerText"), text("_NO_FRIENDS"));

    auto* friends = open<app::Amis>(&app::ScreenMgr::chargerAmis);
    ASSERT_NE(friends, nullptr);
    nextPoll();
    EXPECT_TRUE(app::Amis::amis.empty());
    EXPECT_EQ(friends->list(), nullptr);
    EXPECT_EQ(textAt("amis/centerText"), text("_NO_FRIENDS"));
}

// Nobody tells the stand-in who is on line in these: the apps' polls do, and the real-time server's reports.
TEST_F(FriendsTwoApps, FriendsOnTheirHomeScreensSeeEachOtherOnLineAndOffSoonAfterOneAppCloses) {
    const auto [alice, bobId] = bothLoggedIn();
    standin().control("POST", "friends/link", {{"player", alice}, {"friend", bobId}});

    // Each home screen's panel counts the other friend on line.
    bob.call("advance 3000");
    nextPoll();
    EXPECT_EQ(screenKey(), app::ScreenMgr::KEY_WELCOME);
    ASSERT_EQ(app::Amis::connectes.size(), 1u);
    EXPECT_EQ(app::Amis::connectes[0]->value("pseudo", ""), "Bob");
    EXPECT_EQ(textAt("slot_amis/txt_en_ligne"), "1");
    bob.call("advance 3000");
    EXPECT_EQ(bob.call("screen"), app::ScreenMgr::KEY_WELCOME);
    EXPECT_EQ(bob.call("text slot_amis/txt_en_ligne"), "1");
    EXPECT_EQ(bob.call("visible slot_amis/txt_en_ligne"), "true");

    // Bob closes his app: his polls stop, and a little later Alice's app shows him off line.
    bob.call("close");
    nextPoll();
    EXPECT_EQ(app::Amis::connectes.size(), 1u);
    standin().control("POST", "clock", {{"advance", 45}}); // the presence's expiry
    nextPoll();
    EXPECT_TRUE(app::Amis::connectes.empty());
    EXPECT_FALSE(get("slot_amis/txt_en_ligne")->visible());
    auto* challenges = open<app::Defis>(&app::ScreenMgr::chargerDefis);
    ASSERT_NE(challenges, nullptr);
    EXPECT_EQ(textAt("defis/centerText"), text("_NO_FRIENDS_CONNECTED"));
}

TEST_F(FriendsTwoApps, AChallengeReachesAFriendOnItsHomeScreenWhoAcceptsItIntoTheDuel) {
    const auto [alice, bobId] = bothLoggedIn();
    standin().control("POST", "friends/link", {{"player", alice}, {"friend", bobId}});
    bob.call("advance 3000");
    ASSERT_TRUE(aliceChallenges());
    bobAcceptsFromHomeAndBothMeetInTheDuel();
}

// The real-time server with the reconnection window scripts/run gives it: a duel whose player's app went waits for
// it.
class FriendsTwoAppsReconnecting : public FriendsTwoApps {
public:
    static void SetUpTestSuite() { startServers(300000); }
};

TEST_F(FriendsTwoAppsReconnecting, ARelaunchedAppThatAcceptsAChallengeGoesToItsDuelNotBackToTheDuelItLeft) {
    const auto [alice, bobId] = bothLoggedIn();
    standin().control("POST", "friends/link", {{"player", alice}, {"friend", bobId}});

    // Bob plays against the computer and closes his app in the middle of the duel, then starts it again.
    bob.call("show pve");
    bob.call("run gameinterface 30000");
    bob.call("close");
    bob.call("login peer-device");
    bob.call("wait welcome 300");

    ASSERT_TRUE(aliceChallenges());
    bobAcceptsFromHomeAndBothMeetInTheDuel();
}

} // namespace
