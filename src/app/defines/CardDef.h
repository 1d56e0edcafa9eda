#pragma once

#include <array>

namespace app {

// The card widgets' constants: the seven display sizes with their scales and layout boxes, the base
// size of the card art and the kinds used when card effects are told.
class CardDef final {
public:
    CardDef() = delete;

    // Size indexes, the rows of CARD_SIZE_INFOS.
    static constexpr int CARD_SIZE_TINY = 0;
    static constexpr int CARD_SIZE_SMALL = 1;
    static constexpr int CARD_SIZE_BASE = 2;
    static constexpr int CARD_SIZE_MID = 3;
    static constexpr int CARD_SIZE_BIG = 4;
    static constexpr int CARD_SIZE_PREVIEW = 5;
    static constexpr int CARD_SIZE_COFFRE = 6;

    static constexpr int CARD_WIDTH_BASE = 420;
    static constexpr int CARD_HEIGHT_BASE = 700;

    struct SizeInfo {
        double scale;
        double width;
        double height;
        // Nothing reads it.
        bool flag;

        // The row read as [scale, width, height, flag].
        constexpr double operator[](int column) const {
            return column == 0 ? scale : column == 1 ? width : column == 2 ? height : (flag ? 1.0 : 0.0);
        }
    };

    // The box is the base art size times the scale, as a real, except for the tiny size: the small
    // token art is 100 x 140 and is shown at scale 1.
    static constexpr std::array<SizeInfo, 7> CARD_SIZE_INFOS{{
        {0.175, 100, 140, false},
        {0.4, CARD_WIDTH_BASE * 0.4, CARD_HEIGHT_BASE * 0.4, false},
        {0.57, CARD_WIDTH_BASE * 0.57, CARD_HEIGHT_BASE * 0.57, false},
        {0.75, CARD_WIDTH_BASE * 0.75, CARD_HEIGHT_BASE * 0.75, false},
        {0.88, CARD_WIDTH_BASE * 0.88, CARD_HEIGHT_BASE * 0.88, false},
        {1, CARD_WIDTH_BASE * 1.0, CARD_HEIGHT_BASE * 1.0, false},
        {0.3, CARD_WIDTH_BASE * 0.3, CARD_HEIGHT_BASE * 0.3, false},
    }};

    // Seconds that a card's size change tweens.
    static constexpr double CARD_ANIM_TIME_DEFAULT = 0.5;
    static constexpr int CARD_WIDTH = 150;
    static constexpr int CARD_HEIGHT = 180;
    static constexpr int CARD_FONT_SIZE_TITLE = 14;
    static constexpr int CARD_FONT_SIZE_CARACT = 16;
    static constexpr int CARD_ACTIVATION_HEIGHT = 25;

    static constexpr int CARD_EFFECT_MORE = 0;
    static constexpr int CARD_EFFECT_LESS = 1;
    static constexpr int CARD_ATTACK_FINAL = 0;
    static constexpr int CARD_ATTACK_MULTIPLE = 1;
    static constexpr int CARD_REWARD_FINAL = 2;
    static constexpr int CARD_REWARD_ADD = 3;
    // In the order of CARD_EFFECT_MORE and CARD_EFFECT_LESS.
    static constexpr std::array<const char*, 2> DICE_EFFECT_LIST{"+", "-"};
};

} // namespace app
