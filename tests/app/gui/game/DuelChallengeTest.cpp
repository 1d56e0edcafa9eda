#include "app/WholeAppDuelFixture.h"
#include "app/gui/amis/Amis.h"
#include "app/gui/amis/Defis.h"
#include "app/gui/amis/RdrAmiDefiList.h"
#include "app/gui/common/BtnSmall.h"
#include "app/gui/game/GameInterfaceDozuzeZO.h"
#include "app/gui/game/MatchMaking.h"
#include "framework/i18n/Translator.h"
#include "framework/multiplayer/MultiPlayerClient.h"
#include "ondrel/containers/UIListRenderer.h"
#include "realtime/duel/DuelLoopback.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using nlohmann::json;

// A challenge between friends played from the friends' challenges screen into the duel: the app is one friend, and
// a headless client of the wire format, with the other friend's session at the stand-in, is the other.
class DuelChallenge : public apptest::WholeAppWithDuels {
protected:
    // Real time passes while the loop turns: the duel's connection is a socket.
    bool waitFor(const std::function<bool()>& done) { return runtime->loop().runUntil(done, 20000); }

    // The app's friend's row on the challenges screen once the friends poll has answered.
    app::RdrAmiDefiList* challengeRow() {
        app->screenMgr()->chargerDefis();
        settle();
        advance(300);
        settle();
        auto* screen = dynamic_cast<app::Defis*>(app->screenMgr()->getCurrentScreenInstance().get());
        EXPECT_NE(screen, nullptr);
        if (screen == nullptr || !screen->list()) {
            return nullptr;
        }
        advance(1000); // the list binds its rows
        return dynamic_cast<app::RdrAmiDefiList*>(screen->list()->getItemAt(0).get());
    }
};

TEST_F(DuelChallenge, FriendsMeetInTheSameDuelWhicheverOfThemTheAppPlays) {
    struct Case {
        const char* name;
        bool appChallenges; // else the other friend challenges and the app accepts
    };
    for (const Case& c : {Case{"the app challenges", true}, Case{"the app accepts", false}}) {
        SCOPED_TRACE(c.name);
        const std::string suffix = c.appChallenges ? "A" : "B";
        const std::int64_t me = loginAs({{"pseudo", "Mina" + suffix}});
        ASSERT_TRUE(waitForScreen("welcome"));
        const json other = standin().control("POST", "players", {{"pseudo", "Otto" + suffix}});
        const std::int64_t otherId = other["id"];
        std::string session;
        ASSERT_EQ(
            standin().gateway("LoginGateway_relogFromToken", json::array({other["token"]}).dump(), session)["success"],
            true);
        standin().control("POST", "friends/link", {{"player", me}, {"friend", otherId}});
        // A challenge goes only to a friend online, and a challenge shows only from one.
        standin().control("POST", "friends/online", {{"player", otherId}, {"online", true}});
        standin().control("POST", "friends/online", {{"player", me}, {"online", true}});
        app::Globals::playerToken = standin().control("POST", "realtimeToken", {{"player", me}})["token"];

        if (!c.appChallenges) {
            ASSERT_EQ(standin().gateway("Player_lancerDefi", json::array({me}).dump(), session)["success"], true);
        }
        auto* row = challengeRow();
        ASSERT_NE(row, nullptr);
        if (c.appChallenges) {
            ASSERT_TRUE(row->btnDefi()->visible());
            tapOn(*row->btnDefi());
        } else {
            ASSERT_TRUE(row->btnAccepter()->visible());
            tapOn(*row->btnAccepter());
        }
        settle();
        ASSERT_EQ(screenKey(), app::ScreenMgr::KEY_MATCHMAKING);
        auto search = std::dynamic_pointer_cast<app::MatchMaking>(app->screenMgr()->getCurrentScreenInstance());
        ASSERT_TRUE(search);
        EXPECT_EQ(search->playMode(), "defi");
        const std::int64_t challenger = c.appChallenges ? me : otherId;
        const json idDefi = standin().control("GET", "friends/poll?player=" + std::to_string(challenger))["idDefi"];
        ASSERT_GT(idDefi.get<int>(), 0);
        EXPECT_EQ(search->idDefi(), idDefi.get<int>());
        if (c.appChallenges) {
            EXPECT_EQ(search->statusText(), framework::Translator::tr("_WAIT_FRIEND", "_WAIT_FRIEND", "Otto" + suffix));
        }
        ASSERT_TRUE(waitFor([&] { return search->lobbySent(); }));

        if (c.appChallenges) {
            const json accepted = standin().gateway("Player_accepterDefi", json::array({me}).dump(), session);
            ASSERT_EQ(accepted["idDefi"], idDefi);
        }
        // The other friend's client goes to the same challenge and waits for its duel while the app's loop turns.
        duelloop::Player otherClient(realtime_->port());
        const std::string otherToken = standin().control("POST", "realtimeToken", {{"player", otherId}})["token"];
        otherClient.call("DozuzeZOLobby", "lobby", {otherToken, "defi", "0", idDefi.dump()});
        json otherLaunch;
        std::thread reader([&] {
            for (;;) {
                auto [command, data] = otherClient.command();
                if (command == "mactchLaunch" || command == "closed" || command == "error") {
                    otherLaunch = command == "mactchLaunch" ? data : json(command);
                    return;
                }
            }
        });
        const bool launched = waitFor([this] { return screenKey() == app::ScreenMgr::KEY_GAMEINTERFACE; });
        reader.join();
        ASSERT_TRUE(launched);
        ASSERT_TRUE(otherLaunch.is_object()) << otherLaunch.dump();

        // One duel: the room the app plays in is the one the other friend's commands come from, each the other's
        // opponent.
        auto duel = std::dynamic_pointer_cast<app::GameInterfaceDozuzeZO>(app->screenMgr()->getCurrentScreenInstance());
        ASSERT_TRUE(duel);
        ASSERT_TRUE(app->multiPlayerClient());
        EXPECT_EQ(app->multiPlayerClient()->activeRoomId(), otherClient.markedRoom);
        EXPECT_EQ(duel->moduleName(), "GameLogic");
        EXPECT_EQ(otherLaunch["userID_2"], duel->firstPlayerId());
        EXPECT_EQ(otherLaunch["userID_1"], duel->secondPlayerId());
        EXPECT_EQ(duel->blockText("txt_pseudo_adversaire"), otherLaunch["user_pseudo"]);
        // Played now: the app no longer keeps the challenge as pending.
        EXPECT_EQ(app::Defis::demandeDefi, nullptr);
        app->closeGame();
        settle();
        closeApp();
    }
}

} // namespace
