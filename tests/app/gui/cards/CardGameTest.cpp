/*
 * Checks a duel card against its json record: blocking, ability counts and buffs, damage, strength
 * and the switch between full art and a small token. The card shares the record with the test, so
 * changes made through the card can be read back from the record as well as from the drawn texts.
 * Size and damage changes are animated, which is why tests advance the fake clock before looking
 * at the end state.
 */
#include "app/gui/cards/CardFixture.h"

#include "app/gui/cards/CardGame.h"
#include "platform/display/Bitmap.h"

#include <gtest/gtest.h>

namespace {

using app::CardGame;
using app::ClipPoolMgr;

class CardGameTest : public apptest::CardFixture {
protected:
    // A duel record of three abilities.
    static std::shared_ptr<nlohmann::json> duelRecord(nlohmann::json extra = nlohmann::json::object()) {
        // The third ability reuses text 20 with valeur 4, so indices 0 and 2 have the same name
        // but different values, 2 and 4. The caller's extra fields are merged last and therefore
        // win.
        auto card = record({{"id", 51}, {"id_listing", 3}, {"ownerID", 8}});
        (*card)["capacites"].push_back(ability(20, {3}, 4));
        card->update(extra);
        return card;
    }
    // Slots are numbered from the last ability: index 0 is drawn in clip_capa_3, index 1 in
    // clip_capa_2 and index 2 in clip_capa_1.
    static std::string barLabel(const CardGame& card, int slot) {
        return clip(card.mcMain(), "clip_capa_" + std::to_string(slot) + "/barre")->currentFrameLabel();
    }
};

TEST_F(CardGameTest, ABlockedCardStaysDimAndInactive) {
    auto card = std::make_shared<CardGame>(duelRecord({{"block", true}}));
    EXPECT_TRUE(card->block());
    EXPECT_DOUBLE_EQ(card->alpha(), 0.3);
    // While the card is blocked the request is dropped, not remembered, so it has to be made again
    // after setBlock(false).
    card->setActive(true);
    EXPECT_FALSE(card->active());
    EXPECT_DOUBLE_EQ(card->alpha(), 0.3);
    card->setBlock(false); // changes nothing until active is set again
    EXPECT_DOUBLE_EQ(card->alpha(), 0.3);
    card->setActive(true);
    EXPECT_TRUE(card->active());
    EXPECT_DOUBLE_EQ(card->alpha(), 1);

    auto free = std::make_shared<CardGame>(duelRecord());
    EXPECT_FALSE(free->active());
    EXPECT_EQ(free->id, 51);
    EXPECT_EQ(free->idListing, 3);
    EXPECT_EQ(free->getOwnerID(), 8);
    EXPECT_EQ(free->uiFond()->id, 3); // the catalogue picture, not the duel's id
}

TEST_F(CardGameTest, TheRecordsCountsShowOnTheBars) {
    auto data = duelRecord();
    (*data)["capacites"][1]["nb"] = 2;
    (*data)["capacites"][2]["nb"] = -1;
    auto card = std::make_shared<CardGame>(data);
    // Ability 0 has no nb, so its bar stays on frame 1 without a label; nb 2 on ability 1 gives
    // "barre2", and nb -1 on ability 2 gives "barre_miss".
    EXPECT_EQ(barLabel(*card, 3), "");
    EXPECT_EQ(clip(card->mcMain(), "clip_capa_3/barre")->currentFrame(), 1);
    EXPECT_EQ(barLabel(*card, 2), "barre2");
    EXPECT_EQ(barLabel(*card, 1), "barre_miss");
    auto anim = clip(card->mcMain(), "clip_capa_2/barre/anim");
    EXPECT_EQ(anim->currentFrame(), anim->totalFrames()); // shown without animation

    // Each call raises nb by one and writes it back to the record: from 2 it returns 3, 4, 5 and
    // 6, then stays at the cap of 6. The index here counts from the first ability.
    for (int expected : {3, 4, 5, 6, 6}) {
        auto args = card->getActivationArgs(1);
        EXPECT_EQ(args.nb, expected);
        EXPECT_EQ(args.slot, clip(card->mcMain(), "clip_capa_2"));
    }
    EXPECT_EQ((*data)["capacites"][1]["nb"], 6);
    EXPECT_EQ(card->getActivationArgs(0).activation, nlohmann::json::array({0, 2, 4}));
    EXPECT_FALSE(card->getActivationArgs(3).slot);
}

TEST_F(CardGameTest, ABuffCountsFromTheLastAbility) {
    app::TxtMgr::setText({{"20", "Strike [VALUE] and [VALUE]"}, {"30", "Guard"}, {"60", "If hit"}});
    auto data = duelRecord();
    (*data)["capacites"][0]["script_condition"] = {{"id_nom", 60}, {"id_description", 61}};
    auto card = std::make_shared<CardGame>(data);
    // Index 0 means the last ability here, unlike in getActivationArgs: the valeur of capacites[2]
    // goes from 4 to 4 + 2 = 6, and both [VALUE] marks in the text show it.
    ASSERT_EQ(card->setActivationBuff(0, 2), clip(card->mcMain(), "clip_capa_1"));
    EXPECT_EQ((*data)["capacites"][2]["valeur"], 6);
    EXPECT_EQ(textAt(card->mcMain(), "clip_capa_1/txt_capa"), "Strike 6 and 6");
    // Index 2 from the end is capacites[0]: 2 - 5 = -3 is kept in the record, while the text shows
    // 0.
    ASSERT_EQ(card->setActivationBuff(2, -5), clip(card->mcMain(), "clip_capa_3"));
    EXPECT_EQ(textAt(card->mcMain(), "clip_capa_3/txt_capa"), "If hit : Strike 0 and 0"); // never below 0
    EXPECT_EQ((*data)["capacites"][0]["valeur"], -3);
    EXPECT_FALSE(card->setActivationBuff(3, 2));
    EXPECT_FALSE(card->setActivationBuff(-1, 2));
}

TEST_F(CardGameTest, DamageCountsUpOverEachHitToTheTotal) {
    auto card = shown(std::make_shared<CardGame>(duelRecord()));
    card->setDamage(2, 0.1); // before fight mode: in the total only
    advance(200);
    card->enableFightMode();
    ASSERT_TRUE(card->clipTxtDmg());
    // The field starts at 0 even though the earlier hit of 2 is already in the total.
    EXPECT_EQ(textAt(card->clipTxtDmg(), "txt"), "0");
    // The inverse scale cancels the card's own, so the number is not shrunk along with the card.
    EXPECT_DOUBLE_EQ(card->clipTxtDmg()->scaleX(), 1 / card->scaleX());
    card->setDamage(3, 0.5);
    card->setDamage(4, 0.5);
    // The three hits overlap, as no time passes between them, and the total is 2 + 3 + 4 - 2 = 7.
    card->setDamage(-2, 0.5);
    advance(600);
    EXPECT_EQ(card->damageFix(), 7);
    EXPECT_EQ(textAt(card->clipTxtDmg(), "txt"), "7");
}

TEST_F(CardGameTest, StrengthBonusesRecolourCardAndToken) {
    auto card = shown(std::make_shared<CardGame>(duelRecord({{"force", 5}})));
    card->setSize(0);
    advance(600);
    ASSERT_TRUE(card->mcShibi());
    // The strength becomes 5 - 2 = 3, below the starting 5, and turns red. The later
    // setBonusForce(9) sets the strength to 9 instead of adding to it, and being above 5 it turns
    // green.
    card->addBonusForce(-2);
    EXPECT_EQ(textAt(card->mcMain(), "txt_force/txt_force"), "3");
    EXPECT_EQ(colourAt(card->mcMain(), "txt_force/txt_force"), 0xCC0000u);
    EXPECT_EQ(textAt(card->mcShibi(), "txt_force/txt_force"), "3");
    EXPECT_EQ(colourAt(card->mcShibi(), "txt_force/txt_force"), 0xCC0000u);
    card->setBonusForce(9);
    EXPECT_EQ(colourAt(card->mcShibi(), "txt_force/txt_force"), 0x33CC00u);
    EXPECT_EQ((*card->data())["force"], 9);
}

TEST_F(CardGameTest, ShrinkingToATokenAndBack) {
    auto card = shown(std::make_shared<CardGame>(duelRecord(), 1));
    card->setSize(0);
    EXPECT_DOUBLE_EQ(card->width(), 100); // the box at once
    EXPECT_DOUBLE_EQ(card->height(), 140);
    EXPECT_FALSE(card->mcShibi());
    advance(600);
    auto token = card->mcShibi();
    ASSERT_TRUE(token);
    EXPECT_DOUBLE_EQ(card->scaleX(), 1);
    EXPECT_EQ(card->getMc(), token);
    EXPECT_FALSE(card->contains(card->mcMain().get()));
    auto picture = std::dynamic_pointer_cast<app::UiBitmapDatas>(at(token, "slot_fond")->asContainer()->getChildAt(0));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->type(), "shibi_bg");
    EXPECT_EQ(picture->id, 3);

    card->setSize(1, false);
    EXPECT_DOUBLE_EQ(card->scaleX(), 0.4);
    EXPECT_DOUBLE_EQ(card->width(), 168);
    EXPECT_DOUBLE_EQ(card->height(), 280);
    EXPECT_FALSE(card->mcShibi());
    EXPECT_FALSE(ClipPoolMgr::inUse(token.get()));
    EXPECT_TRUE(card->contains(card->mcMain().get()));
    EXPECT_FALSE(card->snapshot());
}

TEST_F(CardGameTest, ASizeChangeDuringTheShrinkGoesBackWithoutATokenAndAnimatedBackRestoresTheArt) {
    auto card = shown(std::make_shared<CardGame>(duelRecord(), 1));
    card->setSize(0);
    advance(200);
    // This interrupts the running shrink. The wait that follows goes past the moment the token
    // would have appeared, to show that the old shrink no longer delivers one.
    card->setSize(2);
    advance(600);
    EXPECT_FALSE(card->mcShibi());
    EXPECT_DOUBLE_EQ(card->scaleX(), 0.57);
    EXPECT_TRUE(card->contains(card->mcMain().get()));

    card->setSize(0);
    advance(600);
    ASSERT_TRUE(card->mcShibi());
    card->setSize(3);
    EXPECT_DOUBLE_EQ(card->scaleX(), 0.175);
    advance(600);
    EXPECT_DOUBLE_EQ(card->scaleX(), 0.75);
    EXPECT_TRUE(card->contains(card->mcMain().get()));
    EXPECT_FALSE(card->snapshot());
}

TEST_F(CardGameTest, AShrinkAskedAgainStillEndsAsAToken) {
    // Told twice, as a duel's benches are when both fighting cards are shown: during the shrink and after it.
    for (double between : {200.0, 600.0}) {
        SCOPED_TRACE(between);
        auto card = shown(std::make_shared<CardGame>(duelRecord(), 1));
        card->setSize(0);
        advance(between);
        // The repeat must neither cancel a token still to come nor rescale one already in place,
        // which stays at scale 1.
        card->setSize(0);
        advance(600);
        ASSERT_TRUE(card->mcShibi());
        EXPECT_DOUBLE_EQ(card->scaleX(), 1);
        EXPECT_EQ(card->getMc(), card->mcShibi());
        EXPECT_FALSE(card->contains(card->mcMain().get()));
    }
}

TEST_F(CardGameTest, ACardDestroyedAsATokenGivesBothArtsBack) {
    auto card = shown(std::make_shared<CardGame>(duelRecord(), 1));
    // The test keeps its own pointers to the art and the token, so it can ask the pool about them
    // after the card is gone.
    auto art = card->mcMain();
    card->setSize(0);
    advance(600);
    auto token = card->mcShibi();
    ASSERT_TRUE(token);
    runtime->stage().removeChild(card.get());
    EXPECT_FALSE(ClipPoolMgr::inUse(token.get()));
    EXPECT_FALSE(ClipPoolMgr::inUse(art.get()));
    EXPECT_EQ(at(token, "slot_fond")->asContainer()->numChildren(), 0);
}

} // namespace
