#include "app/Globals.h"
#include "app/LayoutChecks.h"
#include "app/WholeAppFixture.h"
#include "app/core/VandroGateway.h"
#include "app/gui/amis/Amis.h"
#include "app/gui/amis/Defis.h"
#include "app/gui/amis/Invitations.h"
#include "app/gui/amis/RdrAmiDefiList.h"
#include "app/gui/amis/RdrAmiInvitationList.h"
#include "app/gui/amis/RdrAmiList.h"
#include "app/gui/amis/RdrPseudoList.h"
#include "app/gui/amis/StatsAmi.h"
#include "app/gui/common/Avatar.h"
#include "app/gui/common/BtnSmall.h"
#include "app/gui/common/InputTxtCustom.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "app/gui/ligues/LigueMgr.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIListRenderer.h"
#include "platform/display/BitmapData.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/text/TextField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

namespace {

using nlohmann::json;

constexpr int kAlice = 1;
constexpr int kBob = 2;

// The whole app as one player or the other, one at a time, against one stand-in that keeps their friendships:
// Alice (1), Bob (2) and Bobette (3, a friend from the social network).
class FriendsApp : public apptest::WholeApp {
protected:
    void SetUp() override {
        WholeApp::SetUp();
        for (const auto& [id, pseudo] : {std::pair{kAlice, "Alice"}, std::pair{kBob, "Bob"}, std::pair{3, "Bobette"}}) {
            json state = {{"pseudo", pseudo}};
            if (id == 3) {
                state["platform"] = "facebook";
            }
            ASSERT_EQ(standin().control("POST", "players", state)["id"], id);
        }
        standin().control("POST", "friends/stats",
                          {{"player", kBob},
                           {"stats",
                            {{"nbParties", 10},
                             {"nbVictoires", 7},
                             {"nbDefaites", 3},
                             {"serie", -3},
                             {"classementLigue", {{"ligue", 2}, {"position", 5}}}}}});
    }

    // The app as that player: started, logged in through the stand-in, its polls running.
    void runAs(int player) {
        if (app) {
            closeApp();
        }
        launchLoggedIn();
        const std::string token = standin().control("POST", "tokens", {{"player", player}})["token"];
        bool logged = false;
        app::Globals::gateway->executeWithCallback(
            "LoginGateway_relogFromToken", [&logged](const json& answer) { logged = answer.value("success", false); },
            {token});
        settle();
        ASSERT_TRUE(logged);
        app->startPolls();
        settle();
    }
    // One period of the friends poll, and its answer.
    void nextPoll() {
        advance(3000);
        settle();
        advance(300);
    }
    void online(int player, json sfs = nullptr) {
        standin().control("POST", "friends/online", {{"player", player}, {"online", true}, {"sfsID", sfs}});
    }
    json standinPoll(int player) const {
        return standin().control("GET", "friends/poll?player=" + std::to_string(player));
    }
    template <class Screen> Screen* shown() {
        return dynamic_cast<Screen*>(app->screenMgr()->getCurrentScreenInstance().get());
    }
    // Opens the screen and lets the poll it asks for be answered.
    template <class Screen> Screen* open(void (app::ScreenMgr::*charger)()) {
        (app->screenMgr().get()->*charger)();
        settle();
        advance(300);
        return shown<Screen>();
    }
    // Lets the list bind its rows, then gives the row at that position.
    template <class Row> Row* rowAt(ondrel::UIListRenderer& list, int index) {
        advance(1000);
        return dynamic_cast<Row*>(list.getItemAt(index).get());
    }
    // A text as the app shows it: translated when the loaded texts have the key, else its default.
    template <class... Args>
    static std::string text(const std::string& key, const std::string& fallback = "", const Args&... args) {
        return framework::Translator::tr(key, fallback.empty() ? key : fallback, args...);
    }
    std::string popupMessage() const {
        const auto& shown = app::PopMessageMgr::gI()->currentDescriptor();
        return shown ? shown->message() : std::string();
    }
    // Typed, then the pause after which the search goes out and its answer comes.
    void typeAndWait(app::Invitations& screen, const std::string& text) {
        type(screen, text);
        advance(600);
        settle();
    }
    // The field's text as typed, then the release of its last key.
    static void type(app::Invitations& screen, const std::string& text, std::uint32_t key = 'a') {
        screen.input()->setText(text);
        platform::KeyboardEvent release(platform::KeyboardEvent::KEY_UP, key);
        screen.input()->textField()->dispatchEvent(release);
    }
    std::size_t count(const std::string& action) const {
        auto all = actions();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), action));
    }
    void screenshot(const std::string& name) {
        const auto out = std::filesystem::path(DOZ_BINARY_DIR) / "test-output";
        std::filesystem::create_directories(out);
        runtime->renderNow();
        EXPECT_TRUE(runtime->writeScreenshot(out / name));
    }
};

// The friend search's title stands clear of its field, the typed text sits in the middle of the field and the
// drop-down draws its rows over a background of their own; the friend detail's league icon keeps inside its popup.
TEST_F(FriendsApp, TheSearchAndTheDetailKeepTheirPartsApartAndInsideTheirFrames) {
    runAs(kAlice);
    auto* search = open<app::Invitations>(&app::ScreenMgr::chargerInvitations);
    ASSERT_NE(search, nullptr);
    typeAndWait(*search, "Bob");
    ASSERT_NE(search->dropDown(), nullptr);
    advance(1000);
    apptest::checkLayout(
        *this,
        {
            {"invitations", "cadre_SEARCH_PLAYER/txt_ami", apptest::Relation::Apart, "recherche"},
            {"invitations", "cadre_SEARCH_PLAYER/txt_ami", apptest::Relation::Inside, "cadre_SEARCH_PLAYER/fond"},
            {"invitations", "dropDown", apptest::Relation::Below, "recherche"},
        });
    const auto typed = apptest::textBoxOf(*search->input()->textField());
    const auto field = apptest::drawnBox(*search->input()->clip());
    EXPECT_NEAR(typed.y + typed.height / 2, field.y + field.height / 2, 2);
    // The first row's colour under its name, not the frame's.
    const auto row = apptest::drawnBox(*search->dropDown());
    auto& stage = runtime->stage();
    platform::BitmapData shot(stage.stageWidth(), stage.stageHeight(), false, 0);
    shot.draw(stage, {}, {}, platform::BlendMode::Normal, std::nullopt, true);
    EXPECT_EQ(shot.getPixel(static_cast<int>(row.x + row.width - 10), static_cast<int>(row.y + 5)), 0x2E3344u);
    screenshot("layout-friend-search.png");

    // Bob's detail, with his league.
    standin().control("POST", "friends/link", {{"player", kAlice}, {"friend", kBob}});
    app->screenMgr()->chargerAmis();
    nextPoll();
    auto* friends = shown<app::Amis>();
    ASSERT_NE(friends, nullptr);
    auto* bob = rowAt<app::RdrAmiList>(*friends->list(), 0);
    ASSERT_NE(bob, nullptr);
    tapOn(*bob->btnBase);
    settle();
    advance(600);
    const auto detail = app::RdrAmiList::detail();
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(detail->ligueIcon());
    const std::map<std::string, std::shared_ptr<platform::DisplayObject>> parts = {
        {"icon", detail->ligueIcon()}, {"fond", descendant(detail->panel(), "fond")}};
    apptest::checkLayout([&parts](const std::string& /*screen*/, const std::string& name) { return parts.at(name); },
                         {{"", "icon", apptest::Relation::Inside, "fond"}});
    screenshot("layout-friend-detail.png");
}

TEST_F(FriendsApp, TwoPlayersBecomeFriendsSeeEachOtherOnlineAndMeetInAChallenge) {
    // Alice finds Bob by his nickname and asks him.
    runAs(kAlice);
    auto* search = open<app::Invitations>(&app::ScreenMgr::chargerInvitations);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->centerText()->text(), text("_NO_INVITATIONS"));
    typeAndWait(*search, "Bob");
    ASSERT_NE(search->dropDown(), nullptr);
    auto* found = rowAt<app::RdrPseudoList>(*search->dropDown(), 0);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->shownText(), "Bob");
    tapOn(*found);
    EXPECT_EQ(popupMessage(), text("_CONFIRM_INVITE_AMI", "Voulez-vous inviter {0} en ami ?*", "Bob"));
    EXPECT_FALSE(search->fieldEnabled());
    answerPopup(0);
    EXPECT_EQ(count("Player_demandeAmi"), 1u);
    EXPECT_EQ(popupMessage(), text("_CONFIRM_DEMANDE_AMI_ENVOYEE"));
    EXPECT_TRUE(search->fieldEnabled());
    EXPECT_EQ(search->input()->text(), "");

    // Bob sees the request and accepts it.
    runAs(kBob);
    nextPoll();
    ASSERT_EQ(app::Amis::receptions.size(), 1u);
    auto* requests = open<app::Invitations>(&app::ScreenMgr::chargerInvitations);
    ASSERT_NE(requests, nullptr);
    ASSERT_NE(requests->list(), nullptr);
    auto* request = rowAt<app::RdrAmiInvitationList>(*requests->list(), 0);
    ASSERT_NE(request, nullptr);
    tapOn(*request->btnAccepter());
    settle();
    advance(300);
    settle();
    EXPECT_TRUE(app::Amis::receptions.empty());
    ASSERT_EQ(app::Amis::amis.size(), 1u);
    EXPECT_EQ((*app::Amis::amis[0])["pseudo"], "Alice");
    EXPECT_EQ(requests->centerText()->text(), text("_NO_INVITATIONS"));

    // Both come online (the real-time server's logins); each sees the other.
    online(kAlice);
    online(kBob, 31);
    nextPoll();
    ASSERT_EQ(app::Amis::connectes.size(), 1u);
    runAs(kAlice);
    app->screenMgr()->chargerAmis();
    nextPoll();
    auto* friends = shown<app::Amis>();
    ASSERT_NE(friends, nullptr);
    ASSERT_NE(friends->list(), nullptr);
    EXPECT_FALSE(friends->centerText()->visible());
    auto* bob = rowAt<app::RdrAmiList>(*friends->list(), 0);
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->connecteFrame(), 3);
    EXPECT_TRUE(bob->btnBase->visible());
    screenshot("friends-list.png");

    // Alice opens Bob's detail and challenges him; however often she taps, one launch goes out.
    tapOn(*bob->btnBase);
    settle();
    advance(600);
    const auto detail = app::RdrAmiList::detail();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->lineValue(app::StatsAmi::VICTOIRES), "7 (70%)");
    EXPECT_EQ(detail->lineValue(app::StatsAmi::SERIE), "3 " + text("_DEFAITES"));
    // Bob's league icon: league 2, in the top ten.
    EXPECT_EQ(detail->ligueShown(), 2);
    ASSERT_TRUE(detail->ligueIcon());
    EXPECT_EQ(detail->ligueIcon()->type(), app::UiBitmapDatas::TYPE_LIGUE);
    EXPECT_EQ(detail->ligueIcon()->id, app::LigueMgr::getIconeId(2, 5));
    ASSERT_TRUE(detail->btnDefi()->visible());
    EXPECT_TRUE(detail->btnSupprimer()->visible());
    screenshot("friend-detail.png");
    // Three taps before the answer comes.
    for (int i = 0; i < 3; ++i) {
        tapOn(*detail->btnDefi());
    }
    settle();
    EXPECT_EQ(count("Player_lancerDefi"), 1u);
    EXPECT_EQ(screenKey(), app::ScreenMgr::KEY_MATCHMAKING);
    ASSERT_NE(app::Defis::demandeDefi, nullptr);
    EXPECT_EQ((*app::Defis::demandeDefi)["id"], kBob);
    const json launched = standinPoll(kAlice)["idDefi"];
    EXPECT_GT(launched.get<int>(), 0);

    // Bob hears of it once and accepts it from the challenges screen: both go to the same challenge.
    runAs(kBob);
    app->screenMgr()->chargerDefis();
    settle();
    advance(300);
    ASSERT_EQ(app::Amis::defis.size(), 1u);
    EXPECT_EQ(app::Defis::invitationDefi, app::Amis::defis[0]);
    auto* challenges = shown<app::Defis>();
    ASSERT_NE(challenges, nullptr);
    ASSERT_NE(challenges->list(), nullptr);
    auto* alice = rowAt<app::RdrAmiDefiList>(*challenges->list(), 0);
    ASSERT_NE(alice, nullptr);
    EXPECT_TRUE(alice->btnAccepter()->visible());
    EXPECT_TRUE(alice->btnRefuser()->visible());
    EXPECT_FALSE(alice->btnDefi()->visible());
    tapOn(*alice->btnAccepter());
    settle();
    EXPECT_EQ(count("Player_accepterDefi"), 1u);
    EXPECT_EQ(screenKey(), app::ScreenMgr::KEY_MATCHMAKING);
    EXPECT_EQ(standinPoll(kAlice)["idDefi"], launched);
    EXPECT_EQ(standinPoll(kBob)["amis"][0]["defi"], 0);
}

TEST_F(FriendsApp, ADeclinedChallengeAndADeletedFriend) {
    standin().control("POST", "friends/link", {{"player", kAlice}, {"friend", kBob}});
    online(kAlice);
    online(kBob);
    runAs(kAlice);
    auto* challenges = open<app::Defis>(&app::ScreenMgr::chargerDefis);
    ASSERT_NE(challenges, nullptr);
    ASSERT_NE(challenges->list(), nullptr);
    auto* bob = rowAt<app::RdrAmiDefiList>(*challenges->list(), 0);
    ASSERT_NE(bob, nullptr);
    ASSERT_TRUE(bob->btnDefi()->visible());
    tapOn(*bob->btnDefi());
    settle();
    EXPECT_EQ(screenKey(), app::ScreenMgr::KEY_MATCHMAKING);

    runAs(kBob);
    auto* mine = open<app::Defis>(&app::ScreenMgr::chargerDefis);
    ASSERT_NE(mine, nullptr);
    auto* alice = rowAt<app::RdrAmiDefiList>(*mine->list(), 0);
    ASSERT_NE(alice, nullptr);
    ASSERT_TRUE(alice->btnRefuser()->visible());
    tapOn(*alice->btnRefuser());
    // While the decline waits, the row's buttons are greyed and no other request goes out.
    EXPECT_TRUE(alice->waiting());
    EXPECT_TRUE(app::RdrAmiDefiList::inRequest());
    settle();
    advance(300);
    settle();
    advance(1000);
    EXPECT_FALSE(app::RdrAmiDefiList::inRequest());
    EXPECT_FALSE(alice->waiting());
    EXPECT_TRUE(alice->btnDefi()->visible());
    EXPECT_FALSE(alice->btnRefuser()->visible());
    EXPECT_EQ(standinPoll(kAlice)["idDefi"], 0);
    EXPECT_EQ(standinPoll(kAlice)["refus"], 1);

    // Bob deletes Alice from his friends after confirming; the list empties with the next poll.
    app->screenMgr()->chargerAmis();
    nextPoll();
    auto* friends = shown<app::Amis>();
    ASSERT_NE(friends, nullptr);
    auto* row = rowAt<app::RdrAmiList>(*friends->list(), 0);
    ASSERT_NE(row, nullptr);
    tapOn(*row->btnBase);
    settle();
    advance(600);
    const auto detail = app::RdrAmiList::detail();
    ASSERT_NE(detail, nullptr);
    tapOn(*detail->btnSupprimer());
    EXPECT_EQ(popupMessage(),
              text("_CONFIRM_SUPPRIMER_AMI", "Voulez-vous supprimer {0} de votre liste d'ami ?", "Alice"));
    answerPopup(0);
    EXPECT_EQ(count("Player_supprimerAmi"), 1u);
    EXPECT_EQ(popupMessage(), text("_AMI_SUPPRIME", "Ami supprimé"));
    EXPECT_FALSE(detail->visible());
    nextPoll();
    EXPECT_EQ(friends->list(), nullptr);
    EXPECT_TRUE(friends->centerText()->visible());
    EXPECT_EQ(friends->centerText()->text(), text("_NO_FRIENDS"));
}

TEST_F(FriendsApp, ASlowFriendsPollIsWaitedForAndAnAskedPollFollowsIt) {
    standin().control("POST", "friends/link", {{"player", kAlice}, {"friend", kBob}});
    runAs(kAlice);
    standin().clearLog();
    standin().setFault({{"path", "/tick_amis.php"}, {"kind", "delay"}, {"delayMs", 1500}, {"times", 1}});
    advance(3000);
    ASSERT_TRUE(app->friendsPollPending());
    // Three more periods pass while the answer is slower than the period: the load is not restarted.
    advance(9000);
    app->tick_amis();
    EXPECT_TRUE(app->friendsPollPending());
    settle();
    EXPECT_EQ(standin().log("/tick_amis.php").size(), 1u);
    ASSERT_EQ(app::Amis::amis.size(), 1u);
    // The asked poll goes out once the slow one has ended.
    advance(100);
    settle();
    EXPECT_EQ(standin().log("/tick_amis.php").size(), 2u);
    EXPECT_FALSE(app->friendsPollPending());
    advance(3000);
    settle();
    EXPECT_EQ(standin().log("/tick_amis.php").size(), 3u);
}

TEST_F(FriendsApp, TheSearchWaitsForAPauseKeepsItsAnswersAndChecksNames) {
    runAs(kAlice);
    auto* screen = open<app::Invitations>(&app::ScreenMgr::chargerInvitations);
    ASSERT_NE(screen, nullptr);
    standin().clearLog();

    typeAndWait(*screen, "Bo");
    EXPECT_EQ(count("Load_get_pseudos"), 0u);
    EXPECT_EQ(screen->dropDown(), nullptr);

    // A fourth letter within the pause: one request, for the four letters.
    type(*screen, "Bob");
    advance(300);
    typeAndWait(*screen, "Bobe");
    EXPECT_EQ(count("Load_get_pseudos"), 1u);
    EXPECT_EQ(screen->joueursBySearch().count("bobe"), 1u);
    typeAndWait(*screen, "BOB");
    typeAndWait(*screen, "Bobe");
    // Typed back to a text searched before (in any case): from the cache.
    typeAndWait(*screen, "bob");
    EXPECT_EQ(count("Load_get_pseudos"), 2u);
    ASSERT_NE(screen->dropDown(), nullptr);
    // A press in the field keeps the drop-down; one anywhere else takes it away.
    tapOn(*screen->input());
    EXPECT_NE(screen->dropDown(), nullptr);
    tapOn(*screen->centerText());
    EXPECT_EQ(screen->dropDown(), nullptr);

    // Enter on a name no search returned, with none pending.
    type(*screen, "Zed", app::Invitations::kEnter);
    EXPECT_EQ(popupMessage(), text("_ERREUR_JOUEUR_EXISTE_PAS", "Le joueur {0} n'existe pas*", "Zed"));
    app::PopMessageMgr::gI()->closeCurrentPopup();

    // Enter right after typing: the search still runs and leads to the confirmation; declining keeps the name.
    type(*screen, "Bobet");
    type(*screen, "Bobette", app::Invitations::kEnter);
    advance(600);
    settle();
    EXPECT_EQ(popupMessage(), text("_CONFIRM_INVITE_AMI", "Voulez-vous inviter {0} en ami ?*", "Bobette"));
    answerPopup(1);
    EXPECT_TRUE(screen->fieldEnabled());
    EXPECT_EQ(screen->input()->text(), "Bobette");

    // Sent: the name is forgotten, also by the cached lists of its prefixes.
    type(*screen, "Bobette", app::Invitations::kEnter);
    answerPopup(0);
    EXPECT_EQ(count("Player_demandeAmi"), 1u);
    app::PopMessageMgr::gI()->closeCurrentPopup();
    for (const auto& [text, players] : screen->joueursBySearch()) {
        for (const auto& player : players) {
            EXPECT_NE((*player)["pseudo"], "Bobette") << text;
        }
    }
    type(*screen, "Bobette", app::Invitations::kEnter);
    EXPECT_EQ(popupMessage(), text("_ERREUR_JOUEUR_EXISTE_PAS", "Le joueur {0} n'existe pas*", "Bobette"));
}

TEST_F(FriendsApp, AFriendRequestWithoutAnAnswerGivesTheFieldBack) {
    runAs(kAlice);
    auto* screen = open<app::Invitations>(&app::ScreenMgr::chargerInvitations);
    ASSERT_NE(screen, nullptr);
    typeAndWait(*screen, "Bob");
    standin().setFault(
        {{"path", "/gateway.php"}, {"action", "Player_demandeAmi"}, {"kind", "hang"}, {"maxMs", 3000}, {"times", 1}});
    type(*screen, "Bob", app::Invitations::kEnter);
    answerPopup(0);
    EXPECT_EQ(count("Player_demandeAmi"), 1u);
    // No answer comes: the field comes back once the wait is over, and the late end of the request changes nothing.
    EXPECT_FALSE(screen->fieldEnabled());
    advance(app::VandroGateway::kNoAnswerSeconds * 1000);
    EXPECT_TRUE(screen->fieldEnabled());
    EXPECT_EQ(screen->input()->text(), "Bob");
    settle();
    EXPECT_TRUE(screen->fieldEnabled());
}

} // namespace

namespace {

TEST_F(FriendsApp, ChallengeRowsSendOneRequestAtATimeAndFollowACombatMaintenance) {
    for (int other : {kBob, 3}) {
        standin().control("POST", "friends/link", {{"player", kAlice}, {"friend", other}});
        online(other);
    }
    online(kAlice);
    runAs(kAlice);
    auto* challenges = open<app::Defis>(&app::ScreenMgr::chargerDefis);
    ASSERT_NE(challenges, nullptr);
    ASSERT_NE(challenges->list(), nullptr);
    auto* bob = rowAt<app::RdrAmiDefiList>(*challenges->list(), 0);
    auto* bobette = rowAt<app::RdrAmiDefiList>(*challenges->list(), 1);
    ASSERT_TRUE(bob && bobette);

    // Bob's launch gets no answer for a while: Bobette's row does nothing meanwhile.
    standin().setFault(
        {{"path", "/gateway.php"}, {"action", "Player_lancerDefi"}, {"kind", "hang"}, {"maxMs", 3000}, {"times", 1}});
    tapOn(*bob->btnDefi());
    EXPECT_TRUE(bob->waiting());
    tapOn(*bobette->btnDefi());
    EXPECT_FALSE(bobette->waiting());
    // The wait holds the other rows no longer than its limit.
    advance(app::VandroGateway::kNoAnswerSeconds * 1000);
    EXPECT_FALSE(app::RdrAmiDefiList::inRequest());
    settle();
    EXPECT_EQ(count("Player_lancerDefi"), 1u);

    // A combat maintenance greys the challenge buttons until it ends.
    const double now = static_cast<double>(clock->unixMillis()) / 1000;
    app::Maintenance::gI()->update({{"type", "combat"}, {"debut", now - 60}, {"fin", now + 3600}});
    EXPECT_DOUBLE_EQ(bobette->btnDefi()->alpha(), 0.5);
    tapOn(*bobette->btnDefi());
    settle();
    EXPECT_EQ(count("Player_lancerDefi"), 1u);
    app::Maintenance::gI()->update(nullptr);
    EXPECT_DOUBLE_EQ(bobette->btnDefi()->alpha(), 1);
    tapOn(*bobette->btnDefi());
    settle();
    EXPECT_EQ(count("Player_lancerDefi"), 2u);
    EXPECT_EQ(screenKey(), app::ScreenMgr::KEY_MATCHMAKING);
}

// Each friend row, request row and the detail show the friend's own avatar, and a new avatar reaches the row with
// the next poll.
TEST_F(FriendsApp, FriendRowsRequestRowsAndTheDetailShowEachFriendsAvatar) {
    standin().control("POST", "players/2", {{"avatar", "avatar://custom/bob.png"}});
    standin().control("POST", "players/3", {{"avatar", "avatar://custom/bobette.png"}});
    standin().control("POST", "friends/link", {{"player", kAlice}, {"friend", kBob}});
    runAs(3);
    bool asked = false;
    app::Globals::gateway->executeWithCallback(
        "Player_demandeAmi", [&asked](const json& answer) { asked = answer.value("success", false); }, {json{kAlice}});
    settle();
    ASSERT_TRUE(asked);
    runAs(kAlice);
    const std::string pictures = app::Globals::urlroot.value_or("") + "avatars/custom/b/";
    // The widget asks for the friend's picture and stands inside the row's art, at the row's avatar size.
    auto expectAvatar = [](const app::Avatar* avatar, const platform::DisplayObject& art, const std::string& address) {
        ASSERT_NE(avatar, nullptr);
        EXPECT_EQ(avatar->requested(), address);
        EXPECT_EQ(avatar->parent(), &art);
        EXPECT_EQ(art.asContainer()->getChildByName("clip_avatar"), nullptr);
    };

    auto* friends = open<app::Amis>(&app::ScreenMgr::chargerAmis);
    ASSERT_NE(friends, nullptr);
    nextPoll();
    ASSERT_NE(friends->list(), nullptr);
    auto* bob = rowAt<app::RdrAmiList>(*friends->list(), 0);
    ASSERT_NE(bob, nullptr);
    expectAvatar(bob->avatar().get(), *bob->clip(), pictures + "bob.png");
    EXPECT_EQ(bob->avatar()->width(), 53);
    EXPECT_EQ(bob->avatar()->height(), 52);
    tapOn(*bob->btnBase);
    settle();
    advance(600);
    const auto detail = app::RdrAmiList::detail();
    ASSERT_NE(detail, nullptr);
    expectAvatar(detail->avatar().get(), *detail->clip(), pictures + "bob.png");
    detail->close();
    advance(600);

    standin().control("POST", "players/2", {{"avatar", "avatar://custom/bob2.png"}});
    nextPoll();
    auto* again = rowAt<app::RdrAmiList>(*friends->list(), 0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->avatar()->requested(), pictures + "bob2.png");

    auto* requests = open<app::Invitations>(&app::ScreenMgr::chargerInvitations);
    ASSERT_NE(requests, nullptr);
    ASSERT_NE(requests->list(), nullptr);
    auto* bobette = rowAt<app::RdrAmiInvitationList>(*requests->list(), 0);
    ASSERT_NE(bobette, nullptr);
    expectAvatar(bobette->avatar().get(), *bobette->clip(), pictures + "bobette.png");
}

TEST_F(FriendsApp, TheDetailKeepsEachFriendsStatisticsAndAFailedLaunchSaysSo) {
    for (int other : {kBob, 3}) {
        standin().control("POST", "friends/link", {{"player", kAlice}, {"friend", other}});
    }
    online(kAlice);
    online(kBob);
    runAs(kAlice);
    auto* friends = open<app::Amis>(&app::ScreenMgr::chargerAmis);
    ASSERT_NE(friends, nullptr);
    nextPoll();
    ASSERT_NE(friends->list(), nullptr);
    auto* bob = rowAt<app::RdrAmiList>(*friends->list(), 0);
    auto* bobette = rowAt<app::RdrAmiList>(*friends->list(), 1);
    ASSERT_TRUE(bob && bobette);
    EXPECT_EQ(bobette->connecteFrame(), 2);
    // A poll that changes nothing keeps the list and its rows.
    const auto* shownList = friends->list().get();
    nextPoll();
    EXPECT_EQ(friends->list().get(), shownList);
    EXPECT_EQ(rowAt<app::RdrAmiList>(*friends->list(), 1), bobette);
    // While the list is pressed, polls leave it as it is; after the release the next one shows what changed.
    online(3);
    auto& stage = runtime->stage();
    const platform::Rectangle at = bobette->getBounds(&stage);
    stage.pointerMove(at.x + 20, at.y + 20);
    stage.pointerDown(at.x + 20, at.y + 20);
    nextPoll();
    EXPECT_EQ(bobette->connecteFrame(), 2);
    stage.pointerUp(at.x + 20, at.y + 20);
    nextPoll();
    EXPECT_EQ(bobette->connecteFrame(), 1);
    standin().control("POST", "friends/online", {{"player", 3}, {"online", false}});
    nextPoll();

    // Bob's detail, then Bobette's before Bob's answer: each friend's statistics land under that friend.
    tapOn(*bob->btnBase);
    tapOn(*bobette->btnBase);
    settle();
    advance(600);
    const auto detail = app::RdrAmiList::detail();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ((*detail->ami())["pseudo"], "Bobette");
    EXPECT_TRUE(detail->noStatsShown());
    EXPECT_FALSE(detail->lineVisible(app::StatsAmi::PARTIES));
    EXPECT_FALSE(detail->btnDefi()->visible());
    // A friend from the social network is not deleted here, and the row shows the network's mark.
    EXPECT_FALSE(detail->btnSupprimer()->visible());
    ASSERT_NE(bobette->fbMark(), nullptr);
    EXPECT_TRUE(bobette->fbMark()->visible());
    EXPECT_FALSE(bob->fbMark()->visible());
    EXPECT_EQ(detail->cache().size(), 2u);
    // Bob again: from the cache, without a request.
    tapOn(*detail->btnFermer());
    tapOn(*bob->btnBase);
    advance(600);
    EXPECT_EQ(count("Player_getStatsAmi"), 2u);
    EXPECT_EQ(detail->lineValue(app::StatsAmi::DEFAITES), "3 (30%)");
    EXPECT_FALSE(detail->noStatsShown());

    // Bob went offline since the last poll: the launch is refused, the alert says so, the button works again.
    standin().control("POST", "friends/online", {{"player", kBob}, {"online", false}});
    tapOn(*detail->btnDefi());
    settle();
    advance(600);
    EXPECT_EQ(popupMessage(), text("_NO_DEFY"));
    EXPECT_EQ(screenKey(), app::ScreenMgr::KEY_AMIS);
    EXPECT_EQ(app::Defis::demandeDefi, nullptr);
    app::PopMessageMgr::gI()->closeCurrentPopup();
    tapOn(*detail->btnDefi());
    settle();
    EXPECT_EQ(count("Player_lancerDefi"), 2u);
}

TEST_F(FriendsApp, WithoutTheFriendsAccessNothingIsPolledKeptOrShown) {
    launchLoggedIn();
    app->setAccess({{"amis", false}});
    app->startPolls();
    settle();
    advance(10000);
    settle();
    EXPECT_TRUE(standin().log("/tick_amis.php").empty());
    app::Amis::updateAmis({{"amis", json::array({{{"id", kBob}, {"pseudo", "Bob"}, {"connecte", 1}}})}});
    EXPECT_TRUE(app::Amis::amis.empty());
    app->screenMgr()->chargerAmis();
    app->screenMgr()->chargerDefis();
    app->screenMgr()->chargerInvitations();
    EXPECT_EQ(app::Amis::instance(), nullptr);
    EXPECT_EQ(app::Defis::instance(), nullptr);
    EXPECT_EQ(app::Invitations::instance(), nullptr);
}

TEST_F(FriendsApp, EachFriendsPollCarriesTheSessionOfItsMoment) {
    runAs(kAlice);
    auto lastPollSession = [this] {
        const auto polls = standin().log("/tick_amis.php");
        std::string session;
        for (const auto& pair : polls.empty() ? json::array() : polls.back()["form"]) {
            if (pair[0] == "PHPSESSID") {
                session = pair[1];
            }
        }
        return session;
    };
    nextPoll();
    const std::string first = lastPollSession();
    EXPECT_EQ(first, app::Globals::gateway->phpSessionId().value_or(""));
    // The server forgets the session; the next gateway answer brings another one.
    standin().control("DELETE", "sessions");
    app::Globals::gateway->executeWithCallback("Game_tick", [](const json&) {});
    settle();
    const std::string second = app::Globals::gateway->phpSessionId().value_or("");
    ASSERT_NE(second, first);
    nextPoll();
    EXPECT_EQ(lastPollSession(), second);
}

} // namespace
