#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

// Draws the game server's pictures (card pictures, portraits, abilities, boosters, emblems, trophies,
// leagues, avatars, emotes, banners), the same every time, so that each item looks different: a card's
// three pictures show its character, made from its look (name, grade, rarity, element); every other
// type is drawn from its id. Our own small rasteriser (PictureCanvas) and zlib: the stand-in needs no
// graphics library, and the art generator embeds the very same pictures in the app.
class PictureMaker {
public:
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels; // straight 0xAARRGGBB, row after row
    };

    // What a card's character is made from; the content gives it (ServerPictures::cardLook).
    struct CardLook {
        std::string name; // the character's own name, the same at every grade: its shape and features
        int grade = 1;    // 1 to 3: bigger, armoured, then crowned with an aura
        int rarity = 0;   // 0 to 2: the richness of the background
        std::string kind; // the kind of its first ability ("degat", "soin", ...): its element's colours
    };
    // The look of a card the content does not know: made from the id alone.
    static CardLook lookOfId(std::int64_t id);

    // The types it draws ("cards_bg", "shibi", ..., "boosters/big").
    static const std::vector<std::string>& types();
    static bool knows(std::string_view type);

    // The picture of one item at low or high density (twice the size); nothing for an unknown type
    // or an id outside 1..999999999.
    // The card types ("cards_bg", "shibi", "shibi_bg") show `card` when given, else lookOfId(id).
    static std::optional<Image> draw(std::string_view type, std::int64_t id, bool highDensity,
                                     const CardLook* card = nullptr);
    static bool isCardType(std::string_view type);

    // The picture as a PNG file (RGBA, 8 bits).
    static std::string encodePng(const Image& image);
};

} // namespace standin
