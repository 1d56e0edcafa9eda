#pragma once

#include "standin/PictureCanvas.h"
#include "standin/PictureMaker.h"

#include <cstdint>
#include <string_view>

// The drawings behind PictureMaker, shared by its files.
namespace standin::picture {

// A small fixed-seed generator: the same seed gives the same picture.
class Dice {
public:
    explicit Dice(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // A whole number in [0, n).
    int pick(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // A number in [lo, hi).
    double between(double lo, double hi);

private:
    std::uint64_t state_;
};

std::uint64_t hashOf(std::string_view text);

// The colours of an element, its hues turned by `shift` degrees (characters of one element differ a little).
struct Palette {
    double hue = 0;
    double accentHue = 0;
    Colour top, bottom, glow;
};
Palette paletteOf(std::string_view kind, double shift = 0);

// A card's character: "cards_bg" (the whole card's picture), "shibi" (the round portrait) and "shibi_bg" (the
// square bust of the small duel card).
void drawCard(Canvas& c, std::string_view type, const PictureMaker::CardLook& look);

// Every other type, from its id.
void drawItem(Canvas& c, std::string_view type, std::int64_t id);

// A background glow with rays and floating lights, for a picture w x h units.
void backdrop(Canvas& c, const Palette& p, double w, double h, Point centre, int rays, Dice& dice);

} // namespace standin::picture
