// The card art file: the card at scale 1 with its ability slots, the duel token, the alteration badge
// and the experience pips.

#include "Art.h"

#include <cmath>
#include <numbers>

namespace artgen {

namespace {

// A small die icon of an ability's activation, one frame per colour.
Sym activationDie() {
    Sym s(28, 28);
    s.frames(4).stopAll();
    // labels and tones are read with the same index: entry i makes frame i + 1, so i = 2 gives the
    // "jaune" label and the yellow tone on frame 3. A new colour needs an entry in both arrays, in
    // frames() and in the loop bound.
    const char* labels[] = {"couleur_recette_1_rouge", "couleur_recette_1_bleu", "couleur_recette_1_jaune",
                            "couleur_recette_1_noir"};
    const Tone tones[] = {{0xFF6A5A, 0xD11E1E, 0x6E1010},
                          {0x6A8CFF, 0x2231D8, 0x0E1470},
                          {0xFFF07A, 0xE8C80A, 0x7A6200},
                          {0x5A5F73, 0x15171F, 0x000000}};
    for (int i = 0; i < 4; ++i) {
        s.label(labels[i], i + 1);
        G g;
        g.line(1.5, ink::dark, 1, false).fill(tones[i].rim).rrect(0, 0, 28, 28, 6);
        // The face ends at y = 24.5 while the rim under it goes down to 28, which leaves a lip of
        // 3.5 units at the bottom and 1.5 on the other sides.
        g.noLine().vgrad(tones[i].top, tones[i].bottom, 1.5, 23).rrect(1.5, 1.5, 25, 23, 5);
        g.fill(ink::white, 0.35).rrect(4, 3, 20, 7, 3);
        g.fill(ink::white, 0.9).circle(14, 15, 4.5);
        g.end();
        // onFrames() takes its child by non-const reference, so the shape needs a name here; a
        // temporary would not compile.
        json c = shape(g);
        s.add(onFrames(c, i + 1, i + 1));
    }
    return s;
}

// The activation bar of an ability: frame 1 none, "barre1" to "barre6" that many lights, "barre_miss"
// missed; "anim" is the flash played when it changes, ending invisible.
Sym activationBar() {
    Sym s(270, 12);
    s.frames(8).stopAll();
    s.label("barre1", 2).label("barre2", 3).label("barre3", 4).label("barre4", 5).label("barre5", 6).label("barre6", 7);
    s.label("barre_miss", 8);
    for (int fr = 1; fr <= 8; ++fr) {
        G g;
        g.line(1.5, ink::dark, 0.9).fill(ink::nightDeep, 0.85).rrect(0, 0, 270, 12, 6).noLine();
        for (int i = 0; i < 6; ++i) {
            // Frames 2 to 7 light fr - 1 lamps from the left: on frame 4 ("barre3") i = 0, 1 and 2
            // are lit. Frames 1 and 8 light none, and frame 8 paints all six red instead.
            bool lit = fr >= 2 && fr <= 7 && i < fr - 1;
            std::uint32_t c = fr == 8 ? ink::redDeep : (lit ? ink::gold : 0x3A4468);
            // A lamp is 41 wide on a step of 44.5, so the sixth starts at 225.5 and ends at 266.5,
            // just inside the 270 bar.
            g.fill(c, fr == 8 ? 0.9 : 1).rrect(3 + i * 44.5, 2.5, 41, 7, 3.5);
        }
        g.end();
        json c = shape(g);
        s.add(onFrames(c, fr, fr));
    }
    // The flash is a clip with ten frames of its own and no stops, so it can run while the bar
    // around it stays stopped on one frame.
    Sym flash;
    flash.frames(10);
    json burst = shape(G().radial(0xFFF6C0, 1, ink::gold, 0, 0, 0, 60).circle(0, 0, 60).end());
    // Invisible at rest (frame 1 and the last frame), a light running along the bar in between.
    keys(burst, {{1, 0, 6, 0.2, 0.2, 0, 0, true},
                 {3, 40, 6, 0.5, 0.3, 0, 1, true},
                 {7, 200, 6, 1, 0.4, 0, 0.9, true},
                 {10, 270, 6, 0.4, 0.2, 0, 0, false}});
    // add() stores a copy of the child, so the keys have to be set before this line; a later
    // change to burst would not reach the flash.
    flash.add(burst);
    s.add(clipChild(flash.body(), "anim"));
    return s;
}

// An ability slot: frame 1 an ability, frame 2 lit, frame 3 the empty slot.
Sym abilitySlot() {
    Sym s(380, 72);
    s.frames(3).stopAll();
    // The slot background takes the tints code gives it, so it is one shape on every frame.
    s.add(shape(G().fill(ink::white, 0.07).rrect(0, 0, 380, 72, 14).end(), "fond"));
    // The fill has alpha 0, so only the outline shows and the tinted "fond" stays visible through
    // it. Gold belongs to frame 2 alone, the fainter grey outline below to frame 3, and frame 1
    // has neither.
    json frameRim = shape(G().line(2, ink::gold, 0.55).fill(0, 0).rrect(0, 0, 380, 72, 14).end());
    s.add(onFrames(frameRim, 2, 2));
    json dashed = shape(G().line(2, 0x8E97B0, 0.35).fill(0, 0).rrect(0, 0, 380, 72, 14).end());
    s.add(onFrames(dashed, 3, 3));
    for (int j = 0; j < 6; ++j) {
        // Two rows of three dice, filled row by row: j = 4 gives row 1, column 1, so "mc_des_5"
        // lands at (36, 36). The step of 30 leaves 2 units between dice that are 28 wide.
        int row = j / 3, col = j % 3;
        // The reference has to match the key under which cardArt() stores the die's body; the
        // second string is the instance name within the slot.
        s.add(placed(symbolRef("activationDie", "mc_des_" + std::to_string(j + 1)), 6 + col * 30, 6 + row * 30));
    }
    TextStyle t = style(face::title, 22, ink::white, ink::dark, 2, 1, "left");
    t.multiline = true;
    // The dice end at x = 94 and the activation bar starts at y = 56, so the text box (100 to 374,
    // 4 to 56) fills the room left between them.
    s.add(text("txt_capa", t, 100, 4, 274, 52, "Frappe 2 [VALUE] degats"));
    s.add(placed(symbolRef("activationBar", "barre"), 102, 56));
    return s;
}

// Returns bare commands, so the caller decides which shape and frame they go into. The middle of
// the ring stays open: what lies under the frame shows through a window of 388 x 668.
G cardFrame(bool mythic) {
    G g;
    Tone rim = mythic ? Tone{0xFFE9A0, 0xC07A10, ink::goldDark} : Tone{0xA8B8E0, 0x4A5A8E, 0x1C2448};
    // A ring: outside and inside in one even-odd fill.
    g.line(3, ink::dark, 1, false)
        .vgrad(rim.top, rim.bottom, 0, 700)
        .rrect(0, 0, 420, 700, 30)
        .rrect(16, 16, 388, 668, 20);
    g.noLine().fill(ink::white, 0.3).rrect(6, 4, 408, 8, 4).end();
    // Corner jewels.
    for (auto [x, y] : {std::pair{8.0, 8.0}, {384.0, 8.0}, {8.0, 664.0}, {384.0, 664.0}}) {
        // Each jewel is a diamond in a 28 x 28 box whose top left corner is (x, y). The right and
        // lower ones start at 384 and 664 and end at 412 and 692, which keeps the same margin of 8
        // at all four corners.
        g.line(2, ink::dark, 1, false)
            .fill(mythic ? ink::red : ink::cyanDeep)
            .poly({{x + 14, y}, {x + 28, y + 14}, {x + 14, y + 28}, {x, y + 14}});
        g.noLine().fill(ink::white, 0.6).circle(x + 11, y + 10, 3).end();
    }
    return g;
}

Sym card() {
    // Children are added from back to front: picture, tap area, frame, banner, badges, ability
    // box, slots. Moving an add() changes what covers what.
    Sym s(420, 700);
    // The dark base shows until the background picture has arrived.
    s.draw(G().gradient("radial", {{0x3A4A7E, 1, 0}, {0x141A36, 1, 255}}, 700, 700, 0, -140, 0)
               .rrect(0, 0, 420, 700, 30)
               .end());
    s.add(holder("slot_fond", 0, 0));
    s.add(tapZone("slot_fond_click", 4, 0, 412, 700));
    Sym frame;
    // This clip and "box_capa" below carry the same two labels on the same frames, so one label
    // name selects the matching look in both.
    frame.frames(2).stopAll().label("classique", 1).label("mythique", 2);
    json classic = shape(cardFrame(false));
    json mythic = shape(cardFrame(true));
    frame.add(onFrames(classic, 1, 1)).add(onFrames(mythic, 2, 2));
    s.add(clipChild(frame.body(), "mc_fond"));

    // Name banner.
    Sym name;
    // The two ribbon tails come first and the violet band is drawn over their inner ends: the left
    // tail reaches x = 26 and the band starts at 14.
    name.draw(G().line(2.5, ink::dark, 1)
                  .fill(ink::violetDark)
                  .poly({{0, 14}, {26, 14}, {26, 58}, {0, 58}, {12, 36}})
                  .poly({{360, 14}, {334, 14}, {334, 58}, {360, 58}, {348, 36}})
                  .vgrad(ink::violet, ink::violetDeep, 0, 54)
                  .rrect(14, 0, 332, 54, 14)
                  .noLine()
                  .fill(ink::white, 0.22)
                  .rrect(22, 5, 316, 16, 8)
                  .end());
    // The field and the clip that holds it share the name "txt_titre", so the field is found one
    // level below the clip. "txt_force" is nested in the same way.
    name.add(text("txt_titre", style(face::roman, 34, ink::white, ink::dark, 3, 2), 20, 4, 320, 46, "Heros"));
    s.add(placed(clipChild(name.body(), "txt_titre"), 30, 22));
    for (int i = 1; i <= 3; ++i) {
        s.add(placed(clipChild(Sym().draw(goldStar(0, 0, 34)).body(), "grade" + std::to_string(i)), 150 + (i - 1) * 40,
                     82));
    }
    // Strength: a red badge with the number over it.
    Sym strength;
    strength.draw(G().append(roundBadge(0, 0, 78, tone::red)).append(swordIcon(40, 36, 40)));
    // Badge and number are two separate children, so either can be changed alone; the number is
    // added second to stay on top.
    s.add(placed(clipChild(strength.body(), "icon_force"), 22, 80));
    TextStyle force = style(face::impact, 40, 0xFFE111, ink::dark, 3, 2);
    s.add(placed(clipChild(plateOf(78, 50, force, "5", false, "txt_force").body(), "txt_force"), 22, 92));
    s.add(shape(roundBadge(330, 82, 68, tone::gold)));
    s.add(text("txt_niveau", style(face::impact, 34, ink::white, ink::goldDark, 3, 1), 330, 96, 68, 42, "1"));
    TextStyle talent = style(face::body, 20, ink::cream, ink::dark, 2, 1);
    talent.bold = true;
    s.add(text("txt_talent", talent, 40, 404, 340, 28, ""));
    s.add(holder("slot_xp", 398, 404));

    Sym box;
    box.frames(2).stopAll().label("classique", 1).label("mythique", 2);
    json classicBox = shape(G().line(2, ink::dark, 0.9)
                                .fill(0x0D1330, 0.88)
                                .rrect(0, 0, 392, 246, 20)
                                .noLine()
                                .fill(ink::white, 0.06)
                                .rrect(6, 6, 380, 40, 14)
                                .end());
    json mythicBox = shape(G().line(2, ink::goldDark, 1)
                               .vgrad(0xF8EBC4, 0xE2C98A, 0, 246)
                               .rrect(0, 0, 392, 246, 20)
                               .noLine()
                               .fill(ink::white, 0.35)
                               .rrect(6, 6, 380, 40, 14)
                               .end());
    box.add(onFrames(classicBox, 1, 1)).add(onFrames(mythicBox, 2, 2));
    s.add(placed(clipChild(box.body(), "box_capa"), 14, 440));
    for (int k = 1; k <= 3; ++k) {
        // Slots are 72 high on a step of 78, which leaves gaps of 6. The third starts at y = 604
        // and ends at 676, inside the box that runs from 440 to 686; a fourth would not fit.
        s.add(placed(symbolRef("abilitySlot", "clip_capa_" + std::to_string(k)), 20, 448 + (k - 1) * 78));
    }
    s.add(holder("alteration", 318, 40));
    return s;
}

} // namespace

ArtFile cardArt() {
    ArtFile f;
    f.name = "carte_qv";
    // These three bodies are stored directly under the names that symbolRef() uses above. Renaming
    // a key means renaming its references too: the slot refers to the die and the bar, the card to
    // the slot.
    f.symbols["activationDie"] = activationDie().body();
    f.symbols["activationBar"] = activationBar().body();
    f.symbols["abilitySlot"] = abilitySlot().body();
    f.add("swfCarte", card());

    Sym token(100, 140);
    // The arguments after the two sizes are rotation, x and y. The 140 box therefore runs from -20
    // to 120 across and 0 to 140 down, and its centre (50, 70) is that of the token. The card does
    // the same with 700 and -140.
    token.draw(G().gradient("radial", {{0x3A4A7E, 1, 0}, {0x141A36, 1, 255}}, 140, 140, 0, -20, 0)
                   .rrect(0, 0, 100, 140, 14)
                   .end());
    token.add(holder("slot_fond", 0, 0));
    // Two nested outlines under one fill give a ring 5 units wide, as in cardFrame(), so the
    // picture in "slot_fond" stays visible inside it.
    json rim = shape(G().line(2, ink::dark, 1, false)
                         .vgrad(0xA8B8E0, 0x4A5A8E, 0, 140)
                         .rrect(0, 0, 100, 140, 14)
                         .rrect(5, 5, 90, 130, 10)
                         .end());
    token.add(rim);
    Sym tokenStrength;
    tokenStrength.draw(roundBadge(0, 0, 40, tone::red));
    token.add(placed(clipChild(tokenStrength.body(), "icon_force"), 2, 98));
    token.add(placed(
        clipChild(plateOf(40, 28, style(face::impact, 22, 0xFFE111, ink::dark, 2, 1), "5", false, "txt_force").body(),
                  "txt_force"),
        2, 104));
    f.add("swfCartePetite", token);

    // The alteration badge: its background first, so that the ability picture goes second.
    Sym badge(96, 96);
    badge.frames(2).stopAll().label("txt_bonus", 1).label("txt_malus", 2);
    json bonus =
        shape(G().append(roundBadge(0, 0, 96, tone::green)).append(G().fill(ink::nightDeep).circle(48, 46, 38).end()));
    json malus =
        shape(G().append(roundBadge(0, 0, 96, tone::red)).append(G().fill(ink::nightDeep).circle(48, 46, 38).end()));
    badge.add(onFrames(bonus, 1, 1));
    badge.add(onFrames(malus, 2, 2));
    Sym value;
    value.draw(G().line(2, ink::dark, 1, false).fill(ink::white).circle(20, 20, 19).end());
    value.add(text("txt", style(face::impact, 22, ink::dark, 0, 0, 0), 0, 6, 40, 28, "2"));
    badge.add(placed(clipChild(value.body(), "txt"), 58, 58));
    f.add("clipSlotAlteration", badge);

    Sym floating(300, 56);
    floating.frames(2).stopAll().label("txt_alteration_bonus", 1).label("txt_alteration_malus", 2);
    json up = shape(G().line(2, ink::dark, 1).vgrad(ink::green, ink::greenDeep, 0, 56).rrect(0, 0, 300, 56, 28).end());
    json down = shape(G().line(2, ink::dark, 1).vgrad(ink::red, ink::redDeep, 0, 56).rrect(0, 0, 300, 56, 28).end());
    floating.add(onFrames(up, 1, 1)).add(onFrames(down, 2, 2));
    // The text has no frame range, unlike the two backgrounds, so the same field serves both
    // labels. It comes after them to lie on top.
    floating.add(text("txt", style(face::title, 28, ink::white, ink::dark, 2, 1), 10, 8, 280, 40, "Bouclier +2"));
    f.add("clipTxtAlteration", floating);

    // The full and the empty pip share the 30 x 30 box and the same diamond, so one can replace
    // the other without a shift.
    Sym full(30, 30);
    full.draw(G().line(2, ink::dark, 1, false)
                  .vgrad(ink::cyan, ink::cyanDeep, 0, 30)
                  .poly({{15, 1}, {29, 15}, {15, 29}, {1, 15}})
                  .noLine()
                  .fill(ink::white, 0.6)
                  .poly({{15, 5}, {22, 12}, {15, 12}, {8, 12}})
                  .end());
    f.add("slotXpPlein", full);
    Sym empty(30, 30);
    empty.draw(G().line(2, ink::dark, 1, false)
                   .fill(0x2A3152)
                   .poly({{15, 1}, {29, 15}, {15, 29}, {1, 15}})
                   .noLine()
                   .fill(ink::white, 0.12)
                   .poly({{15, 5}, {22, 12}, {8, 12}})
                   .end());
    f.add("slotXpVide", empty);

    // The loading indicator: eight dots turning round over a card-shaped shimmer.
    Sym loading(263, 467);
    loading.frames(24);
    loading.draw(G().fill(ink::white, 0.05).rrect(0, 0, 263, 467, 24).end());
    Sym wheel;
    for (int i = 0; i < 8; ++i) {
        // Dots sit 45 degrees apart on a circle of radius 40 and grow brighter and larger with i.
        // For i = 2 the dot is at (0, 40) with alpha 0.43 and radius 6.8; the last one has 0.88
        // and 11.3.
        double a = i * std::numbers::pi / 4;
        wheel.draw(G().fill(ink::white, 0.25 + 0.09 * i).circle(40 * std::cos(a), 40 * std::sin(a), 5 + i * 0.9).end());
    }
    json w = clipChild(wheel.body());
    // The turn stops at 345 degrees, not 360: 23 steps of 15 degrees, and the step from frame 24
    // back to frame 1 is the next 15. With 360 the first and last frames would look alike and the
    // wheel would hesitate on each round.
    keys(w, {{1, 131.5, 233.5, 1, 1, 0, 1, true}, {24, 131.5, 233.5, 1, 1, 345, 1, false}});
    loading.add(w);
    json glowing = shape(G().radial(ink::cyan, 0.35, ink::cyan, 0, 0, 0, 90).circle(0, 0, 90).end());
    // The first and last keys hold the same scale and alpha, so the pulse repeats without a jump;
    // its peak is on frame 12.
    keys(glowing, {{1, 131.5, 233.5, 0.8, 0.8, 0, 0.4, true},
                   {12, 131.5, 233.5, 1.2, 1.2, 0, 1, true},
                   {24, 131.5, 233.5, 0.8, 0.8, 0, 0.4, false}});
    loading.add(glowing);
    f.add("swfCarteLoading", loading);
    return f;
}

} // namespace artgen
