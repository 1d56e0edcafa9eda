/*
 * Checks how a card shows the player's copy of it: its frame type and a row of pips for the
 * experience toward the next level. The card finds its copy by id in a static holder, takes the
 * number of pips from the server defines and hangs the row in its art. The fixture sets both
 * static sources before a card is built and clears them afterwards.
 */
#include "app/gui/cards/CardFixture.h"

#include "app/assets/Assets.h"
#include "app/controls/HolderCards.h"
#include "app/defines/CardDef.h"
#include "app/gui/cards/CardOwned.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using app::CardOwned;

class CardOwnedTest : public apptest::CardFixture {
protected:
    void SetUp() override {
        CardFixture::SetUp();
        app::ServerDefMgr::setDefines({{"XP_EVOLUTION_2", 4}, {"XP_EVOLUTION_3", 6}});
        // Card 3 has 1 experience point and frame type 1, card 4 has 2 points and no frame type;
        // other ids count as not owned.
        cards->setPlayerCards({{"3", {{"id_carte", 3}, {"xp", 1}, {"type_cadre", 1}}}, {"4", {{"xp", 2}}}});
        CardOwned::setHolderCards(cards);
    }
    void TearDown() override {
        CardOwned::setHolderCards({});
        app::ServerDefMgr::setDefines(nullptr);
        CardFixture::TearDown();
    }
    static const platform::ClipModel* model(const std::shared_ptr<platform::DisplayObject>& pip) {
        auto* clipPip = dynamic_cast<platform::MovieClip*>(pip.get());
        // Clips made from the same library symbol share a model, so comparing models tells a full
        // pip from an empty one. An object that is not a MovieClip gives null.
        return clipPip != nullptr ? clipPip->model().get() : nullptr;
    }
    std::shared_ptr<app::HolderCards> cards = std::make_shared<app::HolderCards>();
};

TEST_F(CardOwnedTest, ALevelOneCardShowsItsExperienceTowardTheNextLevel) {
    auto card = std::make_shared<CardOwned>(record({{"idCollection", 40}}));
    EXPECT_EQ(card->xp, 1);
    EXPECT_EQ(card->cadreType(), 1); // the player's copy is mythic
    auto row = at(card->mcMain(), "slot_xp")->asContainer();
    // At level 1 the define for the next level, XP_EVOLUTION_2, is 4, hence four pips.
    ASSERT_EQ(row->numChildren(), 4);
    double width = row->getChildAt(0)->width();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto pip = row->getChildAt(i);
        EXPECT_DOUBLE_EQ(pip->x(), -width * (i + 1) - 2.0 * i); // the row grows leftwards
        EXPECT_DOUBLE_EQ(pip->y(), i % 2 == 1 ? 5 : 0);
    }
    auto full = app::Assets::get("slotXpPlein");
    auto empty = app::Assets::get("slotXpVide");
    ASSERT_NE(model(full), model(empty));
    EXPECT_EQ(model(row->getChildAt(0)), model(full)); // one full, then three empty
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(model(row->getChildAt(i)), model(empty));
    }
}

TEST_F(CardOwnedTest, NoPipsWithoutACopyAtTheLastLevelOrWithoutTheDefine) {
    struct Case {
        nlohmann::json extra;
        const char* why;
    };
    const Case cases[] = {
        {{{"id", 9}}, "the player has no copy"},
        {{{"niveau", 3}}, "the last level"},
        {{{"niveau", 5}}, "beyond the last level"},
        {{{"id", 4}, {"niveau", 7}}, "a level whose define the server did not send"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto card = std::make_shared<CardOwned>(record(c.extra));
        EXPECT_EQ(at(card->mcMain(), "slot_xp")->asContainer()->numChildren(), 0);
        // The key is tested first because operator[] on a const json must not be given a missing
        // key.
        if (c.extra.contains("niveau") && c.extra["niveau"] >= 3) {
            // Setting the experience later must not create a row either.
            card->setXP(3);
            EXPECT_EQ(at(card->mcMain(), "slot_xp")->asContainer()->numChildren(), 0);
        }
        card->destroy();
    }
    auto none = std::make_shared<CardOwned>(record({{"id", 9}}));
    EXPECT_EQ(none->xp, 0);
    EXPECT_EQ(none->cadreType(), 0);
}

TEST_F(CardOwnedTest, TheContentsExperienceRowsStayOnTheCard) {
    std::ifstream file(std::filesystem::path(DOZ_TEST_SOURCE_DIR) / "assets/content/defines.json");
    app::ServerDefMgr::setDefines(nlohmann::json::parse(file));
    for (int niveau : {1, 2}) {
        SCOPED_TRACE(niveau);
        auto card = std::make_shared<CardOwned>(record({{"niveau", niveau}}));
        auto slot = at(card->mcMain(), "slot_xp");
        auto* row = slot->asContainer();
        ASSERT_GT(row->numChildren(), 0);
        // The bounds are taken in the art's own coordinates, so they compare with the unscaled
        // card width. The left edge is the critical one, because the row grows leftwards with the
        // number of pips.
        const auto bounds = slot->getBounds(card->mcMain().get());
        EXPECT_GE(bounds.x, 16) << "inside the frame's left edge";
        EXPECT_LE(bounds.x + bounds.width, app::CardDef::CARD_WIDTH_BASE);
        card->destroy();
    }
}

TEST_F(CardOwnedTest, APooledArtGivesItsPipsBack) {
    auto card = shown(std::make_shared<CardOwned>(record()));
    auto art = card->mcMain();
    card->setXP(2); // a second row over the first
    EXPECT_EQ(at(art, "slot_xp")->asContainer()->numChildren(), 8);
    runtime->stage().removeChild(card.get());
    // Pips left in the slot would show on the next card that takes this art from the pool.
    EXPECT_EQ(at(art, "slot_xp")->asContainer()->numChildren(), 0);
}

} // namespace
