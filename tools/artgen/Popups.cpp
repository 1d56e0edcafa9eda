// The popup art file: the level-up popup, the daily bonus and the promotions popup.

#include "Art.h"

#include <cmath>
#include <numbers>

namespace artgen {

namespace {

// Sparkles turning round a centre, a 36-frame loop.
json sparkleRing(const std::string& name, double cx, double cy, double radius) {
    // Drawn round its own origin, so that the rotation keyed below turns the ring about its
    // centre; `cx` and `cy` enter only through the keys.
    Sym ring;
    for (int i = 0; i < 10; ++i) {
        // Steps of pi/5 are 36 degrees, so ten sparkles close the circle: i = 5 falls at pi,
        // opposite the first.
        double a = i * std::numbers::pi / 5;
        // The sizes run 9, 14, 19 and start again, while gold and white alternate: i = 4 is a
        // white one of 14.
        ring.draw(
            sparkle(radius * std::cos(a), radius * std::sin(a), 9 + (i % 3) * 5, i % 2 ? ink::gold : ink::white, 0.9));
    }
    Sym anim;
    anim.frames(36);
    json r = clipChild(ring.body());
    // The turn ends at 350 and not 360: frame 1 already shows the ring at 0, so a full turn on
    // frame 36 would show the same picture twice and make the loop hitch. Over 35 intervals this
    // comes to 10 degrees a frame.
    keys(r, {{1, cx, cy, 1, 1, 0, 1, true}, {36, cx, cy, 1, 1, 350, 1, false}});
    anim.add(r);
    return clipChild(anim.body(), name);
}

// The star covers x 190 to 370, so its middle is 280, the x given to the sparkle ring. The level's
// field takes the same left edge and width as the star; move the three together.
Sym levelUp() {
    Sym s(560, 440);
    s.add(symbolRef("panel560x440", "fond"));
    s.add(sparkleRing("anim", 280, 100, 80));
    s.add(shape(goldStar(190, 6, 180)));
    s.add(text("txt_num_lvl", bigNumber(74, ink::white, ink::goldDark), 190, 58, 180, 90, "5"));
    s.add(plateChild("txt_phrase", 20, 196, 520, 64, titleWhite(40, ink::violetDark), "Niveau superieur !"));
    // A radius of 42, half the height of 84, makes the ends round. The gem and the amount both lie
    // inside its span of 150 to 410.
    s.add(shape(G().line(2, ink::dark, 0.8).fill(ink::nightDeep, 0.8).rrect(150, 284, 260, 84, 42).end()));
    s.add(shape(gem(166, 294, 64)));
    s.add(text("txt_crystaux", bigNumber(50, ink::cyan, ink::blueDark), 236, 296, 160, 62, "+5"));
    return s;
}

// A dark popup with a coloured title band and its title field "txt_titre".
// `titleWidth`: the title field's width from its left edge (0: the band's whole width).
Sym popupFrame(double w, double h, std::uint32_t band, const TextStyle& title, const std::string& sample,
               double titleWidth = 0) {
    // The band is inset 14 from each side. With `titleWidth` 0 the title runs from 20 to w - 20;
    // promotions passes 360, so its title ends at 380 on a band that ends at 506.
    Sym s(w, h);
    s.draw(panel(w, h, 30, tone::night));
    s.draw(G().fill(band, 0.9).rrect(14, 12, w - 28, 70, 20).end());
    s.add(text("txt_titre", title, 20, 14, titleWidth > 0 ? titleWidth : w - 40, 64, sample));
    return s;
}

Sym dailyBonus() {
    Sym s =
        popupFrame(560, 760, ink::violetDeep, style(face::title, 46, ink::gold, ink::goldDark, 3, 2), "BONUS DU JOUR");
    for (int i = 1; i <= 5; ++i) {
        // The slots are 100 wide and 108 apart, which leaves gaps of 8. They start at 14, 122,
        // 230, 338 and 446, and the last ends at 546, so the popup of 560 keeps 14 on both sides.
        s.add(placed(symbolRef("dailySlot", "slot" + std::to_string(i)), 14 + (i - 1) * 108, 104));
    }
    s.add(sparkleRing("anim", 280, 370, 96));
    // Gradient and circle share the radius 120, so the glow has faded to nothing where the circle
    // ends and shows no rim.
    s.draw(G().radial(0xBFF6FF, 0.7, ink::cyan, 0, 280, 370, 120).circle(280, 370, 120).end());
    s.draw(gem(220, 300, 120));
    s.add(text("txt_crystaux", bigNumber(62, ink::white, ink::blueDark), 180, 430, 200, 76, "10"));
    s.add(text("txt", style(face::title, 38, ink::white, ink::violetDark, 3, 2), 20, 520, 520, 56, "REVIENS ET GAGNE"));
    s.draw(G().line(2, ink::dark, 0.8).fill(ink::nightDeep, 0.8).rrect(180, 590, 200, 80, 40).end());
    s.draw(gem(196, 602, 56));
    s.add(text("txt_crystaux_demain", bigNumber(44, ink::cyan, ink::blueDark), 256, 604, 110, 56, "15"));
    return s;
}

Sym dailySlot() {
    // First frame a day to come, then an earned day, then a fifth day still to come.
    Sym s(100, 150);
    s.frames(3).stopAll().label("slot_valide", 2).label("dernier_slot", 3);
    // In frame order: grey for frame 1, green for "slot_valide" and gold for "dernier_slot".
    // Reordering the tones means moving the labels and the marks chosen in the loop as well.
    const Tone tones[] = {tone::grey, tone::green, tone::gold};
    for (int i = 0; i < 3; ++i) {
        G g = button(100, 150, 18, tones[i]);
        if (i == 1) {
            g.append(check(56, 96, 38, ink::white));
        } else if (i == 2) {
            g.append(goldStar(58, 94, 38));
        }
        json c = shape(g);
        // Each face lives on exactly one frame. The gem and the two fields are added once after
        // the loop with no span of their own, so the three faces share them.
        s.add(onFrames(c, i + 1, i + 1));
    }
    s.add(shape(gem(26, 42, 48)));
    s.add(plateChild("txt_jour", 4, 8, 92, 32, style(face::body, 20, ink::white, ink::dark, 2, 1), "JOUR 1"));
    s.add(text("txt_crystaux", bigNumber(32, ink::white), 4, 94, 60, 44, "10"));
    return s;
}

Sym promotions() {
    // The title keeps clear of the close button at the band's right end.
    Sym s =
        popupFrame(520, 820, ink::redDeep, style(face::title, 44, ink::white, ink::redDark, 3, 2), "PROMOTION", 360);
    // This label is right-aligned and ends at 310, the timer is left-aligned and starts at 318:
    // the gap between them stays at 8 whatever the length of the texts.
    s.add(text("txt_titre_timer", style(face::body, 24, ink::cream, ink::dark, 2, 0, "right"), 20, 86, 290, 34,
               "Temps restant :"));
    s.add(text("txt_timer", style(face::impact, 30, ink::gold, ink::dark, 2, 1, "left"), 318, 84, 182, 38, "02:03:04"));
    TextStyle explain = style(face::body, 22, ink::white, ink::dark, 0, 0);
    explain.multiline = true;
    s.add(text("txt_explication", explain, 20, 124, 480, 60, "Plus de plix pour le meme prix"));
    for (int i = 1; i <= 3; ++i) {
        // The packs are 180 high and 192 apart: they start at 190, 382 and 574, and the last ends
        // at 754, above the legal line at 770. The symbol names must match those popupArt
        // registers.
        s.add(placed(symbolRef("promoPack" + std::to_string(i), "pack" + std::to_string(i)), 20, 190 + (i - 1) * 192));
    }
    TextStyle legal = style(face::body, 15, 0x9AA3BA, ink::dark, 0, 0);
    legal.multiline = true;
    s.add(text("asterisk", legal, 20, 770, 480, 40, "* Offre limitee"));
    return s;
}

// `rank` decides the card's tone and the name "Pack n"; the other texts are the same samples for
// each rank. A rank other than 1 or 2 gets gold.
Sym promoPack(int rank) {
    Sym s(480, 180);
    s.draw(button(480, 180, 24, rank == 1 ? tone::blue : (rank == 2 ? tone::violet : tone::gold)));
    // The sack of the pack's rank.
    Sym sack;
    // The sack does not depend on `rank`: each pack holds the same clip "img" with its three sizes
    // on labelled frames.
    sack.frames(3).stopAll().label("sac1", 1).label("sac2", 2).label("sac3", 3);
    for (int i = 0; i < 3; ++i) {
        // k is 0.75, 0.9, then 1.05. The mouth stays at y = 40 and the outline is centred on x =
        // 70, so a bigger sack grows sideways and downwards: its bottom, 40 + 96k, goes from 112
        // to 140.8.
        double k = 0.75 + 0.15 * i;
        G g;
        g.line(3, ink::dark, 1, false)
            .vgrad(0xC98A4A, 0x7A4A1E, 40 - 30 * k, 110 * k)
            .path("M" + n(70 - 38 * k) + " " + n(40) + " C" + n(70 - 62 * k) + " " + n(40 + 60 * k) + " " +
                  n(70 - 56 * k) + " " + n(40 + 96 * k) + " " + n(70) + " " + n(40 + 96 * k) + " C" + n(70 + 56 * k) +
                  " " + n(40 + 96 * k) + " " + n(70 + 62 * k) + " " + n(40 + 60 * k) + " " + n(70 + 38 * k) + " " +
                  n(40) + " Z");
        g.noLine().fill(0x5A3010).rect(70 - 30 * k, 34, 60 * k, 10);
        g.end();
        // Two, three, then four coins, each 18 further right and 4 higher than the one before: on
        // frame 3 they start at x 30, 48, 66 and 84.
        for (int c = 0; c <= i + 1; ++c) {
            g.append(coin(30 + c * 18, 14 - c * 4, 34));
        }
        json fr = shape(g);
        sack.add(onFrames(fr, i + 1, i + 1));
    }
    s.add(placed(clipChild(sack.body(), "img"), 6, 24));
    s.add(placed(clipChild(plateOf(300, 40, style(face::title, 32, ink::white, ink::dark, 3, 2, "left"),
                                   "Pack " + std::to_string(rank))
                               .body(),
                           "nom_pack"),
                 150, 8));
    s.add(text("txt_cristaux", style(face::impact, 44, ink::white, ink::dark, 3, 2, "left"), 150, 50, 170, 56, "1200"));
    s.add(text("txt_prix_barre", style(face::impact, 26, 0xD8DCE8, ink::dark, 2, 0, "left"), 322, 66, 120, 34, "800"));
    s.draw(G().fill(ink::red).rect(322, 82, 70, 4).end());
    s.add(text("txt_prix_euros", style(face::title, 34, ink::gold, ink::goldDark, 3, 2, "left"), 150, 112, 200, 50,
               "9,99 EUR"));
    Sym percent;
    // The star's centre, 45 in its own space, lands at (421, 131), which is also the middle of the
    // percentage field. Both are placed separately, so moving one means moving the other.
    percent.draw(
        G().line(2.5, ink::dark, 1, false).vgrad(ink::red, ink::redDeep, 0, 90).star(45, 45, 12, 45, 37).end());
    s.add(placed(clipChild(percent.body()), 376, 86));
    s.add(text("txt_pourcentage", style(face::impact, 24, ink::white, ink::dark, 2, 0), 376, 114, 90, 34, "-30%"));
    // The marks in the top right corner, their word under them and above the struck-through amount.
    json best = placed(clipChild(Sym().draw(goldStar(0, 0, 40)).body(), "meilleur_prix"), 436, 0);
    json popular = placed(clipChild(Sym().draw(heartIcon(0, 0, 36, ink::pink)).body(), "meilleur_vente"), 440, 2);
    s.add(best).add(popular);
    s.add(text("txt_meill_vente", style(face::body, 16, ink::white, ink::dark, 2, 0), 318, 40, 158, 22, ""));
    return s;
}

} // namespace

ArtFile popupArt() {
    ArtFile f;
    f.name = "pop_up_pellaro";
    // These entries are the targets of the symbolRef calls above. The references are plain
    // strings, so a name changed here has to change there too.
    f.symbols["panel560x440"] = colourPanel(560, 440, 30).body();
    f.symbols["dailySlot"] = dailySlot().body();
    for (int i = 1; i <= 3; ++i) {
        f.symbols["promoPack" + std::to_string(i)] = promoPack(i).body();
    }
    f.add("clipPopupLvlUp", levelUp());
    f.add("popupDGR", dailyBonus());
    f.add("clipPopupPromo", promotions());
    return f;
}

} // namespace artgen
