/*
 * Plays single animation records through the duel's sequencer and checks what GameAnimHandlers
 * does to cards, dice, clips and sounds. A record names an id and, as needed, a card, a user or a
 * die; its handler may change the widgets over the following frames, so a test plays, runs frames
 * and then looks. The dice rows are filled by a fight begin, which therefore comes first in the
 * dice tests. An observer notes the id and handler name of each played record, which ties the id
 * constants to the handlers.
 */
#include "app/gui/game/GameAnimHandlers.h"
#include "GameFixture.h"
#include "TestDuelScreen.h"
#include "app/core/TxtMgr.h"
#include "app/gui/game/Dice.h"
#include "app/gui/game/GameAnimMcMgr.h"
#include "platform/display/MovieClip.h"

#include <gtest/gtest.h>

namespace apptest {
namespace {

using app::GameAnim;
using app::GameAnimHandlers;

constexpr int kOwn = 10;
constexpr int kOpp = 20;

// Both fighting cards on a reduced duel screen; the fight dice come from a fight begin.
class GameAnimHandlersTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Names by number are the content's; the floating words are the interface's translations (their defaults
        // here, with no translations loaded).
        app::TxtMgr::setText({{"10", "Ortolan"}, {"20", "Strike [VALUE]"}, {"30", "Guard"}, {"40", "Poison [VALUE]"}});
        duel = std::make_unique<TestDuelScreen>(screen, kOwn);
        duel->build();
        // Card 51 asks two dice of face 3 and card 52 one of face 1; the activation test relies on
        // the two 3s.
        duel->cards[0] = card(51, kOwn, {ability(20, {3, 3})});
        duel->cards[1] = card(52, kOpp, {ability(30, {1})});
        app::GameAnim::setPlayObserver(
            [this](int id, const std::string& name) { ran.push_back(std::to_string(id) + " " + name); });
    }
    void TearDown() override {
        app::GameAnim::setPlayObserver(nullptr);
        // The duel is built on the fixture's screen, so it is released while that still exists.
        duel->release();
        GameFixture::TearDown();
    }
    // Size 2 is a full-size card; the bench token further down uses 0.
    std::shared_ptr<app::CardGame> card(int id, int owner, nlohmann::json abilities, int size = 2) {
        auto data = record({{"id", id}, {"ownerID", owner}, {"capacites", std::move(abilities)}});
        auto made = std::make_shared<app::CardGame>(data, size);
        screen->addChild(made);
        return made;
    }
    void fight(std::vector<int> own, std::vector<int> opp) {
        play({{"id", GameAnim::ANIM_FIGHT_BEGIN}, {"args", {{"user_dice_res", own}, {"opp_dice_res", opp}}}});
    }
    // Hands over a sequence of one record and returns; effects that take time show only after
    // frames or advance.
    void play(const nlohmann::json& anim) { duel->sequencer->addSequence(nlohmann::json::array({anim})); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime->loop().advanceFrames(1);
        }
    }
    std::vector<int> faces(int user) const {
        std::vector<int> out;
        for (const auto& die : *duel->getUiDiceList(user)) {
            out.push_back(die->caract());
        }
        return out;
    }

    std::unique_ptr<TestDuelScreen> duel;
    std::vector<std::string> ran;
};

TEST_F(GameAnimHandlersTest, DamageTextsListEachDetailPresentOnItsOwnLine) {
    // Details follow a fixed order, not the record's: JSON object keys are kept sorted, which
    // would put absorb before explosion. A 0, a false or a missing detail adds no line.
    const struct {
        int value;
        nlohmann::json details;
        std::string text;
    } cases[] = {
        {7, nullptr, "7"},
        {7, {{"bonus", 2}, {"critic", true}}, "7\n (+2)\n (Critique !)"},
        {4, {{"bonus", -2}}, "4\n (-2)"},
        {4, {{"bonus", 0}, {"critic", false}, {"absorb", 0}}, "4"},
        {3, {{"explosion", true}, {"esquive", true}, {"absorb", 2}}, "3\n (Explosion !)\n (Esquive !)\n (Absorbe 2)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameAnimHandlers::damageText(c.value, c.details), c.text) << c.details.dump();
    }
    // A heal has a space after its plus sign, unlike the bonus in a damage text; 0 and negative
    // amounts are printed bare.
    EXPECT_EQ(GameAnimHandlers::healText(5), "+ 5");
    EXPECT_EQ(GameAnimHandlers::healText(-3), "-3");
    EXPECT_EQ(GameAnimHandlers::healText(0), "0");
}

TEST_F(GameAnimHandlersTest, StrikesAlternateSidesAndFromTheFifthHitOnComeFromTheMirroredSide) {
    // Sides alternate with the parity of nb up to 5. From there the index stays odd, so 6, which
    // alternation would leave plain, is mirrored too.
    const std::pair<int, bool> cases[] = {{0, false}, {1, true}, {2, false}, {3, true},
                                          {4, false}, {5, true}, {6, true},  {9, true}};
    for (const auto& [nb, mirrored] : cases) {
        EXPECT_EQ(GameAnimHandlers::strikeIndex({{"nb", nb}}) % 2 != 0, mirrored) << nb;
    }
    EXPECT_EQ(GameAnimHandlers::strikeIndex(nullptr), 0);

    // The mirrored strike's clip is flipped; the next hit's is not.
    const auto flipped = [this] {
        // A flipped clip has a negative horizontal scale. No frames run between the strikes, so
        // earlier clips are still on the screen and the count adds up: 1, 1, 2.
        int n = 0;
        for (int i = 0; i < screen->numChildren(); ++i) {
            n += screen->getChildAt(i)->scaleX() < 0 ? 1 : 0;
        }
        return n;
    };
    play({{"id", 3}, {"card_id", 52}, {"value", 4}, {"args", {{"nb", 1}}}});
    EXPECT_EQ(flipped(), 1);
    play({{"id", 3}, {"card_id", 52}, {"value", 4}, {"args", {{"nb", 2}}}});
    EXPECT_EQ(flipped(), 1);
    play({{"id", 3}, {"card_id", 52}, {"value", 4}, {"args", {{"nb", 7}}}});
    EXPECT_EQ(flipped(), 2);
}

TEST_F(GameAnimHandlersTest, AStrikeAndAPunchRaiseTheDamageWithTheirOwnSounds) {
    play({{"id", GameAnim::ANIM_CARD_DAMAGE}, {"card_id", 52}, {"value", 4}, {"time", 500}, {"args", {{"nb", 1}}}});
    EXPECT_EQ(count("_epee_arena"), 1);
    EXPECT_EQ(count("_punch_arena"), 0);
    frames(30);
    // Damage is a running total: 4, then 6, then 7 after the absorbed blow; the heal of 5 leaves
    // 2.
    EXPECT_EQ(duel->cards[1]->damage(), 4);

    play({{"id", GameAnim::ANIM_CARD_DMG_GRIFFE}, {"card_id", 52}, {"value", 2}, {"time", 0}});
    EXPECT_EQ(count("_epee_arena"), 1);
    // One punch plays its sound twice.
    EXPECT_EQ(count("_punch_arena"), 2);
    frames(30);
    EXPECT_EQ(duel->cards[1]->damage(), 6);

    // An absorbed blow plays the shield's sound; a heal counts down.
    play({{"id", GameAnim::ANIM_CARD_DAMAGE}, {"card_id", 52}, {"value", 1}, {"args", {{"absorb", 3}}}});
    EXPECT_EQ(count("_bouclier_absorb_arena"), 1);
    play({{"id", GameAnim::ANIM_CARD_HEAL}, {"card_id", 52}, {"value", 5}, {"time", 0}});
    frames(30);
    EXPECT_EQ(duel->cards[1]->damage(), 2);
    // The constants and the handler names cross over: ANIM_CARD_DAMAGE is id 3 and runs
    // cardDmgGriffe, while ANIM_CARD_DMG_GRIFFE is id 22 and runs cardDamage. An id therefore
    // cannot be matched to its handler by the look of its name.
    EXPECT_EQ(ran, (std::vector<std::string>{"3 cardDmgGriffe", "22 cardDamage", "3 cardDmgGriffe", "7 cardHeal"}));
}

TEST_F(GameAnimHandlersTest, AnimsMissingARequiredFieldOrNamingNoCardOrDieChangeNothing) {
    fight({3, 3}, {4});
    // Some records lack a field, like the strike without a value; others name what is not there,
    // like card 999 or die 7 in a row of two.
    const nlohmann::json anims[] = {
        {{"id", 3}, {"card_id", 52}},
        {{"id", 22}, {"value", 3}},
        {{"id", 7}, {"card_id", 999}, {"value", 3}},
        {{"id", 5}, {"card_id", 51}},
        {{"id", 17}, {"card_id", 51}, {"value", 2}},
        {{"id", 8}, {"user_id", kOwn}, {"value", 0}},
        {{"id", 12}, {"user_id", kOwn}, {"dice_index", 7}},
        {{"id", 11}, {"dice_index", 2}, {"value", 3}},
        {{"id", 24}},
    };
    for (const auto& anim : anims) {
        play(anim);
    }
    frames(30);
    EXPECT_EQ(duel->cards[0]->damage(), 0);
    EXPECT_EQ(duel->cards[1]->damage(), 0);
    EXPECT_EQ(faces(kOwn), (std::vector<int>{3, 3}));
    EXPECT_EQ(faces(kOpp), (std::vector<int>{4}));
    EXPECT_EQ(count("_force"), 0);
    EXPECT_EQ(count("_activation_des"), 0);
}

TEST_F(GameAnimHandlersTest, AnActivationLightsOneUnusedDiePerFaceAndGlowsTenFramesLater) {
    fight({1, 3, 0}, {4});
    frames(30);
    const auto& dice = *duel->getUiDiceList(kOwn);
    // The ability asks two attack faces of a row that shows one: that die only, and an error line.
    play({{"id", GameAnim::ANIM_CARD_EFFECT_ACTIVATE}, {"card_id", 51}, {"value", 0}});
    EXPECT_TRUE(dice[1]->used);
    EXPECT_EQ(dice[1]->state(), app::Dice::STATE_BRIGHTNESS);
    EXPECT_FALSE(dice[0]->used);
    EXPECT_FALSE(dice[2]->used);
    EXPECT_EQ(duel->sideSwitches, (std::vector<std::int32_t>{kOwn}));
    const auto bar = [this] { return clip(duel->cards[0]->mcMain(), "clip_capa_3/barre")->currentFrameLabel(); };
    const std::string idle = bar();
    frames(9);
    EXPECT_EQ(bar(), idle);
    frames(1);
    EXPECT_EQ(bar(), "barre1");

    // The attack dice lit by the attack are those not used already.
    play({{"id", GameAnim::ANIM_CARD_EFFECT_ACTIVATE_END}, {"card_id", 51}, {"value", 0}});
    // The end puts the light out but leaves the die used; it takes the reset further down to free
    // it.
    EXPECT_EQ(dice[1]->state(), app::Dice::STATE_NORMAL);
    EXPECT_TRUE(dice[1]->used);
    // The count is kept so that the attack can be seen to light nothing: the row's one attack die
    // is already used.
    const int lit = count("_activation_des");
    play({{"id", GameAnim::ANIM_USER_ACTIVE_GRIFFE}, {"user_id", kOwn}});
    EXPECT_EQ(count("_activation_des"), lit);
    EXPECT_EQ(dice[1]->state(), app::Dice::STATE_NORMAL);
    // A reset frees the dice; then the attack lights its die.
    play({{"id", GameAnim::ANIM_CARD_EFFECT_ACTIVATE_RESET}, {"card_id", 51}});
    EXPECT_FALSE(dice[1]->used);
    play({{"id", GameAnim::ANIM_USER_ACTIVE_GRIFFE}, {"user_id", kOwn}});
    EXPECT_EQ(dice[1]->state(), app::Dice::STATE_BRIGHTNESS);
    EXPECT_EQ(dice[0]->state(), app::Dice::STATE_NORMAL);

    // Index -1 names no ability: only the side switch.
    play({{"id", GameAnim::ANIM_CARD_EFFECT_ACTIVATE}, {"card_id", 52}, {"value", -1}});
    EXPECT_EQ(duel->sideSwitches.back(), kOpp);
}

TEST_F(GameAnimHandlersTest, DiceAreAddedRemovedAndSwitchedInTheirRows) {
    fight({3, 1, 4}, {0});
    frames(30);
    // Held before the removal, to show that the same dice objects move down one place.
    const auto second = duel->getUiDice(kOwn, 1);
    const auto third = duel->getUiDice(kOwn, 2);
    play({{"id", GameAnim::ANIM_DICE_REMOVE}, {"user_id", kOwn}, {"dice_index", 0}, {"time", 250}});
    EXPECT_EQ(duel->getUiDiceList(kOwn)->size(), 3U); // gone once it has shrunk
    frames(30);
    ASSERT_EQ(duel->getUiDiceList(kOwn)->size(), 2U);
    EXPECT_EQ(duel->getUiDice(kOwn, 0), second);
    EXPECT_EQ(duel->getUiDice(kOwn, 1), third);

    // Index 1 is one past the end of the opponent's row of one, so the die is appended. It starts
    // at scale 0 and grows to the size of its neighbour.
    play({{"id", GameAnim::ANIM_DICE_ADD}, {"user_id", kOpp}, {"dice_index", 1}, {"value", 4}, {"time", 250}});
    ASSERT_EQ(duel->getUiDiceList(kOpp)->size(), 2U);
    EXPECT_DOUBLE_EQ(duel->getUiDice(kOpp, 1)->scaleX(), 0);
    frames(30);
    EXPECT_DOUBLE_EQ(duel->getUiDice(kOpp, 1)->scaleX(), duel->getUiDice(kOpp, 0)->scaleX());
    EXPECT_EQ(faces(kOpp), (std::vector<int>{0, 4}));

    // By now the row is 1, 4. Index 1 names the die and value its new face, which gives 1, 0.
    play({{"id", GameAnim::ANIM_DICE_SWITCH}, {"user_id", kOwn}, {"dice_index", 1}, {"value", 0}});
    frames(48);
    EXPECT_EQ(faces(kOwn), (std::vector<int>{1, 0}));
}

TEST_F(GameAnimHandlersTest, CardsChangeStrengthBlockAndLeave) {
    auto& own = duel->cards[0];
    // The value is added here, 5 + 3 = 8, while the change below sets the strength to its value
    // outright.
    play({{"id", GameAnim::ANIM_CARD_FORCE_BONUS}, {"card_id", 51}, {"value", 3}});
    EXPECT_EQ(count("_force"), 1);
    EXPECT_EQ(own->force(), 8);
    play({{"id", GameAnim::ANIM_CARD_FORCE_CHANGE}, {"card_id", 51}, {"value", 5}});
    EXPECT_EQ(own->force(), 5);

    // Blocked: inactive even when a later step activates it.
    play({{"id", GameAnim::ANIM_CARD_BLOCK}, {"card_id", 51}, {"time", 500}});
    own->setActive(true);
    EXPECT_FALSE(own->active());
    frames(30);
    EXPECT_DOUBLE_EQ(own->alpha(), 0.3);

    play({{"id", GameAnim::ANIM_CARD_REMOVE}, {"card_id", 52}, {"time", 500}});
    frames(30);
    EXPECT_DOUBLE_EQ(duel->cards[1]->scaleX(), 0);
    // Removal shrinks the card to nothing but does not forget it: looking up its id still finds
    // it.
    EXPECT_EQ(duel->getUiCard(52), duel->cards[1]);

    play({{"id", GameAnim::ANIM_CARD_EFFECT_MISS}, {"card_id", 51}, {"value", 0}});
    EXPECT_EQ(clip(own->mcMain(), "clip_capa_3/barre")->currentFrameLabel(), "barre_miss");
}

TEST_F(GameAnimHandlersTest, AlterationsAreBonusesOrMalusesWithTheirTextBesideTheBadge) {
    const auto texts = [this] {
        int n = 0;
        for (int i = 0; i < screen->numChildren(); ++i) {
            auto clip = std::dynamic_pointer_cast<platform::MovieClip>(screen->getChildAt(i));
            n += clip && clip->currentLabel().rfind("txt_alteration", 0) == 0 ? 1 : 0;
        }
        return n;
    };
    // Ability 7 ("force_color" 0) raises: a bonus; ability 5 ("force_color" 2) a malus; an unknown one a malus.
    play({{"id", GameAnim::ANIM_ALTERATION_ICON_ADD}, {"card_id", 51}, {"value", 2}, {"args", 7}});
    EXPECT_EQ(count("_bonus_arena"), 1);
    play({{"id", GameAnim::ANIM_ALTERATION_ICON_ADD}, {"card_id", 52}, {"value", -2}, {"args", 5}});
    // The ability decides the kind, not the sign of the value: +2 was a bonus above and is a malus
    // here.
    play({{"id", GameAnim::ANIM_ALTERATION_ICON_ADD}, {"card_id", 52}, {"value", 2}, {"args", 99}});
    EXPECT_EQ(count("_malus_arena"), 2);
    // id_nom picks the text, and the amount replaces [VALUE]. With no ability there is no text.
    EXPECT_EQ(GameAnimHandlers::alterationText({{"id_nom", 40}}, -2), "Poison -2");
    EXPECT_EQ(GameAnimHandlers::alterationText(nullptr, 2), "");

    // The set takes the amount back; a sum of 0 removes the badge.
    play({{"id", GameAnim::ANIM_ALTERATION_ICON_SET}, {"card_id", 51}, {"value", -2}, {"args", 7}});
    // The sums are kept on the card with the ability id as a string key: 2 - 2 = 0. Reading gives
    // 0 as well when the key is gone.
    EXPECT_EQ((*duel->cards[0]->data())["alterations"].value("7", 0), 0);
    advance(600);
    EXPECT_GE(texts(), 1); // beside the badges of the full-size cards

    // A bench token shows the clip scaled down and no text.
    duel->benchCards.push_back(card(60, kOwn, nlohmann::json::array(), 0));
    // The wait lets the earlier texts run out. One that left during the next 600 ms would lower
    // the count and could hide a new one.
    advance(1500);
    const int before = texts();
    play({{"id", GameAnim::ANIM_ALTERATION_ICON_ADD}, {"card_id", 60}, {"value", -1}, {"args", 5}});
    advance(600);
    EXPECT_EQ(texts(), before);
}

TEST_F(GameAnimHandlersTest, EveryIdIsPlayedByItsNamedHandler) {
    // A bare id is enough, since the observer notes the handler even when missing fields keep it
    // from doing anything.
    for (int id = 0; id < GameAnim::ANIM_COUNT; ++id) {
        play({{"id", id}});
    }
    // Checked with ASSERT because the loop below indexes ran by id.
    ASSERT_EQ(ran.size(), static_cast<std::size_t>(GameAnim::ANIM_COUNT));
    for (int id = 0; id < GameAnim::ANIM_COUNT; ++id) {
        EXPECT_EQ(ran[static_cast<std::size_t>(id)], std::to_string(id) + " " + GameAnim::handlerName(id));
    }
}

} // namespace
} // namespace apptest
