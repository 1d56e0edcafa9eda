#include "app/WholeAppDuelFixture.h"
#include "app/gui/cards/CardGame.h"
#include "app/gui/cards/CardPreview.h"
#include "app/gui/game/GameInterfaceDozuzeZO.h"
#include "app/gui/game/MatchMaking.h"
#include "content/PlayerToken.h"
#include "framework/events/ListenerMgr.h"
#include "framework/multiplayer/MultiPlayerClient.h"
#include "platform/events/MouseEvent.h"
#include "realtime/duel/DuelLoopback.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <thread>

namespace {

using nlohmann::json;

// A pvp duel between the app and a headless client of the wire format, on a server whose reconnection window and
// choice time are far longer than the test: the app that goes comes back to its seat, and its card is its own choice
// however long a loaded machine takes to start it again (the server's choice would be the first card).
class DuelReturn : public apptest::WholeAppWithDuels {
public:
    static void SetUpTestSuite() { startServers(300000, {}, {"--choice-ms", "120000"}); }

protected:
    // Real time passes while the loop turns: the duel's connection is a socket.
    bool waitFor(const std::function<bool()>& done) { return runtime->loop().runUntil(done, 60000); }
    std::shared_ptr<app::GameInterfaceDozuzeZO> duel() const {
        return std::dynamic_pointer_cast<app::GameInterfaceDozuzeZO>(app->screenMgr()->getCurrentScreenInstance());
    }
    static void click(const std::shared_ptr<platform::DisplayObject>& target) {
        ASSERT_TRUE(target);
        platform::MouseEvent event(framework::ListenerMgr::mapType(platform::MouseEvent::CLICK));
        target->dispatchEvent(event);
    }
    // The app, on its home screen with the player's real-time token, asks for a pvp duel and lands in one.
    void pvpFromHome(std::int64_t player) {
        ASSERT_TRUE(waitForScreen(app::ScreenMgr::KEY_WELCOME));
        app::Globals::playerToken = standin().control("POST", "realtimeToken", {{"player", player}})["token"];
        app->screenMgr()->chargerMatchMaking("pvp", 0);
        auto search = std::dynamic_pointer_cast<app::MatchMaking>(app->screenMgr()->getCurrentScreenInstance());
        ASSERT_TRUE(search);
        ASSERT_TRUE(waitFor([&] { return search->lobbySent(); }));
    }
};

TEST_F(DuelReturn, AnAppStartedAgainWithinTheWindowLandsInItsDuelAsItsPlayerAndPlaysItsCard) {
    const std::int64_t me = loginAs({{"pseudo", "Remi"}});
    pvpFromHome(me);
    ASSERT_FALSE(HasFatalFailure());
    // Who waits first attacks first; the server may take the other's lobby first (it asks the web services about
    // each player before it queues it), so either side may attack.
    duelloop::Player other(realtime_->port());
    other.call("DozuzeZOLobby", "lobby",
               {content::PlayerToken::issue(realtime_->tokenKey(), 4242, std::time(nullptr) + 3600), "pvp", "0"});
    ASSERT_TRUE(waitFor([this] { return screenKey() == app::ScreenMgr::KEY_GAMEINTERFACE; }));
    ASSERT_TRUE(duel() && duel()->isPlayer());
    const std::int32_t firstConnection = app->multiPlayerClient()->userId();
    const auto [launched, launch] = other.command();
    ASSERT_EQ(launched, "mactchLaunch");
    // An attacking other side plays first: the app then comes back to defend.
    const bool otherAttacks = launch["user_mode_fight"] == 0;
    if (otherAttacks) {
        other.call("GameLogic", "playCard", {"0"});
    }

    // The app goes with its connection, and is started again on the same account: its search takes it back.
    relaunch();
    pvpFromHome(me);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([this] { return screenKey() == app::ScreenMgr::KEY_GAMEINTERFACE; }));
    auto screen = duel();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(app->multiPlayerClient());
    EXPECT_NE(app->multiPlayerClient()->userId(), firstConnection);
    EXPECT_EQ(screen->firstPlayerId(), app->multiPlayerClient()->userId());
    ASSERT_TRUE(screen->isPlayer()) << "the app watches its own duel";
    // The round's commands may come after the screen.
    EXPECT_TRUE(waitFor([&] { return screen->choiceTextShown() && screen->bench(0).size() == 5; }));
    ASSERT_EQ(screen->bench(0).size(), 5u);

    // Its card goes to the fight: the other side hears it, as the card to answer or the card its own meets.
    // NOTE: the reader ends by itself: a choice time would end its wait.
    json answer;
    std::atomic<bool> answered{false};
    // Joined however the test ends.
    std::jthread reader([&] {
        for (;;) {
            auto [command, data] = other.command();
            const bool heard =
                otherAttacks ? command == "choiceCard" && data.contains("dice_result") : command == "choiceCardDef";
            if (heard || command == "closed" || command == "leave") {
                answer = heard ? data : json(command);
                answered = true;
                return;
            }
        }
    });
    const auto chosen = screen->bench(0)[1];
    click(chosen->clipClick());
    ASSERT_TRUE(waitFor([&] { return screen->preview() && screen->preview()->btnAction(); }));
    click(screen->preview()->btnAction());
    const bool shown = waitFor([&] { return screen->fightCard(0) == chosen; });
    waitFor([&] { return answered.load(); });
    reader.join();
    EXPECT_TRUE(shown);
    ASSERT_TRUE(answer.is_object()) << answer.dump();
    EXPECT_EQ(answer["opp_card_active"], 1);
}

} // namespace
