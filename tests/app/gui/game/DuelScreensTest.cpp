/*
 * Lays out the dice phase, the fight and the match result from recorded server data and saves four
 * pictures of them, the fight once still and once with its anims under way. SetUp loads the texts
 * and capas and makes the test duel, which then acts as host to the dice phase, the fight display,
 * the anims and the result. The stages follow one another on the same screen, which is emptied in
 * between, while the two cards carry over from the dice to the fight. save() draws whatever the
 * screen holds at that moment.
 */
#include "DuelRecording.h"
#include "GameFixture.h"
#include "TestDuelScreen.h"
#include "app/core/BitmapMgr.h"
#include "app/defines/CardDef.h"
#include "app/gui/cards/CardGame.h"
#include "app/gui/cards/ServerPictureCache.h"
#include "app/gui/common/BtnSmall.h"
#include "app/gui/game/Dice.h"
#include "app/gui/game/GameAnim.h"
#include "app/gui/game/GameDicePhase.h"
#include "app/gui/game/GameFightDisplay.h"
#include "app/gui/game/GameMatchResult.h"
#include "app/gui/game/IGameDiceHost.h"
#include "app/gui/game/IGameFightHost.h"
#include "app/gui/game/IGameMatchResultHost.h"
#include "content/GameContent.h"
#include "ondrel/containers/UIGroup.h"
#include "platform/display/BitmapData.h"
#include "platform/display/MovieClip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace apptest {
namespace {

namespace fs = std::filesystem;

// The duel's screens drawn from the server's records into build/test-output (the pictures of docs/screens).
class DuelScreensTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Done here and again in TearDown, so that the manager's state does not pass from one test
        // to another.
        app::BitmapMgr::resetForTesting();
        app::TxtMgr::setText(content::GameContent::read(fs::path(DOZ_TEST_SOURCE_DIR) / "assets/content").textes("us"));
        std::ifstream capas(fs::path(DOZ_TEST_SOURCE_DIR) / "assets/content/capas.json");
        app::AggregatsMgr::setCapas(nlohmann::json::parse(capas));
        duel = std::make_unique<TestDuelScreen>(screen, DuelRecording::shared().ownUserId);
        // Takes off whatever the screen holds once the duel is made, so the pictures start from an
        // empty stage.
        screen->removeChildren();
    }
    void TearDown() override {
        duel->release();
        app::BitmapMgr::resetForTesting();
        GameFixture::TearDown();
    }
    // The stand-in's pictures of a card, in the memory cache where the widgets find them at once.
    static void picturesOf(int id) {
        for (const char* type : {"cards_bg", "shibi_bg", "shibi"}) {
            apptest::cacheServerPicture(type, id);
        }
    }
    // Works on a copy, as the recording is shared and const. The picture id is `id_collection`,
    // else `id`, else 1: a record with id_collection 42 and id 7 uses 42. It is also written to
    // `id_listing`.
    std::shared_ptr<app::CardGame> duelCard(const nlohmann::json& data, int size) {
        auto record = std::make_shared<nlohmann::json>(data);
        const int id = (*record).value("id_collection", (*record).value("id", 1));
        (*record)["id_listing"] = id;
        // The pictures have to be cached under that same id before the card is built.
        picturesOf(id);
        return std::make_shared<app::CardGame>(record, size);
    }
    // Goes in at index 0, so it lies under everything already on the screen and may be called
    // after the other layers are added.
    void backdrop(const char* frame) {
        auto bg = clip(app::Assets::get("clipBackground"), "");
        // The frame is chosen before the size, because the scale that gives 768 by 1024 depends on
        // what the frame shows.
        bg->gotoAndStop(frame);
        bg->setWidth(768);
        bg->setHeight(1024);
        screen->addChildAt(bg, 0);
    }
    // Three frames pass before the drawing so that the latest changes show, which also moves
    // running anims on. The folder is made when missing, and an older picture of the same name is
    // overwritten.
    void save(const std::string& name) {
        runtime->loop().advanceFrames(3);
        platform::BitmapData shot(768, 1024, true, 0);
        shot.draw(*screen, {}, {}, platform::BlendMode::Normal, std::nullopt, true);
        fs::path out = fs::path(DOZ_BINARY_DIR) / "test-output";
        fs::create_directories(out);
        auto png = shot.encodePNG();
        std::ofstream(out / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    std::unique_ptr<TestDuelScreen> duel;
};

TEST_F(DuelScreensTest, TheDicePhaseAFightAndTheMatchResult) {
    const auto& recording = DuelRecording::shared();
    const auto& launch = recording.first("mactchLaunch");
    // The commands can hold a "choiceCard" without dice, so the match asks for the one that opens
    // a throw.
    const auto& choice =
        recording.first("choiceCard", [](const nlohmann::json& d) { return d.contains("dice_result"); });
    // first() gives null when nothing matched, and reading a bench from that would fail, so the
    // test stops here instead.
    ASSERT_TRUE(launch.contains("user_bench"));
    ASSERT_TRUE(choice.contains("user_card_active"));
    // The fighting cards are named by their place on the round's benches.
    const auto& ownRecord = launch["user_bench"][choice["user_card_active"].get<std::size_t>()];
    const auto& oppRecord = launch["opp_bench"][choice["opp_card_active"].get<std::size_t>()];

    // The dice phase: the own card in the middle, the opponent's small at the right, two dice kept.
    backdrop("fond_des");
    duel->cards[0] = duelCard(ownRecord, app::CardDef::CARD_SIZE_MID);
    duel->cards[1] = duelCard(oppRecord, app::CardDef::CARD_SIZE_TINY);
    // Centres the card: one 300 wide would start at 234.
    duel->cards[0]->setX((768 - app::CardDef::CARD_SIZE_INFOS[app::CardDef::CARD_SIZE_MID].width) / 2);
    duel->cards[1]->setX(768 - 100 - 20);
    duel->cards[1]->setY(app::CardDef::CARD_SIZE_INFOS[app::CardDef::CARD_SIZE_MID].height / 2 - 70);
    screen->addChild(duel->cards[0]);
    screen->addChild(duel->cards[1]);
    auto phase = std::make_shared<app::GameDicePhase>(*duel, screen, 768);
    // The dice ground is built directly, without the phase's open(), and starts 10 below the
    // height of the middle-sized card.
    phase->createDicePlaygroundEnd(choice, app::CardDef::CARD_SIZE_INFOS[app::CardDef::CARD_SIZE_MID].height + 10);
    advance(2200);
    // The first die is both active and kept, the fourth just kept, so the picture shows the two
    // looks. At least four dice must be there by now.
    phase->dice()[0]->setActive(true);
    phase->dice()[0]->setKeep(true);
    phase->dice()[3]->setKeep(true);
    save("duel_dice.png");
    // Checked after the save, so the picture is there to look at even when the check fails; the
    // later stages do the same.
    ASSERT_TRUE(phase->button()->visible());

    // The fight: both cards side by side over the background's snapshot, both rows of dice, one die lit.
    const auto& round = recording.first("startRound");
    phase->destroyBox();
    // The cards stay alive off the screen while it is laid out again.
    for (const auto& card : duel->cards) {
        card->disableCleanOnRemove();
    }
    screen->removeChildren();
    duel->cards[0]->setSize(app::CardDef::CARD_SIZE_BASE, false);
    duel->cards[1]->setSize(app::CardDef::CARD_SIZE_BASE, false);
    auto background = std::make_shared<ondrel::UIGroup>(768, 1024);
    auto block = app::Assets::get("clipBlockCombat");
    block->setX(10);
    // Sets the block on the bottom edge: one 300 high starts at 724.
    block->setY(1024 - block->height());
    background->addChild(block);
    auto veil = std::make_shared<platform::Sprite>();
    // Added after the block, so this black at 80% darkens it. The fight display below is given
    // both the group and the veil.
    veil->graphics().beginFill(0x000000, 0.8);
    veil->graphics().drawRect(0, 0, 768, 1024);
    background->addChild(veil);
    screen->addChild(background);
    // Although called after the group is added, it lands beneath it. The cards follow and lie on
    // top.
    backdrop("fond_combat");
    screen->addChild(duel->cards[0]);
    screen->addChild(duel->cards[1]);
    for (const auto& card : duel->cards) {
        // Cleaning comes back once the cards have a parent again, so the removeChildren() before
        // the result can clean them.
        card->enableCleanOnRemove();
    }
    auto fight = std::make_shared<app::GameFightDisplay>(*duel, screen, 768, background, veil);
    runtime->loop().advanceFrames(2);
    // anim_list is a list of sequences, themselves lists of anims. The first anim of the first one
    // carries what the fight display needs.
    fight->displayRoundSequence(round["anim_list"][0][0]["args"]);
    advance(1200);
    fight->getUiDice(recording.ownUserId, 0)->setState(app::Dice::STATE_BRIGHTNESS);
    save("duel_fight.png");
    ASSERT_TRUE(fight->fightLook());

    // The fight's anims on the same screen: a strike with its bonus and critical hit on the opponent's card, a
    // malus badge on it, the own card's strength raised and its attack dice lit.
    duel->fight = fight;
    // The sequencer is given the duel and not the fight display, so duel->fight has to be set
    // before the anims play.
    auto sequencer = app::GameAnim::create(screen, *duel);
    // The anims name their target by the `id` in the card's own record, not by its place on the
    // bench.
    const auto& ownId = (*duel->cards[0]->data())["id"];
    const auto& oppId = (*duel->cards[1]->data())["id"];
    sequencer->addSequence(nlohmann::json::array(
        {{{"id", app::GameAnim::ANIM_CARD_FORCE_BONUS}, {"card_id", ownId}, {"value", 3}, {"time", 500}},
         {{"id", app::GameAnim::ANIM_USER_ACTIVE_GRIFFE}, {"user_id", recording.ownUserId}},
         {{"id", app::GameAnim::ANIM_CARD_DAMAGE},
          {"card_id", oppId},
          {"value", 7},
          {"time", 800},
          {"args", {{"nb", 1}, {"bonus", 2}, {"critic", true}}}},
         {{"id", app::GameAnim::ANIM_ALTERATION_ICON_ADD}, {"card_id", oppId}, {"value", -2}, {"args", 5}}}));
    // Nine frames pass before the drawing, six here and three in save(), to catch the anims
    // part-way instead of at their end.
    runtime->loop().advanceFrames(6);
    save("duel_fight_anims.png");
    // The sequencer goes before the fight it plays on. Resetting duel->fight does not end the
    // display, as the local `fight` still holds it for removeAllDice().
    sequencer.reset();
    duel->fight.reset();

    // The match result: the server's result with both decks as the web services complete it.
    fight->removeAllDice();
    screen->removeChildren();
    // A copy, because fields are added below and the recording must stay as the server sent it for
    // other tests.
    auto result = recording.first("leave")["anim_list"][0][0];
    result["pseudoUser"] = launch.value("user_pseudo", "Me");
    result["pseudoOpp"] = launch.value("opp_pseudo", "Them");
    for (const char* side : {"user", "opp"}) {
        auto deck = nlohmann::json::array();
        int i = 0;
        for (const auto& c : launch[std::string(side) + "_bench"]) {
            const int id = c.value("id_collection", 1);
            picturesOf(id);
            // Made-up figures that vary from row to row. On a bench of five, damage runs 2, 3, 4,
            // 2, 3 and damage_adversaire 5, 4, 3, 2, 1, and the last card has not played.
            deck.push_back({{"id_listing", id},
                            {"version", 1},
                            {"has_played", i < 4},
                            {"damage", 2 + i % 3},
                            {"damage_adversaire", 5 - i}});
            ++i;
        }
        // Gives the keys "deckUser" and "deckOpp". The std::string makes this compare the text and
        // not two pointers.
        result[std::string("deck") + (side == std::string("user") ? "User" : "Opp")] = deck;
    }
    result["gains"] = {{"cash", 30}, {"xp", 120}};
    result["ptsLigue"] = 12;
    // The three callbacks do nothing, as no button is pressed here.
    auto matchResult = std::make_shared<app::GameMatchResult>(
        768, 1024, result, *duel, [] {}, [] {}, [] {});
    backdrop("fond_menu");
    screen->addChild(matchResult);
    // Time for the result to play through to its buttons, which the last check expects.
    advance(3500);
    save("duel_result.png");
    EXPECT_TRUE(matchResult->buttonsShown());
}

} // namespace
} // namespace apptest
