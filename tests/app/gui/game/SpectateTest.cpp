#include "app/gui/game/Spectate.h"

#include "app/WholeAppFixture.h"
#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/common/BtnSmall.h"
#include "app/gui/common/LabelTxt.h"
#include "app/gui/game/GameFixture.h"
#include "app/gui/game/GameInterfaceDozuzeZO.h"
#include "app/gui/game/GameMidScreen.h"
#include "app/gui/game/RdrRoom.h"
#include "app/gui/game/RoomVars.h"
#include "framework/multiplayer/MultiPlayerClient.h"
#include "ondrel/containers/UIVGroup.h"
#include "platform/core/Error.h"
#include "platform/display/MovieClip.h"
#include "realtime/duel/DuelLoopback.h"
#include "support/RealtimeProcess.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using nlohmann::json;

// What the server sends for a duel between Ada and the computer in its second round.
json goodVars() {
    return {
        {"id", 12},   {"joueur1", R"({"name":"Ada"})"}, {"joueur2", R"({"name":"IA"})"}, {"score1", 1}, {"score2", "0"},
        {"round", 2}, {"deck1", "[1,4,13,16,25]"},      {"deck2", "[2,5,8,11,14]"}};
}

TEST(RoomVars, ReadsTheNamesInsideTheirTextsAndTheDecksAsCardIds) {
    const auto vars = app::RoomVars::decode(goodVars());
    EXPECT_EQ(vars.id, 12);
    EXPECT_EQ(vars.scoresText(), "Ada . 1 VS 0 . IA");
    EXPECT_EQ(vars.roundText(), "Round 2");
    EXPECT_EQ(vars.deck1, (std::vector<std::int32_t>{1, 4, 13, 16, 25}));
    EXPECT_EQ(vars.deck2.size(), 5U);
    // Missing fields read as empty, not as errors.
    const auto sparse = app::RoomVars::decode({{"id", 3}, {"joueur2", "{}"}});
    EXPECT_EQ(sparse.scoresText(), " .  VS  . ");
    EXPECT_TRUE(sparse.deck1.empty());
}

TEST(RoomVars, RefusesARecordItCannotReadNamingTheField) {
    struct Case {
        const char* name;
        json change; // merged over the good record
        const char* field;
    };
    const Case cases[] = {
        {"a name that is no JSON text", {{"joueur1", "{name: Ada"}}, "joueur1"},
        {"a player given as a record, not a text", {{"joueur2", {{"name", "IA"}}}}, "joueur2"},
        {"a player text that is no record", {{"joueur1", "[\"Ada\"]"}}, "joueur1"},
        {"a name that is no text", {{"joueur1", R"({"name":7})"}}, "joueur1"},
        {"a deck that does not decode", {{"deck1", "[1,2"}}, "deck1"},
        {"a deck that is no list", {{"deck2", R"({"a":1})"}}, "deck2"},
        {"a deck with something else than ids", {{"deck2", R"([1,"x"])"}}, "deck2"},
        {"a card id past 32 bits", {{"deck1", "[4294967297]"}}, "deck1"},
        {"a deck longer than any", {{"deck1", json(std::vector<int>(51, 1)).dump()}}, "deck1"},
        {"a score that is a list", {{"score1", {1}}}, "score1"},
        {"an id that is a text", {{"id", "12"}}, "id"},
        {"a NUL inside a name's text", {{"joueur1", std::string("{\"name\":\"A\"}\0x", 15)}}, "joueur1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json record = goodVars();
        record.update(c.change);
        try {
            app::RoomVars::decode(record);
            ADD_FAILURE() << "decoded";
        } catch (const platform::Error& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + c.field + "\""), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(app::RoomVars::decode(json::array({1})), platform::Error);
}

class RoomPanel : public apptest::GameFixture {};

TEST_F(RoomPanel, FillsFromTheVariablesAndKeepsWhatItShowedWhenTheyDoNotDecode) {
    auto panel = std::make_shared<app::RdrRoom>(460.8, 819.2);
    screen->addChild(panel);
    EXPECT_EQ(panel->roundText(), "Round ");
    EXPECT_EQ(panel->scoresText(), "          . 0 - VS - 0 .          ");
    EXPECT_FALSE(panel->deckColumn(0));

    ASSERT_TRUE(panel->setVars(goodVars()));
    EXPECT_EQ(panel->roundText(), "Round 2");
    EXPECT_EQ(panel->scoresText(), "Ada . 1 VS 0 . IA");
    ASSERT_TRUE(panel->deckColumn(0));
    ASSERT_TRUE(panel->deckColumn(1));
    EXPECT_EQ(panel->deckColumn(0)->numChildren(), 5);
    runtime->loop().advanceFrames(2);
    // The first player's column on the left, the second's on the right, 35 from each edge.
    EXPECT_DOUBLE_EQ(panel->deckColumn(0)->x(), app::RdrRoom::kDeckMargin);
    EXPECT_NEAR(panel->deckColumn(1)->x() + app::RdrRoom::kCardSize, panel->width() - app::RdrRoom::kDeckMargin, 1);

    // A record that cannot be read is reported and changes nothing; the columns stay those first made.
    json bad = goodVars();
    bad["round"] = 3;
    bad["deck2"] = "[2,5";
    EXPECT_FALSE(panel->setVars(bad));
    EXPECT_NE(panel->lastError().find("deck2"), std::string::npos);
    EXPECT_EQ(panel->roundText(), "Round 2");
    json next = goodVars();
    next["round"] = 3;
    next["deck1"] = "[7]";
    const auto* firstColumn = panel->deckColumn(0).get();
    ASSERT_TRUE(panel->setVars(next));
    EXPECT_EQ(panel->roundText(), "Round 3");
    EXPECT_TRUE(panel->lastError().empty());
    EXPECT_EQ(panel->deckColumn(0).get(), firstColumn);
    EXPECT_EQ(panel->deckColumn(0)->numChildren(), 5);

    // The same room given again keeps them; another room's vars show its own decks.
    platform::RealtimeRoom room;
    room.id = 4;
    panel->setRoom(room);
    panel->setRoom(room);
    ASSERT_TRUE(panel->setVars(next));
    ASSERT_TRUE(panel->deckColumn(0));
    EXPECT_EQ(panel->deckColumn(0)->numChildren(), 1) << "the decks of the room now shown";
    const auto* roomColumn = panel->deckColumn(0).get();
    panel->setRoom(room);
    ASSERT_TRUE(panel->setVars(goodVars()));
    EXPECT_EQ(panel->deckColumn(0).get(), roomColumn);
    room.id = 5;
    panel->setRoom(room);
    EXPECT_FALSE(panel->deckColumn(0));
}

// The whole app against the stand-in and the real-time server (the game's content, no computer delay and no fight
// pause); headless players of the wire format play duels against the computer for the administrator to watch.
class Spectating : public apptest::WholeApp {
public:
    static void SetUpTestSuite() {
        realtime_ = std::make_unique<testsupport::RealtimeProcess>();
        realtime_->start({"--content", DOZ_TEST_SOURCE_DIR "/assets/content", "--computer-delay-ms", "0",
                          "--fight-pause-ms", "0", "--reconnect-ms", "0"});
        startStandin({"--realtime-address", "127.0.0.1:" + std::to_string(realtime_->port()), "--realtime-key-file",
                      realtime_->keyFile().string()});
    }
    static void TearDownTestSuite() {
        WholeApp::TearDownTestSuite();
        realtime_.reset();
    }

protected:
    // The duel's connection is a socket: real time passes while the loop turns, and the fake clock moves on with
    // it so that the room list is asked for.
    bool waitUntil(const std::function<bool()>& done) {
        return runtime->loop().runUntil(
            [&] {
                advance(100);
                return done();
            },
            20000);
    }
    std::shared_ptr<app::Spectate> spectate() const {
        return std::dynamic_pointer_cast<app::Spectate>(app->screenMgr()->getCurrentScreenInstance());
    }
    std::shared_ptr<app::GameInterfaceDozuzeZO> watched() const {
        auto screen = spectate();
        return screen ? std::dynamic_pointer_cast<app::GameInterfaceDozuzeZO>(screen->uiGame()) : nullptr;
    }
    // The button of the duel's room, or null while the list has none.
    std::shared_ptr<app::BtnSmall> roomButton(std::int64_t roomId) const {
        auto screen = spectate();
        const auto& mpc = app->multiPlayerClient();
        const platform::RealtimeRoom* room = mpc ? mpc->getRoom(json(roomId)) : nullptr;
        for (const auto& button :
             screen&& room ? screen->roomButtons() : std::vector<std::shared_ptr<app::BtnSmall>>{}) {
            if (button->name() == "room_" + room->name) {
                return button;
            }
        }
        return nullptr;
    }
    struct Duel {
        std::int64_t room;
        std::string names; // the panel's scores label at the start: "<player> . 0 VS 0 . <computer>"
        std::string pseudo;
        bool attacks; // the player's card comes first
    };
    // A headless player in a duel against the computer.
    Duel duelAgainstTheComputer(duelloop::Player& player) {
        const json made = standin().control("POST", "players", json::object());
        const std::string token = standin().control("POST", "realtimeToken", {{"player", made["id"]}})["token"];
        player.call("DozuzeZOLobby", "lobby", {token, "pve", "0"});
        const auto [command, launch] = player.command();
        EXPECT_EQ(command, "mactchLaunch");
        const std::string pseudo = launch.value("user_pseudo", "");
        return {player.markedRoom, pseudo + " . 0 VS 0 . " + launch.value("opp_pseudo", ""), pseudo,
                launch.value("user_mode_fight", 1) == 0};
    }
    // The player plays its duel to the end as the client's screens do, from the first round's card on.
    static void playToTheEnd(duelloop::Player& player, const Duel& duel) {
        if (duel.attacks) {
            player.call("GameLogicPve", "playCard", {"0"});
        }
        EXPECT_FALSE(duelloop::playToTheEnd(player, "GameLogicPve").leave.is_null());
    }
    // A tap on the room's button once the list shows it (and it is drawn, so that it takes taps).
    void tapRoom(std::int64_t roomId) {
        ASSERT_TRUE(waitUntil([&] { return roomButton(roomId) != nullptr; }));
        runtime->loop().advanceFrames(1);
        tapOn(*roomButton(roomId));
    }
    void openSpectateFromTheMenu() {
        auto part = [this](const char* name) { return descendant(app->playerInfo(), name); };
        ASSERT_TRUE(part("txt_info"));
        tapOn(*part("txt_info"));
        advance(800);
        ASSERT_TRUE(part("menu_Spectate")) << "the administrator's tools";
        tapOn(*part("menu_Spectate"));
        ASSERT_TRUE(waitForScreen("spectate"));
    }

    static inline std::unique_ptr<testsupport::RealtimeProcess> realtime_;
};

TEST_F(Spectating, AnAdministratorListsTheLiveDuelsWatchesOneAtReducedScaleAndSwitchesToAnother) {
    loginAs({{"pseudo", "Ada"}, {"admin", true}});
    ASSERT_TRUE(waitForScreen("welcome"));
    duelloop::Player mina(realtime_->port());
    duelloop::Player otto(realtime_->port());
    const Duel minaDuel = duelAgainstTheComputer(mina);
    const Duel ottoDuel = duelAgainstTheComputer(otto);
    const std::int64_t minaRoom = minaDuel.room;
    const std::int64_t ottoRoom = ottoDuel.room;

    openSpectateFromTheMenu();
    auto screen = spectate();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitUntil([&] { return roomButton(minaRoom) && roomButton(ottoRoom); }));
    // Only the duels' rooms, which take spectators: neither the lobby's default room nor "MatchMaking".
    for (const auto& button : screen->roomButtons()) {
        EXPECT_EQ(button->name().rfind("room_duel-", 0), 0U) << button->name();
    }
    EXPECT_FALSE(screen->rdrRoom()->visible());

    tapRoom(minaRoom);
    ASSERT_TRUE(screen->rdrRoom()->visible());
    ASSERT_TRUE(waitUntil([&] { return screen->rdrRoom()->roundText() == "Round 1"; }));
    EXPECT_EQ(screen->rdrRoom()->scoresText(), minaDuel.names);
    ASSERT_TRUE(screen->rdrRoom()->deckColumn(0));
    EXPECT_EQ(screen->rdrRoom()->deckColumn(0)->numChildren(), 5);
    ASSERT_TRUE(screen->btnVoir());
    // The room shown chosen again: nothing is asked.
    const auto sent = app->multiPlayerClient()->library().framesSent();
    tapOn(*roomButton(minaRoom));
    EXPECT_EQ(app->multiPlayerClient()->library().framesSent(), sent);
    EXPECT_TRUE(screen->rdrRoom()->visible());

    tapOn(*screen->btnVoir());
    EXPECT_FALSE(screen->rdrRoom()->visible());
    ASSERT_TRUE(waitUntil([&] { return watched() != nullptr; }));
    auto duel = watched();
    EXPECT_DOUBLE_EQ(duel->scaleX(), app::Spectate::kDuelScale);
    EXPECT_DOUBLE_EQ(duel->x(), screen->rdrRoom()->x());
    EXPECT_DOUBLE_EQ(duel->y(), screen->rdrRoom()->y());
    EXPECT_FALSE(duel->isPlayer());
    EXPECT_EQ(duel->blockText("txt_pseudo_joueur"), minaDuel.pseudo);
    // The launch the screen was built from counts once, though the screen hears it again in the same delivery.
    EXPECT_EQ(duel->round(), 1);
    // The first player's side attacks in round 1: the labels and halves say so, with no prompt to the watcher.
    const auto label = [&](const char* name) {
        return std::dynamic_pointer_cast<platform::MovieClip>(app::CardBaseMc::child(duel->blockCombat().get(), name))
            ->currentLabel();
    };
    EXPECT_EQ(label("txt_mode_user"), "txt_attaquant");
    EXPECT_EQ(label("txt_mode_opp"), "txt_defenseur");
    EXPECT_FALSE(duel->midScreen(0)->shownClip());
    EXPECT_TRUE(duel->midScreen(1)->shownClip());
    EXPECT_FALSE(duel->choiceTextShown());
    EXPECT_FALSE(duel->waitingTextShown());
    shoot("spectating.png");

    // The watched duel goes on as its player plays; the watcher is offered no move.
    std::thread play([&] { playToTheEnd(mina, minaDuel); });
    const bool rounds = waitUntil([&] { return duel->round() >= 2; });
    play.join();
    ASSERT_TRUE(rounds);
    EXPECT_FALSE(duel->choiceTextShown());
    for (const auto& card : duel->bench(0)) {
        EXPECT_FALSE(card->active());
    }

    // Another room: the watched duel goes, and its panel and then its duel show (any popup closed first).
    while (app::PopMessageMgr::gI()->currentDescriptor()) {
        app::PopMessageMgr::gI()->closeCurrentPopup();
    }
    tapRoom(ottoRoom);
    EXPECT_FALSE(screen->uiGame());
    ASSERT_TRUE(waitUntil([&] { return screen->rdrRoom()->scoresText().rfind(ottoDuel.pseudo + " . ", 0) == 0; }));
    runtime->loop().advanceFrames(1);
    tapOn(*screen->btnVoir());
    ASSERT_TRUE(waitUntil([&] { return watched() != nullptr; }));
    EXPECT_EQ(watched()->blockText("txt_pseudo_joueur"), ottoDuel.pseudo);

    // The close button leads home; the screen's room-list requests and its connection end with it.
    std::weak_ptr<app::Spectate> gone = screen;
    auto client = app->multiPlayerClient();
    ASSERT_TRUE(client);
    click("spectate/btnClose");
    screen.reset();
    duel.reset();
    ASSERT_TRUE(waitForScreen("welcome"));
    EXPECT_TRUE(gone.expired());
    EXPECT_FALSE(client->connected());
}

TEST_F(Spectating, ThePanelOfARoomThatEndsIsHiddenAndItsDuelCannotBeAskedFor) {
    loginAs({{"pseudo", "Ada"}, {"admin", true}});
    ASSERT_TRUE(waitForScreen("welcome"));
    duelloop::Player mina(realtime_->port());
    const Duel duel = duelAgainstTheComputer(mina);
    const std::int64_t room = duel.room;
    app->screenMgr()->chargerSpectate();
    ASSERT_TRUE(waitForScreen("spectate"));
    auto screen = spectate();
    tapRoom(room);
    ASSERT_TRUE(screen->rdrRoom()->visible());

    playToTheEnd(mina, duel);
    ASSERT_TRUE(waitUntil([&] { return roomButton(room) == nullptr; }));
    EXPECT_FALSE(screen->rdrRoom()->visible());
    // Asked for anyway (the button was tapped as the room went): the room is gone.
    screen->watchMatch();
    EXPECT_EQ(popupMessage(), app::Spectate::TXT_GONE);
    EXPECT_FALSE(screen->rdrRoom()->visible());
}

TEST_F(Spectating, APlainPlayerIsRefusedByTheServerAndSentHome) {
    loginAs({{"pseudo", "Bob"}});
    ASSERT_TRUE(waitForScreen("welcome"));
    duelloop::Player mina(realtime_->port());
    duelAgainstTheComputer(mina);
    // The menu offers the tools to administrators only; a client that opens the screen anyway is refused by the
    // server, which reads the right from the signed token.
    app->screenMgr()->chargerSpectate();
    ASSERT_EQ(screenKey(), "spectate");
    auto client = app->multiPlayerClient();
    ASSERT_TRUE(client);
    ASSERT_TRUE(waitUntil([&] { return screenKey() == "welcome"; }));
    EXPECT_FALSE(client->connected());
    EXPECT_FALSE(app->multiPlayerClient());
}

} // namespace
