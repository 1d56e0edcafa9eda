#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace app {

// Interface sizes, the frame labels of the full-screen background art and the style of ability
// descriptions. Most of these numbers are also written out where they are used; the table names them.
class GuiDef final {
public:
    GuiDef() = delete;

    static constexpr int UI_WIDTH = 580;
    static constexpr int UI_MAX_WIDTH = 640;
    static constexpr int APP_MAX_WIDTH = 900;
    static constexpr int APP_MAX_HEIGHT = 600;

    // Indexes into UI_FOND_LABEL_LIST.
    static constexpr int UI_FOND_MENU = 0;
    static constexpr int UI_FOND_COMBAT = 1;
    static constexpr int UI_FOND_ACCEUIL = 2;
    static constexpr int UI_FOND_DES = 3;
    // Frame labels of "clipBackground".
    static constexpr std::array<const char*, 4> UI_FOND_LABEL_LIST{"fond_menu", "fond_combat", "fond_accueil_mobile",
                                                                   "fond_des"};

    // The large booster picture is twice these.
    static constexpr int BOOSTER_SMALL_WIDTH = 146;
    static constexpr int BOOSTER_SMALL_HEIGHT = 230;
    static constexpr int UI_ROUND_COUNT_WIDTH = 200;
    static constexpr int UI_ROUND_COUNT_HEIGHT = 75;
    static constexpr int UI_BTN_SMALL_WIDTH = 300;
    static constexpr int UI_BTN_SMALL_HEIGHT = 75;
    static constexpr int UI_BTN_BOUTIQUE_HEIGHT = 125;
    static constexpr int UI_HEIGHT_NEWS = 30;
    static constexpr int UI_HEIGHT_MENU = 60;
    static constexpr int UI_HEIGHT_PLAYER_SLOT = 100;
    static constexpr int UI_HEIGHT_TIMER = 50;
    static constexpr int UI_POPUP_WIDTH = 600;
    static constexpr int UI_POPUP_HEIGHT = 300;
    static constexpr int UI_GAME_CARD_TOP = 5;
    static constexpr int UI_GAME_CARD_MARGING = 20;

    static constexpr int PLAYER_ENERGY_INFOS_JAUGE_WIDTH = 150;
    static constexpr int PLAYER_ENERGY_INFOS_JAUGE_HEIGHT = 25;
    static constexpr std::uint32_t PLAYER_ENERGY_INFOS_JAUGE_COLOR_EMPTY = 0xAC1313;
    static constexpr std::uint32_t PLAYER_ENERGY_INFOS_JAUGE_COLOR_ENERGY = 0x1B84CD;

    // Ability descriptions on cards. Variables rather than constants, though nothing changes them.
    static inline std::uint32_t DESC_CAPA_COLOR = 0xFFFFFF;
    // On the mythic frame (frame type 1).
    static inline std::uint32_t DESC_CAPA_COLOR_MYTHIQUE = 0x3D2B00;
    // Top margin of the ability box of a card showing its details; the box starts 5 above it.
    static inline int DESC_CAPA_MARGE = 100;
    static inline std::string DESC_CAPA_FONT = "Lady Copra";
    static inline std::uint32_t DESC_CAPA_FONT_SIZE = 24;
};

} // namespace app
