/*
 * Pins the values of the shared constant tables, so that a change to a size, a die face or a label
 * shows up as a failing check. The tables are indexed by the constants declared beside them, and
 * the tests read them in that way: a constant picks the row, and for rarities a second constant
 * picks the column. Some checks use bare positions instead, which also pins the numeric value of
 * the constant. Nothing is set up or shared; each test reads the tables directly.
 */
#include "app/defines/CardDef.h"
#include "app/defines/CommonDef.h"
#include "app/defines/GuiDef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using app::CardDef;
using app::CommonDef;
using app::GuiDef;

TEST(CardDefTest, TheSevenSizesGiveTheirScalesAndBoxes) {
    struct Row {
        int size;
        double scale, width, height;
    };
    // Six of the rows are a 420 by 700 box times the scale, for example 0.57 gives 239.4 by 399.
    // Tiny is the exception: 0.175 would give 73.5 by 122.5, but its box is 100 by 140, so a box
    // can't be derived from its scale.
    const Row rows[] = {
        {CardDef::CARD_SIZE_TINY, 0.175, 100, 140},  {CardDef::CARD_SIZE_SMALL, 0.4, 168, 280},
        {CardDef::CARD_SIZE_BASE, 0.57, 239.4, 399}, {CardDef::CARD_SIZE_MID, 0.75, 315, 525},
        {CardDef::CARD_SIZE_BIG, 0.88, 369.6, 616},  {CardDef::CARD_SIZE_PREVIEW, 1, 420, 700},
        {CardDef::CARD_SIZE_COFFRE, 0.3, 126, 210},
    };
    ASSERT_EQ(CardDef::CARD_SIZE_INFOS.size(), 7u);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.size);
        const auto& info = CardDef::CARD_SIZE_INFOS[static_cast<std::size_t>(r.size)];
        EXPECT_DOUBLE_EQ(info[0], r.scale);
        EXPECT_NEAR(info[1], r.width, 1e-9);
        EXPECT_NEAR(info[2], r.height, 1e-9);
        EXPECT_FALSE(info.flag);
    }
    // What the carousels and the duel compute from the table.
    const auto& t = CardDef::CARD_SIZE_INFOS;
    // Positions 1 and 3 are the small and mid sizes: 2 * 168 + 20 + 315 = 671.
    EXPECT_NEAR(2 * t[1].width + 20 + t[3].width, 671, 1e-9);
    EXPECT_NEAR(t[0].width / t[2].width, 100 / 239.4, 1e-12);
}

TEST(CommonDefTest, DieFacesAndActivationFramesByKind) {
    // A kind shows at the face of its first occurrence: red at face 3, never face 4.
    auto faceOf = [](int kind) {
        // The iterator's distance is zero-based, hence the + 1. A kind missing from the list would
        // give 7, one past the last of the six faces.
        auto it = std::find(CommonDef::DICE_CARACT_LIST.begin(), CommonDef::DICE_CARACT_LIST.end(), kind);
        return static_cast<int>(it - CommonDef::DICE_CARACT_LIST.begin()) + 1;
    };
    EXPECT_EQ(faceOf(CommonDef::DICE_CARACT_ATTACK), 1);
    EXPECT_EQ(faceOf(CommonDef::DICE_CARACT_SHIELD), 2);
    EXPECT_EQ(faceOf(CommonDef::DICE_CARACT_RED), 3);
    EXPECT_EQ(faceOf(CommonDef::DICE_CARACT_GREEN), 5);
    EXPECT_EQ(faceOf(CommonDef::DICE_CARACT_YELLOW), 6);
    EXPECT_EQ(CommonDef::DICE_CARACT_LIST[3], CommonDef::DICE_CARACT_RED);

    // Green is drawn in blue; attack and shield share the black frame.
    EXPECT_EQ(std::string(CommonDef::DICE_CARACT_FRAME_LIST[CommonDef::DICE_CARACT_GREEN]), "couleur_recette_1_bleu");
    EXPECT_EQ(CommonDef::DICE_COLOR_LIST[CommonDef::DICE_CARACT_GREEN], 0x0808F4u);
    EXPECT_EQ(std::string(CommonDef::DICE_CARACT_FRAME_LIST[3]), "couleur_recette_1_noir");
    EXPECT_EQ(std::string(CommonDef::DICE_CARACT_FRAME_LIST[4]), "couleur_recette_1_noir");
    EXPECT_EQ(CommonDef::DICE_COLOR_LIST.size(), 5u);
    EXPECT_EQ(CommonDef::DICE_CARACT_FRAME_LIST.size(), 5u);
    EXPECT_EQ(CommonDef::DICE_CARACT_LIST.size(), 6u);
}

TEST(CommonDefTest, RarityRowsAndBackgroundLabels) {
    const auto& rare = CommonDef::RARETE_INFOS_LIST[CommonDef::RARETE_RARE];
    EXPECT_EQ(std::string(rare[CommonDef::RARETE_INFOS_TEXT]), "_VERSION_RARE");
    EXPECT_EQ(std::string(rare[CommonDef::RARETE_INFOS_CLIP]), "btn_booster_rare");
    EXPECT_EQ(std::string(CommonDef::RARETE_INFOS_LIST[CommonDef::RARETE_EXTRA][CommonDef::RARETE_INFOS_FRAME]),
              "extra");
    EXPECT_EQ(std::string(GuiDef::UI_FOND_LABEL_LIST[GuiDef::UI_FOND_ACCEUIL]), "fond_accueil_mobile");
    EXPECT_EQ(std::string(GuiDef::UI_FOND_LABEL_LIST[GuiDef::UI_FOND_DES]), "fond_des");
}

} // namespace
