// The tutorial's animation: one panel per step, each sliding in and waiting for the player's next or previous.

#include "Art.h"

#include <algorithm>
#include <string>
#include <vector>

namespace artgen {

namespace {

constexpr double kWidth = 768;
// The panel is centred, with 34 left on both sides of its 700. It ends at y = 860, above the
// buttons at 890.
constexpr double kPanelX = 34, kPanelY = 60, kPanelW = 700, kPanelH = 800;
// The length of one step on the root timeline. The play button and the dice use it for their own
// clips as well, and their key frames are fixed numbers up to 16, so a shorter step would cut them
// off.
constexpr int kStepFrames = 16;

// A small card of the collection: its rank's tone, a portrait and its stars.
G miniCard(double x, double y, double w, double h, const Tone& t, int stars) {
    G g;
    g.line(3, ink::dark, 1, false).vgrad(t.top, t.bottom, y, h).rrect(x, y, w, h, 12).end();
    g.noLine().fill(ink::nightDeep, 0.55).rrect(x + 8, y + 8, w - 16, h * 0.6, 8).end();
    g.append(silhouette(x + w * 0.2, y + 12, w * 0.6, ink::cream));
    // A third of the inner width, so that three stars fit, but at most 26. A card 96 wide would
    // allow 28 and gets 26; below a width of 90 the stars shrink.
    const double star = std::min(26.0, (w - 12) / 3);
    // Centres the row: two stars of 26 on a card of 130 start 39 from its left edge.
    const double left = x + (w - stars * star) / 2;
    for (int i = 0; i < stars; ++i) {
        g.append(goldStar(left + i * star, y + h * 0.7, star));
    }
    return g;
}

// The card as a child of its own, so that its gradients are drawn near its origin.
json cardAt(double x, double y, double w, double h, const Tone& t, int stars, bool locked = false) {
    G card = miniCard(0, 0, w, h, t, stars);
    if (locked) {
        // The lock's place is fixed and suits the card 130 wide that uses it: 35 + 60 / 2 is 65,
        // its middle. It is appended last, over the portrait.
        card.append(padlock(35, 50, 60));
    }
    return placed(clipChild(Sym().draw(card).body()), x, y);
}

Sym collection() {
    Sym s;
    const Tone tones[] = {tone::blue,  tone::violet, tone::gold,   tone::blue,
                          tone::green, tone::red,    tone::violet, tone::grey};
    for (int i = 0; i < 8; ++i) {
        // Two rows of four, 150 apart across and 190 down. The grid ends at x = 600 and y = 376,
        // within the room step() leaves for a picture. The stars go 1, 2, 3 and round again, and
        // the eighth card is the locked one.
        s.add(cardAt(20 + (i % 4) * 150, 10 + (i / 4) * 190, 130, 176, tones[i], 1 + i % 3, i == 7));
    }
    return s;
}

Sym deckByRank() {
    Sym s;
    // One slot of rank 3, two of rank 2, two of rank 1.
    s.draw(G().fill(ink::nightDeep, 0.7).rrect(0, 60, 600, 250, 24).end());
    // The cards mirror each other about x = 300, the middle of the tray: 10 to 106 against 494 to
    // 590, then 110 to 220 against 380 to 490.
    s.add(cardAt(10, 130, 96, 140, tone::blue, 1)).add(cardAt(494, 130, 96, 140, tone::blue, 1));
    s.add(cardAt(110, 90, 110, 160, tone::violet, 2)).add(cardAt(380, 90, 110, 160, tone::violet, 2));
    s.add(cardAt(225, 30, 150, 210, tone::gold, 3));
    return s;
}

Sym playButton() {
    // The button beats while the step waits.
    Sym s;
    s.frames(kStepFrames);
    json glowDisc = shape(G().radial(ink::green, 0.6, ink::green, 0, 300, 170, 200).circle(300, 170, 200).end());
    s.add(glowDisc);
    json btn = clipChild(Sym().draw(button(360, 130, 40, tone::green)).body());
    // Scaling works from the top left corner, so the button also moves to swell about its middle:
    // at 1.03 its 360 gains about 11, hence 6 to the left, and at 1.05 its 130 gains 6.5, hence 3
    // up. The last key returns to the start, so the loop has no jump. The label is a separate
    // child and does not beat.
    keys(btn, {{1, 120, 105, 1, 1, 0, 1, true}, {8, 114, 102, 1.03, 1.05, 0, 1, true}, {16, 120, 105}});
    s.add(btn);
    s.add(text("txt_jouer", style(face::title, 64, ink::white, ink::greenDark, 4, 3), 120, 128, 360, 84, "_JOUER"));
    s.draw(arrowRight(500, 130, 80, 80));
    return s;
}

Sym dice() {
    // The dice fall in one after another and stay.
    Sym s;
    // Stopping on the last frame keeps the dice down; a loop would throw them again.
    s.frames(kStepFrames).stop(kStepFrames);
    s.draw(G().fill(ink::nightDeep, 0.7).rrect(40, 40, 520, 300, 30).end());
    const int faces[] = {0, 1, 2, 3, 4};
    for (int i = 0; i < 5; ++i) {
        json die = clipChild(Sym().draw(dieFace(0, 0, 90, faces[i])).body());
        const double x = 55 + i * 100, y = 130;
        // They all start on frame 1, 60 too high, tilted and invisible, but die i lands on frame 6
        // + i: the first on 6, the fifth on 10, well before the stop at 16.
        keys(die, {{1, x, y - 60, 1, 1, -30, 0, true}, {6 + i, x, y, 1, 1, 0, 1}});
        s.add(die);
    }
    s.draw(check(240, 250, 60, ink::green)).draw(cross(330, 250, 60, ink::red));
    return s;
}

Sym shop() {
    Sym s;
    G booster;
    booster.line(4, ink::dark, 1, false).vgrad(ink::violet, ink::violetDark, 40, 300);
    // The pack is symmetrical about x = 300, and so is the star of 100 drawn at 250.
    booster.poly({{200, 40}, {400, 40}, {420, 70}, {420, 310}, {400, 340}, {200, 340}, {180, 310}, {180, 70}});
    booster.end();
    booster.append(goldStar(250, 120, 100));
    booster.append(sparkle(190, 60, 16, ink::white)).append(sparkle(415, 300, 14, ink::gold));
    s.draw(booster);
    s.draw(gem(40, 180, 110)).draw(coin(460, 190, 100));
    return s;
}

// One step: its title, its picture and its text, sliding in from the right.
json step(int index, const std::string& key, const Sym& picture, int first, int last, int count) {
    Sym s;
    s.add(text("txt_titre", style(face::title, 44, ink::gold, ink::goldDark, 3, 2), 20, 20, kPanelW - 40, 64,
               "_TUTO_TITRE_" + key));
    // The picture starts at y = 110 and the text at 500, so an illustration has 390 of height, and
    // 600 of width if it is to keep equal margins in the panel.
    s.add(placed(clipChild(picture.body(), "illustration"), 50, 110));
    TextStyle body = bodyText(28, ink::white, "center");
    body.multiline = true;
    body.leading = 4;
    s.add(text("txt", body, 40, 500, kPanelW - 80, 180, "_TUTO_TEXTE_" + key));
    s.add(text("txt_etape", style(face::tall, 30, ink::cream, ink::violetDark, 2, 1), 250, 720, 200, 40,
               std::to_string(index) + " / " + std::to_string(count)));
    json c = clipChild(s.body(), "etape" + std::to_string(index));
    // onFrames and keys both work on `c` in place. Their frames are those of the root timeline,
    // not counted from the start of the step.
    onFrames(c, first, last);
    // Slides in from 80 further right while fading in, over six frames: the second step, on 17 to
    // 32, is in place at 23 and rests until 32.
    keys(c, {{first, kPanelX + 80, kPanelY, 1, 1, 0, 0, true}, {first + 6, kPanelX, kPanelY, 1, 1, 0, 1}});
    return c;
}

json stepButton(const std::string& name, bool forward) {
    Sym s;
    s.draw(button(260, 96, 30, forward ? tone::green : tone::grey));
    if (forward) {
        s.draw(arrowRight(196, 24, 48, 48));
    } else {
        G back;
        back.line(3, ink::dark, 1, false).vgrad(0xFFF0A0, ink::goldDeep, 24, 48);
        back.poly({{64, 24}, {64, 38}, {40, 38}, {40, 58}, {64, 58}, {64, 72}, {16, 48}});
        back.end();
        s.draw(back);
    }
    // The label makes way for the arrow: forward it takes 16 to 188 with the arrow from 196,
    // backward the arrow takes 16 to 64 and the label 72 to 244.
    s.add(text("txt", style(face::title, 34, ink::white, forward ? ink::greenDark : ink::greyDark, 3, 2),
               forward ? 16 : 72, 22, 172, 52, forward ? "_TUTO_SUIVANT" : "_TUTO_PRECEDENT"));
    return clipChild(s.body(), name);
}

} // namespace

ArtFile tutorialArt() {
    struct Step {
        const char* label;
        const char* key;
        Sym picture;
    };
    // The order here is the order of play. The frames, the step numbers and the total shown follow
    // from this list, so a step is added or moved here alone.
    const std::vector<Step> steps = {{"step1", "COLLECTION", collection()},
                                     {"deck", "DECK", deckByRank()},
                                     {"jouer", "JOUER", playButton()},
                                     {"des", "DES", dice()},
                                     {"boutique", "BOUTIQUE", shop()}};
    const int count = static_cast<int>(steps.size());
    // One frame past the last step: five steps of 16 give 81. No step's panel is on that frame,
    // only the frame and the buttons.
    const int endFrame = count * kStepFrames + 1;

    Sym root(kWidth, 1024);
    root.frames(endFrame);
    root.note("Each labelled step plays to the frame before the next label and waits; step_end follows the last.");
    // The guide the screen centres the animation by.
    root.add(shape(G().fill(0x000000, 0).rect(0, 0, kWidth, 4).end(), "repaire_position"));
    root.add(placed(shape(panel(kPanelW, kPanelH, 36, tone::night)), kPanelX, kPanelY));
    // Title band and panel belong to the root and stay still while the steps slide over them. The
    // band takes the panel's offset, so its 14 and 12 count from the panel's corner.
    root.add(placed(shape(G().fill(ink::violetDeep, 0.9).rrect(14, 12, kPanelW - 28, 76, 22).end()), kPanelX, kPanelY));
    for (int i = 0; i < count; ++i) {
        // Steps follow each other without overlap: the third runs from 33 to 48 and the fourth
        // begins on 49.
        const int first = 1 + i * kStepFrames;
        root.label(steps[i].label, first);
        root.add(step(i + 1, steps[i].key, steps[i].picture, first, first + kStepFrames - 1, count));
    }
    root.label("step_end", endFrame);
    // Added after the steps and without a frame span, so both buttons serve the whole timeline.
    // Each is 260 wide: 60 is left free at the left, and 448 + 260 leaves 60 at the right.
    root.add(placed(stepButton("bouton_precedent", false), 60, 890));
    root.add(placed(stepButton("bouton_suivant", true), 448, 890));

    ArtFile f;
    f.name = "tutoriel";
    f.add("tutoriel", root);
    return f;
}

} // namespace artgen
