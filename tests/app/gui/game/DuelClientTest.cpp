#include "app/LayoutChecks.h"
#include "app/WholeAppFixture.h"
#include "app/core/ClipPoolMgr.h"
#include "app/core/TxtMgr.h"
#include "app/core/VandroGateway.h"
#include "app/defines/CardDef.h"
#include "app/gui/amis/Amis.h"
#include "app/gui/amis/Defis.h"
#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/cards/CardGame.h"
#include "app/gui/cards/CardPreview.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/BtnActionDegrad.h"
#include "app/gui/common/SlotCash.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "app/gui/emotes/Emote.h"
#include "app/gui/emotes/EmoteChooser.h"
#include "app/gui/emotes/EmoteLayer.h"
#include "app/gui/game/Dice.h"
#include "app/gui/game/DuelPlay.h"
#include "app/gui/game/GameAnim.h"
#include "app/gui/game/GameDicePhase.h"
#include "app/gui/game/GameInterfaceDozuzeZO.h"
#include "app/gui/game/GameMatchResult.h"
#include "app/gui/game/GameMidScreen.h"
#include "app/gui/game/GameSelect.h"
#include "app/gui/game/GameSound.h"
#include "app/gui/game/GameTimer.h"
#include "app/gui/game/MatchMaking.h"
#include "app/gui/ligues/LigueMgr.h"
#include "app/gui/welcome/WelcomeQV.h"
#include "content/GameContent.h"
#include "content/PlayerToken.h"
#include "framework/events/ListenerMgr.h"
#include "framework/multiplayer/MultiPlayerClient.h"
#include "ondrel/containers/Layer.h"
#include "ondrel/controls/UIButton.h"
#include "ondrel/controls/UIFTEText.h"
#include "ondrel/core/managers/LayerManager.h"
#include "platform/display/MovieClip.h"
#include "platform/events/MouseEvent.h"
#include "support/FrameProxy.h"
#include "support/RealtimeProcess.h"
#include "support/SeededDuel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using app::GameInterfaceDozuzeZO;
using app::MatchMaking;
using app::ScreenMgr;

// The real-time server with the game's content, no computer delay and no fight pause, named by the stand-in's
// address files; a player logged in with a real-time token of the stand-in's.
class DuelServers {
public:
    static std::vector<std::string> serverArgs() {
        return {"--content",           DOZ_TEST_SOURCE_DIR "/assets/content",
                "--computer-delay-ms", "0",
                "--fight-pause-ms",    "0",
                "--reconnect-ms",      "0"};
    }
    static std::vector<std::string> standinArgs(const testsupport::RealtimeProcess& server) {
        return {"--realtime-address", "127.0.0.1:" + std::to_string(server.port()), "--realtime-key-file",
                server.keyFile().string()};
    }
};

class DuelClient : public apptest::WholeApp {
public:
    static void SetUpTestSuite() {
        realtime_ = std::make_unique<testsupport::RealtimeProcess>();
        realtime_->start(DuelServers::serverArgs());
        startStandin(DuelServers::standinArgs(*realtime_));
    }
    static void TearDownTestSuite() {
        WholeApp::TearDownTestSuite();
        realtime_.reset();
    }

protected:
    void TearDown() override {
        app::LigueMgr::resetForTesting();
        WholeApp::TearDown();
    }

    // Logged in, with the token the lobby request carries (until the login brings it).
    void loggedIn(std::int64_t player = 7) {
        launchLoggedIn();
        app::Globals::playerToken = standin().control("POST", "realtimeToken", {{"player", player}})["token"];
    }
    bool waitFor(const std::function<bool()>& done, double realMs = 10000) {
        return runtime->loop().runUntil(done, realMs);
    }
    std::shared_ptr<MatchMaking> matchmaking() const {
        return std::dynamic_pointer_cast<MatchMaking>(app->screenMgr()->getCurrentScreenInstance());
    }
    std::shared_ptr<GameInterfaceDozuzeZO> duel() const {
        return std::dynamic_pointer_cast<GameInterfaceDozuzeZO>(app->screenMgr()->getCurrentScreenInstance());
    }
    static void click(const std::shared_ptr<platform::DisplayObject>& target) {
        ASSERT_TRUE(target);
        // As the stage sends it: a tap on a touch device.
        platform::MouseEvent event(framework::ListenerMgr::mapType(platform::MouseEvent::CLICK));
        target->dispatchEvent(event);
    }
    std::string popupMessage() const {
        const auto& shown = app::PopMessageMgr::gI()->currentDescriptor();
        return shown ? shown->message() : std::string();
    }
    void screenshot(const std::string& name) {
        settle(); // the pictures of the cards come over HTTP
        runtime->loop().advanceFrames(2);
        const auto out = std::filesystem::path(DOZ_BINARY_DIR) / "test-output";
        std::filesystem::create_directories(out);
        runtime->renderNow();
        EXPECT_TRUE(runtime->writeScreenshot(out / name));
    }
    std::shared_ptr<GameInterfaceDozuzeZO> startPve() {
        app->screenMgr()->chargerMatchMaking("pve", 0);
        EXPECT_TRUE(waitFor([this] { return screenKey() == ScreenMgr::KEY_GAMEINTERFACE; }));
        return duel();
    }
    // Into the duel against the computer as a play action does (the home screen's PLAY saves a real player's deck
    // first; this player's deck is its token's).
    std::shared_ptr<GameInterfaceDozuzeZO> duelAgainstTheComputer(std::int64_t player = 7) {
        loggedIn(player);
        // The reference texts that a login would bring: the cards' names.
        app::TxtMgr::setText(
            content::GameContent::read(std::filesystem::path(DOZ_TEST_SOURCE_DIR) / "assets/content").textes("us"));
        app->screenMgr()->chargerWelcome();
        MatchMaking::playPve();
        EXPECT_TRUE(waitFor([this] { return screenKey() == ScreenMgr::KEY_GAMEINTERFACE; }));
        return duel();
    }

    static std::shared_ptr<app::GameMatchResult> resultOf(const GameInterfaceDozuzeZO& screen) {
        return apptest::resultOf(screen);
    }
    std::shared_ptr<app::GameMatchResult> playToResult(GameInterfaceDozuzeZO& screen) {
        return apptest::playToResult(*this, screen);
    }

    static inline std::unique_ptr<testsupport::RealtimeProcess> realtime_;
};

TEST_F(DuelClient, APlayerMatchedWithTheComputerSendsCardsAndReachesTheNextRound) {
    auto screen = duelAgainstTheComputer();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(app->isInGame());
    EXPECT_EQ(screen->moduleName(), "GameLogicPve");
    EXPECT_EQ(screen->round(), 1);
    ASSERT_EQ(screen->bench(0).size(), 5u);
    ASSERT_EQ(screen->bench(1).size(), 5u);
    EXPECT_EQ(screen->blockText("txt_num"), "1");
    EXPECT_EQ(screen->blockText("txt_score_joueur"), "0");
    EXPECT_EQ(screen->relanceText(), "X2");
    // Round 1: the player attacks and chooses.
    EXPECT_EQ(screen->modeFight(), app::GameInterface::MODE_ATTAQUANT);
    EXPECT_TRUE(screen->choiceTextShown());
    EXPECT_FALSE(screen->waitingTextShown());
    EXPECT_FALSE(screen->midScreen(0)->shownClip());
    EXPECT_TRUE(screen->midScreen(1)->shownClip());
    auto label = [&](const char* name) {
        return std::dynamic_pointer_cast<platform::MovieClip>(app::CardBaseMc::child(screen->blockCombat().get(), name))
            ->currentLabel();
    };
    EXPECT_EQ(label("txt_mode_user"), "txt_attaquant");
    EXPECT_EQ(label("txt_mode_opp"), "txt_defenseur");
    for (const auto& card : screen->bench(0)) {
        EXPECT_TRUE(card->active());
    }
    // The benches' columns end above the player block, the last card too.
    const double blockTop = screen->blockCombat()->y();
    for (int side : {0, 1}) {
        EXPECT_LE(screen->bench(side).back()->y() + screen->bench(side).back()->height(), blockTop) << side;
    }
    ASSERT_TRUE(waitFor([&] { return screen->timerVandro()->isManaging(); }));

    // The preview of an own card offers to send it; the timer bar is lent to it.
    const auto chosen = screen->bench(0)[2];
    click(chosen->clipClick());
    ASSERT_TRUE(screen->preview());
    EXPECT_TRUE(screen->preview()->contains(screen->timerVandro()));
    ASSERT_TRUE(screen->preview()->btnAction());
    click(screen->preview()->btnAction());
    for (const auto& card : screen->bench(0)) {
        EXPECT_FALSE(card->active());
    }
    // The server shows the card: the preview closes and the bar comes back.
    ASSERT_TRUE(waitFor([&] { return !screen->preview(); }));
    EXPECT_EQ(screen->fightCard(0), chosen);
    EXPECT_FALSE(screen->choiceTextShown());
    EXPECT_TRUE(screen->background()->contains(screen->timerVandro()));

    // The computer answers with its card and the dice are thrown.
    ASSERT_TRUE(waitFor([&] { return screen->fightCard(1) != nullptr; }));
    advance(600);
    EXPECT_DOUBLE_EQ(chosen->x(), 20);
    EXPECT_DOUBLE_EQ(chosen->y(), 5);
    // The cards left on the benches: each side's row of tokens keeps to its half of the screen, above the block.
    for (int side : {0, 1}) {
        for (const auto& card : screen->bench(side)) {
            if (card == screen->fightCard(side)) {
                continue;
            }
            EXPECT_LE(card->y() + card->height(), blockTop) << side;
            if (side == 0) {
                EXPECT_LE(card->x() + card->width(), screen->width() / 2);
            } else {
                EXPECT_GE(card->x(), screen->width() / 2);
            }
        }
    }
    // The dice phase: the VS text, then the box with the first throw.
    advance(1500);
    ASSERT_TRUE(screen->dicePhase()->hasBox());
    EXPECT_EQ(screen->dicePhase()->dice().size(), 5u);
    screenshot("duel.png");
    // The card in the middle is drawn: its name, strength and level lines, and its picture over the whole card.
    ASSERT_TRUE(chosen->contains(chosen->mcMain().get()));
    const auto art = chosen->mcMain();
    const auto inHolder = [&art](const char* name) {
        return app::CardBaseMc::child(app::CardBaseMc::child(art.get(), name).get(), name);
    };
    for (const auto& part :
         {inHolder("txt_titre"), inHolder("txt_force"), app::CardBaseMc::child(art.get(), "txt_niveau")}) {
        ASSERT_TRUE(part);
        SCOPED_TRACE(part->name());
        EXPECT_FALSE(app::CardBaseMc::fieldText(part.get()).empty());
        EXPECT_EQ(part->asContainer()->numChildren(), 1) << "one drawn line";
    }
    ASSERT_TRUE(chosen->uiFond()->isLoaded);
    const auto picture = chosen->uiFond()->getBounds(chosen->mcMain().get());
    EXPECT_DOUBLE_EQ(picture.width, app::CardDef::CARD_WIDTH_BASE);
    EXPECT_DOUBLE_EQ(picture.height, app::CardDef::CARD_HEIGHT_BASE);

    // Every die kept: the throw button sends "validDice".
    for (const auto& die : screen->dicePhase()->dice()) {
        die->setKeep(true);
    }
    screen->dicePhase()->throwDice();
    ASSERT_TRUE(waitFor([&] { return screen->round() == 2; }));
    EXPECT_EQ(screen->bench(0).size(), 4u);
    EXPECT_EQ(screen->bench(1).size(), 4u);
    EXPECT_FALSE(screen->fightCard(0));
    EXPECT_FALSE(chosen->parent());
    EXPECT_EQ(screen->blockText("txt_num"), "2");
    EXPECT_LE(screen->score(0) + screen->score(1), 1);
    EXPECT_EQ(screen->blockText("txt_score_joueur"), std::to_string(screen->score(0)));
    // Round 2: the player defends and waits for the computer's card.
    EXPECT_EQ(screen->modeFight(), app::GameInterface::MODE_DEFENSEUR);
    EXPECT_EQ(label("txt_mode_user"), "txt_defenseur");
    // The computer attacks at once: the player soon chooses its defender.
    ASSERT_TRUE(waitFor([&] { return screen->fightCard(1) != nullptr && screen->choiceTextShown(); }));
    for (const auto& card : screen->bench(0)) {
        EXPECT_TRUE(card->active());
    }
}

// A throw once the round's throws are spent takes one from the reroll stock: the player block shows the new stock
// and floats the change with its sound.
TEST_F(DuelClient, AThrowBeyondTheRoundsTakesOneFromTheRerollStockWhichFloatsTheChange) {
    app::ClipPoolMgr::resetForTesting();
    std::vector<std::string> played;
    app::GameSound::setObserver([&played](const std::string& id, int, bool stop) {
        if (!stop) {
            played.push_back(id);
        }
    });
    auto screen = duelAgainstTheComputer();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->relanceText(), "X2");
    ASSERT_TRUE(waitFor([&] { return screen->choiceTextShown(); }));
    screen->sendCard(*screen->bench(0)[0]->data());
    const auto phase = screen->dicePhase();
    // The computer's card comes from the server, then the VS text and the box on the clock.
    ASSERT_TRUE(waitFor([&] { return screen->fightCard(1) != nullptr; }));
    advance(2100);
    ASSERT_TRUE(phase->hasBox());
    // Two throws are the round's, the third is the stock's.
    for (int rethrow = 0; rethrow < 3; ++rethrow) {
        advance(3000);
        ASSERT_EQ(phase->rollingCount(), 0) << rethrow;
        ASSERT_TRUE(phase->button()->visible()) << rethrow;
        const auto& dice = phase->dice();
        for (std::size_t i = 0; i < dice.size(); ++i) {
            dice[i]->setKeep(i != 0);
        }
        phase->throwDice();
        // The server's answer offers the next throw.
        ASSERT_TRUE(waitFor([&] { return phase->button()->visible(); })) << rethrow;
    }
    EXPECT_EQ(screen->relanceText(), "X1");
    EXPECT_EQ(std::count(played.begin(), played.end(), "_moins_plus_1"), 1);
    std::vector<std::string> floating;
    for (const auto& clip : app::ClipPoolMgr::pool("clipTxtRelanceAnim")) {
        floating.push_back(app::CardBaseMc::fieldText(app::CardBaseMc::child(clip.get(), "txt").get()));
    }
    EXPECT_EQ(floating, std::vector<std::string>{"-1"});
    app::GameSound::setObserver(nullptr);
}

// The emotes come with the login's reference data: the player sends one and the server's answer shows its bubble.
TEST_F(DuelClient, APlayerSendsAnEmoteAndTheServerShowsItsBubble) {
    loginAs({{"pseudo", "Emma"}});
    ASSERT_TRUE(waitForScreen("welcome"));
    ASSERT_FALSE(app::EmoteChooser::emotesById().empty()) << "the emotes of the reference data";
    MatchMaking::playPve();
    ASSERT_TRUE(waitFor([this] { return screenKey() == ScreenMgr::KEY_GAMEINTERFACE; }));
    auto screen = duel();
    ASSERT_TRUE(screen);
    auto layer = screen->emoteLayer();
    ASSERT_TRUE(layer->hasButton());
    click(layer->button());
    ASSERT_TRUE(layer->chooserOpen());
    const auto& emotes = layer->chooser()->emotes();
    ASSERT_FALSE(emotes.empty());
    const int sentId = emotes.front()->id();
    click(emotes.front());
    EXPECT_TRUE(layer->coolingDown());
    const auto bubble = [&]() -> std::shared_ptr<app::Emote> {
        for (int i = 0; i < layer->numChildren(); ++i) {
            if (auto e = std::dynamic_pointer_cast<app::Emote>(layer->getChildAt(i))) {
                return e;
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(waitFor([&] { return bubble() != nullptr; })) << "no bubble came back";
    EXPECT_EQ(bubble()->id(), sentId);
    // The button waits the emote's own delay, as the server does.
    const double delay = app::EmoteLayer::coolDownOf(sentId);
    EXPECT_EQ(delay, app::EmoteChooser::emotesById().at(sentId)["delai"].get<double>());
    advance(delay - 600);
    EXPECT_TRUE(layer->coolingDown());
    advance(700);
    EXPECT_FALSE(layer->coolingDown());
}

// What the duel lays over its benches stands clear of them: the text that asks for a card, the dice box's button.
TEST_F(DuelClient, TheChoiceTextAndTheDiceButtonStandClearOfTheBenches) {
    auto screen = duelAgainstTheComputer();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->choiceTextShown());
    advance(1000);
    std::map<std::string, std::shared_ptr<platform::DisplayObject>> parts;
    const auto part = [&parts](const std::string& /*screen*/, const std::string& name) { return parts.at(name); };
    std::vector<apptest::LayoutCase> cases;
    const auto clearOfBenches = [&](const std::string& name, const std::vector<int>& sides) {
        for (int side : sides) {
            for (std::size_t k = 0; k < screen->bench(side).size(); ++k) {
                const std::string card = "bench" + std::to_string(side) + "/" + std::to_string(k);
                parts[card] = screen->bench(side)[k];
                if (screen->bench(side)[k] != screen->fightCard(side)) {
                    cases.push_back({"gameinterface", name, apptest::Relation::Apart, card});
                }
            }
        }
    };
    parts["choice text"] = app::CardBaseMc::child(find("gameinterface/txtChoix").get(), "txt");
    clearOfBenches("choice text", {1});
    screenshot("layout-duel-choice.png");
    apptest::checkLayout(part, cases);

    // Sent from its preview.
    ASSERT_TRUE(waitFor([&] { return screen->timerVandro()->isManaging(); }));
    click(screen->bench(0)[2]->clipClick());
    ASSERT_TRUE(screen->preview());
    // The dice box once its button shows.
    click(screen->preview()->btnAction());
    ASSERT_TRUE(waitFor([&] { return screen->fightCard(1) != nullptr; }));
    advance(600);
    advance(1500);
    ASSERT_TRUE(screen->dicePhase()->hasBox());
    ASSERT_TRUE(waitFor([&] {
        advance(100);
        return screen->dicePhase()->button()->visible();
    }));
    ASSERT_TRUE(screen->dicePhase()->button()->visible());
    cases.clear();
    parts["dice button"] = screen->dicePhase()->button();
    clearOfBenches("dice button", {0, 1});
    screenshot("layout-duel-dice.png");
    apptest::checkLayout(part, cases);
}

// The duel shows the player under its nickname, which the server takes only with the player's signed token.
TEST_F(DuelClient, APlayerLoggedInByTheAppIsShownUnderItsNicknameInTheDuel) {
    loginAs({{"pseudo", "Alice"}});
    ASSERT_TRUE(waitForScreen("welcome"));
    MatchMaking::playPve();
    ASSERT_TRUE(waitFor([this] { return screenKey() == ScreenMgr::KEY_GAMEINTERFACE; }));
    ASSERT_TRUE(duel());
    EXPECT_EQ(duel()->blockText("txt_pseudo_joueur"), "Alice");
    EXPECT_EQ(app->multiPlayerClient()->userName(), "Alice");
}

// The end of a duel's answer may close a league season: its popup shows the final place and the reward.
TEST_F(DuelClient, ASeasonEndInTheEndOfGameAnswerShowsItsLeaguePopup) {
    loginAs({{"pseudo", "Lea"}});
    ASSERT_TRUE(waitForScreen("welcome"));
    standin().control(
        "POST", "/_control/script",
        {{"action", "Game_endGame"},
         {"answer",
          {{"success", true},
           {"ligue",
            {{"moved", false},
             {"status", 0},
             {"idLigue", 1},
             {"endSeason",
              {{"ligue", 2}, {"position", 12}, {"season", 3}, {"reward", {{"type", "cash"}, {"value", 40}}}}}}}}}});
    MatchMaking::playPve();
    ASSERT_TRUE(waitFor([this] { return screenKey() == ScreenMgr::KEY_GAMEINTERFACE; }));
    auto screen = duel();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(playToResult(*screen)) << "round " << screen->round();
    // The duel's own end notice comes first; the league popup waits behind it.
    ASSERT_TRUE(waitFor([] { return app::PopMessageMgr::gI()->currentDescriptor() != nullptr; }));
    ASSERT_EQ(app::PopMessageMgr::gI()->currentDescriptor()->type(), "alert");
    app::PopMessageMgr::gI()->closeCurrentPopup();
    advance(1000);
    ASSERT_TRUE(waitFor([] {
        const auto& shown = app::PopMessageMgr::gI()->currentDescriptor();
        return shown && shown->type() == "ligue";
    }));
    const auto& shown = app::PopMessageMgr::gI()->currentDescriptor();
    EXPECT_EQ(shown->options()["popupHeight"], 700);
    EXPECT_EQ(shown->options()["idLigue"], 2) << "the season's league";
    std::shared_ptr<platform::DisplayObject> content;
    for (const auto& layer : ondrel::LayerManager::getLayers()) {
        if (layer->name() == "popup") {
            content = descendant(layer, "ligueFinSaison");
        }
    }
    ASSERT_TRUE(content);
    auto icon = std::dynamic_pointer_cast<app::UiBitmapDatas>(descendant(content, "icone"));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->id, 202);
    EXPECT_TRUE(std::dynamic_pointer_cast<app::SlotCash>(descendant(content, "recompense")));
}

TEST_F(DuelClient, AWholeDuelAgainstTheComputerEndsOnTheMatchResultScreen) {
    auto screen = duelAgainstTheComputer();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(playToResult(*screen)) << "round " << screen->round();
    EXPECT_GE(screen->round(), 3);
    EXPECT_LE(screen->round(), 5);
    EXPECT_TRUE(screen->bench(0).empty());
    // The result screen holds the duel's end: the screen hears the client no more.
    const auto& delegates = app->multiPlayerClient()->delegates();
    EXPECT_EQ(std::find(delegates.begin(), delegates.end(), screen.get()), delegates.end());
}

TEST_F(DuelClient, AnAdministratorWatchesTheComputerPlayItselfWithoutMoves) {
    loggedIn();
    content::PlayerToken::Claims claims;
    claims.player = 8;
    claims.admin = true;
    app::Globals::playerToken = content::PlayerToken::issue(realtime_->tokenKey(), claims, std::time(nullptr) + 3600);
    // The device clock in milliseconds, cut to the lobby request's 32 bits.
    app->screenMgr()->chargerMatchMaking("PvePve", static_cast<std::int32_t>(1767225600123LL));
    ASSERT_TRUE(waitFor([this] { return screenKey() == ScreenMgr::KEY_GAMEINTERFACE; }));
    auto screen = duel();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->moduleName(), "GameLogicPvePve");
    EXPECT_FALSE(screen->isPlayer());
    // The computer's rounds go by (without pauses, quickly); the watcher is never offered a card or a throw.
    ASSERT_TRUE(waitFor([&] {
        advance(100);
        return screen->round() >= 2;
    }));
    EXPECT_FALSE(screen->choiceTextShown());
    EXPECT_FALSE(screen->emoteLayer()->hasButton());
    for (const auto& card : screen->bench(0)) {
        EXPECT_FALSE(card->active());
    }
    // The end shows the result as the first seat had it, with no won or lost alert: it is not the watcher's, so
    // the watcher asks the stand-in for no end of game.
    ASSERT_TRUE(waitFor([&] {
        advance(250);
        return resultOf(*screen) != nullptr;
    }));
    settle();
    EXPECT_EQ(popupMessage(), "");
    const auto asked = actions();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "Game_endGame"), 0);
}

TEST_F(DuelClient, ACancelledSearchGoesHomeAndLetsTheConnectionGo) {
    loggedIn();
    app->screenMgr()->chargerMatchMaking("pvp", 0);
    auto screen = matchmaking();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->statusText(), framework::Translator::tr("_RECHERCHE_ADVERSAIRE", "RECHERCHE ADVERSAIRE*"));
    ASSERT_TRUE(waitFor([&] { return screen->lobbySent(); }));
    runtime->loop().advanceFrames(2);
    screenshot("matchmaking.png");
    const auto client = app->multiPlayerClient();
    click(screen->btnAnnuler());
    EXPECT_FALSE(screen->btnAnnuler()->visible());
    ASSERT_TRUE(waitFor([this] { return screenKey() == ScreenMgr::KEY_WELCOME; }));
    EXPECT_FALSE(app->multiPlayerClient());
    EXPECT_FALSE(app->isInGame());
    EXPECT_FALSE(client->connected());
    EXPECT_EQ(popupMessage(), "");
}

TEST_F(DuelClient, ARefusedChallengeGoesHomeWithItsNotice) {
    loggedIn();
    app->screenMgr()->chargerMatchMaking("defi", 0, nlohmann::json::array({42}));
    ASSERT_TRUE(matchmaking());
    EXPECT_EQ(matchmaking()->idDefi(), 42);
    ASSERT_TRUE(waitFor([this] { return screenKey() == ScreenMgr::KEY_WELCOME; }));
    EXPECT_EQ(popupMessage(), framework::Translator::tr("_DEFY_CANCELED", "_DEFY_CANCELED"));
    EXPECT_FALSE(app->multiPlayerClient());
}

TEST_F(DuelClient, AnAddressFileThatCannotLoadEndsHomeWithAMessage) {
    loggedIn();
    // A server root where nothing answers: neither address file can be had.
    const auto root = app::Globals::urlroot;
    app::Globals::urlroot = "http://127.0.0.1:1/";
    app->screenMgr()->chargerMatchMaking("pve", 0);
    const bool home = waitFor([this] { return screenKey() == ScreenMgr::KEY_WELCOME; });
    app::Globals::urlroot = root;
    ASSERT_TRUE(home);
    EXPECT_EQ(popupMessage(),
              framework::Translator::tr("_CONNECTION_IMPOSSIBLE_SERVER_COMBAT", "Pas de parties trouvées"));
}

TEST_F(DuelClient, ANewMatchmakingDisconnectsTheClientBeforeIt) {
    auto screen = duelAgainstTheComputer();
    ASSERT_TRUE(screen);
    const auto first = app->multiPlayerClient();
    ASSERT_TRUE(first->connected());
    const auto second = app->initMpc();
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->connected());
    EXPECT_EQ(app->multiPlayerClient(), second);
}

TEST_F(DuelClient, ReplayAsksTheServerAndOpensAMatchmakingAgainstTheComputer) {
    auto screen = duelAgainstTheComputer();
    ASSERT_TRUE(screen);
    standin().setData("gameCheck", {{"success", false}});
    screen->onResultReplay();
    settle();
    EXPECT_EQ(screenKey(), ScreenMgr::KEY_GAMEINTERFACE);
    standin().setData("gameCheck", {{"success", true}, {"time", 1234}});
    screen->onResultReplay();
    ASSERT_TRUE(waitFor([this] { return screenKey() == ScreenMgr::KEY_MATCHMAKING; }));
    EXPECT_EQ(matchmaking()->playMode(), "pve");
}

TEST_F(DuelClient, ReplayAnswersTheFriendsPendingChallengesFirst) {
    struct Case {
        const char* name;
        std::vector<const char*> challengers;
        std::size_t button;
        const char* message;
        const char* refusal; // the action sent, if any
        const char* screen;
    };
    const Case cases[] = {
        {"one declined, then a new match",
         {"Rita"},
         1,
         "_DEMANDE_DEFI",
         "Player_refuserDefi",
         ScreenMgr::KEY_MATCHMAKING},
        {"several, seen on their screen", {"Rita", "Sam"}, 0, "_DEMANDE_DEFIS", nullptr, ScreenMgr::KEY_DEFIS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = duelAgainstTheComputer();
        ASSERT_TRUE(screen);
        standin().setData("gameCheck", {{"success", true}, {"time", 1234}});
        // The friends model as a poll leaves it: friends online who challenge the player.
        nlohmann::json rows = nlohmann::json::array();
        for (std::size_t i = 0; i < c.challengers.size(); ++i) {
            rows.push_back({{"id", 50 + i}, {"pseudo", c.challengers[i]}, {"connecte", 1}, {"defi", 1}});
        }
        app::Amis::updateAmis({{"amis", rows}});
        ASSERT_EQ(app::Amis::defis.size(), c.challengers.size());
        standin().clearLog();
        screen->onResultReplay();
        const std::string expected = c.challengers.size() == 1 ? framework::Translator::tr(c.message, c.message, "Rita")
                                                               : framework::Translator::tr(c.message, c.message);
        EXPECT_EQ(popupMessage(), expected);
        advance(600);
        const auto& buttons = app::PopMessageMgr::gI()->buttons();
        ASSERT_GT(buttons.size(), c.button);
        click(buttons[c.button]);
        ASSERT_TRUE(waitFor([&] { return screenKey() == c.screen; }));
        settle();
        const auto sent = actions();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "Game_check"), c.button == 1 ? 1 : 0);
        if (c.refusal != nullptr) {
            EXPECT_EQ(std::count(sent.begin(), sent.end(), c.refusal), 1);
        } else {
            // Off to the challenges screen, the finished duel is left first.
            EXPECT_FALSE(app->isInGame());
            EXPECT_FALSE(app->multiPlayerClient());
        }
        closeApp();
    }
}

TEST_F(DuelClient, TheChestAndALeagueRewardLeaveTheDuelFirst) {
    const std::pair<std::function<void(GameInterfaceDozuzeZO&)>, const char*> ways[] = {
        {[](GameInterfaceDozuzeZO& screen) { screen.onResultChest(); }, ScreenMgr::KEY_COFFRE},
        {[](GameInterfaceDozuzeZO&) {
             app::LigueMgr::grantReward({{"type", "booster"}, {"value", 2}});
         },
         ScreenMgr::KEY_BOUTIQUE},
    };
    for (const auto& [leave, key] : ways) {
        SCOPED_TRACE(key);
        if (!app) {
            loggedIn();
        }
        auto screen = startPve();
        ASSERT_TRUE(screen);
        const auto client = app->multiPlayerClient();
        leave(*screen);
        EXPECT_FALSE(app->isInGame());
        EXPECT_FALSE(app->multiPlayerClient());
        EXPECT_FALSE(client->connected());
        EXPECT_EQ(screenKey(), key);
    }
}

TEST_F(DuelClient, LeagueIconsShowOnlyWithTheAccessAndAPlace) {
    auto screen = duelAgainstTheComputer();
    ASSERT_TRUE(screen);
    // The server's first parameters name no league: both holders are hidden.
    auto holder = [&](const char* name) { return app::CardBaseMc::child(screen->blockCombat().get(), name); };
    EXPECT_FALSE(holder("icone_ligue_joueur")->visible());
    EXPECT_FALSE(holder("icone_ligue_adversaire")->visible());
    app->closeGame();

    app->setAccess({{"ligues", true}});
    auto placed = std::make_shared<GameInterfaceDozuzeZO>(nlohmann::json{
        {"userID_1", 3}, {"user_ligue", 2}, {"user_ligue_position", 7}, {"opp_ligue", 0}, {"opp_ligue_position", 3}});
    auto icon = app::CardBaseMc::child(placed->blockCombat().get(), "icone_ligue_joueur");
    EXPECT_TRUE(icon->visible());
    EXPECT_FALSE(app::CardBaseMc::child(placed->blockCombat().get(), "icone_ligue_adversaire")->visible());
    app->setAccess({{"ligues", false}});
    auto hidden = std::make_shared<GameInterfaceDozuzeZO>(
        nlohmann::json{{"userID_1", 3}, {"user_ligue", 2}, {"user_ligue_position", 7}});
    EXPECT_FALSE(app::CardBaseMc::child(hidden->blockCombat().get(), "icone_ligue_joueur")->visible());
}

// The server's dice from a fixed seed: the computer's first duel against a chosen deck, the same on every run. The
// app reaches the server through a proxy that holds the server's frames after each round's anims until they have
// played (the server's fight pause is 0 here, so the next round would cut them short).
class DuelSeeded : public DuelClient {
public:
    static void SetUpTestSuite() {
        realtime_ = std::make_unique<testsupport::RealtimeProcess>();
        // Each server is told the other's address: the real-time server's port is chosen first.
        const int port = testsupport::ChildProcess::freeLoopbackPort();
        gate_ = std::make_unique<testsupport::FrameProxy>(port);
        gate_->holdAfter(testsupport::SeededDuel::kHoldAfter);
        gate_->noAnswerTo(testsupport::SeededDuel::unanswered());
        startStandin({"--realtime-address", "127.0.0.1:" + std::to_string(gate_->port()), "--realtime-key-file",
                      realtime_->keyFile().string()});
        auto args = DuelServers::serverArgs();
        args.insert(args.end(), {"--standin-port", std::to_string(standin().port())});
        args.insert(args.end(), {"--seed", testsupport::SeededDuel::kSeed});
        realtime_->start(args, port);
    }
    static void TearDownTestSuite() {
        DuelClient::TearDownTestSuite();
        gate_.reset();
    }

protected:
    static inline std::unique_ptr<testsupport::FrameProxy> gate_;
};

TEST_F(DuelSeeded, EveryAnimOfTheDuelPlaysThroughItsHandlerFromPlayToTheResultAndBackHome) {
    // A few points short of level 2 (100): whatever the outcome, the duel's experience reaches it.
    auto state = testsupport::SeededDuel::playerState();
    state["xp"] = 95;
    const std::int64_t player = loginAs(state);
    ASSERT_TRUE(waitForScreen(ScreenMgr::KEY_WELCOME));
    const std::string path = "/_control/players/" + std::to_string(player);
    const auto before = standin().control("GET", path);
    const auto homeLoads = [this] {
        const auto asked = actions();
        return std::count(asked.begin(), asked.end(), "Load_on_load_welcome");
    };
    const auto loadsBefore = homeLoads();
    testsupport::SeededDuel seeded(*gate_);
    // The catalogue ids of the two cards of each round, as the duel screen showed them fighting.
    std::map<int, std::pair<std::int64_t, std::int64_t>> fought;
    const auto idOf = [](const std::shared_ptr<app::CardGame>& card) {
        return card && card->data() ? card->data()->value("id_listing", std::int64_t{0}) : std::int64_t{0};
    };

    // PLAY: the deck is saved, then the search against the computer opens the duel.
    ASSERT_TRUE(WholeApp::waitFor([this] { return testsupport::SeededDuel::readyToPlay(*app); }));
    advance(2000); // the button's slide
    tapOn(*app->getBtnAction());
    ASSERT_TRUE(testsupport::SeededDuel::awaitDuelScreen(*this, *gate_))
        << screenKey() << " " << popupMessage() << " " << nlohmann::json(actions()).dump();
    auto screen = duel();
    ASSERT_TRUE(screen);
    for (int step = 0; step < 2000 && !resultOf(*screen); ++step) {
        ASSERT_TRUE(testsupport::SeededDuel::awaitServer(runtime->loop(), *gate_, app->multiPlayerClient()->library()))
            << "round " << screen->round();
        seeded.step(*screen);
        if (screen->fightCard(0) && screen->fightCard(1)) {
            fought[screen->round()] = {idOf(screen->fightCard(0)), idOf(screen->fightCard(1))};
        }
        advance(250);
    }
    auto result = resultOf(*screen);
    ASSERT_TRUE(result) << "round " << screen->round();
    EXPECT_EQ(screen->round(), 5);
    EXPECT_EQ(seeded.roundsShown(), 5);
    // The cards keep their snapshots between shows; the pool of their bitmaps (which never shrinks) holds no more
    // than the bound of kept ones over the whole duel.
    EXPECT_LE(app::ClipPoolMgr::bitmapPool("card").size(), app::CardBaseMc::kIdleSnapshots);

    // Every anim id came, each played through the handler of its id.
    std::set<int> ids;
    for (const auto& [id, handlers] : seeded.ran()) {
        ids.insert(id);
        EXPECT_EQ(handlers, std::set<std::string>{app::GameAnim::handlerName(id)}) << id;
    }
    std::set<int> all;
    for (int id = 0; id <= 26; ++id) {
        all.insert(id);
    }
    EXPECT_EQ(ids, all);

    // The result screen shows what the stand-in gave for the result the server decided, and the stand-in holds it.
    const auto& shown = result->result();
    const int outcome = shown.value("value", -1);
    const std::map<int, std::pair<int, int>> gains{{0, {20, 30}}, {1, {5, 10}}, {2, {10, 15}}};
    const std::map<int, int> points{{0, 30}, {1, 0}, {2, 10}};
    ASSERT_TRUE(gains.count(outcome)) << shown.dump();
    // From 95 experience every result reaches level 2, which the gains tell.
    EXPECT_EQ(
        shown["gains"],
        (nlohmann::json{{"cash", gains.at(outcome).first}, {"xp", gains.at(outcome).second}, {"new_level", true}}));
    EXPECT_EQ(shown["ptsLigue"], points.at(outcome));
    EXPECT_EQ(shown["deckUser"].size(), 5u);
    settle();
    const auto after = standin().control("GET", path);
    EXPECT_EQ(after["cash"].get<int>(), before["cash"].get<int>() + gains.at(outcome).first);
    EXPECT_EQ(after["xp"].get<int>(), before["xp"].get<int>() + gains.at(outcome).second);
    const auto league = standin().control("GET", "/_control/leagues/" + std::to_string(player));
    EXPECT_EQ(league["points"], points.at(outcome));
    EXPECT_EQ(league["ligue"], 1);
    // The end of the game told the player's entry into the ranking once, after the duel's leave text.
    EXPECT_EQ(league["status"], 0);

    // Row k pairs the two cards of round k, with outcomes that answer each other.
    advance(4000); // the rows slide in, then the gains show
    settle();
    ASSERT_TRUE(result->gainsStrip());
    ASSERT_EQ(fought.size(), 5u);
    ASSERT_EQ(result->rows(0).size(), 5u);
    ASSERT_EQ(result->rows(1).size(), 5u);
    const auto pictureOf = [](const std::shared_ptr<platform::MovieClip>& row) {
        auto slot = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(descendant(row, "slot_avatar"));
        auto picture = slot && slot->numChildren() > 0
                           ? std::dynamic_pointer_cast<app::UiBitmapDatas>(slot->getChildAt(0))
                           : nullptr;
        return picture ? std::int64_t{picture->id} : std::int64_t{0};
    };
    const auto wordOf = [](const std::shared_ptr<platform::MovieClip>& row) {
        std::string words;
        static const std::pair<const char*, const char*> kWords[] = {
            {"txt_win", "WIN"}, {"txt_lose", "LOSE"}, {"txt_draw", "DRAW"}};
        for (const auto& [part, word] : kWords) {
            if (auto holder = descendant(row, part); holder && holder->visible()) {
                words += word;
            }
        }
        return words;
    };
    const std::set<std::pair<std::string, std::string>> answering{{"WIN", "LOSE"}, {"LOSE", "WIN"}, {"DRAW", "DRAW"}};
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        const auto& left = result->rows(0)[static_cast<std::size_t>(round - 1)];
        const auto& right = result->rows(1)[static_cast<std::size_t>(round - 1)];
        EXPECT_EQ(pictureOf(left), fought[round].first);
        EXPECT_EQ(pictureOf(right), fought[round].second);
        EXPECT_EQ(answering.count({wordOf(left), wordOf(right)}), 1u) << wordOf(left) << " against " << wordOf(right);
    }

    // The new level's reward was claimed and shown.
    EXPECT_EQ(requestsOf("Player_rewardOnNewLevel").size(), 1u);
    // The panel shows at once what the stand-in now holds: crystals (the reward's too), experience and the level
    // it reached.
    advance(2000); // the counters roll
    settle();
    const auto panel = app->playerInfo();
    ASSERT_TRUE(panel);
    const auto rewarded = standin().control("GET", path);
    EXPECT_GT(rewarded["cash"].get<int>(), after["cash"].get<int>()) << "the level's reward";
    const int xp = after["xp"].get<int>();
    EXPECT_EQ(panel->nbCash(), rewarded["cash"].get<int>());
    EXPECT_EQ(panel->nbXP(), xp);
    EXPECT_EQ(panel->nbLvl(), 2);
    const auto xpText =
        std::dynamic_pointer_cast<ondrel::UIFTEText>(descendant(descendant(panel->clip(), "xp_infos"), "txt_xp"));
    ASSERT_TRUE(xpText);
    EXPECT_EQ(xpText->text().value_or(""), std::to_string(xp - 100) + "/150") << "level 2 runs from 100 to 250";
    EXPECT_EQ(homeLoads(), loadsBefore) << "no new home screen brought them";
    const auto shownType = [] {
        const auto& popup = app::PopMessageMgr::gI()->currentDescriptor();
        return popup ? popup->type() : std::string();
    };
    ASSERT_EQ(shownType(), "alert");
    advance(500);
    ASSERT_EQ(app::PopMessageMgr::gI()->buttons().size(), 1u);
    tapOn(*app::PopMessageMgr::gI()->buttons()[0]);
    ASSERT_TRUE(WholeApp::waitFor([&] { return shownType() == "ligue"; }));
    EXPECT_NE(app::PopMessageMgr::gI()->currentDescriptor()->message().find(app::LigueMgr::getName(1)),
              std::string::npos);

    screen->onResultClose();
    EXPECT_TRUE(waitForScreen(ScreenMgr::KEY_WELCOME));
}

// The loss of the real-time server: each test has its own server and stand-in naming it.
class DuelConnectionLoss : public apptest::WholeApp {
public:
    static void SetUpTestSuite() {}

protected:
    void SetUp() override {
        realtime = std::make_unique<testsupport::RealtimeProcess>();
        realtime->start(DuelServers::serverArgs());
        startStandin(DuelServers::standinArgs(*realtime));
        WholeApp::SetUp();
        launchLoggedIn();
        app::Globals::playerToken = standin().control("POST", "realtimeToken", {{"player", 9}})["token"];
    }
    void TearDown() override {
        WholeApp::TearDown();
        realtime.reset();
    }
    bool waitFor(const std::function<bool()>& done) { return runtime->loop().runUntil(done, 10000); }

    std::unique_ptr<testsupport::RealtimeProcess> realtime;
};

TEST_F(DuelConnectionLoss, DuringASearchItGoesHomeWithoutAMessage) {
    app->screenMgr()->chargerMatchMaking("pvp", 0);
    auto screen = std::dynamic_pointer_cast<MatchMaking>(app->screenMgr()->getCurrentScreenInstance());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return screen->lobbySent(); }));
    realtime->stop();
    ASSERT_TRUE(waitFor([this] { return screenKey() == ScreenMgr::KEY_WELCOME; }));
    EXPECT_FALSE(app::PopMessageMgr::gI()->currentDescriptor());
    EXPECT_FALSE(app->multiPlayerClient());
}

TEST_F(DuelConnectionLoss, DuringADuelItTellsThePlayerThenGoesHome) {
    app->screenMgr()->chargerMatchMaking("pve", 0);
    ASSERT_TRUE(waitFor([this] { return screenKey() == ScreenMgr::KEY_GAMEINTERFACE; }));
    realtime->stop();
    ASSERT_TRUE(waitFor([] { return app::PopMessageMgr::gI()->currentDescriptor() != nullptr; }));
    EXPECT_EQ(app::PopMessageMgr::gI()->currentDescriptor()->message(),
              framework::Translator::tr("_CONNECTION_LOST", "La connexion au serveur a été perdue."));
    EXPECT_EQ(screenKey(), ScreenMgr::KEY_GAMEINTERFACE);
    // Its button (after the slide-in), then the slide-out: home, and the duel is over.
    advance(500);
    ASSERT_EQ(app::PopMessageMgr::gI()->buttons().size(), 1u);
    tapOn(*app::PopMessageMgr::gI()->buttons()[0]);
    advance(500);
    EXPECT_EQ(screenKey(), ScreenMgr::KEY_WELCOME);
    EXPECT_FALSE(app->isInGame());
    EXPECT_FALSE(app->multiPlayerClient());
}

} // namespace

namespace {

using DuelChoices = DuelClient;

TEST_F(DuelChoices, GameSelectionOpensTheSearchOnlyWhenTheServerAllowsIt) {
    loggedIn();
    // The translations are not loaded here: the key stands for its text.
    standin().setData("gameCheck", {{"success", false}, {"1", "Your deck needs {X} cards"}});
    app->screenMgr()->chargerGameSelect();
    auto select = std::dynamic_pointer_cast<app::GameSelect>(app->screenMgr()->getCurrentScreenInstance());
    ASSERT_TRUE(select);
    click(select->btnPvp());
    EXPECT_FALSE(select->buttonsEnabled());
    click(select->btnPve()); // refused while the answer is awaited
    settle();
    EXPECT_EQ(screenKey(), ScreenMgr::KEY_GAMESELECT);
    EXPECT_TRUE(select->buttonsEnabled());
    EXPECT_EQ(popupMessage(), "Your deck needs 5 cards");
    const auto sent = actions();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "Game_check"), 1);

    standin().setData("gameCheck", {{"success", true}, {"1", nullptr}});
    click(select->btnPvp());
    settle();
    ASSERT_EQ(screenKey(), ScreenMgr::KEY_MATCHMAKING);
    EXPECT_EQ(matchmaking()->playMode(), "pvp");
}

// Without an answer to the check the buttons come back after the gateway's time, and the next choice goes on.
TEST_F(DuelChoices, WithoutAnAnswerTheGameSelectionsButtonsComeBack) {
    loggedIn();
    standin().setFault(
        {{"kind", "status"}, {"status", 500}, {"path", "/gateway.php"}, {"action", "Game_check"}, {"times", 1}});
    app->screenMgr()->chargerGameSelect();
    auto select = std::dynamic_pointer_cast<app::GameSelect>(app->screenMgr()->getCurrentScreenInstance());
    ASSERT_TRUE(select);
    click(select->btnPve());
    settle();
    EXPECT_FALSE(select->buttonsEnabled());
    advance(app::VandroGateway::kNoAnswerSeconds * 1000 - 1000);
    EXPECT_FALSE(select->buttonsEnabled());
    advance(1500);
    ASSERT_TRUE(select->buttonsEnabled());
    standin().setData("gameCheck", {{"success", true}, {"1", nullptr}});
    click(select->btnPve());
    settle();
    EXPECT_EQ(screenKey(), ScreenMgr::KEY_MATCHMAKING);
}

// The server's time reaches the lobby request whole, past 2038 too: each opener that asks "Game_check".
TEST_F(DuelChoices, TheServersTimeReachesTheSearchWhole) {
    const std::int64_t after2038 = 4102444800;
    struct Case {
        const char* opener;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"replay", [] { MatchMaking::playPve(); }},
        {"game selection",
         [this] {
             app->screenMgr()->chargerGameSelect();
             auto select = std::dynamic_pointer_cast<app::GameSelect>(app->screenMgr()->getCurrentScreenInstance());
             ASSERT_TRUE(select);
             click(select->btnPve());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        loggedIn();
        app->screenMgr()->chargerWelcome();
        standin().script("Game_check", {{"success", true}, {"time", after2038}});
        c.open();
        ASSERT_TRUE(waitFor([this] { return screenKey() == ScreenMgr::KEY_MATCHMAKING; })) << screenKey();
        EXPECT_EQ(matchmaking()->serverTime(), after2038);
        closeApp();
    }
}

// The search for a friend who is finishing a duel names the friend: a long nickname makes the status longer than
// the screen, which it keeps to at a smaller size.
TEST_F(DuelChoices, TheStatusOfAChallengeKeepsInsideTheScreen) {
    loggedIn();
    app::Defis::demandeDefi = std::make_shared<nlohmann::json>(
        nlohmann::json{{"id", 42}, {"pseudo", "Bartholomew-the-Third"}, {"sfsID", 9}, {"refus", nullptr}});
    app->screenMgr()->chargerMatchMaking("defi", 0, nlohmann::json::array({42}));
    // The search itself, held: the server may refuse the made-up challenge and send the app home meanwhile.
    const auto search = matchmaking();
    ASSERT_TRUE(search);
    runtime->loop().advanceFrames(3);
    EXPECT_EQ(search->statusText(),
              framework::Translator::tr("_WAIT_FRIEND_GAME", "_WAIT_FRIEND_GAME", "Bartholomew-the-Third"));
    const auto part = [&search](const std::string&, const std::string& name) {
        return name == "statut" ? descendant(search, "statut")
                                : std::static_pointer_cast<platform::DisplayObject>(search);
    };
    apptest::checkLayout(part, {{"", "statut", apptest::Relation::Inside, "matchmaking"}});
    app->closeGame();
    app::Defis::demandeDefi.reset();
}

TEST_F(DuelChoices, OnlyASearchForAChallengeEndsWithItsRefusal) {
    loggedIn();
    // The friends model's challenge of the player, told through the model's poll answers.
    app::Defis::demandeDefi =
        std::make_shared<nlohmann::json>(nlohmann::json{{"id", 42}, {"pseudo", "Zoe"}, {"refus", 1}});
    // A refusal left from an earlier challenge does not end an ordinary search.
    app->screenMgr()->chargerMatchMaking("pvp", 0);
    ASSERT_TRUE(matchmaking());
    app::Amis::updateAmis({{"refus", 1}});
    EXPECT_NE(app::Defis::demandeDefi, nullptr);
    EXPECT_FALSE(app::PopMessageMgr::gI()->currentDescriptor());
    EXPECT_EQ(screenKey(), ScreenMgr::KEY_MATCHMAKING);
    app->closeGame();

    // While challenging: the friend's refusal is told, then the search is cancelled.
    (*app::Defis::demandeDefi)["refus"] = nullptr;
    app->screenMgr()->chargerMatchMaking("defi", 0, nlohmann::json::array({42}));
    auto challenge = matchmaking();
    ASSERT_TRUE(challenge);
    EXPECT_EQ(challenge->statusText(), framework::Translator::tr("_WAIT_FRIEND", "_WAIT_FRIEND", "Zoe"));
    app::Amis::updateAmis({{"refus", 0}});
    EXPECT_NE(app::Defis::demandeDefi, nullptr); // nothing refused yet
    app::Amis::updateAmis({{"refus", 1}});
    EXPECT_EQ(app::Defis::demandeDefi, nullptr);
    EXPECT_EQ(popupMessage(), framework::Translator::tr("_FRIEND_DECLINED_DEFY", "_FRIEND_DECLINED_DEFY", "Zoe"));
    // Gone with its screen, the search hears no more polls.
    app->closeGame();
    settle();
    app::Defis::demandeDefi = std::make_shared<nlohmann::json>(nlohmann::json{{"id", 42}, {"refus", 1}});
    app::Amis::updateAmis({{"refus", 1}});
    EXPECT_NE(app::Defis::demandeDefi, nullptr);
}

} // namespace
