// The cards' characters: a body plan, a head and features picked by the character's name, colours by its
// element, ornaments by its grade. Drawn in a box of 100 x 100 units standing on y = 94.

#include "standin/PictureArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace standin::picture {

namespace {

// Has no Count, unlike the enums below, because bodies are drawn from the weighted table kBodies.
enum class Body { Warrior, Mage, Beast, Bird, Blob, Golem };
// Count must stay last: pickOf() uses its value as the number of choices. A value added before it
// changes which features existing names get.
enum class Top { None, Horns, PointedEars, RoundEars, Crest, Antennae, Count };
enum class Weapon { Sword, Hammer, Axe, Spear, Bow, Shield, Count };
enum class Eyes { Round, Fierce, Single, Glowing, Count };
enum class Mouth { Smile, Fangs, Open, Count };

template <typename E> E pickOf(Dice& d) {
    return static_cast<E>(d.pick(static_cast<int>(E::Count)));
}

// All that the drawing functions need to know about one character. They take it by const
// reference; those that need other features for their body change a copy and pass that on to the
// head functions.
struct Plan {
    Body body = Body::Warrior;
    Top top = Top::None;
    Weapon weapon = Weapon::Sword;
    Eyes eyes = Eyes::Round;
    Mouth mouth = Mouth::Smile;
    bool wings = false;
    // planOf() keeps grade within 1 to 3 and rarity within 0 to 2, and the drawing code counts on
    // it, for example when it scales by grade - 1.
    int grade = 1;
    int rarity = 0;
    double headR = 14;
    // Multiplies the widths of most bodies about x = 50; heights are left alone.
    double girth = 1;
    Palette pal;
    Colour skin, cloth, trim, metal, leather, horn, iris;
    // Where the head is (the portraits centre on it) and how much the portraits enlarge the box.
    Point head{50, 34};
    double bust = 1.45;
};

// The line the figures stand on, in units. drawCard() anchors it when it places a full figure, so
// the feet stay put when the figure is enlarged.
constexpr double kGround = 94;

// People more often than creatures. With this fixed salt the game's own characters spread well over the plans.
constexpr Body kBodies[] = {Body::Warrior, Body::Warrior, Body::Warrior, Body::Mage, Body::Mage, Body::Mage,
                            Body::Beast,   Body::Beast,   Body::Bird,    Body::Bird, Body::Blob, Body::Golem};
// Part of the seed of planOf()'s dice, so another value would give the characters other looks.
constexpr std::uint64_t kNameSalt = 9822;

// Turns a name into a fixed look. The dice are seeded by the name alone, so a character keeps its
// body and features when its grade, kind or rarity differs. The draws share one sequence: adding,
// removing or reordering one changes the features drawn after it.
Plan planOf(const PictureMaker::CardLook& look) {
    Dice dice(hashOf(look.name) + kNameSalt);
    Plan p;
    // Repeated entries are the weights: warriors and mages fill 6 of the 12 places, the blob and
    // the golem one each.
    p.body = kBodies[dice.pick(static_cast<int>(std::size(kBodies)))];
    p.top = pickOf<Top>(dice);
    p.weapon = pickOf<Weapon>(dice);
    p.eyes = pickOf<Eyes>(dice);
    p.mouth = pickOf<Mouth>(dice);
    p.wings = dice.pick(4) == 0;
    // This changes golems as well, but drawGolem() sets glowing eyes again on its own copy.
    if (p.eyes == Eyes::Glowing && p.body != Body::Mage) {
        // Blank glowing eyes suit spirits and stone, not faces.
        p.eyes = Eyes::Fierce;
    }
    p.grade = std::clamp(look.grade, 1, 3);
    p.rarity = std::clamp(look.rarity, 0, 2);
    p.headR = dice.between(14.5, 17);
    p.girth = dice.between(0.9, 1.12);
    // One draw shifts the colours together, so they stay related. Skin and cloth move in opposite
    // directions: with a jitter of 10, a creature's cloth sits 20 degrees from where its skin
    // starts.
    const double jitter = dice.between(-14, 14);
    p.pal = paletteOf(look.kind, jitter * 0.7);
    // People have skin of one of a few tones, creatures the colours of their element.
    static const Colour kSkins[] = {hsv(26, 0.42, 0.99), hsv(22, 0.55, 0.74), hsv(100, 0.45, 0.78), hsv(200, 0.35, 0.9),
                                    hsv(285, 0.28, 0.9)};
    // Drawn for every body, though it is used in different ways: people take one of five tones or,
    // for 5, a colour of their element; beasts, birds and blobs shift their hue by -15 to 15
    // degrees; golems ignore it.
    const int skinPick = dice.pick(6);
    const bool person = p.body == Body::Warrior || p.body == Body::Mage;
    if (person) {
        p.skin = skinPick < 5 ? kSkins[skinPick] : hsv(p.pal.hue + jitter, 0.4, 0.95);
    } else if (p.body == Body::Golem) {
        p.skin = hsv(p.pal.hue + jitter, 0.2, 0.66);
    } else {
        p.skin = hsv(p.pal.hue + jitter + (skinPick - 2.5) * 6, 0.58, 0.92);
    }
    p.cloth = hsv(p.pal.hue - jitter, 0.7, 0.78);
    p.trim = hsv(p.pal.accentHue + jitter * 0.5, 0.72, 0.96);
    // The grade shows in the metal: a saturated yellow for 3, a nearly grey blue for 2 and a
    // brownish orange for 1.
    p.metal = p.grade == 3 ? hsv(44, 0.7, 1.0) : p.grade == 2 ? hsv(212, 0.1, 0.9) : hsv(28, 0.5, 0.78);
    p.leather = hsv(24, 0.55, 0.5);
    p.horn = dice.pick(2) == 0 ? hsv(40, 0.18, 0.96) : scaled(p.trim, 0.8);
    // The hue opposite the accent, so the eyes stand out. The sum may pass 360, which hsv() wraps:
    // 300 + 180 + 10 gives 130.
    p.iris = hsv(p.pal.accentHue + 180 + jitter, 0.7, 0.75);
    // The head's place has to fit the body that the matching draw function paints, since the
    // portraits are also centred on it. The beast enlarges the drawn head radius, while the blob
    // and the golem replace it.
    switch (p.body) {
    case Body::Warrior:
        p.head = {50, 34};
        break;
    case Body::Mage:
        p.head = {50, 35};
        break;
    case Body::Beast:
        p.head = {50, 42};
        p.headR *= 1.12;
        break;
    case Body::Bird:
        p.head = {50, 38};
        break;
    case Body::Blob:
        p.head = {50, 60};
        p.headR = 17;
        p.bust = 1.25;
        break;
    default:
        p.head = {50, 37};
        p.headR = 12.5;
        break;
    }
    return p;
}

// Leaves outline and rim at Material's defaults; callers that want another outline set it on the
// result.
Material mat(const Colour& c, double gloss = 0.2, double bulge = 1) {
    Material m;
    m.base = c;
    m.gloss = gloss;
    m.bulge = bulge;
    return m;
}

// A four-pointed twinkle.
void twinkle(Canvas& c, double x, double y, double r, const Colour& colour) {
    // The glow goes first so that the star stays crisp on top of it.
    c.soft(circle(x, y, r * 0.5), withAlpha(colour, 0.5), r * 0.5);
    c.flat(star(x, y, r, 0.22, 4, 0), colour);
}

// Draws one eye of radius r. Glowing eyes are only light, with no iris, and return early; the
// other kinds share the eyeball, iris and pupil below.
void eye(Canvas& c, const Plan& p, double x, double y, double r) {
    switch (p.eyes) {
    case Eyes::Glowing:
        c.soft(ellipse(x, y, r * 1.1, r * 0.6), withAlpha(p.pal.glow, 0.8), r * 0.6);
        c.flat(ellipse(x, y, r * 0.85, r * 0.42), Colour{1, 1, 0.95, 1});
        return;
    default: {
        Material white = mat({1, 1, 1, 1}, 0.1, 0.4);
        white.outline = 0.6;
        Shape ball = ellipse(x, y, r * 0.8, r);
        if (p.eyes == Eyes::Fierce) {
            // The upper lid slants down towards the nose.
            const double lean = x < 50 ? 1 : -1;
            ball = cut(ball, polygon({{x - r * 2, y - r * 2},
                                      {x + r * 2, y - r * 2},
                                      {x + r * 2, y - r * (0.25 + 0.3 * lean)},
                                      {x - r * 2, y - r * (0.25 - 0.3 * lean)}}));
        }
        c.paint(ball, white);
        // Iris and pupil are intersected with the eyeball after the lid has been cut from it, so
        // they never spill over a half-closed eye. The glint follows uncut, on top.
        c.flat(intersect(circle(x + r * 0.1, y + r * 0.15, r * 0.55), ball), p.iris);
        c.flat(intersect(circle(x + r * 0.12, y + r * 0.2, r * 0.3), ball), Colour{0.06, 0.04, 0.1, 1});
        c.flat(circle(x - r * 0.12, y - r * 0.1, r * 0.18), Colour{1, 1, 1, 0.95});
    }
    }
}

// Draws eyes, cheeks and mouth as fractions of the head's radius r, so the same face fits each
// head. It expects the head to be painted already.
void face(Canvas& c, const Plan& p, double cx, double cy, double r) {
    const Colour ink{0.16, 0.06, 0.1, 1};
    const double eyeY = cy + r * 0.02;
    if (p.eyes == Eyes::Single) {
        // A copy of the plan turns the single eye into a plain round one, drawn in the middle and
        // half as large again as one of a pair: 0.36 r against 0.24 r.
        Plan one = p;
        one.eyes = Eyes::Round;
        eye(c, one, cx, eyeY - r * 0.05, r * 0.36);
    } else {
        eye(c, p, cx - r * 0.38, eyeY, r * 0.24);
        eye(c, p, cx + r * 0.38, eyeY, r * 0.24);
        if (p.eyes == Eyes::Fierce) {
            // The brows run from a high outer end to a lower one near the nose, which gives the
            // frown.
            c.flat(capsule({cx - r * 0.62, eyeY - r * 0.42}, {cx - r * 0.18, eyeY - r * 0.26}, r * 0.07, r * 0.05),
                   ink);
            c.flat(capsule({cx + r * 0.62, eyeY - r * 0.42}, {cx + r * 0.18, eyeY - r * 0.26}, r * 0.07, r * 0.05),
                   ink);
        }
    }
    // Cheeks.
    c.soft(ellipse(cx - r * 0.6, cy + r * 0.38, r * 0.16, r * 0.1), Colour{1, 0.35, 0.45, 0.35}, r * 0.1);
    c.soft(ellipse(cx + r * 0.6, cy + r * 0.38, r * 0.16, r * 0.1), Colour{1, 0.35, 0.45, 0.35}, r * 0.1);
    const double my = cy + r * 0.5;
    switch (p.mouth) {
    case Mouth::Open: {
        Material m = mat({0.38, 0.06, 0.12, 1}, 0, 0.3);
        m.outline = 0.5;
        // The box begins at the mouth line, so only the lower half of the ellipse remains: an open
        // mouth with a straight upper edge. The tongue below is cut by the same ellipse to stay
        // within it.
        c.paint(intersect(ellipse(cx, my, r * 0.22, r * 0.18), roundBox(cx, my + r * 0.2, r, r * 0.2, 0)), m);
        c.flat(intersect(ellipse(cx, my + r * 0.12, r * 0.12, r * 0.07), ellipse(cx, my, r * 0.22, r * 0.18)),
               Colour{1, 0.45, 0.5, 1});
        break;
    }
    default:
        // Smile and Fangs share this line. The ends lie 0.04 r above the mouth line and the
        // control point 0.16 r below it, which brings the middle to 0.06 r below.
        c.flat(curve({cx - r * 0.24, my - r * 0.04}, {cx, my + r * 0.16}, {cx + r * 0.24, my - r * 0.04}, r * 0.05,
                     r * 0.05),
               ink);
        if (p.mouth == Mouth::Fangs) {
            c.flat(polygon({{cx - r * 0.2, my}, {cx - r * 0.08, my + r * 0.04}, {cx - r * 0.15, my + r * 0.2}}),
                   Colour{1, 1, 1, 1});
            c.flat(polygon({{cx + r * 0.2, my}, {cx + r * 0.08, my + r * 0.04}, {cx + r * 0.15, my + r * 0.2}}),
                   Colour{1, 1, 1, 1});
        }
        break;
    }
}

// What grows from the head and stands behind it.
void headBack(Canvas& c, const Plan& p, double cx, double cy, double r) {
    // Horns and pointed ears lengthen with the grade: the factor is 1, 1.12 or 1.24, which moves a
    // horn's tip from 1.55 r to about 1.66 r above the centre.
    const double grow = 1 + 0.12 * (p.grade - 1);
    // Each feature is written once for the right side; side = -1 mirrors its x offsets to the
    // left.
    for (double side : {-1.0, 1.0}) {
        switch (p.top) {
        case Top::Horns:
            c.paint(curve({cx + side * r * 0.5, cy - r * 0.55}, {cx + side * r * 1.3, cy - r * 0.8},
                          {cx + side * r * 1.05, cy - r * (1.1 + 0.45 * grow)}, r * 0.24, r * 0.04),
                    mat(p.horn, 0.4));
            break;
        case Top::PointedEars:
            c.paint(polygon({{cx + side * r * 0.72, cy - r * 0.25},
                             {cx + side * r * (1.5 + 0.15 * grow), cy - r * 0.75},
                             {cx + side * r * 0.8, cy + r * 0.3}},
                            r * 0.06),
                    mat(p.skin));
            c.flat(polygon({{cx + side * r * 0.85, cy - r * 0.12},
                            {cx + side * r * (1.32 + 0.15 * grow), cy - r * 0.6},
                            {cx + side * r * 0.88, cy + r * 0.15}}),
                   withAlpha(mix(p.skin, Colour{1, 0.5, 0.6, 1}, 0.45), 0.9));
            break;
        case Top::RoundEars:
            c.paint(circle(cx + side * r * 0.78, cy - r * 0.72, r * 0.4), mat(p.skin));
            c.flat(circle(cx + side * r * 0.8, cy - r * 0.7, r * 0.22), mix(p.skin, Colour{1, 0.55, 0.65, 1}, 0.5));
            break;
        case Top::Antennae:
            c.paint(curve({cx + side * r * 0.25, cy - r * 0.8}, {cx + side * r * 0.3, cy - r * 1.5},
                          {cx + side * r * 0.85, cy - r * 1.75}, r * 0.07, r * 0.05),
                    mat(scaled(p.skin, 0.7)));
            c.soft(circle(cx + side * r * 0.88, cy - r * 1.78, r * 0.2), withAlpha(p.pal.glow, 0.7), r * 0.2);
            c.paint(circle(cx + side * r * 0.88, cy - r * 1.78, r * 0.16), mat(p.trim, 0.6));
            break;
        // None has nothing to draw, and the crest belongs in front of the head, in headFront().
        default:
            break;
        }
    }
}

// What sits on the head: a crest, a hat, a crown.
void headFront(Canvas& c, const Plan& p, double cx, double cy, double r) {
    if (p.top == Top::Crest) {
        for (int i = -2; i <= 2; ++i) {
            const double x = cx + i * r * 0.22;
            // The middle feather is the longest: at grade 1 the lengths are 1.05 r, 0.92 r and
            // 0.79 r going outwards. All of them sweep to the right.
            const double len = r * (1.05 - std::abs(i) * 0.13) * (1 + 0.1 * (p.grade - 1));
            c.paint(curve({x, cy - r * 0.7}, {x + r * 0.1, cy - r * 0.7 - len * 0.6},
                          {x + r * 0.45, cy - r * 0.6 - len}, r * 0.17, r * 0.03),
                    mat(p.trim, 0.3));
        }
    }
    // Only a mage without horns, ears or antennae gets the hat, as these would stick through it.
    // The crown below tests the opposite of this condition, so the two must change together.
    if (p.body == Body::Mage && (p.top == Top::None || p.top == Top::Crest)) {
        // A pointed hat, its tip bent over.
        const Shape cone = unite(polygon({{cx - r * 0.78, cy - r * 0.45},
                                          {cx + r * 0.78, cy - r * 0.45},
                                          {cx + r * 0.3, cy - r * 1.6},
                                          {cx - r * 0.2, cy - r * 1.6}},
                                         r * 0.05),
                                 curve({cx + r * 0.05, cy - r * 1.5}, {cx + r * 0.2, cy - r * 2.3},
                                       {cx + r * 0.95, cy - r * 2.1}, r * 0.26, r * 0.08),
                                 r * 0.15);
        c.paint(cone, mat(p.cloth));
        c.paint(ellipse(cx, cy - r * 0.45, r * 1.25, r * 0.26), mat(scaled(p.cloth, 0.85)));
        // Intersecting the band with the cone makes its ends follow the hat's slanting sides.
        c.paint(intersect(cone, roundBox(cx, cy - r * 0.72, r * 1.2, r * 0.12, 0)), mat(p.trim, 0.4, 0.4));
        c.flat(star(cx + r * 0.05, cy - r * 1.15, r * 0.22, 0.45, 5, 0.1), withAlpha(p.metal, 0.95));
    }
    if (p.grade >= 2) {
        // A gem on the brow.
        c.soft(circle(cx, cy - r * 0.5, r * 0.2), withAlpha(p.pal.glow, 0.5), r * 0.15);
        // With inner = 1 the star is a plain polygon, here a small diamond standing on its corner.
        c.paint(star(cx, cy - r * 0.5, r * 0.15, 1, 4, 0, r * 0.02), mat(p.trim, 0.8));
    }
    if (p.grade == 3 && !(p.body == Body::Mage && (p.top == Top::None || p.top == Top::Crest))) {
        // The base, then the points from right to left.
        std::vector<Point> crown{{cx - r * 0.62, cy - r * 0.72}, {cx + r * 0.62, cy - r * 0.72}};
        for (int i = 4; i >= 0; --i) {
            const double x = cx - r * 0.62 + i * r * 0.31;
            // Even steps are tips at 1.45 r and odd steps the notches at 1.05 r, so five points
            // make three tips. The loop below sets a jewel on each tip with the same x formula.
            crown.push_back({x, cy - r * (i % 2 == 0 ? 1.45 : 1.05)});
        }
        c.paint(polygon(std::move(crown), r * 0.04), mat(hsv(44, 0.72, 1.0), 0.7, 0.6));
        for (int i = 0; i < 5; i += 2) {
            c.paint(circle(cx - r * 0.62 + i * r * 0.31, cy - r * 1.45, r * 0.09), mat(p.trim, 0.8));
        }
        c.paint(circle(cx, cy - r * 0.88, r * 0.1), mat(hsv(p.pal.accentHue + 180, 0.7, 0.9), 0.8));
    }
}

// Layers a whole head from back to front, and the order matters: the skull hides the roots of the
// ears, the snout lies under the mouth and the headgear covers the brow. The blob and the golem
// call the parts themselves because their heads are not this ellipse.
void headAt(Canvas& c, const Plan& p, double cx, double cy, double r, bool snout) {
    headBack(c, p, cx, cy, r);
    c.paint(ellipse(cx, cy, r * 1.02, r * 0.96), mat(p.skin, 0.15));
    if (snout) {
        c.paint(ellipse(cx, cy + r * 0.45, r * 0.48, r * 0.3), mat(scaled(p.skin, 1.35), 0.2));
        c.paint(ellipse(cx, cy + r * 0.28, r * 0.15, r * 0.1), mat({0.15, 0.07, 0.1, 1}, 0.7));
    }
    face(c, p, cx, cy, r);
    headFront(c, p, cx, cy, r);
}

// Three overlapping feathers on one side, from the topmost down, each thinner at the root, longer
// and a little darker than the one before. They are slightly transparent and go behind the body.
void wing(Canvas& c, const Plan& p, double side) {
    const Colour feather = withAlpha(mix(p.pal.glow, p.trim, 0.4), 0.85);
    for (double i = 0; i < 3; ++i) {
        c.paint(curve({50 + side * 10, 52}, {50 + side * (26 + i * 4), 40 - i * 6},
                      {50 + side * (36 + i * 3), 52 + i * 8}, 6 - i, 1.5),
                mat(scaled(feather, 1 - i * 0.08), 0.3, 0.7));
    }
}

// Draws the weapon around the hand at (hx, hy). The caller paints the fist afterwards, so the grip
// passes behind the fingers.
void weaponAt(Canvas& c, const Plan& p, double hx, double hy) {
    // Blades, shafts and shields grow with the grade while the part near the hand keeps its size:
    // the sword's tip is 34 units above the hand at grade 1 and about 42 at grade 3.
    const double g = 1 + 0.12 * (p.grade - 1);
    const Colour steel = p.grade == 3 ? hsv(44, 0.45, 1.0) : hsv(210, 0.1, 0.92);
    const Colour wood = hsv(26, 0.6, 0.62);
    switch (p.weapon) {
    case Weapon::Sword:
        c.paint(capsule({hx + 1, hy - 3}, {hx + 9 * g, hy - 34 * g}, 2.6, 0.6), mat(steel, 0.7, 0.5));
        c.paint(roundBox(hx + 1.2, hy - 3.5, 6.5, 1.5, 1.2, -0.26), mat(p.metal, 0.6));
        c.paint(capsule({hx - 1, hy + 4}, {hx + 0.6, hy - 2}, 1.6, 1.6), mat(p.leather));
        c.paint(circle(hx - 1.5, hy + 5.5, 2), mat(p.trim, 0.6));
        break;
    case Weapon::Hammer:
        c.paint(capsule({hx - 2, hy + 9}, {hx + 4, hy - 24 * g}, 1.8, 1.8), mat(wood));
        c.paint(roundBox(hx + 4.5, hy - 25 * g, 9 * g, 5.5 * g, 2, -0.17), mat(steel, 0.5));
        c.paint(roundBox(hx + 4.5, hy - 25 * g, 2.2, 5.9 * g, 0.8, -0.17), mat(p.metal, 0.5, 0.5));
        break;
    case Weapon::Axe:
        c.paint(capsule({hx - 2, hy + 9}, {hx + 4, hy - 26 * g}, 1.7, 1.7), mat(wood));
        // The ellipse taken away is taller than the blade and sits to its left, which leaves a
        // crescent with its edge to the right.
        c.paint(cut(ellipse(hx + 9, hy - 20 * g, 9 * g, 11 * g), ellipse(hx + 1, hy - 20 * g, 5 * g, 13 * g)),
                mat(steel, 0.6));
        break;
    case Weapon::Spear:
        c.paint(capsule({hx - 3, hy + 16}, {hx + 6, hy - 34 * g}, 1.5, 1.5), mat(wood));
        c.paint(
            polygon({{hx + 6.4, hy - 46 * g}, {hx + 9.5, hy - 34 * g}, {hx + 6, hy - 30 * g}, {hx + 2.8, hy - 35 * g}},
                    0.4),
            mat(steel, 0.7, 0.6));
        c.paint(curve({hx + 5.5, hy - 30 * g}, {hx + 12, hy - 30 * g}, {hx + 13, hy - 22 * g}, 1.4, 0.5),
                mat(p.trim, 0.2));
        break;
    case Weapon::Bow:
        // The string is drawn flat because paint() would cover a line of radius 0.35 with its 0.9
        // unit outline. The wood follows and hides the string's ends.
        c.flat(capsule({hx + 1, hy - 24 * g}, {hx + 1, hy + 24 * g}, 0.35, 0.35), Colour{0.95, 0.92, 0.85, 1});
        c.paint(curve({hx + 1, hy - 24 * g}, {hx + 17 * g, hy}, {hx + 1, hy + 24 * g}, 1.3, 1.3), mat(wood, 0.3));
        c.paint(curve({hx + 11 * g, hy - 6}, {hx + 12 * g, hy}, {hx + 11 * g, hy + 6}, 1.7, 1.7), mat(p.trim, 0.3));
        break;
    default: {
        // A shield on the arm: the rim in metal, the field in the element's colour, a star.
        const double sx = hx - 3, sy = hy - 3;
        const Shape outer = unite(roundBox(sx, sy - 3, 10 * g, 7 * g, 3), ellipse(sx, sy + 3 * g, 10 * g, 11 * g));
        c.paint(outer, mat(p.metal, 0.5, 0.6));
        // The same outline with smaller radii, so the metal below stays visible as a rim about 2
        // units wide.
        c.paint(unite(roundBox(sx, sy - 3, 8 * g, 5.3 * g, 2.2), ellipse(sx, sy + 3 * g, 8 * g, 9.2 * g)),
                mat(p.cloth, 0.3, 0.6));
        c.paint(star(sx, sy + 1, 5 * g, 0.45, 5, 0, 0.3), mat(p.trim, 0.6));
        break;
    }
    }
}

// Paints from back to front: cloak, legs, the weapon arm, torso, head, then the other arm and the
// weapon. Moving a line changes what covers what. Limbs and feet have fixed places; only torso,
// belt and shoulder plates follow girth.
void drawWarrior(Canvas& c, const Plan& p) {
    const double g = p.girth;
    if (p.grade >= 2) {
        c.paint(polygon({{37, 50}, {63, 50}, {73, 90}, {27, 90}}, 3), mat(scaled(p.trim, 0.7), 0.1, 0.5));
    }
    const Colour legs = scaled(p.cloth, 0.7);
    c.paint(capsule({44, 74}, {42, 88}, 5.2, 4.6), mat(legs));
    c.paint(capsule({56, 74}, {58, 88}, 5.2, 4.6), mat(legs));
    c.paint(roundBox(41, 89.5, 6.8, 3.8, 3), mat(p.leather, 0.3));
    c.paint(roundBox(59, 89.5, 6.8, 3.8, 3), mat(p.leather, 0.3));
    c.paint(capsule({64, 54}, {72, 67}, 4.8, 4.0), mat(scaled(p.cloth, 0.9)));
    c.paint(polygon({{50 - 15 * g, 49}, {50 + 15 * g, 49}, {50 + 11 * g, 78}, {50 - 11 * g, 78}}, 4), mat(p.cloth));
    c.paint(polygon({{44, 49}, {56, 49}, {50, 60}}, 1), mat(p.trim, 0.3, 0.5));
    c.paint(roundBox(50, 75, 12.5 * g, 2.8, 1.5), mat(p.leather, 0.2, 0.6));
    c.paint(roundBox(50, 75, 2.8, 2.8, 0.8), mat(p.metal, 0.7, 0.6));
    if (p.grade >= 2) {
        c.paint(ellipse(50 - 14 * g, 51.5, 7.5, 5), mat(p.metal, 0.6));
        c.paint(ellipse(50 + 14 * g, 51.5, 7.5, 5), mat(p.metal, 0.6));
    }
    headAt(c, p, p.head.x, p.head.y, p.headR, false);
    c.paint(capsule({36, 54}, {28, 67}, 4.8, 4.0), mat(p.cloth));
    weaponAt(c, p, 72, 68);
    // The hand has the same centre that weaponAt() was given, so it closes over the grip.
    c.paint(circle(72, 68, 4.2), mat(p.skin));
    c.paint(circle(28, 68, 4.2), mat(p.skin));
}

void drawMage(Canvas& c, const Plan& p) {
    // Kept as a shape because the hem is cut from it. The rounding adds 3 units to the lowest
    // corners at 91, so the robe ends at 94, on the ground line.
    const Shape robe = polygon({{41, 47}, {59, 47}, {73, 91}, {27, 91}}, 3);
    c.paint(robe, mat(p.cloth));
    c.paint(intersect(robe, roundBox(50, 89, 30, 3.2, 0)), mat(p.trim, 0.3, 0.4));
    c.paint(polygon({{47, 48}, {53, 48}, {55, 90}, {45, 90}}, 0.5), mat(scaled(p.trim, 0.85), 0.2, 0.4));
    // The staff stands in the right hand, its orb glowing.
    const Colour wood = hsv(26, 0.6, 0.6);
    // The middle of this curve lies at about x = 71, where the hand is painted over it further
    // down.
    c.paint(curve({72, 90}, {70, 60}, {72, 30}, 1.8, 1.6), mat(wood));
    c.paint(curve({72, 31}, {78, 26}, {74, 21}, 1.6, 1.0), mat(wood));
    c.soft(circle(71, 24, 7 + p.grade), withAlpha(p.pal.glow, 0.7), 5);
    c.paint(circle(71, 24, 4.2 + 0.6 * p.grade), mat(mix(p.pal.glow, Colour{1, 1, 1, 1}, 0.2), 0.9, 0.8));
    // The end radius is larger than the first, which widens the sleeve towards the hand.
    c.paint(capsule({62, 53}, {70, 63}, 4.2, 6.2), mat(scaled(p.cloth, 0.9)));
    c.paint(circle(71, 62, 3.8), mat(p.skin));
    headAt(c, p, p.head.x, p.head.y, p.headR, false);
    c.paint(capsule({38, 53}, {31, 65}, 4.2, 6.2), mat(p.cloth));
    c.paint(circle(31, 66, 3.8), mat(p.skin));
    if (p.grade >= 2) {
        c.soft(circle(31, 58, 4), withAlpha(p.pal.glow, 0.8), 3);
        twinkle(c, 31, 58, 4, Colour{1, 1, 1, 0.95});
    }
}

void drawBeast(Canvas& c, const Plan& p) {
    const double g = p.girth;
    // The tail comes first, so that the body covers its root; the front paws come last and rest on
    // the belly.
    c.paint(curve({64, 80}, {88, 82}, {84, 58}, 4.2, 2), mat(p.skin));
    c.paint(circle(84, 57, 4), mat(p.trim, 0.3));
    c.paint(ellipse(39, 90, 7.5, 4.2), mat(scaled(p.skin, 0.85)));
    c.paint(ellipse(61, 90, 7.5, 4.2), mat(scaled(p.skin, 0.85)));
    c.paint(ellipse(50, 71, 21 * g, 18), mat(p.skin));
    c.paint(ellipse(50, 75, 13 * g, 12), mat(scaled(p.skin, 1.35), 0.1, 0.6));
    if (p.grade >= 2) {
        // A collar: the second ellipse removes the upper part and leaves a crescent, 6 units deep
        // in the middle and thin at the ends.
        c.paint(cut(ellipse(50, 58, 17, 7), ellipse(50, 54, 15, 5)), mat(p.metal, 0.6, 0.6));
    }
    headAt(c, p, p.head.x, p.head.y, p.headR, true);
    c.paint(capsule({33, 66}, {31, 78}, 4.6, 4.2), mat(scaled(p.skin, 0.95)));
    c.paint(capsule({67, 66}, {69, 78}, 4.6, 4.2), mat(scaled(p.skin, 0.95)));
}

void drawBird(Canvas& c, const Plan& p) {
    const Colour beak = hsv(36, 0.85, 1.0);
    for (double i = 0; i < 3; ++i) {
        c.paint(curve({58, 76}, {72, 80 + i * 3}, {80 + i * 2, 90 - i * 5}, 4, 1), mat(scaled(p.trim, 1 - i * 0.1)));
    }
    c.paint(capsule({45, 80}, {44, 91}, 1.6, 1.4), mat(beak));
    c.paint(capsule({55, 80}, {56, 91}, 1.6, 1.4), mat(beak));
    c.paint(ellipse(43, 91.5, 4, 1.6), mat(beak));
    c.paint(ellipse(57, 91.5, 4, 1.6), mat(beak));
    c.paint(ellipse(50, 64, 19 * p.girth, 21), mat(p.skin));
    c.paint(ellipse(50, 69, 12 * p.girth, 14), mat(scaled(p.skin, 1.4), 0.1, 0.6));
    for (double side : {-1.0, 1.0}) {
        // A folded wing, its feathers fanning out at the tip.
        const Material wingMat = mat(scaled(p.skin, 0.85));
        // The feather tips are painted before the wing itself, whose curve then hides their upper
        // ends.
        for (double f = 0; f < 3; ++f) {
            c.paint(capsule({50 + side * (20 + f), 66 + f * 3}, {50 + side * (22 + f * 2.5), 84 - f * 2}, 3.2, 1.4),
                    wingMat);
        }
        c.paint(curve({50 + side * 15, 54}, {50 + side * 27, 58}, {50 + side * 23, 76}, 7.5, 4), wingMat);
    }
    // Birds wear a crest in place of ears or a bare head; horns and antennae are kept. Only the
    // copy changes, and headAt() must be given that copy.
    Plan bird = p;
    if (bird.top == Top::None || bird.top == Top::RoundEars || bird.top == Top::PointedEars) {
        bird.top = Top::Crest;
    }
    headAt(c, bird, p.head.x, p.head.y, p.headR, false);
    const double r = p.headR;
    // The beak follows headAt() so that it lies over the middle of the mouth that face() has
    // drawn.
    c.paint(
        polygon({{50 - r * 0.3, p.head.y + r * 0.22}, {50 + r * 0.3, p.head.y + r * 0.22}, {50, p.head.y + r * 0.85}},
                r * 0.06),
        mat(beak, 0.5));
}

void drawBlob(Canvas& c, const Plan& p) {
    // Belly, head and curled tip are joined smoothly into one shape, so they share a single
    // outline and shading. Painting them one by one would leave lines at the seams.
    const Shape body = unite(unite(ellipse(50, 74, 27 * p.girth, 19), circle(50, 58, 16), 12),
                             curve({50, 46}, {48, 36}, {56, 30}, 6, 1), 5);
    Material m = mat(withAlpha(p.skin, 0.96), 0.6);
    c.paint(ellipse(24, 78, 5.5, 4), m);
    c.paint(ellipse(76, 78, 5.5, 4), m);
    c.paint(body, m);
    c.soft(ellipse(40, 56, 5, 3), Colour{1, 1, 1, 0.5}, 2);
    if (p.grade >= 2) {
        c.paint(cut(ellipse(50, 82, 24, 6), ellipse(50, 78, 24, 5)), mat(p.metal, 0.6, 0.6));
    }
    Plan blob = p;
    // The curled tip already rises from the top of the head, so a crest or pointed ears are left
    // out.
    blob.top = p.top == Top::Crest || p.top == Top::PointedEars ? Top::None : p.top;
    // No skull is painted, since the body serves as the head. Around head.y = 60 the parts are
    // spread out to suit its tall form: the back at 56, the face at 64 and the headgear at 50, a
    // little smaller.
    headBack(c, blob, p.head.x, p.head.y - 4, p.headR);
    face(c, blob, p.head.x, p.head.y + 4, p.headR);
    headFront(c, blob, p.head.x, p.head.y - 10, p.headR * 0.9);
}

void drawGolem(Canvas& c, const Plan& p) {
    const double g = p.girth;
    const Colour stone = p.skin, dark = scaled(p.skin, 0.8);
    c.paint(roundBox(40, 86, 7, 7, 3), mat(dark));
    c.paint(roundBox(60, 86, 7, 7, 3), mat(dark));
    c.paint(roundBox(50, 63, 20 * g, 16, 6), mat(stone, 0.1));
    // A rune glows in the chest.
    c.soft(circle(50, 64, 7), withAlpha(p.pal.glow, 0.8), 4);
    // The rune gains a point with each grade, from five to seven.
    c.flat(star(50, 64, 5.5, 0.4, 4 + p.grade, 0.2), mix(p.pal.glow, Colour{1, 1, 1, 1}, 0.4));
    c.flat(capsule({38, 56}, {44, 72}, 0.5, 0.5), withAlpha(scaled(stone, 0.6), 0.8));
    for (double side : {-1.0, 1.0}) {
        c.paint(roundBox(50 + side * 26 * g, 62, 6.5, 12, 4, side * 0.15), mat(stone));
        c.paint(roundBox(50 + side * 27 * g, 78, 7.5, 6.5, 3), mat(dark));
        // Crystals of the element on the shoulders, more of them with the grade.
        for (int i = 0; i < p.grade + 1; ++i) {
            const double x = 50 + side * (20 * g + i * 4);
            c.paint(polygon({{x - 2.4, 51}, {x + 2.4, 51}, {x + side * 1.5, 40 - i * 2.5 - p.grade * 1.5}}, 0.4),
                    mat(p.trim, 0.8, 0.5));
        }
    }
    // On the copy only horns survive from the top features.
    Plan golem = p;
    if (golem.top != Top::Horns) {
        golem.top = Top::None;
    }
    golem.eyes = Eyes::Glowing;
    golem.mouth = Mouth::Open;
    const double r = p.headR;
    headBack(c, golem, p.head.x, p.head.y, r);
    // A block of stone replaces the round head, so headAt() and face() are not used; the eyes and
    // the slit of the mouth are placed directly on it.
    c.paint(roundBox(p.head.x, p.head.y, r * 1.05, r * 0.9, r * 0.35), mat(stone, 0.1));
    eye(c, golem, p.head.x - r * 0.42, p.head.y - r * 0.05, r * 0.22);
    eye(c, golem, p.head.x + r * 0.42, p.head.y - r * 0.05, r * 0.22);
    c.flat(roundBox(p.head.x, p.head.y + r * 0.5, r * 0.4, r * 0.08, r * 0.08), withAlpha(scaled(stone, 0.45), 1));
    headFront(c, golem, p.head.x, p.head.y + r * 0.1, r);
}

// Draws the figure in the 100 unit box, under the view that the caller has set. Glow, shadow and
// wings go first, as they belong behind the body, and the twinkles of grade 3 end up on top.
void drawCharacter(Canvas& c, const Plan& p) {
    if (p.grade == 3) {
        c.soft(ellipse(50, 58, 30, 36), withAlpha(p.pal.glow, 0.55), 12);
    } else if (p.grade == 2) {
        c.soft(ellipse(50, 62, 24, 28), withAlpha(p.pal.glow, 0.3), 10);
    }
    c.soft(ellipse(50, kGround - 1, 27, 4.5), Colour{0.05, 0.02, 0.1, 0.4}, 3);
    if (p.wings) {
        wing(c, p, -1);
        wing(c, p, 1);
    }
    switch (p.body) {
    case Body::Warrior:
        drawWarrior(c, p);
        break;
    case Body::Mage:
        drawMage(c, p);
        break;
    case Body::Beast:
        drawBeast(c, p);
        break;
    case Body::Bird:
        drawBird(c, p);
        break;
    case Body::Blob:
        drawBlob(c, p);
        break;
    default:
        drawGolem(c, p);
        break;
    }
    if (p.grade == 3) {
        twinkle(c, 20, 30, 3.2, Colour{1, 1, 0.92, 1});
        twinkle(c, 82, 44, 2.6, Colour{1, 1, 0.92, 1});
        twinkle(c, 24, 72, 2.2, Colour{1, 1, 0.92, 1});
    }
}

} // namespace

void drawCard(Canvas& c, std::string_view type, const PictureMaker::CardLook& look) {
    const Plan plan = planOf(look);
    // Read before any call to view(), because the scale is replaced below while later steps still
    // need the original.
    const double k = c.scale();
    // A second set of dice for the backdrop. Unlike planOf(), its seed includes the grade, so the
    // surroundings may differ between grades while the character stays the same.
    Dice dice(hashOf(look.name) ^ static_cast<std::uint64_t>(look.grade));
    if (type == "cards_bg") {
        // The name's ribbon covers the top and the abilities the lower part: the character stands between.
        c.setRimColour(plan.pal.glow);
        backdrop(c, plan.pal, 150, 250, {75, 110}, 8 + 4 * plan.rarity, dice);
        // The figure grows from 1.3 to 1.4 with the grade. The offsets in view() subtract the
        // scaled anchor, so x = 50 lands on 75 and the ground line on 166 at each of these sizes.
        const double unit = 1.3 + 0.05 * (plan.grade - 1);
        c.view(k * (75 - 50 * unit), k * (166 - kGround * unit), k * unit);
        drawCharacter(c, plan);
        return;
    }
    // The portraits (and the players' avatars): the bust, the head a little above the middle.
    const double size = c.width() / k, mid = size / 2;
    c.setRimColour(plan.pal.glow);
    backdrop(c, plan.pal, size, size, {mid, mid * 0.92}, 6 + 3 * plan.rarity, dice);
    const double unit = plan.bust * size / 96;
    // Anchors the head instead of the feet: plan.head lands on (mid, 1.1 mid) whatever the
    // enlargement, and what falls outside the canvas is clipped.
    c.view(k * (mid - plan.head.x * unit), k * (mid * 1.1 - plan.head.y * unit), k * unit);
    drawCharacter(c, plan);
    // Back to the canvas's own units with no offset; the mask and the ring are measured in these,
    // not in the figure's box.
    c.view(0, 0, k);
    if (type != "shibi_bg") {
        // The mask must come before the ring. It cuts the picture at 0.96 of the half width, and
        // the ring from 0.9 to 0.99 then covers that edge; the other way round, the mask would
        // trim the ring.
        c.mask(circle(mid, mid, mid * 0.96));
        Material ring = mat(plan.grade == 3   ? hsv(44, 0.7, 1.0)
                            : plan.grade == 2 ? hsv(212, 0.12, 0.92)
                                              : hsv(28, 0.55, 0.8),
                            0.7, 0.5);
        // Tied to the size so that the line keeps its proportion: a portrait 120 units wide gets
        // an outline of 1 unit.
        ring.outline = size / 120;
        c.paint(cut(circle(mid, mid, mid * 0.99), circle(mid, mid, mid * 0.9)), ring);
    }
}

} // namespace standin::picture
