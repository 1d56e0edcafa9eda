#pragma once

// The look shared by all the art: the palette, the text styles and the pieces that many symbols and
// pictures are made of.

#include "Draw.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace artgen {

namespace ink {
constexpr std::uint32_t dark = 0x1A1230; // outlines and shadows
constexpr std::uint32_t navy = 0x1B2A49; // the stage
constexpr std::uint32_t deep = 0x0E1630;
constexpr std::uint32_t white = 0xFFFFFF;
constexpr std::uint32_t cream = 0xFFF6DC;
constexpr std::uint32_t gold = 0xFFD447;
constexpr std::uint32_t goldDeep = 0xE59412;
constexpr std::uint32_t goldDark = 0x8A4B00;
constexpr std::uint32_t green = 0x7EDB3C;
constexpr std::uint32_t greenDeep = 0x34A024;
constexpr std::uint32_t greenDark = 0x1C5E12;
constexpr std::uint32_t red = 0xFF5A4E;
constexpr std::uint32_t redDeep = 0xC62626;
constexpr std::uint32_t redDark = 0x6E1010;
constexpr std::uint32_t violet = 0xA678FF;
constexpr std::uint32_t violetDeep = 0x6233CC;
constexpr std::uint32_t violetDark = 0x341A78;
constexpr std::uint32_t blue = 0x5CC8FF;
constexpr std::uint32_t blueDeep = 0x1E7FD6;
constexpr std::uint32_t blueDark = 0x0C3E78;
constexpr std::uint32_t grey = 0x959DB2;
constexpr std::uint32_t greyDeep = 0x5E667C;
constexpr std::uint32_t greyDark = 0x2E3344;
constexpr std::uint32_t night = 0x222B4C; // dark panels
constexpr std::uint32_t nightDeep = 0x121831;
constexpr std::uint32_t nightRim = 0x56689E;
constexpr std::uint32_t cyan = 0x7DF3FF;
constexpr std::uint32_t cyanDeep = 0x1BA4E6;
constexpr std::uint32_t pink = 0xFF78D8;
constexpr std::uint32_t pinkDeep = 0xB82AA0;
constexpr std::uint32_t orange = 0xFF9F2E;
} // namespace ink

// Top and bottom of a gradient with its rim.
struct Tone {
    std::uint32_t top, bottom, rim;
};
namespace tone {
constexpr Tone green{ink::green, ink::greenDeep, ink::greenDark};
constexpr Tone grey{ink::grey, ink::greyDeep, ink::greyDark};
constexpr Tone gold{ink::gold, ink::goldDeep, ink::goldDark};
constexpr Tone night{ink::night, ink::nightDeep, ink::nightRim};
constexpr Tone violet{ink::violet, ink::violetDeep, ink::violetDark};
constexpr Tone red{ink::red, ink::redDeep, ink::redDark};
constexpr Tone blue{ink::blue, ink::blueDeep, ink::blueDark};
constexpr Tone pink{ink::pink, ink::pinkDeep, 0x5E0F50};
} // namespace tone

// Typefaces by the names the app asks for.
namespace face {
inline const std::string title = "Lady Copra";   // buttons, titles
inline const std::string heavy = "FISTINGAWAY2"; // big numbers, banners
inline const std::string roman = "Morris Roman"; // card names
inline const std::string tall = "Tandelle";      // condensed captions
inline const std::string body = "Trebuchet MS";  // body text
inline const std::string impact = "Impact";      // floating numbers
} // namespace face

// Polygons, and cutting one to a convex (clockwise) outline.
using Pt = std::pair<double, double>;
using Poly = std::vector<Pt>;
Poly roundedRect(double x, double y, double w, double h, double r, int steps = 6);
Poly circlePoly(double cx, double cy, double r, int steps = 40);
Poly ellipsePoly(double x, double y, double w, double h, int steps = 64);
Poly starPoly(double cx, double cy, int points, double outer, double inner, double rotation = -90);
Poly rectPoly(double x, double y, double w, double h);
Poly clipTo(const Poly& subject, const Poly& clip);

TextStyle style(const std::string& font, double size, std::uint32_t color, std::uint32_t outline = ink::dark,
                double outlineWidth = 3, double shadowDistance = 2, const std::string& align = "center");

// The three caption looks: script titles, bold body text, heavy numbers.
TextStyle titleWhite(double size, std::uint32_t rim = ink::dark);
TextStyle bodyText(double size, std::uint32_t color = ink::white, const std::string& align = "left");
TextStyle bigNumber(double size, std::uint32_t color, std::uint32_t rim = ink::dark);

// The marks of the social services, in a box of 100.
G facebookMark();
G twitterMark();
G googleMark();
G gameCenterMark();

// A glossy button or panel of that tone; `gloss` adds the light band of buttons.
G button(double w, double h, double r, const Tone& t, bool gloss = true);
// A dark framed panel.
G panel(double w, double h, double r, const Tone& t);

// Icons, drawn into a box of side s at (x, y).
G gem(double x, double y, double s);  // the crystal currency
G coin(double x, double y, double s); // the plix currency
G bolt(double x, double y, double s); // energy
G goldStar(double x, double y, double s);
G padlock(double x, double y, double s);
G plusSign(double x, double y, double s, const Tone& t);
G minusSign(double x, double y, double s, const Tone& t);
G closeCross(double x, double y, double s);
G check(double x, double y, double s, std::uint32_t color);
G cross(double x, double y, double s, std::uint32_t color);
G magnifier(double x, double y, double s);
G arrowRight(double x, double y, double w, double h);
G swordIcon(double x, double y, double s, bool mirrored = false);
G shieldIcon(double x, double y, double s, std::uint32_t color);
G heartIcon(double x, double y, double s, std::uint32_t color);
G silhouette(double x, double y, double s, std::uint32_t color);
G roundBadge(double x, double y, double s, const Tone& t);
G speechBubble(double x, double y, double w, double h, std::uint32_t color);
G sparkle(double cx, double cy, double r, std::uint32_t color, double alpha = 1);
// A die face (0 red, 1 green, 2 yellow, 3 attack, 4 shield) in a box of side s.
G dieFace(double x, double y, double s, int face);

} // namespace artgen
