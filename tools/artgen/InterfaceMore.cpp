// The interface art file, continued: backgrounds, the player panel, gauges, shop rows, the chest and
// the duel's player block.

#include "Art.h"

#include <cmath>
#include <numbers>

namespace artgen {

namespace {

// A fixed sequence of numbers in 0..1, so the drawings come out the same every time.
struct Dice {
    // The state is unsigned and 32 bits wide, so the multiply and add in next() wrap round instead
    // of overflowing. The same seed gives the same run of numbers on any platform.
    std::uint32_t state;
    double next() {
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves a 24-bit number, and 16777216 is 2 to the 24th. The
        // result can be 0 but never reaches 1, so a range such as 10 + next() * 46 stays below 56.
        return (state >> 8) / 16777216.0;
    }
};

// The box is built on the first call and shared after that, as the outline that clipTo cuts
// against. Callers get a reference to it, not a copy.
const Poly& screen() {
    static const Poly box = rectPoly(0, 0, 768, 1024);
    return box;
}

// Light falling from a point above the screen, cut to the screen.
void lightRays(G& g, double cx, double cy, int count, double spread, double alpha) {
    // The count must be at least 2, since the angle is divided by count - 1. With 9 rays over 110
    // degrees the angles go from -55 to 55 in steps of 13.75.
    for (int i = 0; i < count; ++i) {
        double a = (-spread / 2 + spread * i / (count - 1)) * std::numbers::pi / 180;
        // w is half of a ray's width, so a ray opens 7 degrees. Angles are measured from straight
        // down, which is why x takes the sine and y the cosine. A length of 1500 carries the
        // middle ray past the bottom edge even when it starts 200 above the screen.
        double w = 3.5 * std::numbers::pi / 180, L = 1500;
        Poly ray = {{cx, cy},
                    {cx + L * std::sin(a + w), cy + L * std::cos(a + w)},
                    {cx + L * std::sin(a - w), cy + L * std::cos(a - w)}};
        g.fill(ink::white, i % 2 == 0 ? alpha : alpha * 0.55).poly(clipTo(ray, screen()));
    }
}

// Scatters faint discs over the screen, taking the colours in turn. The list must not be empty,
// because the index is taken modulo its size.
void bokeh(G& g, std::uint32_t seed, int count, std::initializer_list<std::uint32_t> colours) {
    Dice d{seed};
    std::vector<std::uint32_t> palette(colours);
    for (int i = 0; i < count; ++i) {
        // The radius is drawn first because the position depends on it: x runs from r to 768 - r
        // and y from r to 1024 - r, so a disc never crosses the edge. Adding or moving a call to
        // next() changes every disc after it.
        double r = 10 + d.next() * 46;
        double x = r + d.next() * (768 - 2 * r), y = r + d.next() * (1024 - 2 * r);
        g.fill(palette[i % palette.size()], 0.05 + d.next() * 0.07).circle(x, y, r);
    }
}

G menuBackground() {
    G g;
    g.vgrad(0x35236F, 0x0B1230, 0, 1024).rect(0, 0, 768, 1024);
    // The box of the glow is larger than the screen and starts outside it. Its centre is at -166 +
    // 550 = 384 and -300 + 450 = 150, the middle of the screen near the top.
    g.gradient("radial", {{0x9A6CFF, 0.6, 0}, {0x9A6CFF, 0, 255}}, 1100, 900, 0, -166, -300).rect(0, 0, 768, 1024);
    lightRays(g, 384, -140, 9, 110, 0.05);
    bokeh(g, 7, 24, {ink::cyan, ink::violet, ink::pink});
    // The stars have their own dice, so changing the number of discs above does not move them.
    Dice d{17};
    for (int i = 0; i < 40; ++i) {
        double x = 10 + d.next() * 748, y = 10 + d.next() * 1004, r = 2 + d.next() * 5;
        g.fill(ink::white, 0.25 + d.next() * 0.5).star(x, y, 4, r, r * 0.25, 0);
    }
    // Black going from clear to 0.45 darkens the bottom 324 pixels. It is drawn last, so it also
    // dims the rays, discs and stars there.
    g.vgrad(0x000000, 0x000000, 700, 324, 0, 0.45).rect(0, 700, 768, 324);
    g.end();
    return g;
}

G arenaBackground() {
    G g;
    g.vgrad(0x4A1530, 0x12060F, 0, 1024).rect(0, 0, 768, 1024);
    lightRays(g, 384, -200, 7, 70, 0.04);
    // Banners of both sides behind the arena.
    for (int i = 0; i < 8; ++i) {
        // Banners are 60 wide and start every 96 pixels. The last starts at 24 + 7 * 96 = 696 and
        // ends at 756, still on the screen. The middle point at 304, above the corners at 330,
        // makes the notch in the bottom edge.
        double x = 24 + i * 96;
        g.line(2, ink::dark, 0.8, false)
            .vgrad(i % 2 == 0 ? 0xA8233F : 0x34449A, 0x220A14, 110, 240)
            .poly({{x, 110}, {x + 60, 110}, {x + 60, 330}, {x + 30, 304}, {x, 330}});
        g.noLine().fill(ink::gold, 0.8).circle(x + 30, 160, 9);
    }
    // The two glows belong to the torches drawn at the end. A box of 480 at -176, 180 has its
    // centre at 64, 420, and the one at 464 has its centre at 704, 420. Moving a torch means
    // moving its glow by the same amount.
    g.gradient("radial", {{ink::orange, 0.55, 0}, {ink::orange, 0, 255}}, 480, 480, 0, -176, 180)
        .rect(0, 180, 768, 480);
    g.gradient("radial", {{ink::orange, 0.55, 0}, {ink::orange, 0, 255}}, 480, 480, 0, 464, 180).rect(0, 180, 768, 480);
    // The arena floor, seen from above its edge.
    g.gradient("radial", {{0x8A4628, 1, 0}, {0x542414, 1, 150}, {0x1E0A06, 1, 255}}, 1100, 600, 0, -166, 500)
        .poly(clipTo(ellipsePoly(-166, 500, 1100, 600), screen()));
    // This ellipse runs from -20 to 788, past both sides of the screen, so it is clipped. The two
    // smaller ones below lie wholly inside and need no clipping.
    g.fill(0xE0A060, 0.16).poly(clipTo(ellipsePoly(-20, 590, 808, 400), screen()));
    g.fill(0x2A1008, 0.5).poly(ellipsePoly(104, 660, 560, 260));
    g.fill(0xE0A060, 0.12).poly(ellipsePoly(184, 700, 400, 180));
    g.fill(0xFFC070, 0.16).rect(382, 0, 4, 1024);
    g.vgrad(0x000000, 0x000000, 0, 140, 0.55, 0).rect(0, 0, 768, 140);
    g.end();
    // Torches.
    for (double x : {64.0, 704.0}) {
        // The torches are drawn after the floor and the dark band at the top, so nothing dims
        // them. The flame ends at y 420, a little below the top of the holder at 416, which leaves
        // no gap between them.
        g.line(2, ink::dark, 1, false)
            .fill(0x5A3A22)
            .rect(x - 8, 420, 16, 120)
            .fill(0x8A6A3A)
            .rect(x - 14, 416, 28, 10);
        // NOTE: GCC 12 at -O3 sees an overlapping copy in the inlined concatenation (GCC bug 105329).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
        g.noLine()
            .vgrad(0xFFF0A0, 0xFF6A00, 350, 70)
            .path("M" + n(x) + " 348 C" + n(x + 30) + " 388 " + n(x + 22) + " 418 " + n(x) + " 420 C" + n(x - 22) +
                  " 418 " + n(x - 30) + " 388 " + n(x) + " 348 Z");
        // The bright heart of the flame lies inside the outer one: it starts at 376 instead of 348
        // and is 12 instead of 30 to a side at its control points.
        g.fill(0xFFF6C0, 0.9)
            .path("M" + n(x) + " 376 C" + n(x + 12) + " 396 " + n(x + 8) + " 414 " + n(x) + " 414 C" + n(x - 8) +
                  " 414 " + n(x - 12) + " 396 " + n(x) + " 376 Z");
#pragma GCC diagnostic pop
        g.end();
    }
    return g;
}

G loginBackground() {
    G g;
    // Gradient stops are placed from 0 to 255, not in percent. Turned by 90 degrees over 1024
    // pixels, the stop at 200 falls about 803 pixels down, so much of the last blend is behind the
    // hills.
    g.gradient("linear", {{0x2A1D6E, 1, 0}, {0x7A3D9A, 1, 120}, {0xF08A5D, 1, 200}, {0xFFC77A, 1, 255}}, 1024, 1024, 90,
               0, 0)
        .rect(0, 0, 768, 1024);
    Dice d{11};
    for (int i = 0; i < 70; ++i) {
        // Stars stay in the upper part of the sky, with y below 444. The margin of 4 is more than
        // the largest radius, 3.6, so none is cut by the edge.
        double x = 4 + d.next() * 760, y = 4 + d.next() * 440, r = 1 + d.next() * 2.6;
        g.fill(ink::white, 0.4 + d.next() * 0.6).circle(x, y, r);
    }
    // The halo's box is 440 wide from x 340 and would end at 780. The rectangle is only 428 wide,
    // so the drawing stops at the screen's edge, 768, while the gradient keeps its centre at 560.
    g.gradient("radial", {{0xFFF2C0, 0.95, 0}, {0xFFC77A, 0, 255}}, 440, 440, 0, 340, 460).rect(340, 460, 428, 440);
    g.fill(0xFFF6D8).circle(560, 690, 60);
    g.fill(0x5E2E78).path("M0 760 C140 690 260 700 384 748 C520 800 640 720 768 700 L768 1024 L0 1024 Z");
    // A castle on the far hill.
    g.fill(0x3E1E5E).rect(150, 600, 70, 150).rect(230, 640, 120, 110).rect(360, 580, 60, 170);
    // The roofs and the battlements keep the fill set for the walls. A roof reaches 8 pixels past
    // its tower on both sides: 142 to 228 over a tower from 150 to 220.
    g.poly({{142, 600}, {185, 540}, {228, 600}}).poly({{352, 580}, {390, 510}, {428, 580}});
    for (int i = 0; i < 5; ++i) {
        g.rect(232 + i * 24, 628, 14, 14);
    }
    g.fill(0xFFD27A, 0.85).rect(178, 640, 12, 18).rect(384, 620, 12, 18).rect(280, 670, 12, 16);
    // The nearer hills are drawn after the castle, from far to near and darker as they come
    // closer. This order lets a nearer hill cover what is behind it.
    g.fill(0x2C1244).path("M0 860 C160 800 300 820 420 860 C560 905 660 860 768 830 L768 1024 L0 1024 Z");
    g.fill(0x1A0A2E).path("M0 940 C200 900 420 930 560 960 C640 975 700 968 768 950 L768 1024 L0 1024 Z");
    g.end();
    return g;
}

G diceBackground() {
    G g;
    g.gradient("radial", {{0x32925A, 1, 0}, {0x1B5E36, 1, 160}, {0x0C2A18, 1, 255}}, 1300, 1300, 0, -266, -138)
        .rect(0, 0, 768, 1024);
    for (int i = 0; i < 9; ++i) {
        for (int j = 0; j < 12; ++j) {
            // Odd rows are shifted by 42, half of the 84 between lozenges, to make a staggered
            // pattern. The last one of an odd row is centred at 762 and would reach 782, which is
            // why the lozenges are clipped.
            double cx = 48 + i * 84 + (j % 2) * 42, cy = 40 + j * 86;
            g.fill(ink::white, 0.035)
                .poly(clipTo({{cx, cy - 20}, {cx + 20, cy}, {cx, cy + 20}, {cx - 20, cy}}, screen()));
        }
    }
    // A wooden rim round the felt.
    g.fill(0x5A3216)
        .poly({{0, 0}, {768, 0}, {768, 1024}, {0, 1024}})
        .poly({{12, 12}, {12, 1012}, {756, 1012}, {756, 12}});
    g.fill(0xC9944A, 0.8)
        .poly({{12, 12}, {756, 12}, {756, 1012}, {12, 1012}})
        .poly({{16, 16}, {16, 1008}, {752, 1008}, {752, 16}});
    g.end();
    return g;
}

void backgrounds(ArtFile& f) {
    Sym s(768, 1024);
    s.frames(4).stopAll();
    const char* labels[] = {"fond_menu", "fond_combat", "fond_accueil_mobile", "fond_des"};
    // The labels and the drawing functions are paired by position, so both lists must keep the
    // same order. A new background also needs the frame count and the loop limit raised.
    G (*draws[])() = {menuBackground, arenaBackground, loginBackground, diceBackground};
    for (int i = 0; i < 4; ++i) {
        s.label(labels[i], i + 1);
        // Frames count from 1, so drawing i goes on frame i + 1 alone. The clip shows one
        // background at a time, picked by its label.
        json c = shape(draws[i]());
        s.add(onFrames(c, i + 1, i + 1));
    }
    f.add("clipBackground", s);
}

// A gauge: a track and the fill "jauge", whose frame n shows n percent (frame 100 full).
json gaugeClip(double w, double h, const Tone& fill, const std::string& name = "barre_anim") {
    Sym jauge;
    jauge.frames(100).stopAll();
    G bar;
    // The bar is 6 smaller than the track both ways and is placed at 3, 3, which leaves an even
    // border. A gauge of 150 by 24 gets a bar of 144 by 18 with ends of radius 9.
    bar.vgrad(fill.top, fill.bottom, 0, h - 6).rrect(0, 0, w - 6, h - 6, (h - 6) / 2);
    bar.fill(ink::white, 0.35).rrect(3, 2, w - 12, (h - 6) * 0.35, (h - 6) * 0.2).end();
    json fillChild = shape(bar);
    // The width scale goes from 0.01 to 1 in 99 equal steps, so frame n has a scale of n / 100:
    // frame 50 gives 0.5. The bar is drawn from x 0 and so grows from its left end. No frame
    // stands for zero; frame 1 is one percent.
    keys(fillChild, {{1, 0, 0, 0.01, 1, 0, 1, true}, {100, 0, 0, 1, 1, 0, 1, false}});
    jauge.add(fillChild);
    Sym gauge;
    gauge.draw(G().line(2, ink::dark, 1)
                   .fill(ink::nightDeep)
                   .rrect(0, 0, w, h, h / 2)
                   .noLine()
                   .fill(ink::white, 0.08)
                   .rrect(3, h * 0.55, w - 6, h * 0.35, h * 0.2)
                   .end());
    // The moving part is a clip inside the gauge's own clip, so code that sets the level must
    // reach "jauge" through the outer name, "barre_anim" by default.
    gauge.add(placed(clipChild(jauge.body(), "jauge"), 3, 3));
    return clipChild(gauge.body(), name);
}

Sym energyBar() {
    Sym s(260, 34);
    s.add(placed(clipChild(Sym().draw(bolt(0, 0, 34)).body(), "img_energy"), 0, 0));
    s.add(placed(gaugeClip(150, 24, {0x7FD0FF, 0x1B84CD, 0}), 38, 5));
    // The text has the gauge's x and width and is added after it, so the count is read on top of
    // the bar at any level.
    s.add(text("txt_xp", style(face::body, 17, ink::white, ink::dark, 2, 0), 38, 7, 150, 22, "3/5"));
    s.add(placed(clipChild(Sym().draw(plusSign(0, 0, 30, tone::green)).body(), "btn_energie_refill"), 194, 2));
    json price = placed(clipChild(Sym().draw(gem(0, 0, 26)).body(), "clip_cash"), 230, 4);
    // The gem is in its place from the start but hidden, so showing it needs no new child or
    // position.
    s.add(hidden(price));
    return s;
}

void playerPanel(ArtFile& f) {
    // The energy bar is a symbol of its own. The panel below places it by this name through
    // symbolRef, so the two strings must stay the same.
    f.add("clipBarreEnergie", energyBar());

    const double W = 570, H = 160;
    Sym s(W, H);
    // The background, which grows down to hold the menu, with its tab at the bottom.
    Sym tab;
    tab.draw(G().line(2, ink::dark, 0.9)
                 .vgrad(ink::violet, ink::violetDeep, 0, 34)
                 .path("M0 0 L120 0 L112 30 C111 33 109 34 106 34 L14 34 C11 34 9 33 8 30 Z")
                 .noLine()
                 .fill(ink::white, 0.2)
                 .rect(10, 3, 100, 9)
                 .end());
    tab.add(text("txt_info", style(face::title, 22, ink::white, ink::violetDark, 2, 1), 6, 2, 84, 30, "menu"));
    Sym arrow;
    arrow.frames(2).stopAll();
    json down = shape(G().line(1.5, ink::dark, 1, false).fill(ink::white).poly({{0, 4}, {16, 4}, {8, 14}}).end());
    json up = shape(G().line(1.5, ink::dark, 1, false).fill(ink::white).poly({{0, 14}, {16, 14}, {8, 4}}).end());
    arrow.add(onFrames(down, 1, 1)).add(onFrames(up, 2, 2));
    tab.add(placed(clipChild(arrow.body(), "btn"), 94, 8));
    Sym fond;
    fond.draw(panel(W, H, 26, tone::night));
    // The tab is centred, (570 - 120) / 2 = 225, and its 34 pixels end on the panel's bottom edge.
    // It is a child of "fond", separate from the panel's contents, so moving it leaves them in
    // place.
    fond.add(placed(clipChild(tab.body(), "txt_info"), (W - 120) / 2, H - 34));
    s.add(clipChild(fond.body(), "fond"));

    json av = holder("clip_avatar", 14, 14);
    G frameG = panel(104, 104, 20, tone::violet);
    frameG.append(silhouette(14, 16, 76, ink::violetDark));
    // The holder keeps its name and its place at 14, 14. Only its content is replaced, by a frame
    // with a silhouette held in a child named "imgavatar".
    av["clip"] = Sym().add(clipChild(Sym().draw(frameG).body(), "imgavatar")).body();
    s.add(av);
    // The zone covers the avatar, the name, the level and the energy bar's left part. It ends at x
    // 340, before the currency icons at 352, and at y 124, where the countdown text starts.
    s.add(tapZone("zone_clic", 0, 0, 340, 124));
    s.add(plateChild("txt_pseudo", 128, 8, 230, 40, style(face::title, 32, ink::white, ink::dark, 3, 2, "left"),
                     "Pseudo"));

    Sym xp;
    xp.draw(goldStar(0, 0, 36));
    xp.add(text("txt_lvl", style(face::heavy, 16, ink::goldDark, 0, 0, 0), 0, 11, 36, 20, "12"));
    xp.add(placed(gaugeClip(180, 24, {0xFFE27A, ink::goldDeep, 0}), 40, 6));
    xp.add(text("txt_xp", style(face::body, 17, ink::white, ink::dark, 2, 0), 40, 8, 180, 22, "120/400"));
    s.add(placed(clipChild(xp.body(), "xp_infos"), 128, 50));
    // The instance is called "energie_infos", while "clipBarreEnergie" is the symbol it shows.
    // Code working on the panel uses the first name.
    s.add(placed(symbolRef("clipBarreEnergie", "energie_infos"), 128, 88));
    s.add(plateChild("txt_chrono", 128, 124, 104, 28, style(face::body, 18, ink::cyan, ink::dark, 2, 0, "left"),
                     "01:02:05"));

    // Currencies at the right.
    auto counter = [&](const std::string& icon, const std::string& textName, const std::string& plus,
                       const std::string& slot, double y, G iconG, const std::string& sample) {
        s.add(placed(shape(G().line(2, ink::dark, 0.8).fill(ink::nightDeep, 0.9).rrect(0, 0, 196, 40, 20).end()), 362,
                     y + 2));
        s.add(placed(clipChild(Sym().draw(iconG).body(), icon), 352, y - 2));
        // The empty slot has the same position as the icon and comes after it, so what is put in
        // the slot lies over the icon.
        s.add(holder(slot, 352, y - 2));
        s.add(plateChild(textName, 398, y + 4, 118, 36, style(face::heavy, 26, ink::white, ink::dark, 2, 1, "right"),
                         sample));
        s.add(placed(clipChild(Sym().draw(plusSign(0, 0, 34, tone::green)).body(), plus), 522, y + 5));
    };
    // The two rows are 48 apart and their plates are 40 high, which leaves 8 pixels between them.
    counter("clip_plix", "txt_plix", "btn_plus_plix", "slot_ico_coins", 10, coin(0, 0, 46), "2500");
    counter("clip_cash", "txt_crystaux", "btn_plus_cash", "slot_ico_cash", 58, gem(0, 0, 46), "180");

    // Friends badge and the sound switch.
    Sym friends;
    friends.draw(G().line(2, ink::dark, 0.8).fill(ink::nightDeep, 0.9).rrect(0, 0, 80, 40, 20).end());
    friends.draw(silhouette(22, 2, 36, ink::cream));
    TextStyle small = style(face::body, 14, ink::white, ink::dark, 2, 0);
    small.bold = true;
    // A badge and its number are two children side by side, not one inside the other. To hide or
    // move a badge, do the same to its text.
    friends.add(placed(shape(roundBadge(0, 0, 26, tone::red), "bulle_receptions"), -4, -6));
    friends.add(text("txt_hors_ligne", small, -4, -2, 26, 18, "1"));
    friends.add(placed(shape(roundBadge(0, 0, 26, tone::green), "bulle_connectes"), 58, -6));
    friends.add(text("txt_en_ligne", small, 58, -2, 26, 18, "3"));
    s.add(placed(clipChild(friends.body(), "slot_amis"), 372, 114));
    Sym mute;
    mute.frames(2).stopAll().label("son_on", 1).label("son_off", 2);
    auto speaker = [](bool on) {
        G g = roundBadge(0, 0, 40, on ? tone::blue : tone::grey);
        g.line(1.5, ink::dark, 1, false)
            .fill(ink::white)
            .poly({{8, 15}, {14, 15}, {21, 8}, {21, 30}, {14, 23}, {8, 23}});
        g.noLine();
        if (on) {
            // Two sound waves: bands of rings cut to the right half.
            for (double r : {6.0, 11.0}) {
                // A band is 2.4 thick, between radius r and r + 2.4. The cut starts at x 24, to
                // the right of the circles' centre at 21, so the waves stay clear of the speaker's
                // cone.
                Poly band = circlePoly(21, 19, r + 2.4, 48);
                Poly inner = circlePoly(21, 19, r, 48);
                g.fill(ink::white)
                    .poly(clipTo(band, rectPoly(24, 4, 20, 30)))
                    .poly(clipTo(inner, rectPoly(24, 4, 20, 30)));
            }
            g.end();
        } else {
            // The fill in progress is ended before another drawing is appended, the same order as
            // in the shop's ribbon.
            g.end();
            g.append(cross(24, 12, 14, ink::red));
        }
        return g;
    };
    json on = shape(speaker(true));
    json off = shape(speaker(false));
    mute.add(onFrames(on, 1, 1)).add(onFrames(off, 2, 2));
    s.add(placed(clipChild(mute.body(), "btn_mute"), 470, 114));
    f.add("clipInfosJoueur", s);

    Sym head(570, 80);
    head.draw(panel(570, 80, 20, tone::night));
    head.add(text("txt_info", titleWhite(36), 90, 14, 390, 50, "Menu"));
    head.add(placed(clipChild(Sym().draw(arrowRight(0, 0, 54, 40)).body(), "btn"), 490, 20));
    f.add("clipMenuHaut", head);
}

void timerAndVolume(ArtFile& f) {
    // The turn timer: the last frame full, frame 1 empty, the colour going from green to red.
    const int frames = 60;
    Sym t(540, 50);
    t.frames(frames).stopAll();
    t.draw(G().line(2, ink::dark, 1).fill(ink::nightDeep, 0.92).rrect(0, 0, 540, 50, 25).end());
    Sym bar;
    bar.draw(G().hgrad(0xFF5A3C, 0x7EDB3C, 0, 528)
                 .rrect(0, 0, 528, 38, 19)
                 .fill(ink::white, 0.3)
                 .rrect(8, 4, 512, 12, 6)
                 .end());
    json fill = clipChild(bar.body(), "timing_barre");
    // Frame 1 keeps a scale of 0.02, about 11 of the bar's 528 pixels. Frame 30 gives 0.02 + 0.98
    // * 29 / 59, close to one half. The offset of 6 matches the border: 540 - 12 = 528 and 50 - 12
    // = 38.
    keys(fill, {{1, 6, 6, 0.02, 1, 0, 1, true}, {frames, 6, 6, 1, 1, 0, 1, false}});
    t.add(fill);
    // The bolt is drawn after the bar so that it stays visible when the bar is full.
    t.draw(bolt(500, 6, 38));
    f.add("clipBarreTiming", t);

    Sym v(218, 44);
    Sym track;
    track.draw(G().line(2, ink::dark, 1).fill(ink::nightDeep).rrect(0, 0, 200, 20, 10).end());
    // The coloured bar has the size of the track and is a named child of it, so it can be resized
    // without touching the track below.
    track.add(shape(G().vgrad(ink::cyan, ink::cyanDeep, 0, 20).rrect(0, 0, 200, 20, 10).end(), "clip_barre"));
    v.add(placed(clipChild(track.body(), "barre_fond"), 0, 12));
    Sym knob;
    // The knob is drawn round its own origin, so its position is its centre. At 200, 22 it sits on
    // the right end of the track and at mid-height, 12 + 10.
    knob.draw(G().line(2, ink::dark, 1, false)
                  .vgrad(ink::white, 0xC9D2E6, -18, 36)
                  .circle(0, 0, 18)
                  .noLine()
                  .fill(ink::cyanDeep)
                  .circle(0, 0, 7)
                  .end());
    v.add(placed(clipChild(knob.body(), "selector"), 200, 22));
    f.add("clipBarreVolume", v);

    Sym dots(120, 30);
    dots.frames(24);
    for (int i = 0; i < 3; ++i) {
        json d = shape(G().line(2, ink::dark, 0.8, false).fill(ink::white).circle(0, 0, 11).end());
        // The dots start 4 frames apart, at 1, 5 and 9. The last one is back at rest on frame 21,
        // inside the 24 frames of the clip.
        int start = 1 + i * 4;
        // The second key repeats the first so that a dot waits still until its turn. It is at
        // start + 1 because the first dot starts on frame 1, which already has a key. The last key
        // has the same pose as the first, so the loop shows no jump.
        keys(d, {{1, 20.0 + 40 * i, 15, 0.7, 0.7, 0, 0.5, true},
                 {start + 1, 20.0 + 40 * i, 15, 0.7, 0.7, 0, 0.5, true},
                 {start + 6, 20.0 + 40 * i, 9, 1.05, 1.05, 0, 1, true},
                 {start + 12, 20.0 + 40 * i, 15, 0.7, 0.7, 0, 0.5, false}});
        dots.add(d);
    }
    f.add("clipPointAttente", dots);

    Sym banner(200, 50);
    banner.frames(3).stopAll().label("Txt_timer_1", 1).label("Txt_timer2", 2).label("Txt_timer3", 3);
    const Tone tones[] = {tone::night, tone::red, tone::grey};
    for (int i = 0; i < 3; ++i) {
        G g = panel(200, 50, 25, tones[i]);
        // A clock: a ring centred at 26, 25 with one hand going up and one to the right. It is
        // added to the panel's drawing, so the three colours share the same icon.
        g.line(2.5, ink::white, 1, false)
            .fill(ink::white, 0.15)
            .circle(26, 25, 14)
            .noLine()
            .fill(ink::white)
            .rect(25, 15, 2.5, 11)
            .rect(25, 24, 9, 2.5)
            .end();
        json c = shape(g);
        banner.add(onFrames(c, i + 1, i + 1));
    }
    // One text serves the three frames, so changing the colour does not reset the words shown.
    banner.add(text("txt", style(face::body, 22, ink::white, ink::dark, 2, 0), 44, 11, 150, 30, "2j 05h04min"));
    banner.body();
    f.add("clipTxtBanniere", banner);
}

void maintenanceBadge(ArtFile& f) {
    Sym s(190, 50);
    s.draw(button(190, 50, 25, tone::red, true));
    Sym warning;
    warning.draw(G().line(2, ink::dark, 1, false)
                     .fill(ink::gold)
                     .poly({{12, 0}, {24, 22}, {0, 22}})
                     .noLine()
                     .fill(ink::dark)
                     .rect(10.8, 7, 2.4, 8)
                     .rect(10.8, 17, 2.4, 2.6)
                     .end());
    s.add(placed(clipChild(warning.body(), "warning"), 4, 12));
    json cancel = placed(clipChild(Sym().draw(closeCross(0, 0, 26)).body(), "cancel"), 2, 11);
    // Children here share places: the cross with the warning sign, the sword with the die and the
    // timer with the plain text. One of a pair starts hidden, and code that shows it must hide the
    // other or they overlap.
    s.add(hidden(cancel));
    G game = dieFace(0, 0, 26, 2);
    s.add(placed(clipChild(Sym().draw(game).body(), "clipGame"), 160, 11));
    json combat = placed(clipChild(Sym().draw(swordIcon(0, 0, 26)).body(), "clipCombat"), 160, 11);
    s.add(hidden(combat));
    Sym timer;
    timer.add(text("txt_titre_timer", style(face::body, 18, ink::white, ink::redDark, 2, 0), 0, 0, 110, 42, "MAJ"));
    json timerClip = placed(clipChild(timer.body(), "clipTxtTimer"), 22, 4);
    s.add(hidden(timerClip));
    s.add(holder("clip_cash", 150, 0));
    s.add(text("txt", style(face::body, 16, ink::white, ink::redDark, 2, 0), 30, 14, 126, 22, ""));
    f.add("clipAlerteMAJ", s);
}

void shopRows(ArtFile& f) {
    // The row backgrounds are stored as symbols and placed by name in the rows below. The name,
    // the size in it and the numbers passed must be changed together.
    f.symbols["rowPanel470x135"] = colourPanel(470, 135, 22).body();
    f.symbols["rowPanel470x145"] = colourPanel(470, 145, 22).body();

    auto ribbon = [](const Tone& t) {
        G g;
        g.line(2, ink::dark, 1, false)
            .vgrad(t.top, t.bottom, 0, 34)
            .poly({{0, 0}, {96, 0}, {86, 17}, {96, 34}, {0, 34}});
        g.noLine().fill(ink::white, 0.3).rect(4, 3, 80, 8);
        g.end();
        g.append(goldStar(8, 5, 24));
        return g;
    };
    // Crystal and sharing shop row.
    Sym slot(470, 135);
    json fond = symbolRef("rowPanel470x135", "fond");
    slot.add(fond);
    // The large gem is drawn first and the two smaller ones cover its lower part. The coins of the
    // other row are piled the same way.
    G pile = gem(26, 34, 70);
    pile.append(gem(8, 64, 54)).append(gem(52, 66, 56));
    slot.add(placed(clipChild(Sym().draw(pile).body(), "img_achat"), 10, 0));
    slot.add(text("txt_nb", bigNumber(50, ink::white), 130, 14, 200, 62, "120"));
    slot.add(text("txt", bodyText(22, ink::cream, "left"), 134, 80, 190, 30, "cristaux"));
    // The price's plate and coin are named, so that a row that shows no price can hide them.
    slot.add(placed(
        clipChild(
            Sym().draw(G().line(2, ink::dark, 0.8).fill(ink::nightDeep, 0.7).rrect(0, 0, 130, 56, 28).end()).body(),
            "fond_prix"),
        326, 40));
    // The coin is 40 high in a plate of 56: starting at 48, it has its middle at 68, as the plate
    // does. Price, coin and plate are separate children, so hiding the price takes three steps.
    slot.add(placed(clipChild(Sym().draw(coin(0, 0, 40)).body(), "img_prix"), 334, 48));
    slot.add(text("txt_prix", bigNumber(32, ink::gold, ink::goldDark), 372, 48, 80, 42, "250"));
    json promo = placed(clipChild(Sym().draw(ribbon(tone::red)).body(), "img_promo"), 374, 2);
    slot.add(promo);
    f.add("clipSlotAchat", slot);

    // Plix bank row (94:29).
    Sym plix(470, 145);
    plix.add(symbolRef("rowPanel470x145", "fond"));
    G coins = coin(34, 28, 80);
    coins.append(coin(14, 66, 58)).append(coin(72, 68, 56));
    plix.add(placed(clipChild(Sym().draw(coins).body()), 0, 0));
    plix.add(text("txt_nb", bigNumber(52, ink::white), 140, 8, 210, 64, "1200"));
    // The price is shown 10 higher than its place here: it stays clear of the word under the amount.
    plix.add(text("txt", bodyText(20, ink::cream, "left"), 146, 62, 120, 24, "plix"));
    plix.add(text("txt_prix", style(face::title, 32, ink::gold, ink::goldDark, 3, 2, "left"), 146, 100, 210, 44,
                  "4,99 EUR"));
    Sym pastille;
    pastille.frames(3).stopAll().label("promo_vert", 1).label("promo_rouge", 2).label("promo_gold", 3);
    const Tone ptones[] = {tone::green, tone::red, tone::gold};
    for (int i = 0; i < 3; ++i) {
        G g;
        // The star has 14 points between radius 40 and 48, which gives a scalloped edge. The angle
        // of -90 turns a point straight up.
        g.line(2.5, ink::dark, 1, false).vgrad(ptones[i].top, ptones[i].bottom, 0, 96).star(48, 48, 14, 48, 40, -90);
        g.noLine().fill(ink::white, 0.25).circle(40, 36, 22).end();
        json c = shape(g);
        pastille.add(onFrames(c, i + 1, i + 1));
    }
    pastille.add(text("txt", style(face::impact, 26, ink::white, ink::dark, 3, 1), 4, 32, 88, 34, "+20%"));
    plix.add(placed(clipChild(pastille.body(), "promo_pastille"), 362, 24));
    plix.add(placed(clipChild(Sym().draw(ribbon(tone::red)).body(), "img_promo"), 4, 4));
    G popular = roundBadge(0, 0, 40, tone::pink);
    popular.append(heartIcon(9, 10, 22, ink::white));
    plix.add(placed(clipChild(Sym().draw(popular).body(), "img_popular"), 104, 8));
    f.add("clipSlotAchatPlix", plix);

    // The promotional price over a shop button.
    Sym promoBtn(340, 110);
    promoBtn.add(clipChild(Sym().draw(button(340, 110, 26, tone::gold)).body(), "fond"));
    promoBtn.add(placed(clipChild(Sym().draw(coin(0, 0, 54)).body(), "img_plix"), 14, 28));
    // The gem takes exactly the coin's place and starts hidden. A price in crystals is shown by
    // swapping which of the two is visible.
    json crystals = placed(clipChild(Sym().draw(gem(0, 0, 54)).body(), "img_cristaux"), 14, 28);
    promoBtn.add(hidden(crystals));
    promoBtn.add(text("txt_achat", titleWhite(30, ink::goldDark), 74, 6, 180, 42, "ACHETER"));
    promoBtn.add(text("txt_prix", style(face::impact, 26, 0xD8DCE8, ink::dark, 2, 0), 74, 54, 80, 36, "300"));
    // The bar strikes out the old price: it starts at the text's left edge, has its width of 80
    // and is turned by -8 degrees, so its right end is about 11 pixels higher. It comes after the
    // text to lie over it.
    promoBtn.add(placed(shape(G().fill(ink::red).rect(0, 0, 80, 4).end()), 74, 70, 1, 1, -8));
    promoBtn.add(text("txt_nb", bigNumber(36, ink::white, ink::goldDark), 156, 50, 100, 44, "200"));
    Sym macaron;
    macaron.draw(
        G().line(2.5, ink::dark, 1, false).vgrad(ink::red, ink::redDeep, 0, 76).star(38, 38, 12, 38, 31).end());
    macaron.add(text("txt", style(face::impact, 22, ink::white, ink::dark, 2, 0), 4, 24, 68, 30, "-30%"));
    promoBtn.add(placed(clipChild(macaron.body(), "macaron_promo"), 262, 2));
    promoBtn.add(text("txt", bodyText(16, ink::goldDark, "center"), 74, 92, 180, 18, ""));
    promoBtn.add(text("txt_promo_booster", bodyText(16, ink::white, "center"), 160, 92, 100, 18, ""));
    f.add("btnPromo", promoBtn);

    Sym promoPanel(300, 120);
    promoPanel.draw(button(300, 120, 24, tone::violet));
    promoPanel.draw(G().append(goldStar(240, 4, 52)));
    promoPanel.add(text("txt", titleWhite(34, ink::violetDark), 16, 12, 220, 48, "Promo !"));
    promoPanel.add(
        text("txt_promo_booster", bodyText(22, ink::gold, "left"), 18, 66, 264, 40, "-30% sur les boosters"));
    f.add("promoBooster", promoPanel);

    Sym field(464, 80);
    // The inner box is set 4 pixels inside the outer one, 456 by 72 with a radius of 15 against
    // 18, so the outer colour remains as a border.
    field.draw(G().line(2, ink::dark, 1)
                   .fill(ink::nightRim)
                   .rrect(0, 0, 464, 80, 18)
                   .noLine()
                   .vgrad(0x0B1026, 0x1A2244, 4, 72)
                   .rrect(4, 4, 456, 72, 15)
                   .fill(ink::white, 0.05)
                   .rrect(10, 50, 444, 20, 10)
                   .end());
    field.add(holder("clip_cash", 420, 20));
    f.add("champInputAccueil", field);
}

// Draws one pose of the chest. The lift is in pixels and moves only the lid; the light and the
// dark inside are drawn only when open is true, whatever the lift.
G chestShape(double lidLift, bool open) {
    G g;
    // Body.
    g.line(3, ink::dark, 1, false).vgrad(0xB5652A, 0x6E3510, 96, 110).rrect(24, 96, 192, 110, 14);
    g.noLine().fill(ink::gold).rect(24, 120, 192, 12).rect(108, 96, 24, 110);
    g.line(2, ink::dark, 1, false).vgrad(ink::gold, ink::goldDeep, 128, 40).rrect(102, 128, 36, 40, 8);
    g.noLine().fill(ink::goldDark).circle(120, 142, 5).rect(118, 144, 4, 12);
    if (open) {
        // The glow comes after the body so that it spills over the wood, and the dark mouth then
        // covers its middle. The lid is drawn last, in front of both.
        g.radial(0xFFF6C0, 0.95, 0xFFD447, 0, 120, 96, 110).ellipse(10, 0, 220, 170);
        g.fill(0x3A1A06).ellipse(30, 86, 180, 26);
    }
    // Lid, lifted and turned back when opening.
    double ly = 40 - lidLift;
    g.line(3, ink::dark, 1, false)
        .vgrad(0xC8763A, 0x7A3A12, ly, 64)
        .path("M24 " + n(ly + 60) + " L24 " + n(ly + 30) + " C24 " + n(ly) + " 216 " + n(ly) + " 216 " + n(ly + 30) +
              " L216 " + n(ly + 60) + " Z");
    // The curve's control points are at ly, but the curve itself only rises to ly + 7.5. The gold
    // strip therefore starts at ly + 8, just under the top of the lid.
    g.noLine().fill(ink::gold).rect(108, ly + 8, 24, 52).rect(24, ly + 48, 192, 10);
    g.fill(ink::white, 0.2).rrect(40, ly + 14, 160, 10, 5).end();
    return g;
}

void chest(ArtFile& f) {
    Sym s(240, 220);
    // The clip rests on frames 1 and 7 only. Playing from "coffre_anim" runs through frames 2 to 6
    // and stops by itself on the open chest.
    s.frames(7).stop(1).stop(7).label("coffre_ferme", 1).label("coffre_anim", 2).label("coffre_ouvert", 7);
    // The shadow under the label that the chest's slot shows.
    s.add(placed(shape(G().fill(0x000000, 0.3).ellipse(0, 0, 200, 30).end(), "ombre_txt_coffre"), 20, 188));
    json closed = shape(chestShape(0, false));
    s.add(onFrames(closed, 1, 1));
    for (int fr = 2; fr <= 6; ++fr) {
        // The lid rises 8 pixels a frame, from 8 on frame 2 to 40 on frame 6, and the inside shows
        // from frame 4, at a lift of 24. The last frame adds only 4 more, which softens the end of
        // the movement.
        json c = shape(chestShape((fr - 1) * 8.0, fr >= 4));
        s.add(onFrames(c, fr, fr));
    }
    json open = shape(chestShape(44, true));
    s.add(onFrames(open, 7, 7));
    s.add(holder("slot", 120, 110));
    s.add(tapZone("zone_click", 0, 0, 240, 220));
    f.add("clipCoffre", s);

    // Three chests shuffling; "anim" loops, 16 frames a turn.
    Sym anim;
    anim.frames(16);
    const double xs[] = {0, 140, 280};
    for (int i = 0; i < 3; ++i) {
        json c = placed(clipChild(Sym().draw(chestShape(0, false)).body()), xs[i], 40, 0.6, 0.6);
        // Chests move one place to the right and the last goes back to the first place, so at
        // frame 8 the three places are filled again. The middle chest passes at y 0 and the others
        // at 80, which keeps their paths apart.
        int j = (i + 1) % 3;
        // The keys return to the starting place on frame 16, the same pose as frame 1, so the loop
        // joins up. The tilt is 8 degrees one way for the first chest and the other way for the
        // rest.
        keys(c, {{1, xs[i], 40, 0.6, 0.6, 0, 1, true},
                 {8, xs[j], i == 1 ? 0.0 : 80.0, 0.6, 0.6, i == 0 ? 8.0 : -8.0, 1, true},
                 {16, xs[i], 40, 0.6, 0.6, 0, 1, false}});
        anim.add(c);
    }
    Sym shuffle(430, 240);
    shuffle.draw(G().gradient("radial", {{ink::gold, 0.35, 0}, {ink::gold, 0, 255}}, 430, 240, 0, 0, 0)
                     .ellipse(0, 0, 430, 240)
                     .end());
    shuffle.add(clipChild(anim.body(), "anim"));
    f.add("clipCoffreAnim", shuffle);

    Sym paid(260, 110);
    paid.draw(panel(260, 110, 24, tone::night));
    paid.add(text("txt", titleWhite(40, ink::violetDark), 0, 4, 260, 54, "Ouvrir"));
    paid.add(placed(clipChild(Sym().draw(coin(0, 0, 40)).body()), 72, 60));
    paid.add(text("txt_plix", bigNumber(34, ink::gold, ink::goldDark), 116, 58, 100, 44, "10"));
    f.add("clipTxtCoffrePlix", paid);

    // The light behind a reward: rays round a glow, drawn from its origin.
    Sym light(500, 500);
    G g;
    g.radial(0xFFF6C0, 0.95, 0xFFD447, 0, 250, 250, 250).circle(250, 250, 250);
    for (int i = 0; i < 16; ++i) {
        // Rays are 22.5 degrees apart and w is half a ray's width, about 6.9 degrees, so nearly 9
        // degrees stay clear between two rays. Strong and faint rays alternate, and 16 being even
        // keeps that true all the way round.
        double a = i * std::numbers::pi / 8, w = std::numbers::pi / 26;
        g.fill(0xFFF2A0, i % 2 == 0 ? 0.55 : 0.3)
            .poly({{250, 250},
                   {250 + 250 * std::cos(a - w), 250 + 250 * std::sin(a - w)},
                   {250 + 250 * std::cos(a + w), 250 + 250 * std::sin(a + w)}});
    }
    // The white core is drawn after the rays to hide the point where they meet.
    g.radial(ink::white, 0.9, ink::white, 0, 250, 250, 110).circle(250, 250, 110).end();
    light.draw(g);
    f.add("clipCoffreLumiere", light);
}

void duelBlock(ArtFile& f) {
    const double W = 556, H = 170;
    Sym s(W, H);
    s.draw(panel(W, H, 28, tone::night));
    s.draw(G().fill(ink::blueDeep, 0.35)
               .rrect(6, 6, 200, H - 12, 22)
               .fill(ink::redDeep, 0.35)
               .rrect(W - 206, 6, 200, H - 12, 22)
               .end());
    // Builds the attacker or defender plate and returns it placed; side adds it to the block. The
    // frame changes the colour and icon only. The text is shared by both frames, so code that goes
    // to frame 2 must also set the word.
    auto mode = [&](const std::string& name, double x) {
        Sym m;
        m.frames(2).stopAll().label("txt_attaquant", 1).label("txt_defenseur", 2);
        json att = shape(G().append(button(170, 36, 18, tone::red)).append(swordIcon(6, 4, 28)));
        json def = shape(G().append(button(170, 36, 18, tone::blue)).append(shieldIcon(6, 4, 28, ink::blue)));
        m.add(onFrames(att, 1, 1)).add(onFrames(def, 2, 2));
        m.add(placed(
            clipChild(plateOf(130, 30, style(face::body, 20, ink::white, ink::dark, 2, 0), "ATTAQUANT").body(), "txt"),
            36, 3));
        m.body();
        return placed(clipChild(m.body(), name), x, 122);
    };
    auto side = [&](const std::string& pseudo, const std::string& score, const std::string& league,
                    const std::string& modeName, double x, bool right) {
        // The right side mirrors the left. Its x is 556 - 204 = 352 and the name plate is 190
        // wide, so it ends at 542, 14 from the edge, the same margin as on the left.
        s.add(placed(
            clipChild(plateOf(190, 36, style(face::title, 28, ink::white, ink::dark, 3, 2, right ? "right" : "left"),
                              "Pseudo")
                          .body(),
                      pseudo),
            x, 12));
        // The score is 110 wide, so adding 80 on the right side makes it end with the name plate:
        // 80 + 110 = 190. The league icon then goes on the inner side of the score in both cases.
        s.add(placed(clipChild(plateOf(110, 70, bigNumber(60, ink::gold, ink::goldDark), "0").body(), score),
                     right ? x + 80 : x, 48));
        json holderIcon = holder(league, right ? x + 8 : x + 126, 52);
        // The holder gets a faint disc as its content, so the place of the league icon can be seen
        // before one is loaded.
        holderIcon["clip"] = Sym().draw(G().fill(ink::white, 0.06).circle(28, 28, 28).end()).body();
        s.add(holderIcon);
        s.add(mode(modeName, right ? x + 20 : x));
    };
    side("txt_pseudo_joueur", "txt_score_joueur", "icone_ligue_joueur", "txt_mode_user", 14, false);
    side("txt_pseudo_adversaire", "txt_score_adversaire", "icone_ligue_adversaire", "txt_mode_opp", W - 204, true);
    s.add(text("txt_round", style(face::tall, 26, ink::cream, ink::dark, 2, 0), 218, 10, 120, 30, "ROUND"));
    // The round's parts are centred on x 278, half of 556: the title starts at 218 and is 120
    // wide, the badge starts at 242 and is 72 wide. A change of W must move them too, since these
    // numbers are fixed.
    s.draw(G().append(roundBadge(242, 38, 72, tone::violet)));
    s.add(
        placed(clipChild(plateOf(72, 52, bigNumber(42, ink::white, ink::violetDark), "1").body(), "txt_num"), 242, 50));
    s.draw(dieFace(222, 122, 34, 1));
    s.add(placed(clipChild(plateOf(80, 36, bigNumber(28, ink::cyan, ink::blueDark), "X3").body(), "txt_relance"), 258,
                 122));
    f.add("clipBlockCombat", s);
}

} // namespace

// The one function here that other files can call. It adds the symbols to f and returns nothing.
// No group places a symbol made by another group here, so the calls do not depend on each other's
// results.
void interfaceMore(ArtFile& f) {
    backgrounds(f);
    playerPanel(f);
    timerAndVolume(f);
    maintenanceBadge(f);
    shopRows(f);
    chest(f);
    duelBlock(f);
}

} // namespace artgen
