// The die graphic, the booster portal and the duel effects, one art file each.

#include "Art.h"

#include <cmath>
#include <numbers>

namespace artgen {

namespace {

constexpr double kPi = std::numbers::pi;

// A clear base keeps the box of an effect the same on every frame.
G base(double w, double h) {
    return G().fill(0x000000, 0).rect(0, 0, w, h).end();
}

// Rays round the origin.
G rays(int count, double inner, double outer, double width, std::uint32_t color, double alpha) {
    // The width is an angle in radians, not a length: a ray is a triangle whose base spans that
    // angle at the inner radius and whose tip sits on its middle line at the outer radius. Twelve
    // rays stand 2 * pi / 12, about 0.52, apart, so a width of 0.2 leaves gaps between them. A
    // count of zero draws nothing and never reaches the division.
    G g;
    for (int i = 0; i < count; ++i) {
        double a = i * 2 * kPi / count, w = width / 2;
        g.fill(color, alpha)
            .poly({{inner * std::cos(a - w), inner * std::sin(a - w)},
                   {outer * std::cos(a), outer * std::sin(a)},
                   {inner * std::cos(a + w), inner * std::sin(a + w)}});
    }
    g.end();
    return g;
}

// Both stops share one colour and only the alpha changes, so the default outer alpha of 0 lets the
// rim melt away. The disc is centred on the origin, so a clip holding it can be placed at a point
// and scaled there without drifting.
G disc(double r, std::uint32_t color, double alphaInner, double alphaOuter = 0) {
    return G().radial(color, alphaInner, color, alphaOuter, 0, 0, r).circle(0, 0, r).end();
}

// The outer radius comes before the inner one, as in the 250, 210 of the portal's wide ring.
G ringShape(double outer, double inner, std::uint32_t color, double alpha) {
    return G().fill(color, alpha).ring(0, 0, outer, inner).end();
}

// The file name comes first and the symbol name second; both are strings, so swapping them still
// compiles.
ArtFile one(const std::string& file, const std::string& name, const Sym& body) {
    ArtFile f;
    f.name = file;
    f.add(name, body);
    return f;
}

Sym dice() {
    Sym s(80, 80);
    Sym anim;
    anim.frames(8);
    // Frames 1 to 4 show the faces green, attack, yellow, red; 5 the shield; 6 to 8 turn between faces.
    const int faces[] = {1, 3, 2, 0, 4};
    for (int i = 0; i < 5; ++i) {
        json c = shape(dieFace(0, 0, 80, faces[i]));
        anim.add(onFrames(c, i + 1, i + 1));
    }
    const int rolling[] = {2, 0, 1};
    // The face is drawn from -40 to 40 so that its middle is the origin of the clip. Placed at 40,
    // 40 it then tilts about the centre of the 80 unit box, by 20, 45 and 70 degrees on frames 6,
    // 7 and 8.
    for (int i = 0; i < 3; ++i) {
        json c =
            placed(clipChild(Sym().draw(dieFace(-40, -40, 80, rolling[i])).body()), 40, 40, 0.92, 0.92, 20.0 + 25 * i);
        anim.add(onFrames(c, 6 + i, 6 + i));
    }
    s.add(clipChild(anim.body(), "anim"));
    // The selection frame is a clip of its own, held by stopAll: frame 1 is gold, frame 2 is cyan.
    // It is added hidden, so it has to be made visible as well as set to a frame.
    Sym lock;
    lock.frames(2).stopAll();
    json gold = shape(G().line(4, ink::gold, 1, false).fill(ink::gold, 0.12).rrect(1, 1, 78, 78, 18).end());
    json cyan = shape(G().line(4, ink::cyan, 1, false).fill(ink::cyan, 0.12).rrect(1, 1, 78, 78, 18).end());
    lock.add(onFrames(gold, 1, 1)).add(onFrames(cyan, 2, 2));
    json lockClip = clipChild(lock.body(), "cadre_select");
    s.add(hidden(lockClip));
    s.add(tapZone("zone_click", 0, 0, 80, 80));
    return s;
}

// The parts share one 48 frame clock: the doors fade in by frame 8 and hold to 24, the flash
// starts at 24 and peaks at 30, the doors are gone by 36, and the halo, ring, flash and sparkles
// fade out on the last frame. Moving one of these times means moving the others with it.
Sym portal() {
    const int N = 48;
    Sym s(600, 700);
    s.frames(N);
    const double cx = 300, cy = 350;
    s.draw(base(600, 700));
    json halo = placed(clipChild(Sym().draw(disc(300, ink::violet, 0.8)).body()), cx, cy);
    // A key holds frame, x, y, both scales, rotation in degrees, alpha and a flag. The flag is
    // true where the values move on towards the next key, and false on a hold, such as 22 to 30
    // here, and on the last key.
    keys(halo, {{1, cx, cy, 0.2, 0.2, 0, 0, true},
                {22, cx, cy, 1, 1, 0, 1, false},
                {30, cx, cy, 1, 1, 0, 1, true},
                {N, cx, cy, 0.6, 0.6, 0, 0, false}});
    s.add(halo);
    G swirl;
    swirl.append(ringShape(250, 210, ink::violet, 0.85)).append(ringShape(200, 185, ink::cyan, 0.7));
    swirl.append(rays(12, 120, 260, 0.2, ink::white, 0.25));
    json ring = placed(clipChild(Sym().draw(swirl).body()), cx, cy);
    // The spin speeds up as the ring fades: 200 degrees over the first 21 frames is about 9.5 a
    // frame, then 500 over the next 26 is about 19.
    keys(ring, {{1, cx, cy, 0.3, 0.3, 0, 0.2, true},
                {22, cx, cy, 1, 1, 200, 1, true},
                {N, cx, cy, 1.15, 1.15, 700, 0, false}});
    s.add(ring);
    // Two doors that part when the card comes.
    G door = button(150, 420, 24, tone::violet, true);
    // Each door is 150 by 420, so a star of 60 at 45, 180 is in its middle. The left door covers x
    // 150 to 300 and the right one 300 to 450, which makes them meet at cx, and each then slides
    // 130 outwards.
    door.append(goldStar(45, 180, 60));
    json left = placed(clipChild(Sym().draw(door).body()), 150, 140);
    keys(left, {{1, 150, 140, 1, 1, 0, 0, true},
                {8, 150, 140, 1, 1, 0, 1, false},
                {24, 150, 140, 1, 1, 0, 1, true},
                {36, 20, 140, 1, 1, 0, 0, false}});
    s.add(left);
    json right = placed(clipChild(Sym().draw(door).body()), 300, 140);
    keys(right, {{1, 300, 140, 1, 1, 0, 0, true},
                 {8, 300, 140, 1, 1, 0, 1, false},
                 {24, 300, 140, 1, 1, 0, 1, true},
                 {36, 430, 140, 1, 1, 0, 0, false}});
    s.add(right);
    json flash = placed(clipChild(Sym().draw(disc(280, ink::white, 1)).body()), cx, cy);
    keys(flash, {{1, cx, cy, 0.1, 0.1, 0, 0, false},
                 {24, cx, cy, 0.2, 0.2, 0, 0, true},
                 {30, cx, cy, 1, 1, 0, 1, true},
                 {N, cx, cy, 1.05, 1.05, 0, 0, false}});
    s.add(flash);
    for (int i = 0; i < 8; ++i) {
        double a = i * kPi / 4;
        json sp = clipChild(Sym().draw(sparkle(0, 0, 18, i % 2 ? ink::gold : ink::white)).body());
        // The end points lie on an ellipse, 270 across and 300 down, because the box is taller
        // than it is wide. For i = 1 the angle is 45 degrees, so the sparkle passes about 385, 435
        // on frame 24.
        keys(sp, {{1, cx, cy, 0.4, 0.4, 0, 0, true},
                  {24, cx + 120 * std::cos(a), cy + 120 * std::sin(a), 1, 1, 90, 1, true},
                  {N, cx + 270 * std::cos(a), cy + 300 * std::sin(a), 0.6, 0.6, 180, 0, false}});
        s.add(sp);
    }
    return s;
}

// A burst centred in a box: a glow, rays and a shape that grow and fade over n frames.
Sym burst(double w, double h, int frames, std::uint32_t color, const G& core, double coreSize) {
    // The middle key falls on frames / 3 in whole numbers, so 14 frames give frame 4. At least 6
    // frames are needed, or that key would land on frame 1 together with the first one.
    Sym s(w, h);
    s.frames(frames).draw(base(w, h));
    double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2;
    json glowDisc = placed(clipChild(Sym().draw(disc(r, color, 0.8)).body()), cx, cy);
    keys(glowDisc, {{1, cx, cy, 0.2, 0.2, 0, 1, true},
                    {frames / 3, cx, cy, 1, 1, 0, 0.9, true},
                    {frames, cx, cy, 1, 1, 0, 0, false}});
    s.add(glowDisc);
    json r1 = placed(clipChild(Sym().draw(rays(10, r * 0.2, r * 0.98, 0.18, ink::white, 0.75)).body()), cx, cy);
    keys(r1, {{1, cx, cy, 0.3, 0.3, 0, 1, true}, {frames, cx, cy, 1, 1, 30, 0, false}});
    s.add(r1);
    json c = placed(clipChild(Sym().draw(core).body()), cx, cy);
    // Scales the core to 70 percent of the shorter side, whatever size it was drawn at. A 120 box
    // gives r = 60, and a core of 80 gives k = 84 / 80 = 1.05. coreSize must therefore be the real
    // drawn size of the core and not zero.
    double k = r * 1.4 / coreSize;
    keys(c, {{1, cx, cy, 0.3 * k, 0.3 * k, -10, 1, true},
             {frames / 3, cx, cy, k, k, 0, 1, true},
             {frames, cx, cy, 0.9 * k, 0.9 * k, 0, 0, false}});
    s.add(c);
    return s;
}

// Things that rise (or fall) and fade, with a glow at the bottom (or top).
Sym rising(double w, double h, int frames, std::uint32_t color, bool up, const G& item, double itemSize) {
    Sym s(w, h);
    s.frames(frames).draw(base(w, h));
    // From here on the name base means this glow and hides the function base(), so the clear box
    // has to be drawn before this line.
    json base = placed(
        clipChild(Sym()
                      .draw(G().radial(color, 0.75, color, 0, 0, 0, w / 2).ellipse(-w / 2, -h * 0.2, w, h * 0.4).end())
                      .body()),
        w / 2, up ? h * 0.8 : h * 0.2);
    keys(base, {{1, w / 2, up ? h * 0.8 : h * 0.2, 0.4, 0.4, 0, 0, true},
                {frames / 3, w / 2, up ? h * 0.8 : h * 0.2, 1, 1, 0, 1, true},
                {frames, w / 2, up ? h * 0.8 : h * 0.2, 1, 1, 0, 0, false}});
    s.add(base);
    const double xs[] = {0.22, 0.5, 0.78, 0.36, 0.64};
    for (int i = 0; i < 5; ++i) {
        double x = w * xs[i];
        double y0 = up ? h - itemSize * 0.6 : itemSize * 0.6, y1 = up ? itemSize * 0.6 : h - itemSize * 0.6;
        // Staggers the five items in whole frames: 18 frames give starts of 2, 4, 6, 8 and 11. The
        // cap of frames - 1 on the third key keeps it before the last one when the clip is short;
        // the keys stay in rising order from 7 frames up.
        int start = 2 + (i * frames) / 8;
        double k = i < 3 ? 1 : 0.7;
        json it = placed(clipChild(Sym().draw(item).body()), x, y0);
        keys(it, {{1, x, y0, 0.01, 0.01, 0, 0, false},
                  {start, x, y0, k * 0.5, k * 0.5, 0, 0, true},
                  {std::min(frames - 1, start + 4), x, y0 + (y1 - y0) * 0.3, k, k, 0, 1, true},
                  {frames, x, y1, k, k, 0, 0, false}});
        s.add(it);
    }
    return s;
}

// An arrow pointing up (or down) centred on the origin.
G arrowUp(double s, const Tone& t, bool down) {
    // Turning the arrow over only flips the sign of y. The gradient colours are swapped along with
    // it, so the tip gets the tone's top colour in both directions.
    double k = down ? -1 : 1;
    G g;
    g.line(3, ink::dark, 1, false).vgrad(down ? t.bottom : t.top, down ? t.top : t.bottom, -s / 2, s);
    g.poly({{0, -k * s / 2},
            {s / 2, -k * s * 0.05},
            {s * 0.2, -k * s * 0.05},
            {s * 0.2, k * s / 2},
            {-s * 0.2, k * s / 2},
            {-s * 0.2, -k * s * 0.05},
            {-s / 2, -k * s * 0.05}});
    g.end();
    return g;
}

G centredPlus(double s, std::uint32_t color) {
    double a = s / 2, b = s * 0.16;
    G g;
    g.line(2, ink::dark, 0.8, false).fill(color);
    g.poly(
        {{-b, -a}, {b, -a}, {b, -b}, {a, -b}, {a, b}, {b, b}, {b, a}, {-b, a}, {-b, b}, {-a, b}, {-a, -b}, {-b, -b}});
    g.end();
    return g;
}

Sym slash() {
    // A sword stroke sweeping down across the card.
    const int N = 12;
    Sym s(340, 300);
    s.frames(N).draw(base(340, 300));
    G arc;
    arc.line(3, ink::white, 0.9, false)
        .gradient("linear", {{ink::white, 0, 0}, {0xE8FBFF, 1, 150}, {ink::cyan, 1, 255}}, 300, 60, 0, -150, -30);
    arc.path("M-150 10 C-80 -40 40 -50 150 -10 C50 -20 -60 -10 -150 10 Z");
    arc.end();
    json a = placed(clipChild(Sym().draw(arc).body()), 170, 150);
    // The stroke reaches full size on frame 4, and the hit flash below starts only then and peaks
    // on frame 7, so the impact follows the blade.
    keys(a, {{1, 90, 60, 0.3, 0.3, -40, 0, true},
             {4, 170, 150, 1, 1, 30, 1, true},
             {8, 230, 220, 1.1, 1.1, 45, 0.8, true},
             {N, 250, 240, 1.1, 1.1, 50, 0, false}});
    s.add(a);
    json hit = placed(
        clipChild(
            Sym().draw(G().append(disc(90, ink::white, 0.9)).append(rays(8, 20, 90, 0.22, ink::cyan, 0.9))).body()),
        200, 170);
    keys(hit, {{1, 200, 170, 0.1, 0.1, 0, 0, false},
               {4, 200, 170, 0.3, 0.3, 0, 0, true},
               {7, 200, 170, 1, 1, 20, 1, true},
               {N, 200, 170, 1.2, 1.2, 40, 0, false}});
    s.add(hit);
    return s;
}

G starBurstShape(double r, std::uint32_t fill, std::uint32_t rim) {
    G g;
    g.line(4, rim, 1, false).fill(fill).star(0, 0, 9, r, r * 0.55, -90);
    // The nine points are 40 degrees apart, so starting at -70 instead of -90 turns the white star
    // by half a step. Its tips, at 0.55 r, then meet the notches of the outer star.
    g.noLine().fill(ink::white, 0.8).star(0, 0, 9, r * 0.55, r * 0.3, -70).end();
    return g;
}

G shieldCentred(double s, std::uint32_t color) {
    return shieldIcon(-s / 2, -s / 2, s, color);
}

// The colour tints only the bubble; magic decides between a gold and a blue shield and adds the
// turning ring of sparkles. At its largest scale the white rim reaches 142 * 1.05 = 149.1, just
// inside the half width of 150.
Sym bubbleShield(std::uint32_t color, bool magic) {
    const int N = 18;
    Sym s(300, 320);
    s.frames(N).draw(base(300, 320));
    double cx = 150, cy = 160;
    json bubble = placed(clipChild(Sym()
                                       .draw(G().radial(color, 0.05, color, 0.7, 0, 0, 140, 150)
                                                 .circle(0, 0, 140)
                                                 .append(ringShape(142, 132, ink::white, 0.7)))
                                       .body()),
                         cx, cy);
    keys(bubble, {{1, cx, cy, 0.2, 0.2, 0, 0, true},
                  {6, cx, cy, 1.05, 1.05, 0, 1, true},
                  {9, cx, cy, 0.98, 0.98, 0, 1, true},
                  {N, cx, cy, 1.05, 1.05, 0, 0, false}});
    s.add(bubble);
    json sh = placed(clipChild(Sym().draw(shieldCentred(120, magic ? ink::gold : ink::blue)).body()), cx, cy);
    keys(sh, {{1, cx, cy, 0.1, 0.1, 0, 0, true},
              {7, cx, cy, 1.1, 1.1, 0, 1, true},
              {10, cx, cy, 1, 1, 0, 1, true},
              {N, cx, cy - 30, 1, 1, 0, 0, false}});
    s.add(sh);
    if (magic) {
        G runes;
        for (int i = 0; i < 8; ++i) {
            double a = i * kPi / 4;
            runes.append(sparkle(130 * std::cos(a), 130 * std::sin(a), 14, ink::gold));
        }
        json r = placed(clipChild(Sym().draw(runes).body()), cx, cy);
        keys(r, {{1, cx, cy, 0.5, 0.5, 0, 0, true},
                 {8, cx, cy, 1, 1, 90, 1, true},
                 {N, cx, cy, 1.05, 1.05, 180, 0, false}});
        s.add(r);
    }
    return s;
}

} // namespace

// The last number given to burst or rising is the drawn size of the shape before it: 80 for a ring
// of radius 40, 180 for a star of radius 90. Change the shape and that number has to change too.
// For a falling effect both flags are turned, up to false and the arrow's down to true.
std::vector<ArtFile> effectArt() {
    std::vector<ArtFile> files;
    files.push_back(one("assetDice2d", "swfDice", dice()));
    files.push_back(one("portail_booster", "animOuvertureBooster", portal()));
    files.push_back(one("fx_des", "fxDesActivation",
                        burst(120, 120, 12, ink::gold,
                              G().append(ringShape(40, 30, ink::gold, 1)).append(sparkle(0, 0, 26, ink::white)), 80)));
    files.push_back(one("fx_degat_carte", "fxDegat",
                        burst(300, 300, 14, ink::red, starBurstShape(90, ink::orange, ink::redDeep), 180)));
    files.push_back(one("fx_coup1", "fxDegatCoup1", slash()));
    files.push_back(
        one("fx_bonus", "fxBonus", rising(260, 300, 18, ink::green, true, arrowUp(46, tone::green, false), 46)));
    files.push_back(
        one("fx_malus", "fxMalus", rising(260, 300, 18, ink::violet, false, arrowUp(46, tone::violet, true), 46)));
    files.push_back(
        one("fx_bonus_force", "fxBonusForce", burst(160, 160, 14, ink::orange, arrowUp(70, tone::gold, false), 70)));
    files.push_back(
        one("fx_malus_force", "fxMalusForce", burst(160, 160, 14, ink::violet, arrowUp(70, tone::violet, true), 70)));
    files.push_back(one("fx_absorb", "fxAbsorb", bubbleShield(ink::blue, false)));
    files.push_back(one("fx_bouclier_magique", "fxBouclierMagic", bubbleShield(ink::gold, true)));
    files.push_back(one("fx_amelioration_bleu", "fxAmelioBleu",
                        rising(300, 320, 20, ink::cyan, true, centredPlus(40, ink::cyan), 40)));
    return files;
}

} // namespace artgen
