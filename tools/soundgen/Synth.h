#pragma once

// The building blocks of the game's sounds: a buffer that sounds are mixed into at given times,
// oscillators with pitch glides, bells, filtered noise, a vowel voice and a light echo. Everything
// is computed from the recipe alone (noise from seeded generators), so a sound comes out the same
// sample for sample on every run.

#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int kRate = 44100;

enum class Wave { Sine, Triangle, Square, Saw };

// Attack, hold and exponential decay; `decay` is the time the level takes to fall by 1/e.
struct Envelope {
    double attack = 0.005;
    double hold = 0;
    double decay = 0.2;
    // A linear fade to silence over the last `release` seconds of the note.
    double release = 0.01;
};

// Interleaved float samples of one or two channels. With `wrap` on, what is mixed past the end
// comes in again at the start, so a music loop joins without a seam.
class Buffer {
public:
    Buffer(int channels, double seconds, bool wrap = false);
    Buffer(int channels, std::int64_t frames, bool wrap);

    int channels() const { return channels_; }
    std::int64_t frames() const { return frames_; }
    std::vector<float>& samples() { return samples_; }
    const std::vector<float>& samples() const { return samples_; }

    // Adds `value` at `frame`, placed between the sides by `pan` (-1 left .. 1 right, equal power).
    void add(std::int64_t frame, double value, double pan = 0);

    // Scales the whole buffer so its peak is `peak`; soft edges of `edgeMs` at both ends unless the
    // buffer wraps.
    void finish(double peak, double edgeMs = 2);

private:
    int channels_;
    std::int64_t frames_;
    bool wrap_;
    std::vector<float> samples_;
};

double noteHz(int midi);
double envelopeAt(const Envelope& env, double t, double length);

// A note from `start` for `length` seconds; the pitch glides exponentially from f0 to f1 over
// `glide` seconds (0: the whole note). `vibrato` is a depth in semitones at 5.5 Hz.
struct Tone {
    double start = 0;
    double length = 0.2;
    double f0 = 440;
    double f1 = 0; // 0: no glide
    double glide = 0;
    Wave wave = Wave::Sine;
    double amp = 0.5;
    Envelope env;
    double pan = 0;
    double vibrato = 0;
    // A second voice detuned by this many cents, for width.
    double detune = 0;
};
void tone(Buffer& out, const Tone& t);

// Inharmonic partials that die away faster the higher they are: bells, coins, glass.
struct Bell {
    double start = 0;
    double f = 880;
    double amp = 0.4;
    double decay = 0.5;
    double pan = 0;
    // Ratios of the partials to f; the default is a bright bell.
    std::vector<double> ratios{1.0, 2.0, 2.76, 4.07, 5.4};
};
void bell(Buffer& out, const Bell& b);

// White noise through a resonant band-pass whose centre glides from c0 to c1 Hz.
struct Noise {
    double start = 0;
    double length = 0.2;
    double c0 = 1000;
    double c1 = 0; // 0: fixed centre
    double q = 1.0;
    double amp = 0.5;
    Envelope env;
    double pan = 0;
    std::uint32_t seed = 1;
};
void noise(Buffer& out, const Noise& n);

// A voiced vowel: a glottal pulse at f0..f1 through three formants (Hz) that move from `from` to
// `to`.
struct Voice {
    double start = 0;
    double length = 0.3;
    double f0 = 220;
    double f1 = 0;
    double from[3] = {800, 1150, 2900};
    double to[3] = {800, 1150, 2900};
    double amp = 0.5;
    Envelope env;
    double breath = 0.05;
    std::uint32_t seed = 7;
};
void voice(Buffer& out, const Voice& v);

// A feedback echo over the whole buffer, `delay` seconds apart, each repeat `feedback` as loud,
// the repeats panned alternately by `spread`.
void echo(Buffer& out, double delay, double feedback, double mix, double spread = 0);

// A gentle one-pole low-pass over the whole buffer.
void lowpass(Buffer& out, double cutoffHz);

} // namespace soundgen
