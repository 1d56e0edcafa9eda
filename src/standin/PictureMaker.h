#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

// Draws the game server's pictures (card backgrounds, portraits, abilities, boosters, emblems,
// trophies, leagues, avatars, emotes, banners) from their type and id alone, the same every time,
// so that each id looks different. Plain integer drawing and zlib: the stand-in needs no graphics
// library, and the art generator embeds the very same pictures in the app.
class PictureMaker {
public:
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels; // straight 0xAARRGGBB, row after row
    };

    // The types it draws ("cards_bg", "shibi", ..., "boosters/big").
    static const std::vector<std::string>& types();
    static bool knows(std::string_view type);

    // The picture of one item at low or high density (twice the size); nothing for an unknown type
    // or an id outside 1..999999999.
    static std::optional<Image> draw(std::string_view type, std::int64_t id, bool highDensity);

    // The picture as a PNG file (RGBA, 8 bits).
    static std::string encodePng(const Image& image);
};

} // namespace standin
