// The interface art file: panels, buttons, text plates, icons, the player panel and the rows and
// blocks of the menu, duel and shop screens.

#include "Art.h"

#include <cmath>
#include <numbers>

namespace artgen {

// Works on a copy, so the Sym passed in stays as it was. A body with a size gets a clear rectangle
// of that size in front of its own drawing commands, which puts it behind the picture and keeps
// the symbol's bounds at least as large as the declared size. A body without a size is stored
// unchanged.
void ArtFile::add(const std::string& symbol, const Sym& body) {
    json j = body.body();
    if (j.contains("size")) {
        json box =
            G().fill(0x000000, 0).rect(0, 0, j["size"][0].get<double>(), j["size"][1].get<double>()).end().commands();
        if (j.contains("graphics")) {
            for (const auto& c : j["graphics"]) {
                box.push_back(c);
            }
        }
        j["graphics"] = box;
    }
    // Adding a name a second time replaces the earlier symbol without any warning.
    symbols[symbol] = j;
}

// An empty named clip that keeps a place for content. Callers that want a default picture
// overwrite its "clip" entry afterwards, and the name and position stay.
json holder(const std::string& name, double x, double y) {
    return placed(clipChild(json::object(), name), x, y);
}

// The fill has zero alpha, so nothing shows, yet the shape still covers w by h. The rectangle
// starts at the clip's own origin and the clip is what gets moved to x, y.
json tapZone(const std::string& name, double x, double y, double w, double h) {
    G g;
    g.fill(0xFFFFFF, 0).rect(0, 0, w, h).end();
    return placed(clipChild(Sym().draw(g).body(), name), x, y);
}

// One frame per colour, each with a label, so a colour can be chosen by name or by number. The
// gloss flag picks the drawing: button() for the bright tones, panel() for the night one.
Sym colourPanel(double w, double h, double r) {
    // Frame order: the first frame is the neutral grey that a missing colour falls back to.
    struct Frame {
        const char* label;
        Tone tone;
        bool gloss;
    };
    static const Frame frames[] = {{"fond_menu_gris", tone::grey, true},  {"fond_menu_noir", tone::night, false},
                                   {"fond_menu_vert", tone::green, true}, {"fond_menu_violet", tone::violet, true},
                                   {"fond_menu_rouge", tone::red, true},  {"fond_menu_gold", tone::gold, true}};
    Sym s(w, h);
    // The count is written by hand and must match the table above; a seventh entry would be put on
    // a frame beyond the declared six.
    s.frames(6).stopAll();
    int f = 1;
    for (const auto& fr : frames) {
        s.label(fr.label, f);
        json child = shape(fr.gloss ? button(w, h, r, fr.tone) : panel(w, h, r, fr.tone));
        s.add(onFrames(child, f, f));
        ++f;
    }
    return s;
}

// A plate is a single text field that fills its whole box, so the size given here is also the room
// the text has. The plates in the table and plateChild leave input and field at their declared
// defaults.
Sym plateOf(double w, double h, const TextStyle& st, const std::string& sample, bool input, const std::string& field) {
    Sym s(w, h);
    s.add(text(field, st, 0, 0, w, h, sample, input));
    return s;
}

// The plate is copied into the parent as a nested clip, not referred to by symbol name, so a later
// change to a named plate does not reach it.
json plateChild(const std::string& name, double x, double y, double w, double h, const TextStyle& st,
                const std::string& sample) {
    return placed(clipChild(plateOf(w, h, st, sample).body(), name), x, y);
}

namespace {

// Text styles of the interface.

// A small round counter bubble with its number.
json bubble(const std::string& name, const std::string& textName, double x, double y, double s, const Tone& t,
            const std::string& sample, json* textOut) {
    // The number is not a child of the badge: it comes back through textOut, in the parent's
    // coordinates, and the caller adds the badge first and then the text. textOut is written
    // without a check and must point to a json. For s = 30 at 46, 0 the font is 15 and the text
    // box starts at y 5.4 with a height of 18.6.
    json b = placed(shape(roundBadge(0, 0, s, t), name), x, y);
    *textOut =
        text(textName, style(face::body, s * 0.5, ink::white, ink::dark, 2, 0), x, y + s * 0.18, s, s * 0.62, sample);
    (*textOut)["text"]["bold"] = true;
    return b;
}

// Crossed swords, the mark of challenges and duels.
G crossedSwords(double x, double y, double s) {
    return swordIcon(x, y, s).append(swordIcon(x, y, s, true));
}

// Two circular arrows: throw again.
G rerollArrows(double x, double y, double s) {
    G g;
    double cx = x + s / 2, cy = y + s / 2, ro = s * 0.44, ri = s * 0.3;
    // Builds a curved band as one closed outline from angles in degrees: 15 points along the outer
    // radius, then 15 along the inner one. Since y grows downwards, 200 to 330 is the upper arc
    // and 20 to 150 the lower one.
    auto arc = [&](double a0, double a1) {
        std::vector<std::pair<double, double>> p;
        int steps = 14;
        for (int i = 0; i <= steps; ++i) {
            double a = (a0 + (a1 - a0) * i / steps) * std::numbers::pi / 180;
            p.emplace_back(cx + ro * std::cos(a), cy + ro * std::sin(a));
        }
        // The inner edge has to run backwards, from a1 to a0. Going forwards again would make the
        // outline cross itself.
        for (int i = steps; i >= 0; --i) {
            double a = (a0 + (a1 - a0) * i / steps) * std::numbers::pi / 180;
            p.emplace_back(cx + ri * std::cos(a), cy + ri * std::sin(a));
        }
        return p;
    };
    // The base of the head lies across the middle of the band and its tip points along the rising
    // angle, so a head belongs at the end angle of its arc. For s = 64 the middle radius is 23.68,
    // the base reaches 12.8 to each side, and the tip lies 15.36 further on.
    auto head = [&](double a) {
        double rad = a * std::numbers::pi / 180, rm = (ro + ri) / 2, w = s * 0.2;
        double hx = cx + rm * std::cos(rad), hy = cy + rm * std::sin(rad);
        double tx = -std::sin(rad), ty = std::cos(rad); // along the arc
        double nx = std::cos(rad), ny = std::sin(rad);
        return std::vector<std::pair<double, double>>{
            {hx + nx * w, hy + ny * w}, {hx - nx * w, hy - ny * w}, {hx + tx * w * 1.2, hy + ty * w * 1.2}};
    };
    g.line(std::max(1.5, s / 24), ink::dark, 1, false).vgrad(0xB8F7FF, ink::cyanDeep, y, s);
    g.poly(arc(200, 330)).poly(head(330));
    // The lower arrow takes a flat fill in the end colour of the gradient, which makes it the
    // darker of the two.
    g.fill(ink::cyanDeep).poly(arc(20, 150)).poly(head(150));
    g.end();
    return g;
}

// The game's logo text with its crest.
Sym logo() {
    Sym s(395, 207);
    G g;
    // A shield crest with wings of light behind the title.
    g.gradient("radial", {{0xFFE9A0, 0.55, 0}, {ink::gold, 0, 255}}, 395, 207, 0, 0, 0).ellipse(0, 0, 395, 207);
    g.line(4, ink::dark, 1, false).vgrad(ink::violet, ink::violetDark, 20, 180);
    g.path("M197 8 L300 40 C300 130 260 176 197 200 C134 176 94 130 94 40 Z");
    g.noLine().fill(ink::white, 0.18).path("M197 22 L284 50 C284 90 270 112 197 112 C124 112 110 90 110 50 Z");
    g.end();
    g.append(goldStar(172, 18, 50));
    g.append(sparkle(70, 40, 14, ink::white, 0.9)).append(sparkle(330, 36, 10, ink::white, 0.8));
    g.append(sparkle(350, 150, 12, ink::gold, 0.9)).append(sparkle(40, 160, 9, ink::gold, 0.8));
    s.draw(g);
    TextStyle t = style(face::title, 84, ink::gold, ink::goldDark, 4, 4);
    json title = text("", t, 0, 64, 395, 110, "Dozuzezo");
    // Text without a name entry is a fixed caption. text() is called with an empty name, and the
    // entry is then removed altogether instead of being left blank; the other captions in this
    // file do the same.
    title.erase("name");
    withFilters(title, {glow(ink::dark, 0.9, 6, 3)});
    s.add(title);
    TextStyle sub = style(face::tall, 30, ink::cream, ink::violetDark, 3, 2);
    json tag = text("", sub, 0, 160, 395, 40, "DUELS DE HEROS");
    tag.erase("name");
    s.add(tag);
    return s;
}

void plates(ArtFile& f) {
    struct P {
        const char* name;
        double w, h;
        TextStyle st;
        const char* sample;
    };
    // A row reads name, width, height, style and first text. clipTxtInputVert and clipTxtInputGold
    // go through this table with the default input flag, while the two plates after the loop pass
    // true for it.
    const P list[] = {
        {"clipTxtMenuHaut", 500, 64, titleWhite(46, ink::violetDark), "Titre"},
        {"clipTxtBtnVert", 522, 64, titleWhite(46, ink::greenDark), "JOUER"},
        {"clipTxtBtnGris", 464, 50, bodyText(30, ink::cream, "center"), "Texte"},
        {"clipTxtBtnGold", 464, 58, style(face::title, 42, ink::gold, ink::goldDark, 3, 2), "Bonus"},
        {"clipTxtMenuActive", 500, 42, bodyText(28), "Menu"},
        {"clipTxtMenuDesactive", 500, 42, style(face::body, 28, 0x8E97B0, ink::dark, 2, 0, "left"), "Menu"},
        {"clipTxtChiffreActive", 120, 44, style(face::heavy, 32, ink::gold, ink::dark, 2, 1, "left"), "10"},
        {"clipTxtChiffreDesactive", 120, 44, style(face::heavy, 32, 0x8E97B0, ink::dark, 2, 0, "left"), "3"},
        {"clipTxtMenuActiveCentre", 500, 40, style(face::body, 26, ink::white, ink::dark, 0, 0, "left"), "Information"},
        {"clipTxtScoreVert", 220, 60, bigNumber(46, ink::green, ink::greenDark), "120"},
        {"clipTxtScoreGold", 220, 60, bigNumber(46, ink::gold, ink::goldDark), "+50 XP"},
        {"clipTxtScoreGris", 220, 60, bigNumber(46, 0xC6CCDA, ink::greyDark), "0"},
        {"clipTxtInputVert", 440, 50, style(face::body, 30, ink::green, ink::dark, 2, 0, "left"), "Texte"},
        {"clipTxtInputGold", 440, 50, style(face::body, 30, ink::gold, ink::dark, 2, 0, "left"), "Texte"},
        {"clipTxtCombat", 464, 64, titleWhite(50), "Combat !"},
        {"clipTxtWinCombat", 520, 72, bigNumber(56, ink::white), "VS"},
        {"clipTxtWinCombatGrand", 520, 100, bigNumber(84, ink::white, ink::redDark), "0"},
        {"clipTxtDegats", 300, 80, bigNumber(64, ink::red, ink::redDark), "-7"},
        {"clipTxtAbsorb", 300, 70, bigNumber(52, ink::cyan, ink::blueDark), "BLOCK"},
        {"clipTxtBonus", 300, 70, bigNumber(52, ink::green, ink::greenDark), "+ 3"},
        {"clipTxtMalus", 300, 70, bigNumber(52, 0xD08CFF, ink::violetDark), "- 2"},
        {"clipTxtPtsLigue", 240, 64, bigNumber(48, ink::gold, ink::goldDark), "+12"},
        {"clipTxtTitre", 500, 60, titleWhite(44), "Titre"},
        {"clipTxtScoreAnim", 200, 80, bigNumber(60, ink::gold, ink::goldDark), "+1"},
        {"clipTxtRelanceAnim", 200, 70, bigNumber(54, ink::cyan, ink::blueDark), "+2"},
        {"clipScoreJoueur", 200, 80, bigNumber(60, ink::white, ink::violetDark), "+1"},
    };
    for (const auto& p : list) {
        f.add(p.name, plateOf(p.w, p.h, p.st, p.sample));
    }
    // The input plates keep an editable field.
    f.add("clipTxtInputGris", plateOf(440, 50, style(face::body, 30, ink::white, ink::dark, 0, 0, "left"), "", true));
    f.add("textInputAccueil", plateOf(440, 50, style(face::body, 30, ink::white, ink::dark, 0, 0, "left"), "", true));

    // Outcome words: the label is the first child of "text", with a ribbon under it.
    struct W {
        const char* name;
        const char* word;
        std::uint32_t color, rim;
    };
    const W words[] = {{"clipTxtWimCombat", "WIN", ink::green, ink::greenDark},
                       {"clipTxtLoseCombat", "LOSE", ink::red, ink::redDark},
                       {"clipTxtDrawCombat", "DRAW", 0xC6CCDA, ink::greyDark}};
    for (const auto& w : words) {
        // The word sits one level down, in a clip called "text", and has no name of its own. The
        // three outcomes share one size of 160 by 84, which deckRow relies on when it lays them
        // over each other at the same scale and place.
        Sym body;
        TextStyle st = bigNumber(34, w.color, w.rim);
        st.multiline = true;
        json label = text("", st, 0, 0, 160, 84, w.word);
        label.erase("name");
        body.add(label);
        Sym s(160, 84);
        s.add(clipChild(body.body(), "text"));
        f.add(w.name, s);
    }
}

void panels(ArtFile& f) {
    f.add("clipFondMenu", colourPanel(580, 100, 22));

    // The big booster buttons: blue, gold and pink.
    Sym booster(522, 120);
    // Three frames for the three entries of the table below. The label and the drawing of an entry
    // use the same fr, so a label leads to its own colour.
    booster.frames(3).stopAll();
    const std::pair<const char*, Tone> tones[] = {
        {"btn_booster_normal", tone::blue}, {"btn_booster_rare", tone::gold}, {"btn_booster_extra", tone::pink}};
    int fr = 1;
    for (const auto& [label, t] : tones) {
        booster.label(label, fr);
        G g = button(522, 120, 28, t);
        g.append(sparkle(490, 26, 11, ink::white, 0.8)).append(sparkle(30, 92, 8, ink::white, 0.6));
        json c = shape(g);
        booster.add(onFrames(c, fr, fr));
        ++fr;
    }
    f.add("clipBtnBooster", booster);

    // A dark pill behind a currency counter.
    Sym cash(300, 70);
    // The corner radius of 35 is half the height of 70, which makes the ends full half circles.
    // The pale strip on top is the shine.
    cash.draw(G().line(2, ink::dark, 0.8)
                  .fill(ink::nightDeep, 0.85)
                  .rrect(0, 0, 300, 70, 35)
                  .noLine()
                  .fill(ink::white, 0.08)
                  .rrect(8, 5, 284, 24, 14)
                  .end());
    f.add("clipFondCash", cash);

    Sym separator(24, 100);
    // The shadow runs from half alpha at the left edge to nothing at the right, and the thin light
    // line lies over its dark side.
    separator.draw(G().hgrad(ink::dark, ink::dark, 0, 24, 0.5, 0)
                       .rect(0, 0, 24, 100)
                       .fill(ink::white, 0.18)
                       .rect(0, 0, 2, 100)
                       .end());
    f.add("clipSeparationOmbre", separator);

    Sym pinkLine(560, 6);
    // Stops are counted from 0 to 255 over the width. The line is solid between 60 and 195, about
    // x 132 to 428 of 560, and fades out towards both ends.
    pinkLine.draw(
        G().gradient(
               "linear",
               {{ink::pink, 0, 0}, {ink::pink, 1, 60}, {0xFFC2EE, 1, 128}, {ink::pink, 1, 195}, {ink::pink, 0, 255}},
               560, 6)
            .rrect(0, 0, 560, 6, 3)
            .end());
    f.add("clipTraitSeparationRose", pinkLine);

    // The avatar frame keeps its rim thin when stretched.
    Sym frame(128, 128);
    // The inner outline is inset by 9 on all sides, 128 - 2 * 9 = 110, and that sets the thickness
    // of the rim.
    frame.draw(G().line(3, ink::dark, 1)
                   .fill(ink::gold)
                   .rrect(0, 0, 128, 128, 24)
                   .rrect(9, 9, 110, 110, 17)
                   .noLine()
                   .fill(ink::white, 0.35)
                   .rrect(4, 3, 120, 10, 5)
                   .end());
    f.add("clipCadreAvatar", frame);

    Sym avatar(100, 100);
    G ag = panel(100, 100, 18, tone::night);
    ag.append(silhouette(14, 18, 72, ink::nightRim));
    // The default portrait is held in a child called "imgavatar". The avatars of the friend,
    // ranking and history rows use the same inner name, so keep it the same in all of them.
    avatar.add(placed(clipChild(Sym().draw(ag).body(), "imgavatar"), 0, 0));
    f.add("clipAvatar", avatar);

    Sym modif(464, 232);
    modif.draw(panel(464, 232, 24, tone::night));
    // The dark square ends at x 21 + 190 = 211, and the title starts at 220 to stay clear of it.
    modif.draw(G().line(3, ink::gold, 1).fill(ink::nightDeep).rrect(21, 36, 190, 190, 20).noLine().end());
    modif.add(text("txt_titre", titleWhite(34, ink::violetDark), 220, 10, 230, 48, "AVATAR"));
    f.add("clipCadreModifAvatar", modif);

    // Half-screen overlays of the duel.
    Sym lit(384, 1024);
    lit.draw(G().hgrad(ink::gold, ink::gold, 0, 384, 0, 0.12).rect(0, 0, 384, 1024).end());
    f.add("clipMidScreenActive", lit);
    Sym dark(384, 1024);
    dark.draw(G().hgrad(0x000000, 0x000000, 0, 384, 0.62, 0.38).rect(0, 0, 384, 1024).end());
    f.add("clipMidScreenDesactive", dark);

    Sym band(440, 70);
    // The notched tails come first because the main strip, which starts at x 18, has to cover
    // their inner ends at x 30.
    band.draw(G().line(2, ink::dark, 1)
                  .fill(ink::violetDark)
                  .poly({{0, 10}, {30, 10}, {30, 66}, {0, 66}, {14, 38}})
                  .poly({{440, 10}, {410, 10}, {410, 66}, {440, 66}, {426, 38}})
                  .vgrad(ink::violet, ink::violetDeep, 0, 62)
                  .rrect(18, 0, 404, 62, 8)
                  .noLine()
                  .fill(ink::white, 0.2)
                  .rect(26, 6, 388, 16)
                  .end());
    f.add("bandeTexte", band);

    Sym promoBar(540, 60);
    G pb = button(540, 60, 14, tone::red);
    // Nine slanted stripes, 60 apart. The last one, with i = 8, has its top edge from 510 to 536
    // and so still fits within the 540 bar; a tenth would not.
    for (int i = 0; i < 9; ++i) {
        pb.fill(ink::white, 0.12)
            .poly({{30.0 + 60 * i, 6}, {56.0 + 60 * i, 6}, {36.0 + 60 * i, 50}, {10.0 + 60 * i, 50}});
    }
    pb.end();
    promoBar.draw(pb);
    f.add("barrePromo", promoBar);

    Sym slotEmpty(88, 88);
    slotEmpty.draw(G().line(3, ink::nightRim, 1)
                       .fill(ink::nightDeep, 0.7)
                       .rrect(2, 2, 84, 84, 16)
                       .noLine()
                       .fill(ink::nightRim, 0.5)
                       .rect(41, 26, 6, 36)
                       .rect(26, 41, 36, 6)
                       .end());
    f.add("clipSlotVide", slotEmpty);
}

void icons(ArtFile& f) {
    // Wraps a finished drawing in a symbol with the given box. The box does not scale the drawing,
    // so the size passed to the icon function has to suit it.
    auto iconSym = [&](const char* name, double w, double h, G g) {
        Sym s(w, h);
        s.draw(g);
        f.add(name, s);
    };
    iconSym("clipBtnFermer", 72, 72, closeCross(0, 0, 72));
    Sym big(175, 175);
    // The glow has a radius of half the box and fades to nothing right at its edges. The gem is
    // drawn after it, with 12 units left free on either side.
    big.draw(G().radial(ink::cyan, 0.5, ink::cyan, 0, 87.5, 87.5, 87.5).circle(87.5, 87.5, 87.5).end());
    big.draw(gem(12, 16, 151));
    f.add("clipIcoCashBig", big);
    iconSym("clipIcoCash", 64, 64, gem(0, 2, 64));
    iconSym("clipIcoPlix", 96, 96, coin(0, 0, 96));
    iconSym("clipIcoEnergy", 56, 56, bolt(0, 0, 56));
    iconSym("clipIcoStarGold", 56, 56, goldStar(0, 0, 56));
    iconSym("clipIcoAjout", 64, 64, plusSign(0, 0, 64, tone::green));
    iconSym("clipIcoSupp", 64, 64, minusSign(0, 0, 64, tone::red));
    iconSym("clipCadenas", 64, 64, padlock(0, 0, 64));
    iconSym("clipFleche", 110, 70, arrowRight(0, 0, 110, 70));
    iconSym("clipLoupe", 56, 56, magnifier(0, 0, 56));
    iconSym("clipIcoTexteCash", 40, 40, gem(0, 1, 40));
    iconSym("clipIcoTextePlix", 40, 40, coin(0, 0, 40));
    iconSym("clipRelance", 64, 64, rerollArrows(0, 0, 64));
    // The deck icon: a shield with two empty slots for a picture and its reflection.
    Sym sponsor(90, 90);
    sponsor.draw(shieldIcon(0, 0, 90, ink::gold));
    sponsor.add(holder("img_icon", 15, 15));
    sponsor.add(holder("img_reflet", 15, 60));
    f.add("clipIcoSponsor", sponsor);

    Sym box(52, 52);
    box.draw(G().line(3, ink::dark, 1)
                 .fill(ink::cream)
                 .rrect(0, 0, 52, 52, 10)
                 .noLine()
                 .fill(0xD9D2C0)
                 .rrect(4, 30, 44, 18, 8)
                 .end());
    f.add("clipCheckBoxCarre", box);
    // The shape is a tick, whatever the symbol name suggests. It shares the 52 box of
    // clipCheckBoxCarre, so the two line up when laid over each other, and it starts 4 units above
    // the top edge so that it sticks out of the square a little.
    iconSym("clipCheckBoxCroix", 52, 52, check(2, -4, 54, ink::green));

    Sym accept(70, 70);
    accept.draw(roundBadge(0, 0, 70, tone::green)).draw(check(14, 10, 42, ink::white));
    f.add("clipAcceptDefi", accept);
    Sym decline(70, 70);
    decline.draw(roundBadge(0, 0, 70, tone::red)).draw(cross(17, 14, 36, ink::white));
    f.add("clipDeclineDefi", decline);

    // Expert marks: "EX" in a violet lozenge, the second with a white border.
    auto ex = [&](bool border) {
        Sym s(44, 44);
        G g;
        if (border) {
            g.fill(ink::white).poly({{22, 0}, {44, 22}, {22, 44}, {0, 22}});
        }
        // k is the inset of the violet lozenge. With the border it is 4, which leaves the white
        // one showing around it and makes the gradient 44 - 8 = 36 high; without it, 1 leaves room
        // for the outline. The letters do not move in either case.
        double k = border ? 4 : 1;
        g.line(1.5, ink::dark, 1, false)
            .vgrad(ink::violet, ink::violetDeep, k, 44 - 2 * k)
            .poly({{22, k}, {44 - k, 22}, {22, 44 - k}, {k, 22}});
        g.noLine().fill(ink::white);
        // E
        g.poly({{11, 16},
                {20, 16},
                {20, 19},
                {14.5, 19},
                {14.5, 20.5},
                {19, 20.5},
                {19, 23.5},
                {14.5, 23.5},
                {14.5, 25},
                {20, 25},
                {20, 28},
                {11, 28}});
        // X
        g.poly({{21.5, 16},
                {25.5, 16},
                {27.5, 19.5},
                {29.5, 16},
                {33.5, 16},
                {29.5, 22},
                {33.5, 28},
                {29.5, 28},
                {27.5, 24.5},
                {25.5, 28},
                {21.5, 28},
                {25.5, 22}});
        g.end();
        s.draw(g);
        return s;
    };
    f.add("clipEx", ex(false));
    f.add("clipExBordure", ex(true));

    // Social marks.
    Sym fb(100, 100);
    fb.draw(facebookMark());
    f.add("icoFB", fb);
    Sym tw(100, 100);
    tw.draw(twitterMark());
    f.add("icoTW", tw);
    Sym gp(100, 100);
    gp.draw(googleMark());
    f.add("gpimg", gp);
    Sym gc(100, 100);
    gc.draw(gameCenterMark());
    f.add("gcimg", gc);
    Sym maker(100, 100);
    G mk;
    mk.line(3, ink::dark, 1, false)
        .vgrad(ink::orange, 0xD9480F, 0, 100)
        .poly({{50, 2}, {92, 26}, {92, 74}, {50, 98}, {8, 74}, {8, 26}});
    mk.noLine().fill(ink::white, 0.22).poly({{50, 8}, {86, 29}, {86, 46}, {14, 46}, {14, 29}});
    // The letter is a single outline of ten points, so the dark line runs round the whole of it
    // and not across the joints of its strokes.
    mk.line(2, ink::dark, 0.8, false)
        .fill(ink::white)
        .poly({{28, 30}, {72, 30}, {72, 40}, {44, 62}, {72, 62}, {72, 72}, {28, 72}, {28, 62}, {56, 40}, {28, 40}});
    mk.end();
    maker.draw(mk);
    f.add("icoZumrak", maker);
}

// The challenge icon with its counter bubble.
void challengeIcon(ArtFile& f) {
    Sym s(76, 76);
    s.draw(crossedSwords(4, 8, 64));
    json t;
    // The bubble is 30 wide and starts at x 46, so it ends exactly at the right edge of the 76
    // box. t is filled during this call and can only be added after it.
    s.add(bubble("bulle_defis", "txt_amis", 46, 0, 30, tone::red, "2", &t));
    s.add(t);
    f.add("clipIconDefis", s);
}

// Row backgrounds: eight rank bands, the player's own row and the waiting row.
Sym rankRows(double w, double h) {
    static const Tone bands[] = {tone::gold,
                                 {0xE4E9F2, 0x9EA8BC, 0x4A5266},
                                 {0xF2B27A, 0xB8692E, 0x5E2E0C},
                                 tone::violet,
                                 tone::blue,
                                 {0x6FD6C0, 0x2E9A86, 0x125244},
                                 tone::grey,
                                 {0x5B6590, 0x363E63, 0x1C2140},
                                 tone::green,
                                 tone::night};
    Sym s(w, h);
    s.frames(10).stopAll();
    for (int i = 0; i < 10; ++i) {
        const Tone& t = bands[i];
        G g;
        g.line(2, ink::dark, 0.8).fill(ink::nightDeep, 0.92).rrect(0, 0, w, h, 16);
        // The tint gets weaker from left to right, from 0.55 to 0.08, over a nearly solid dark
        // base, which keeps text on the row readable. The strip drawn next marks the left edge in
        // the full colour.
        g.noLine().hgrad(t.top, t.bottom, 0, w, 0.55, 0.08).rrect(3, 3, w - 6, h - 6, 14);
        g.fill(t.top).rrect(3, 3, 10, h - 6, 5);
        g.end();
        json c = shape(g);
        s.add(onFrames(c, i + 1, i + 1));
    }
    return s;
}

void friendRows(ArtFile& f) {
    // Stored directly and not through add(), so no clear box is put behind it. The friend row and
    // the ranking row both refer to it by this name, and a rename has to be made in all three
    // places.
    f.symbols["rankRows"] = rankRows(540, 100).body();

    Sym amis(540, 100);
    amis.add(symbolRef("rankRows", "fond"));
    json av = holder("clip_avatar", 14, 12);
    G ph = panel(76, 76, 14, tone::night);
    ph.append(silhouette(10, 12, 56, ink::nightRim));
    // Only the content of the holder is replaced. The result is clip_avatar with an imgavatar
    // inside it, the same nesting as in the other rows.
    av["clip"] = Sym().add(clipChild(Sym().draw(ph).body(), "imgavatar")).body();
    amis.add(av);
    Sym dot;
    dot.frames(3).stopAll();
    // Frame 1 is green, 2 is grey and 3 is orange. There are no labels here, so whoever sets the
    // dot depends on this order.
    const std::uint32_t dots[] = {ink::green, ink::grey, ink::orange};
    for (int i = 0; i < 3; ++i) {
        json c = shape(G().line(2, ink::dark, 1, false)
                           .fill(dots[i])
                           .circle(9, 9, 8)
                           .noLine()
                           .fill(ink::white, 0.5)
                           .circle(6.5, 6, 3)
                           .end());
        dot.add(onFrames(c, i + 1, i + 1));
    }
    amis.add(placed(clipChild(dot.body(), "clip_connecte"), 76, 10));
    amis.add(text("txt_pseudo_ami", style(face::title, 32, ink::white, ink::dark, 3, 2, "left"), 104, 10, 260, 44,
                  "Pseudo"));
    amis.add(text("txt_lvl_ami", bodyText(22, ink::gold), 104, 58, 200, 30, "Niveau 12"));
    amis.add(placed(clipChild(Sym().draw(magnifier(0, 0, 50)).body(), "img_loupe"), 392, 25));
    amis.add(placed(clipChild(Sym().draw(crossedSwords(0, 0, 50)).body(), "img_ami"), 462, 25));
    f.add("clipAmis", amis);

    Sym stats(420, 170);
    json sav = holder("clip_avatar", 10, 10);
    G sp = panel(150, 150, 22, tone::night);
    sp.append(silhouette(20, 24, 110, ink::nightRim));
    sav["clip"] = Sym().add(clipChild(Sym().draw(sp).body(), "imgavatar")).body();
    stats.add(sav);
    stats.add(text("txt_pseudo_ami", style(face::title, 45, ink::white, ink::dark, 3, 2, "left"), 172, 22, 246, 60,
                   "Pseudo"));
    stats.add(text("txt_lvl_ami", bodyText(26, ink::gold), 172, 94, 246, 36, "Niveau 12"));
    f.add("clipStatsAmis", stats);

    Sym cadre(550, 640);
    Sym fond(535, 635);
    fond.draw(panel(535, 635, 26, tone::night));
    fond.draw(G().fill(ink::violetDeep, 0.9).rrect(16, 12, 503, 60, 16).end());
    // Like rankRows, this background is stored without the clear box. It is 535 by 635 and sits at
    // the top left of a frame of 550 by 640; the title is centred on the 535, not on the 550.
    f.symbols["friendFrame"] = fond.body();
    cadre.add(symbolRef("friendFrame", "fond"));
    cadre.add(text("txt_ami", titleWhite(40, ink::violetDark), 0, 16, 535, 54, "Mes amis"));
    f.add("clipCadreAmis", cadre);

    Sym rank(540, 95);
    // The shared background is 100 high and this row only 95, hence the vertical scale of 0.95.
    rank.add(placed(symbolRef("rankRows", "fond"), 0, 0, 1, 0.95));
    rank.add(text("txt_position", bigNumber(36, ink::white), 14, 24, 66, 46, "12"));
    json rav = holder("clip_avatar", 86, 20);
    G rp = panel(56, 56, 10, tone::night);
    rp.append(silhouette(6, 8, 44, ink::nightRim));
    rav["clip"] = Sym().add(clipChild(Sym().draw(rp).body(), "imgavatar")).body();
    rank.add(rav);
    rank.add(
        text("txt_pseudo", style(face::title, 30, ink::white, ink::dark, 3, 2, "left"), 152, 10, 240, 40, "Pseudo"));
    rank.add(text("txt_score", bodyText(24, ink::cream), 152, 52, 240, 32, "1250"));
    rank.add(text("txt_score_ligue", bigNumber(34, ink::gold, ink::goldDark), 396, 14, 130, 44, "340"));
    rank.add(text("txt", bodyText(18, ink::gold, "center"), 396, 58, 130, 26, "pts"));
    f.add("clipClassement", rank);

    Sym hist(540, 122);
    Sym outcome;
    outcome.frames(3).stopAll();
    // The order is win, lose, draw, with a label for each. The card frame in resultArt runs lose,
    // win, draw, so a frame number from one must not be used for the other.
    const std::pair<const char*, Tone> results[] = {
        {"fond_win", tone::green}, {"fond_lose", tone::red}, {"fond_draw", tone::grey}};
    for (int i = 0; i < 3; ++i) {
        outcome.label(results[i].first, i + 1);
        const Tone& t = results[i].second;
        G g;
        g.line(2, ink::dark, 0.8).fill(ink::nightDeep, 0.92).rrect(0, 0, 540, 122, 18);
        g.noLine()
            .hgrad(t.top, t.bottom, 0, 540, 0.5, 0.1)
            .rrect(3, 3, 534, 116, 16)
            .fill(t.top)
            .rrect(3, 3, 10, 116, 5)
            .end();
        json c = shape(g);
        outcome.add(onFrames(c, i + 1, i + 1));
    }
    hist.add(clipChild(outcome.body(), "fond"));
    // Both portraits are built by one function so that they cannot drift apart. At x 18 and 432,
    // and 90 wide, they leave the same margin of 18 on either side of the 540 row.
    auto histAvatar = [&](const std::string& name, double x) {
        json a = holder(name, x, 16);
        G g = panel(90, 90, 16, tone::night);
        g.append(silhouette(12, 14, 66, ink::nightRim));
        Sym inner;
        inner.add(clipChild(Sym().draw(g).body(), "imgavatar"));
        a["clip"] = inner.body();
        return a;
    };
    hist.add(histAvatar("clip_avatar", 18));
    hist.add(histAvatar("clip_avatar2", 432));
    hist.add(text("pseudo", style(face::title, 26, ink::white, ink::dark, 3, 2, "left"), 116, 12, 150, 36, "Moi"));
    hist.add(text("pseudo2", style(face::title, 26, ink::white, ink::dark, 3, 2, "right"), 274, 12, 150, 36, "Rival"));
    hist.add(text("txt_score_Joueur1", bigNumber(48, ink::white), 116, 44, 110, 60, "3"));
    hist.add(text("txt_score_Joueur2", bigNumber(48, ink::white), 314, 44, 110, 60, "1"));
    // A bar 3 wide at 268.5 has its middle at 270, half of the row. The names mirror around the
    // same line: 116 to 266 on the left and 274 to 424 on the right.
    hist.add(placed(shape(G().fill(ink::white, 0.35).rect(0, 0, 3, 60).end(), "separation"), 268.5, 46));
    hist.add(text("txt", bodyText(20, ink::gold, "center"), 240, 52, 60, 28, "VS"));
    hist.add(
        text("txt_date", style(face::body, 17, ink::cream, ink::dark, 2, 0, "right"), 150, 96, 116, 22, "12/05/2025"));
    hist.add(text("txt_heure", style(face::body, 17, ink::cream, ink::dark, 2, 0, "left"), 276, 96, 100, 22, "18:30"));
    f.add("clipHistorique", hist);
}

void resultArt(ArtFile& f) {
    struct T {
        const char* name;
        const char* word;
        Tone tone;
    };
    const T titles[] = {
        {"clipWin", "WIN !", tone::gold}, {"clipLose", "LOSE", tone::red}, {"clipDraw", "DRAW", tone::grey}};
    for (const auto& t : titles) {
        Sym s(520, 180);
        G g;
        // A ribbon with folded ends.
        g.line(3, ink::dark, 1, false)
            .fill(t.tone.rim)
            .poly({{0, 70}, {70, 70}, {70, 160}, {0, 160}, {28, 115}})
            .poly({{520, 70}, {450, 70}, {450, 160}, {520, 160}, {492, 115}});
        // The front of the ribbon covers x 40 to 480 and is drawn over the folded ends, which
        // reach in as far as 70.
        g.vgrad(t.tone.top, t.tone.bottom, 40, 110).rrect(40, 44, 440, 106, 20);
        g.noLine().fill(ink::white, 0.25).rrect(52, 52, 416, 34, 14);
        g.end();
        // The big star has its middle at 260, half of the width, and the small ones at 210 and
        // 310. They come after the ribbon so that they overlap its top edge.
        g.append(goldStar(240, 0, 40)).append(goldStar(196, 12, 28)).append(goldStar(296, 12, 28));
        s.draw(g);
        json word = text("", bigNumber(78, ink::white, t.tone.rim), 40, 48, 440, 100, t.word);
        word.erase("name");
        s.add(word);
        f.add(t.name, s);
    }
    Sym vs(300, 220);
    G vg;
    vg.gradient("radial", {{ink::orange, 0.6, 0}, {ink::orange, 0, 255}}, 300, 220, 0, 0, 0).ellipse(0, 0, 300, 220);
    vg.line(3, ink::dark, 1, false)
        .vgrad(0xFFF59A, ink::orange, 10, 200)
        .poly({{170, 0}, {100, 120}, {146, 120}, {120, 220}, {210, 90}, {160, 90}});
    vg.end();
    vs.draw(vg);
    json vsText = text("", bigNumber(120, ink::white, ink::redDark), 0, 40, 300, 150, "VS");
    vsText.erase("name");
    vs.add(vsText);
    f.add("clipVS", vs);

    // Score digits in the three outcome styles, one over the other.
    auto scores = [&](bool right) {
        // All three digits sit in the same place and only the winning one starts visible. To show
        // another result, the old digit has to be hidden as well as the new one shown. The right
        // flag only changes the side to which the player name is aligned.
        Sym s(200, 174);
        s.add(plateChild("pseudo", 0, 0, 200, 38,
                         style(face::title, 28, ink::white, ink::dark, 3, 2, right ? "right" : "left"), "Pseudo"));
        s.add(plateChild("score_win", 0, 40, 200, 134, bigNumber(110, ink::green, ink::greenDark), "3"));
        json lose = plateChild("score_lose", 0, 40, 200, 134, bigNumber(110, ink::red, ink::redDark), "1");
        json draw = plateChild("score_draw", 0, 40, 200, 134, bigNumber(110, 0xC6CCDA, ink::greyDark), "2");
        s.add(hidden(lose));
        s.add(hidden(draw));
        return s;
    };
    f.add("clipScoreGauche", scores(false));
    f.add("clipScoreDroite", scores(true));

    // Result frames of a card: lost, won, drawn.
    Sym frame(120, 120);
    frame.frames(3).stopAll();
    const Tone frameTones[] = {tone::red, tone::green, tone::grey};
    for (int i = 0; i < 3; ++i) {
        const Tone& t = frameTones[i];
        G g;
        g.line(3, ink::dark, 1, false)
            .vgrad(t.top, t.bottom, 0, 120)
            .rrect(0, 0, 120, 120, 20)
            .rrect(12, 12, 96, 96, 12);
        g.noLine().fill(ink::white, 0.3).rrect(6, 4, 108, 8, 4).end();
        // A star marks the won frame and a cross the lost one, while the drawn frame has no mark.
        // Both marks stick out past the top right corner: the star ends at x 126 in a box of 120.
        if (i == 1) {
            g.append(goldStar(88, -6, 38));
        } else if (i == 0) {
            g.append(cross(92, -4, 30, ink::red));
        }
        json c = shape(g);
        frame.add(onFrames(c, i + 1, i + 1));
    }
    f.add("clipCadre", frame);

    auto deckRow = [&](bool right) {
        Sym s(270, 112);
        s.draw(panel(270, 112, 18, tone::night));
        // px is where the portrait side starts and tx the text side; the right row swaps them. The
        // frame is 120 * 0.83 = 99.6 wide, so in the left row it ends at 105.6, before the text
        // side at 114.
        double px = right ? 163 : 7;
        double tx = right ? 8 : 114;
        s.add(holder("slot_avatar", px + 0.5, 7.5));
        s.add(placed(symbolRef("clipCadre", "cadre"), px - 1, 6, 0.83, 0.83));
        const char* styles[] = {"clipTxtWimCombat", "clipTxtLoseCombat", "clipTxtDrawCombat"};
        const char* names[] = {"txt_win", "txt_lose", "txt_draw"};
        for (int i = 0; i < 3; ++i) {
            json word = placed(symbolRef(styles[i], names[i]), tx + 28, 6, 0.6, 0.6);
            // The score reuses the outcome plate of the word, so both have the same colour, and
            // its name is the word's name with "_score" added, such as txt_win_score. The
            // std::string is needed because two plain C strings cannot be joined with a plus sign.
            json score = placed(symbolRef(styles[i], std::string(names[i]) + "_score"), tx + 28, 56, 0.6, 0.6);
            // The win pair starts visible and the other two hidden, since the three pairs lie on
            // top of each other. A word and its score have to be switched together.
            if (i > 0) {
                hidden(word);
                hidden(score);
            }
            s.add(word);
            s.add(score);
        }
        return s;
    };
    f.add("clipGameResultLeft", deckRow(false));
    f.add("clipGameResultRight", deckRow(true));

    Sym both(540, 190);
    both.draw(panel(540, 190, 26, tone::night));
    both.add(placed(symbolRef("clipScoreGauche", "scoreG"), 30, 8));
    both.add(placed(symbolRef("clipScoreDroite", "scoreD"), 310, 8));
    // The score blocks are 200 wide at x 30 and 310, so the free space between them is 230 to 310,
    // exactly the box of the dash.
    json dash = text("", bigNumber(60, ink::gold, ink::goldDark), 230, 80, 80, 80, "-");
    dash.erase("name");
    both.add(dash);
    f.add("clipGameResultScore", both);
}

} // namespace

// Each helper adds its symbols to the same file by reference. Names are shared across all of them,
// so a later helper that uses a name again replaces the earlier symbol.
ArtFile interfaceArt() {
    ArtFile f;
    f.name = "interface_pellaro";
    plates(f);
    panels(f);
    icons(f);
    challengeIcon(f);
    friendRows(f);
    resultArt(f);
    // A declaration inside a function still names a member of the enclosing namespace, here artgen
    // and not the unnamed one above. The definition must therefore be in artgen with this same
    // signature and not be local to its source file, or the program will not link.
    void interfaceMore(ArtFile & file);
    interfaceMore(f);
    f.add("clipLogoVandro", logo());
    return f;
}

} // namespace artgen
