#pragma once

#include <array>
#include <cstdint>

namespace app {

// The game's shared numbers and names: dice, damage kinds, fight modes, round results, end reasons,
// drag kinds and rarities.
class CommonDef final {
public:
    CommonDef() = delete;

    static constexpr int DICE_ANIM_COEFF_DELAY = 4;
    static constexpr int DICE_ANIM_INC_DELAY = 2;

    static constexpr const char* DMG_GRIFFE = "dmg_griffe";
    static constexpr const char* DMG_NORMAL = "dmg_script";

    static constexpr const char* END_REASON_TIME_OUT = "time_out";
    static constexpr const char* END_REASON_SCORE = "score";

    // Throws of the dice in a round.
    static constexpr int DICE_TRY_NB = 3;
    static constexpr int DICE_DEFAULT_NB = 6;

    // Dice kinds.
    static constexpr int DICE_CARACT_RED = 0;
    // Drawn in blue (frame label and colour).
    static constexpr int DICE_CARACT_GREEN = 1;
    static constexpr int DICE_CARACT_YELLOW = 2;
    static constexpr int DICE_CARACT_ATTACK = 3;
    static constexpr int DICE_CARACT_SHIELD = 4;

    // Dice slots per ability on a card.
    static constexpr int CARD_EFFECT_NB_DICE_MAX = 6;

    // In attack the player's cards can be activated.
    static constexpr int MODE_FIGHT_ATT = 0;
    static constexpr int MODE_FIGHT_DEF = 1;

    // Shown with the art "clipWin", "clipLose" and "clipDraw".
    static constexpr int ROUND_RESULT_WIN = 0;
    static constexpr int ROUND_RESULT_LOST = 1;
    static constexpr int ROUND_RESULT_DRAW = 2;

    static constexpr int DRAG_TYPE_CARD_COLLECTION = 0;
    static constexpr int DRAG_TYPE_CARD_DECK = 1;

    static constexpr int RARETE_NORMAL = 0;
    static constexpr int RARETE_RARE = 1;
    static constexpr int RARETE_EXTRA = 2;

    // Columns of a RARETE_INFOS_LIST row.
    static constexpr int RARETE_INFOS_TEXT = 0;
    static constexpr int RARETE_INFOS_CLIP = 1;
    static constexpr int RARETE_INFOS_FRAME = 2;

    // By dice kind 0 to 4.
    static constexpr std::array<std::uint32_t, 5> DICE_COLOR_LIST{0xF30A0A, 0x0808F4, 0xF3EB0A, 0x000000, 0xFFFFFF};
    // The kind of each of a die's six faces, face 1 first. A kind shows at the face of its first
    // occurrence, so red always shows at face 3.
    static constexpr std::array<int, 6> DICE_CARACT_LIST{3, 4, 0, 0, 1, 2};
    // Frame label of an activation die, by dice kind 0 to 4.
    static constexpr std::array<const char*, 5> DICE_CARACT_FRAME_LIST{
        "couleur_recette_1_rouge", "couleur_recette_1_bleu", "couleur_recette_1_jaune", "couleur_recette_1_noir",
        "couleur_recette_1_noir"};
    // Per rarity 0 to 2: translation key of its name, booster-button colour frame, rarity frame label.
    static constexpr std::array<std::array<const char*, 3>, 3> RARETE_INFOS_LIST{{
        {"_VERSION_NORMALE", "btn_booster_normal", "normale"},
        {"_VERSION_RARE", "btn_booster_rare", "rare"},
        {"_VERSION_EXTRA", "btn_booster_extra", "extra"},
    }};
};

} // namespace app
