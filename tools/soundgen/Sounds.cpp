// The recipes of the game's sounds: effects in mono, the two music loops in stereo.

#include "Sounds.h"

#include <cmath>

namespace soundgen {

namespace {

// The parameters are not in the order of Envelope's fields: hold comes last here so that it can be
// left out, but it is stored second. For example, env(0.09, 0.06, 0.05, 0.04) gives attack 0.09,
// hold 0.04, decay 0.06 and release 0.05.
Envelope env(double attack, double decay, double release = 0.02, double hold = 0) {
    return Envelope{attack, hold, decay, release};
}

// ---- duel hits and effects ----

Buffer punchArena() {
    Buffer b(1, 0.38);
    // The thump drops from 150 to 48 Hz within the note. Fields left out of the braces, such as
    // wave here, keep the defaults of their struct, so a changed default would alter this sound
    // too.
    tone(b, {.start = 0, .length = 0.34, .f0 = 150, .f1 = 48, .glide = 0.16, .amp = 0.9, .env = env(0.002, 0.09)});
    noise(
        b,
        {.start = 0, .length = 0.12, .c0 = 1800, .c1 = 400, .q = 0.7, .amp = 0.8, .env = env(0.001, 0.03), .seed = 11});
    // This second, lower noise layer starts 4 ms after the slap and decays twice as slowly (0.06
    // against 0.03), which fills in the body once the bright layer has gone.
    noise(b, {.start = 0.004, .length = 0.2, .c0 = 220, .q = 1.2, .amp = 0.6, .env = env(0.002, 0.06), .seed = 12});
    return b;
}

Buffer malusArena() {
    // A sour falling pair a tritone apart, through a closing filter.
    Buffer b(1, 0.75);
    // Both voices fall seven semitones (69 to 62 and 63 to 56) over the same glide time, so the
    // gap between them starts and ends at six semitones, the tritone. Change the notes or the
    // glide of one voice and the other must follow.
    tone(b, {.start = 0,
             .length = 0.7,
             .f0 = noteHz(69),
             .f1 = noteHz(62),
             .glide = 0.55,
             .wave = Wave::Saw,
             .amp = 0.35,
             .env = env(0.01, 0.3, 0.1),
             .vibrato = 0.15});
    tone(b, {.start = 0,
             .length = 0.7,
             .f0 = noteHz(63),
             .f1 = noteHz(56),
             .glide = 0.55,
             .wave = Wave::Saw,
             .amp = 0.3,
             .env = env(0.01, 0.3, 0.1),
             .vibrato = 0.15});
    // The filter comes after both tones because it works on what is already in the buffer. A layer
    // added below this line would stay unfiltered.
    lowpass(b, 1400);
    return b;
}

Buffer bouclierAbsorbArena() {
    Buffer b(1, 0.9);
    noise(
        b,
        {.start = 0, .length = 0.18, .c0 = 3000, .c1 = 900, .q = 0.8, .amp = 0.5, .env = env(0.002, 0.05), .seed = 21});
    // The ratios lie well away from whole numbers, and that is what makes this ring like struck
    // metal. success() uses 1, 2, 3, 4 and gets a clear musical pitch instead.
    bell(b, {.start = 0.01, .f = 520, .amp = 0.45, .decay = 0.16, .ratios = {1.0, 2.32, 3.87, 5.21, 6.8}});
    // This quieter tone starts together with the clang and outlasts the noise. Its vibrato gives
    // the ring its wobble.
    tone(b, {.start = 0.01,
             .length = 0.8,
             .f0 = 260,
             .f1 = 240,
             .wave = Wave::Triangle,
             .amp = 0.3,
             .env = env(0.004, 0.25, 0.1),
             .vibrato = 0.3});
    return b;
}

Buffer bonusArena() {
    // A quick major arpeggio of bells, C E G C.
    Buffer b(1, 1.0);
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        // The notes start at 0, 0.07, 0.14 and 0.21 s, closer together than a bell takes to die
        // away, so they blend into a chord.
        bell(b, {.start = 0.07 * i, .f = noteHz(notes[i]), .amp = 0.35, .decay = 0.12, .ratios = {1.0, 2.0, 3.0, 4.2}});
    }
    // The echo follows the loop so that it repeats the whole arpeggio. The last bell starts at
    // 0.21 s, which leaves most of the one-second buffer for the repeats.
    echo(b, 0.09, 0.35, 0.4);
    return b;
}

Buffer epeeArena() {
    // A claw: a fast bright swish and a scrape.
    Buffer b(1, 0.45);
    // The band sweeps upwards and the slower attack of 0.03 makes it swell like moving air rather
    // than strike.
    noise(
        b,
        {.start = 0, .length = 0.22, .c0 = 1500, .c1 = 7000, .q = 2.5, .amp = 0.8, .env = env(0.03, 0.07), .seed = 31});
    // The scrape begins at 0.12 s while the swish is still sounding, so the two read as one
    // gesture. Its high q narrows the noise to a band, which sounds close to pitched.
    noise(b, {.start = 0.12,
              .length = 0.3,
              .c0 = 4200,
              .c1 = 2500,
              .q = 8,
              .amp = 0.7,
              .env = env(0.002, 0.08),
              .seed = 32});
    // Starts with the scrape at 0.12 s and falls with it, lending the noise a faint metallic
    // pitch.
    tone(b, {.start = 0.12,
             .length = 0.25,
             .f0 = 2100,
             .f1 = 1700,
             .wave = Wave::Saw,
             .amp = 0.12,
             .env = env(0.002, 0.05)});
    return b;
}

// ---- dice ----

Buffer desBlock() {
    // A die set down: a woody knock.
    Buffer b(1, 0.14);
    // The knock is built from three layers that start together: this one gives the wood its pitch,
    // the noise below gives the contact, and the 190 Hz sine gives the weight. Delaying one would
    // split the knock in two.
    tone(b, {.start = 0,
             .length = 0.12,
             .f0 = 820,
             .f1 = 700,
             .wave = Wave::Triangle,
             .amp = 0.6,
             .env = env(0.001, 0.025)});
    noise(b, {.start = 0, .length = 0.05, .c0 = 2500, .q = 3, .amp = 0.7, .env = env(0.0005, 0.008), .seed = 41});
    tone(b, {.start = 0, .length = 0.1, .f0 = 190, .wave = Wave::Sine, .amp = 0.4, .env = env(0.001, 0.03)});
    return b;
}

Buffer desMelange() {
    // Dice rattling in a cup: uneven clicks, played over and over while the dice roll.
    Buffer b(1, 0.42);
    // The gaps between clicks run from 0.03 to 0.05 s. The step from the last click at 0.37 to the
    // end of the 0.42 s buffer is 0.05, so the rattle keeps its rhythm when the sound repeats. The
    // loop below counts to ten by hand and must match this list.
    const double at[] = {0.0, 0.045, 0.08, 0.13, 0.16, 0.21, 0.255, 0.29, 0.335, 0.37};
    for (int i = 0; i < 10; ++i) {
        // A sine sampled at wide steps scatters the pitch without a random generator, so the
        // result is repeatable. It stays between 1200 and 2400: i = 0 gives 1800, i = 1 about 2318
        // and i = 2 about 1277.
        double pitch = 1800 + 600 * std::sin(i * 2.1);
        // The amplitude varies in the same way, between 0.3 and 0.7, but with another step so that
        // loudness doesn't follow pitch. The seed differs per click to keep the bursts from being
        // copies. It needs the cast because a brace initializer rejects the narrowing from int.
        noise(b, {.start = at[i],
                  .length = 0.04,
                  .c0 = pitch,
                  .q = 5,
                  .amp = 0.5 + 0.2 * std::cos(i * 1.3),
                  .env = env(0.0005, 0.007),
                  .seed = static_cast<std::uint32_t>(50 + i)});
        tone(b, {.start = at[i],
                 .length = 0.035,
                 .f0 = pitch * 0.5,
                 .wave = Wave::Triangle,
                 .amp = 0.12,
                 .env = env(0.0005, 0.01)});
    }
    // A quiet bed under the clicks. Its decay of 10 is far longer than the 0.42 s it lasts, so the
    // level hardly drops, while the short attack and release soften the two ends where the sound
    // joins itself.
    noise(b, {.start = 0, .length = 0.42, .c0 = 900, .q = 0.8, .amp = 0.06, .env = env(0.02, 10, 0.02), .seed = 60});
    return b;
}

Buffer activationDes() {
    // A die lighting up: a shimmering glass ping.
    Buffer b(1, 0.55);
    bell(b, {.start = 0, .f = noteHz(88), .amp = 0.35, .decay = 0.1, .ratios = {1.0, 1.5, 2.0, 3.0}});
    // Note 81 lies seven semitones, a fifth, below the bell's 88. The slower attack and longer
    // decay let this tone carry the shimmer after the strike.
    tone(b, {.start = 0,
             .length = 0.5,
             .f0 = noteHz(81),
             .wave = Wave::Sine,
             .amp = 0.25,
             .env = env(0.01, 0.14, 0.05),
             .vibrato = 0.25});
    echo(b, 0.06, 0.3, 0.3);
    return b;
}

Buffer clicRelancer() {
    Buffer b(1, 0.18);
    tone(b, {.start = 0, .length = 0.05, .f0 = 1500, .wave = Wave::Triangle, .amp = 0.5, .env = env(0.001, 0.012)});
    // The blip enters at 0.03 s, before the click ends at 0.05, so there is no silence between
    // them. It is over at 0.17 s, just inside the buffer.
    tone(b, {.start = 0.03,
             .length = 0.14,
             .f0 = 500,
             .f1 = 1400,
             .glide = 0.1,
             .wave = Wave::Square,
             .amp = 0.18,
             .env = env(0.003, 0.05)});
    return b;
}

Buffer force() {
    // Power going up: a rising chord of saws opening up.
    Buffer b(1, 0.6);
    // Both saws climb two octaves over the same glide, 160 to 640 and 240 to 960. Their ratio
    // stays 1.5, so the pair moves as a steady fifth.
    tone(b, {.start = 0,
             .length = 0.55,
             .f0 = 160,
             .f1 = 640,
             .glide = 0.4,
             .wave = Wave::Saw,
             .amp = 0.3,
             .env = env(0.03, 0.3, 0.1),
             .detune = 12});
    tone(b, {.start = 0,
             .length = 0.55,
             .f0 = 240,
             .f1 = 960,
             .glide = 0.4,
             .wave = Wave::Saw,
             .amp = 0.2,
             .env = env(0.03, 0.3, 0.1)});
    // The ping lands at 0.38 s, just as the glide of 0.4 reaches its top. It is added before the
    // lowpass, so it is softened along with the saws.
    bell(b, {.start = 0.38, .f = noteHz(84), .amp = 0.2, .decay = 0.08});
    lowpass(b, 3000);
    return b;
}

Buffer miss() {
    // A sagging "bwow": two notes gliding down.
    Buffer b(1, 0.5);
    tone(b, {.start = 0,
             .length = 0.16,
             .f0 = noteHz(67),
             .wave = Wave::Triangle,
             .amp = 0.5,
             .env = env(0.005, 0.2, 0.03)});
    // The second note starts 0.02 s before the first ends, which joins them into one sagging
    // sound. It begins a semitone lower, at 66, and slides down eight more to 58.
    tone(b, {.start = 0.14,
             .length = 0.34,
             .f0 = noteHz(66),
             .f1 = noteHz(58),
             .glide = 0.3,
             .wave = Wave::Triangle,
             .amp = 0.5,
             .env = env(0.005, 0.25, 0.08),
             .vibrato = 0.2});
    return b;
}

Buffer success() {
    // A bright step up a fifth.
    Buffer b(1, 0.6);
    bell(b, {.start = 0, .f = noteHz(72), .amp = 0.4, .decay = 0.1, .ratios = {1.0, 2.0, 3.0, 4.0}});
    // Note 79 is seven semitones above 72, the fifth. It is slightly louder and decays more
    // slowly, so the ear rests on the arrival and not on the first note.
    bell(b, {.start = 0.1, .f = noteHz(79), .amp = 0.45, .decay = 0.14, .ratios = {1.0, 2.0, 3.0, 4.0}});
    // A faint sine at 91, one octave above the second bell and starting with it, adds brightness
    // without being heard as a third note.
    tone(b, {.start = 0.1,
             .length = 0.45,
             .f0 = noteHz(91),
             .wave = Wave::Sine,
             .amp = 0.08,
             .env = env(0.02, 0.12, 0.05),
             .vibrato = 0.3});
    return b;
}

Buffer moinsPlus1() {
    Buffer b(1, 0.11);
    // The pitch rises within the first 0.03 s because the decay of 0.025 leaves little to hear
    // after that. A slower glide would lose the chirp.
    tone(b, {.start = 0,
             .length = 0.1,
             .f0 = 1250,
             .f1 = 1600,
             .glide = 0.03,
             .wave = Wave::Triangle,
             .amp = 0.5,
             .env = env(0.001, 0.025)});
    return b;
}

// ---- results ----

Buffer youLoose() {
    // A slow falling minor line over a dark chord.
    Buffer b(1, 2.2);
    const int line[] = {67, 65, 63, 62};
    for (int i = 0; i < 4; ++i) {
        // The first three notes last 0.34 s but start 0.32 s apart, so they overlap slightly and
        // the line stays smooth. The fourth is the one held: it gets the longer length and decay,
        // and it alone has vibrato.
        tone(b, {.start = 0.32 * i,
                 .length = i == 3 ? 1.0 : 0.34,
                 .f0 = noteHz(line[i]),
                 .wave = Wave::Triangle,
                 .amp = 0.4,
                 .env = env(0.01, i == 3 ? 0.5 : 0.3, 0.08),
                 .vibrato = i == 3 ? 0.2 : 0});
    }
    // The chord enters at 0.96 s, which is 3 × 0.32, the start of the held note. It ends at 2.16
    // s, inside the 2.2 s buffer. If the spacing of the line changes, this start has to move with
    // it.
    for (int n : {43, 50, 55, 58}) {
        tone(b, {.start = 0.96,
                 .length = 1.2,
                 .f0 = noteHz(n),
                 .wave = Wave::Saw,
                 .amp = 0.1,
                 .env = env(0.05, 0.6, 0.3),
                 .detune = 8});
    }
    lowpass(b, 2500);
    return b;
}

Buffer youWin() {
    // A short fanfare: C E G, then a held bright C chord.
    Buffer b(1, 2.0);
    const int line[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) {
        // The three pickup notes start at 0, 0.13 and 0.26 s, and the last ends at 0.40. That
        // leaves a breath of 0.02 s before the chord at 0.42.
        tone(b, {.start = 0.13 * i,
                 .length = 0.14,
                 .f0 = noteHz(line[i]),
                 .wave = Wave::Square,
                 .amp = 0.3,
                 .env = env(0.004, 0.2, 0.02)});
    }
    for (int n : {72, 76, 79, 84}) {
        // Four saws sound at once, so the amplitude of a single one is kept to about half that of
        // a fanfare note. They end at 1.82 s, within the two-second buffer.
        tone(b, {.start = 0.42,
                 .length = 1.4,
                 .f0 = noteHz(n),
                 .wave = Wave::Saw,
                 .amp = 0.16,
                 .env = env(0.01, 0.8, 0.3),
                 .vibrato = 0.08,
                 .detune = 6});
    }
    for (int i = 0; i < 5; ++i) {
        // The sparkles begin with the chord and follow 0.09 s apart, the last at 0.78 s, so they
        // decorate its opening and leave the tail clear.
        bell(b, {.start = 0.42 + 0.09 * i, .f = noteHz(84 + (i % 3) * 4), .amp = 0.12, .decay = 0.1});
    }
    lowpass(b, 5000);
    return b;
}

// ---- whooshes ----

Buffer whip(double from, double to, std::uint32_t seed) {
    Buffer b(1, 0.32);
    // The long attack and the short hold put the peak at about 0.13 s, in the middle of the sweep,
    // so the sound passes by instead of hitting. The direction comes from the arguments: whip1()
    // sweeps upwards and whip2() downwards, with different seeds so that they don't share the same
    // noise.
    noise(b, {.start = 0,
              .length = 0.3,
              .c0 = from,
              .c1 = to,
              .q = 1.6,
              .amp = 0.9,
              .env = env(0.09, 0.06, 0.05, 0.04),
              .seed = seed});
    return b;
}
Buffer whip1() {
    return whip(500, 4500, 71);
}
Buffer whip2() {
    return whip(4000, 450, 72);
}

// ---- emotes: vowels ----

constexpr double kA[3] = {800, 1200, 2800};
// The vowel tables list three resonance frequencies in Hz, lowest first. The order matters because
// vowel() pairs them by position: moving from this one to kI takes 450 to 300, 1900 to 2300 and
// 2600 to 3000.
constexpr double kE[3] = {450, 1900, 2600};
constexpr double kI[3] = {300, 2300, 3000};
constexpr double kO[3] = {500, 850, 2500};
constexpr double kU[3] = {330, 800, 2400};

// Fills a Voice that moves from one vowel to another while its pitch moves from f0 to f1. The two
// pointers must each lead to at least three values. These are copied, so the result doesn't depend
// on the tables afterwards. Passing the same table twice holds the vowel still, as hehe() and
// hihi() do.
Voice vowel(double start, double length, double f0, double f1, const double* from, const double* to, double amp,
            Envelope e, double breath = 0.05) {
    Voice v;
    v.start = start;
    v.length = length;
    v.f0 = f0;
    v.f1 = f1;
    for (int k = 0; k < 3; ++k) {
        v.from[k] = from[k];
        v.to[k] = to[k];
    }
    v.amp = amp;
    v.env = e;
    v.breath = breath;
    return v;
}

Buffer aahh() {
    // A long dismayed "aah" falling in pitch.
    Buffer b(1, 0.75);
    // The mouth closes as the pitch falls: the resonances go from 800, 1200, 2800 down to 500,
    // 850, 2500. Both movements go the same way, which is what makes the voice sound dismayed.
    voice(b, vowel(0, 0.72, 260, 170, kA, kO, 0.5, env(0.04, 0.5, 0.15)));
    return b;
}

Buffer qv() {
    // A cheerful two-syllable chirp, "kee-vee".
    Buffer b(1, 0.5);
    // A burst of 0.03 s stands in for the hard consonant. The voice starts at 0.02 s, before the
    // burst is over, so the two fuse into one syllable.
    noise(b, {.start = 0, .length = 0.03, .c0 = 3500, .q = 2, .amp = 0.4, .env = env(0.001, 0.01), .seed = 81});
    voice(b, vowel(0.02, 0.16, 330, 360, kI, kI, 0.45, env(0.01, 0.2, 0.03)));
    // The first syllable ends at 0.18 s and this one starts at 0.22, and the short gap is what
    // separates them. Its wider rise, 300 to 420, supplies the cheerful lift.
    voice(b, vowel(0.22, 0.24, 300, 420, kE, kI, 0.45, env(0.01, 0.2, 0.06)));
    return b;
}

Buffer hehe() {
    Buffer b(1, 0.5);
    for (int i = 0; i < 2; ++i) {
        // The breath comes 0.03 s ahead of the voice and overlaps it, which is heard as an "h".
        // The unsigned 90u makes the whole sum unsigned, so no cast is needed inside the braces.
        noise(b, {.start = 0.2 * i,
                  .length = 0.06,
                  .c0 = 1800,
                  .q = 1,
                  .amp = 0.35,
                  .env = env(0.005, 0.03),
                  .seed = 90u + i});
        // The second laugh is 15 Hz lower throughout: 210 to 190 first, then 195 to 175. The drop
        // gives the sly tone, while hihi() raises its second laugh.
        voice(b, vowel(0.2 * i + 0.03, 0.13, 210 - 15 * i, 190 - 15 * i, kE, kE, 0.5, env(0.01, 0.12, 0.03)));
    }
    return b;
}

Buffer hihi() {
    Buffer b(1, 0.45);
    for (int i = 0; i < 2; ++i) {
        // Built like hehe() but with a brighter breath, less time between the laughs and about
        // twice the voice pitch.
        noise(b, {.start = 0.17 * i,
                  .length = 0.05,
                  .c0 = 2800,
                  .q = 1,
                  .amp = 0.3,
                  .env = env(0.004, 0.02),
                  .seed = 95u + i});
        // The second laugh starts 20 Hz higher, 440 falling to 420 after 420 falling to 400, so
        // the giggle climbs although both syllables fall.
        voice(b, vowel(0.17 * i + 0.025, 0.11, 420 + 20 * i, 400 + 20 * i, kI, kI, 0.45, env(0.008, 0.1, 0.03)));
    }
    return b;
}

Buffer thanks() {
    // A warm "than-ks": a rising then settling voice and a soft sparkle.
    Buffer b(1, 0.7);
    noise(b, {.start = 0, .length = 0.05, .c0 = 5000, .q = 1, .amp = 0.25, .env = env(0.005, 0.02), .seed = 101});
    voice(b, vowel(0.04, 0.3, 240, 300, kA, kE, 0.5, env(0.02, 0.3, 0.05)));
    // This closing hiss starts at 0.34 s, exactly where the voice from 0.04 with length 0.3 stops.
    // Lengthening the voice means moving this line too.
    noise(b, {.start = 0.34, .length = 0.12, .c0 = 6000, .q = 1.5, .amp = 0.25, .env = env(0.01, 0.05), .seed = 102});
    bell(b, {.start = 0.3, .f = noteHz(88), .amp = 0.1, .decay = 0.08});
    return b;
}

Buffer why() {
    // A puzzled "whyy?" rising at the end.
    Buffer b(1, 0.6);
    // The second resonance travels from 800 to 2300, which the ear takes as "w" opening into "ee".
    // The pitch rises from 200 to 340 over the same time and makes it a question.
    voice(b, vowel(0, 0.56, 200, 340, kU, kI, 0.5, env(0.03, 0.5, 0.08)));
    return b;
}

// ---- menus and cards ----

Buffer apparitionCarte() {
    Buffer b(1, 0.42);
    noise(b, {.start = 0,
              .length = 0.2,
              .c0 = 1200,
              .c1 = 5000,
              .q = 1.2,
              .amp = 0.5,
              .env = env(0.05, 0.05, 0.05),
              .seed = 111});
    // The ping comes at 0.13 s, during the last part of the swish, so the card seems to arrive as
    // the movement dies down.
    bell(b, {.start = 0.13, .f = noteHz(86), .amp = 0.25, .decay = 0.07, .ratios = {1.0, 2.0, 3.0}});
    return b;
}

Buffer boxes() {
    // Wooden boxes shuffled on a table: knocks of several sizes in a lopsided rhythm.
    Buffer b(1, 0.9);
    // The two lists are read by the same index and the loop counts to six by hand, so an added
    // knock needs a time, a pitch and a new count. The uneven gaps and unordered pitches keep it
    // from sounding like a machine.
    const double at[] = {0.0, 0.12, 0.2, 0.36, 0.45, 0.6};
    const double pitch[] = {180, 240, 150, 210, 170, 260};
    for (int i = 0; i < 6; ++i) {
        // The fall is relative to the pitch, so large and small boxes drop by the same interval:
        // 180 goes to 144 and 260 to 208.
        tone(b, {.start = at[i],
                 .length = 0.18,
                 .f0 = pitch[i],
                 .f1 = pitch[i] * 0.8,
                 .wave = Wave::Triangle,
                 .amp = 0.6,
                 .env = env(0.001, 0.04)});
        noise(b, {.start = at[i],
                  .length = 0.08,
                  .c0 = 900,
                  .q = 1.5,
                  .amp = 0.5,
                  .env = env(0.001, 0.02),
                  .seed = static_cast<std::uint32_t>(120 + i)});
    }
    // Continuous low noise joins the separate knocks into one movement. Its seed of 130 stays
    // clear of the 120 to 125 used in the loop.
    noise(b, {.start = 0.0,
              .length = 0.85,
              .c0 = 500,
              .c1 = 700,
              .q = 0.7,
              .amp = 0.12,
              .env = env(0.05, 0.4, 0.2),
              .seed = 130});
    return b;
}

Buffer clic() {
    Buffer b(1, 0.07);
    // The sine supplies the pitch and the noise below it the snap of contact. Attacks under a
    // millisecond keep the onset sharp, since a slower one would turn the click into a blip.
    tone(b, {.start = 0,
             .length = 0.06,
             .f0 = 1900,
             .f1 = 1500,
             .glide = 0.03,
             .wave = Wave::Sine,
             .amp = 0.6,
             .env = env(0.0008, 0.012)});
    noise(b, {.start = 0, .length = 0.02, .c0 = 4500, .q = 2, .amp = 0.4, .env = env(0.0005, 0.004), .seed = 141});
    return b;
}

Buffer clicMoins() {
    Buffer b(1, 0.08);
    // The same build as clic() with lower pitches, a slightly longer decay and duller noise, so
    // the two clearly belong together.
    tone(b, {.start = 0,
             .length = 0.07,
             .f0 = 1100,
             .f1 = 800,
             .glide = 0.04,
             .wave = Wave::Sine,
             .amp = 0.6,
             .env = env(0.0008, 0.016)});
    noise(b, {.start = 0, .length = 0.02, .c0 = 2500, .q = 2, .amp = 0.35, .env = env(0.0005, 0.004), .seed = 142});
    return b;
}

Buffer menuSwish(bool open) {
    Buffer b(1, 0.28);
    // One flag reverses both layers at once. The band runs from 700 to 3500 for opening and back
    // for closing, so the swish and the blip below can't disagree about direction.
    noise(b, {.start = 0,
              .length = 0.2,
              .c0 = open ? 700.0 : 3500.0,
              .c1 = open ? 3500.0 : 700.0,
              .q = 1.4,
              .amp = 0.6,
              .env = env(0.04, 0.06, 0.05),
              .seed = open ? 151u : 152u});
    // The blip moves five semitones either way, 76 to 81 for opening and 69 to 64 for closing. It
    // starts at 0.13 s while the swish fades and ends at 0.26, inside the 0.28 s buffer.
    tone(b, {.start = 0.13,
             .length = 0.13,
             .f0 = open ? noteHz(76) : noteHz(69),
             .f1 = open ? noteHz(81) : noteHz(64),
             .glide = 0.06,
             .wave = Wave::Triangle,
             .amp = 0.3,
             .env = env(0.003, 0.05)});
    return b;
}
Buffer openMenu() {
    return menuSwish(true);
}
Buffer closeMenu() {
    return menuSwish(false);
}

Buffer doorOpenClose() {
    // A heavy door: a creak that wavers up, then the thud of it closing.
    Buffer b(1, 1.1);
    // The strong vibrato makes this low saw waver, which is what turns a plain rising note into a
    // creak.
    tone(b, {.start = 0,
             .length = 0.6,
             .f0 = 95,
             .f1 = 150,
             .glide = 0.6,
             .wave = Wave::Saw,
             .amp = 0.35,
             .env = env(0.05, 0.5, 0.1),
             .vibrato = 1.2});
    // Shares its length and envelope with the saw above so that both swell and fade as one. The q
    // of 6 keeps the noise in a narrow band, like wood rubbing.
    noise(b, {.start = 0,
              .length = 0.6,
              .c0 = 1100,
              .c1 = 1500,
              .q = 6,
              .amp = 0.3,
              .env = env(0.05, 0.5, 0.1),
              .seed = 161});
    // The creak ends at 0.6 s, and the 0.1 s of silence before this thud lets it be heard as the
    // door meeting its frame. The noise below must keep the same start.
    tone(b, {.start = 0.7, .length = 0.35, .f0 = 110, .f1 = 45, .glide = 0.15, .amp = 0.9, .env = env(0.002, 0.1)});
    noise(b, {.start = 0.7, .length = 0.2, .c0 = 300, .q = 0.8, .amp = 0.6, .env = env(0.002, 0.05), .seed = 162});
    lowpass(b, 4000);
    return b;
}

Buffer popUp(bool in) {
    // Two bubbles: rising to open, falling to close.
    Buffer b(1, 0.26);
    for (int i = 0; i < 2; ++i) {
        // When opening, the bubbles go from 400 to 900 and then from 650 to 1250. When closing,
        // they go from 900 to 380 and then from 650 to 320. The second bubble thus continues the
        // direction of the first.
        double lo = in ? 400.0 + 250 * i : 900.0 - 250 * i;
        double hi = in ? 900.0 + 350 * i : 380.0 - 60 * i;
        tone(b, {.start = 0.09 * i,
                 .length = 0.1,
                 .f0 = lo,
                 .f1 = hi,
                 .glide = 0.06,
                 .wave = Wave::Sine,
                 .amp = 0.55,
                 .env = env(0.002, 0.035)});
    }
    return b;
}
Buffer popUpIn() {
    return popUp(true);
}
Buffer popUpOut() {
    return popUp(false);
}

Buffer gain() {
    // Coins: two bright dings and a glitter.
    Buffer b(1, 0.8);
    // Both coins share these uneven ratios, so they sound like the same metal at two pitches, 83
    // and then 88.
    const std::vector<double> coin{1.0, 2.4, 3.9, 5.6};
    bell(b, {.start = 0, .f = noteHz(83), .amp = 0.4, .decay = 0.1, .ratios = coin});
    bell(b, {.start = 0.09, .f = noteHz(88), .amp = 0.45, .decay = 0.14, .ratios = coin});
    noise(b, {.start = 0.05, .length = 0.4, .c0 = 8000, .q = 2, .amp = 0.12, .env = env(0.02, 0.12), .seed = 171});
    // Comes last so that the dings and the glitter are all repeated.
    echo(b, 0.07, 0.3, 0.3);
    return b;
}

Buffer voletsUpDown() {
    // Shutters sliding: fast slats rattling up, then a soft stop.
    Buffer b(1, 0.65);
    for (int i = 0; i < 14; ++i) {
        double t = 0.03 * i;
        // The slats last 0.03 s and start 0.03 s apart, so they follow without a gap until 0.42 s.
        // Their pitch climbs from 1400 to 2570, which suggests the upward movement, and the seeds
        // run from 180 to 193.
        noise(b, {.start = t,
                  .length = 0.03,
                  .c0 = 1400.0 + 90 * i,
                  .q = 4,
                  .amp = 0.35,
                  .env = env(0.0005, 0.006),
                  .seed = static_cast<std::uint32_t>(180 + i)});
    }
    noise(b, {.start = 0,
              .length = 0.45,
              .c0 = 600,
              .c1 = 2200,
              .q = 1,
              .amp = 0.25,
              .env = env(0.05, 0.3, 0.1),
              .seed = 199});
    // The stop lands at 0.44 s, just after the last slat and just before the sliding noise ends at
    // 0.45. More slats or a wider spacing would push the rattle past it.
    tone(b, {.start = 0.44,
             .length = 0.2,
             .f0 = 160,
             .f1 = 90,
             .glide = 0.08,
             .wave = Wave::Triangle,
             .amp = 0.5,
             .env = env(0.002, 0.05)});
    return b;
}

// ---- music loops ----

// Menu: a calm loop in C major at 96 beats a minute, four bars of C, A minor, F and G, with a
// soft pad, a plucked arpeggio, a bass and a little bell tune.
Buffer musicMenu() {
    // Seconds per beat, here 0.625. Positions below are counted in beats and multiplied by this.
    constexpr double beat = 60.0 / 96;
    // The length is given in frames, as an integer, so the loop is exact: 16 × 0.625 s is 10 s, or
    // 441000 frames at 44100 a second. It doesn't follow from the beat, so a new tempo needs a new
    // count, or the loop point falls off the beat.
    Buffer b(2, std::int64_t{441000}, true); // 16 beats, 10 s
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int bass[4] = {36, 33, 29, 31};
    for (int bar = 0; bar < 4; ++bar) {
        double t0 = bar * 4 * beat;
        for (int k = 0; k < 3; ++k) {
            // A chord lasts 2.8 s in a bar of 2.5, so it fades under the slow attack of the next
            // one. In the last bar it runs to 10.3 s, past the end of the buffer. The three notes
            // are spread left, centre and right by a pan of -0.5, 0 and 0.5.
            tone(b, {.start = t0,
                     .length = 4 * beat + 0.3,
                     .f0 = noteHz(chords[bar][k]),
                     .wave = Wave::Triangle,
                     .amp = 0.07,
                     .env = env(0.4, 4, 0.5, 1.5),
                     .pan = -0.5 + 0.5 * k,
                     .detune = 7});
        }
        for (int q = 0; q < 4; ++q) {
            // The third beat goes up seven semitones to the fifth, so the first bar plays 36, 36,
            // 43, 36.
            tone(b, {.start = t0 + q * beat,
                     .length = beat * 0.95,
                     .f0 = noteHz(bass[bar] + (q == 2 ? 7 : 0)),
                     .wave = Wave::Triangle,
                     .amp = 0.28,
                     .env = env(0.01, 0.35, 0.08)});
        }
        for (int e = 0; e < 8; ++e) {
            // Eight steps cycle through three chord notes an octave up, and the last two steps go
            // up another octave. The first bar gives 72, 76, 79, 72, 76, 79, 84, 88.
            int note = chords[bar][e % 3] + 12 + (e >= 6 ? 12 : 0);
            tone(b, {.start = t0 + e * beat / 2,
                     .length = beat * 0.9,
                     .f0 = noteHz(note),
                     .wave = Wave::Square,
                     .amp = 0.06,
                     .env = env(0.003, 0.12, 0.05),
                     .pan = e % 2 == 0 ? -0.4 : 0.4});
            // The tick falls a quarter of a beat after each arpeggio note, between it and the
            // next. The seed combines bar and step into 300 to 331, with no repeats.
            noise(b, {.start = t0 + e * beat / 2 + beat / 4,
                      .length = 0.05,
                      .c0 = 9000,
                      .q = 1.5,
                      .amp = 0.03,
                      .env = env(0.001, 0.015),
                      .pan = 0.3,
                      .seed = static_cast<std::uint32_t>(300 + bar * 8 + e)});
        }
    }
    // The bell tune: a pentatonic phrase answered in the second half.
    const struct {
        // This member is a position counted in beats from the start of the loop, while the outer
        // constant of the same name is a duration in seconds. The product n.beat * beat turns one
        // into the other: 9.5 becomes 5.9375 s. Positions must stay below 16.
        double beat;
        int note;
    } tune[] = {{0, 76}, {1, 79}, {1.5, 81}, {2, 79},  {3, 76},  {4, 72},  {5, 74},  {6, 76},
                {8, 77}, {9, 76}, {9.5, 74}, {10, 72}, {12, 74}, {13, 76}, {14, 74}, {14.5, 71}};
    for (const auto& n : tune) {
        bell(b, {.start = n.beat * beat,
                 .f = noteHz(n.note),
                 .amp = 0.14,
                 .decay = 0.25,
                 .pan = 0.15,
                 .ratios = {1.0, 2.0, 3.0, 4.1}});
    }
    // The delay is three quarters of a beat, about 0.47 s, so the repeats fall in time with the
    // music. The filter comes after it and therefore softens the repeats as well.
    echo(b, beat * 0.75, 0.3, 0.25, 0.8);
    lowpass(b, 7000);
    return b;
}

// Duel: a driving loop in A minor at 140 beats a minute, four bars of A minor, F, G and E, with
// drums, a pulsing bass, chord stabs and a lead riff.
Buffer fightTheme() {
    constexpr double beat = 60.0 / 140;
    // Sixteen beats at this tempo are 960 / 140 s, which is no round number of seconds but exactly
    // 302400 frames. Giving frames avoids a rounding error at the loop point.
    Buffer b(2, std::int64_t{302400}, true); // 16 beats
    const int roots[4] = {33, 29, 31, 28};
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {52, 56, 59}};
    for (int bar = 0; bar < 4; ++bar) {
        double t0 = bar * 4 * beat;
        for (int e = 0; e < 8; ++e) {
            double t = t0 + e * beat / 2;
            // A note fills 0.45 of a beat while the steps are 0.5 apart, and the small gap makes
            // the bass pulse. Steps 3 and 7 jump an octave, from 33 to 45 in the first bar.
            tone(b, {.start = t,
                     .length = beat * 0.45,
                     .f0 = noteHz(roots[bar] + (e % 4 == 3 ? 12 : 0)),
                     .wave = Wave::Saw,
                     .amp = 0.22,
                     .env = env(0.003, 0.09, 0.03)});
            // Odd steps tick on the half beat itself, and even ones wait a quarter of a beat. The
            // first ticks thus fall at beats 0.25, 0.5, 1.25 and 1.5, leaving the full beats to
            // the drums.
            noise(b, {.start = t + (e % 2 == 1 ? 0.0 : beat / 4),
                      .length = 0.04,
                      .c0 = 9500,
                      .q = 1.2,
                      .amp = 0.06,
                      .env = env(0.0005, 0.01),
                      .pan = 0.35,
                      .seed = static_cast<std::uint32_t>(400 + bar * 8 + e)});
        }
        for (int q = 0; q < 4; ++q) {
            double t = t0 + q * beat;
            if (q % 2 == 0) {
                // Beats 0 and 2 of the bar get this low drum, whose quick fall from 140 to 42 Hz
                // gives the punch. Beats 1 and 3 take the other branch.
                tone(b, {.start = t,
                         .length = 0.25,
                         .f0 = 140,
                         .f1 = 42,
                         .glide = 0.09,
                         .amp = 0.55,
                         .env = env(0.001, 0.08)});
            } else {
                // The seeds start at 450, above the 400 to 431 of the ticks, so the two never
                // share a noise pattern.
                noise(b, {.start = t,
                          .length = 0.2,
                          .c0 = 1900,
                          .q = 0.7,
                          .amp = 0.35,
                          .env = env(0.001, 0.05),
                          .pan = -0.1,
                          .seed = static_cast<std::uint32_t>(450 + bar * 4 + q)});
                // A short pitched tone under the noise gives the drum a body. Without it, the hit
                // would be a mere hiss.
                tone(b, {.start = t,
                         .length = 0.1,
                         .f0 = 200,
                         .f1 = 160,
                         .wave = Wave::Triangle,
                         .amp = 0.2,
                         .env = env(0.001, 0.03)});
            }
            // Chord stabs on the off-beats.
            for (int k = 0; k < 3; ++k) {
                // The stabs are short and quiet because three sound at once on top of the bass.
                // Spreading them from -0.6 to 0.6 keeps the centre free for the drums and the
                // lead.
                tone(b, {.start = t + beat / 2,
                         .length = beat * 0.3,
                         .f0 = noteHz(chords[bar][k]),
                         .wave = Wave::Saw,
                         .amp = 0.05,
                         .env = env(0.004, 0.06, 0.02),
                         .pan = -0.6 + 0.6 * k,
                         .detune = 9});
            }
        }
    }
    // The lead: a riff on the chord tones, the last bar leaning on the leading tone.
    const struct {
        // Start and length are both in beats. {13, 1.5, 83} starts at about 5.57 s and sounds for
        // about 0.58 s, after the factor of 0.9 below has cut a small gap before the next note.
        // The final note ends at beat 15.9, so the riff finishes inside the loop.
        double beat;
        double length;
        int note;
    } riff[] = {{0, 0.5, 69},  {0.5, 0.5, 72},  {1, 1, 76},    {2.5, 0.5, 74},  {3, 1, 72},
                {4, 0.5, 69},  {4.5, 0.5, 72},  {5, 1, 77},    {6.5, 0.5, 76},  {7, 1, 72},
                {8, 0.5, 71},  {8.5, 0.5, 74},  {9, 1, 79},    {10.5, 0.5, 77}, {11, 1, 74},
                {12, 0.5, 76}, {12.5, 0.5, 80}, {13, 1.5, 83}, {14.5, 0.5, 80}, {15, 1, 76}};
    for (const auto& n : riff) {
        tone(b, {.start = n.beat * beat,
                 .length = n.length * beat * 0.9,
                 .f0 = noteHz(n.note),
                 .wave = Wave::Square,
                 .amp = 0.12,
                 .env = env(0.005, 0.25, 0.04),
                 .pan = 0.1,
                 .vibrato = 0.1});
    }
    // Half a beat of delay places the repeats on the same grid as the bass steps.
    echo(b, beat * 0.5, 0.25, 0.2, 0.8);
    lowpass(b, 6500);
    return b;
}

} // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Building it renders no sound: an entry only names its function, and the buffer is
// made when that function is called. The functions take no arguments, which is why whip(),
// menuSwish() and popUp() have small wrappers. Being local to this file, they are reached from
// elsewhere through this table, so a new sound must be added here.
const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> all = {
        {"punch_arena", "a punch: a low thump with a slap of noise", punchArena, 0.3, 0.85},
        {"malus_arena", "a sour falling pair of notes a tritone apart, muffled", malusArena, 0.3, 0.85},
        {"bouclier_absorb_arena", "a shield taking a blow: a metallic clang that rings and wobbles",
         bouclierAbsorbArena, 0.3, 0.85},
        {"bonus_arena", "a quick rising arpeggio of bells (C E G C) with a short echo", bonusArena, 0.3, 0.85},
        {"epee_arena", "a claw strike: a bright swish and a metal scrape", epeeArena, 0.3, 0.85},
        {"des_block", "a die set down on wood: a short knock", desBlock, 0.3, 0.6},
        {"miss", "a sagging \"bwow\": a note that slides down", miss, 0.3, 0.85},
        {"success", "a bright bell stepping up a fifth", success, 0.3, 0.85},
        {"des_melange", "dice rattling in a cup (loops while the dice roll)", desMelange, 0.3, 0.85},
        {"youloose", "a slow falling minor line over a dark chord", youLoose, 0.3, 0.85},
        {"youwin", "a short fanfare (C E G) and a held bright chord with sparkles", youWin, 0.3, 0.85},
        {"activation_des", "a shimmering glass ping", activationDes, 0.3, 0.85},
        {"clic_relancer", "a click followed by a rising blip", clicRelancer, 0.3, 0.6},
        {"force", "power going up: a rising, opening chord and a ping", force, 0.3, 0.85},
        {"whip_1_joueur_gauche", "a whoosh rising in pitch", whip1, 0.3, 0.85},
        {"whip_2_joueur_gauche", "a whoosh falling in pitch", whip2, 0.3, 0.85},
        {"aahh", "a dismayed \"aah\" falling in pitch", aahh, 0.3, 0.85},
        {"qv", "a cheerful two-syllable chirp, \"kee-vee\"", qv, 0.3, 0.85},
        {"hehe", "a sly low \"he-he\"", hehe, 0.3, 0.85},
        {"hihi", "a high giggle, \"hi-hi\"", hihi, 0.3, 0.85},
        {"thanks", "a warm \"tha-anks\" with a small sparkle", thanks, 0.3, 0.85},
        {"why", "a puzzled \"whyy?\" rising at the end", why, 0.3, 0.85},
        {"apparition_carte", "a card sliding into view: a swish and a high ping", apparitionCarte, 0.3, 0.85},
        {"boxes", "wooden boxes shuffled on a table", boxes, 0.3, 0.85},
        {"clic", "a neat, short click", clic, 0.3, 0.6},
        {"clic_moins", "a lower, softer click", clicMoins, 0.3, 0.6},
        {"close_menu", "a falling swish and a falling blip", closeMenu, 0.3, 0.85},
        {"door_open_close", "a heavy door creaking open, then a thud", doorOpenClose, 0.3, 0.85},
        {"double_pop_up_in", "two bubbles popping upwards", popUpIn, 0.3, 0.85},
        {"double_pop_up_out", "two bubbles popping downwards", popUpOut, 0.3, 0.85},
        {"gain", "coins: two bright dings and a glitter", gain, 0.3, 0.85},
        {"moins_plus_1", "a short tick that chirps up", moinsPlus1, 0.3, 0.6},
        {"open_menu", "a rising swish and a rising blip", openMenu, 0.3, 0.85},
        {"volets_up_down", "shutters sliding up with rattling slats, then a soft stop", voletsUpDown, 0.3, 0.85},
        {"music_menu1",
         "the menu loop: calm, C major at 96 beats a minute (C, A minor, F, G), pad, plucked arpeggio, bass and a bell "
         "tune",
         musicMenu, 0.0, 0.75},
        {"fight_theme1",
         "the duel loop: driving, A minor at 140 beats a minute (A minor, F, G, E), drums, pulsing bass, chord stabs "
         "and a lead riff",
         fightTheme, 0.0, 0.75},
    };
    return all;
}

} // namespace soundgen
