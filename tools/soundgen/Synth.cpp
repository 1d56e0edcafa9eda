/*
 * Mixes synthesized sound into a Buffer. tone, bell, noise and voice turn their start and length
 * into frames, compute one sample at a time and pass it to Buffer::add, which sums, so sounds may
 * overlap and come in any order. echo and lowpass rewrite the samples in place and so affect only
 * what was mixed before them. Buffer::finish sets the level at the end, since add limits nothing.
 * Phases, filters and noise generators are local to each call, so the Buffer is the only state
 * that calls share.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// xorshift32: the same noise on every machine.
class Rng {
public:
    // A zero state would stay zero through the shifts and xors, so seed 0 is swapped for a
    // non-zero constant.
    explicit Rng(std::uint32_t seed) : s_(seed != 0 ? seed : 0x9E3779B9u) {}
    // The state is never 0, so the result lies strictly between -1 and 1; a state of 2^31 gives 0.
    double next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return static_cast<double>(s_) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t s_;
};

// Band-limited waves as sums of harmonics; few harmonics keep them warm rather than buzzy.
double waveAt(Wave wave, double phase, double hz) {
    // Harmonics stop at 16 kHz, below half the sample rate, so they don't fold back as false
    // tones: 1000 Hz allows 16. The outer max keeps the fundamental above 16 kHz, the inner one
    // avoids dividing by zero.
    const int limit = std::max(1, static_cast<int>(16000.0 / std::max(hz, 1.0)));
    switch (wave) {
    case Wave::Sine:
        return std::sin(phase);
    case Wave::Triangle: {
        double v = 0;
        int n = std::min(limit, 15);
        for (int k = 1; k <= n; k += 2) {
            // Only odd harmonics, with alternating signs: k = 1 adds, 3 subtracts, 5 adds.
            v += ((k / 2) % 2 == 0 ? 1.0 : -1.0) * std::sin(k * phase) / (k * k);
        }
        return v * 8 / (std::numbers::pi * std::numbers::pi);
    }
    case Wave::Square: {
        double v = 0;
        int n = std::min(limit, 25);
        for (int k = 1; k <= n; k += 2) {
            v += std::sin(k * phase) / k;
        }
        // 4/pi brings the full series to +-1. A cut-off series overshoots near its jumps by about
        // 18 percent, which 0.8 brings back to about 0.94.
        return v * 4 / std::numbers::pi * 0.8;
    }
    case Wave::Saw: {
        double v = 0;
        int n = std::min(limit, 40);
        for (int k = 1; k <= n; ++k) {
            v += std::sin(k * phase) / k;
        }
        return v * 2 / std::numbers::pi * 0.8;
    }
    }
    return 0;
}

// A resonant band-pass (constant peak gain), recomputed as its centre moves.
struct BandPass {
    double b0 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    // Replaces the coefficients but keeps the past samples, so a filter can be retuned mid-sound
    // without restarting. q must be above zero.
    void tune(double centre, double q) {
        double w0 = kTwoPi * std::clamp(centre, 20.0, kRate * 0.45) / kRate;
        double alpha = std::sin(w0) / (2 * q);
        double a0 = 1 + alpha;
        b0 = alpha / a0;
        b2 = -alpha / a0;
        a1 = -2 * std::cos(w0) / a0;
        a2 = (1 - alpha) / a0;
    }
    double step(double x) {
        // There is no x1 term because the middle input coefficient of this band-pass is zero.
        double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Interpolates by ratio, so equal times give equal musical intervals: 400 to 100 Hz over 0.2 s is
// at 200 Hz after 0.1 s. Past the span the pitch stays at f1. f0 must be positive when f1 is.
double glideHz(double f0, double f1, double glide, double length, double t) {
    if (f1 <= 0) {
        return f0;
    }
    double span = glide > 0 ? glide : length;
    double u = std::clamp(t / span, 0.0, 1.0);
    return f0 * std::pow(f1 / f0, u);
}

std::int64_t toFrame(double seconds) {
    return static_cast<std::int64_t>(std::llround(seconds * kRate));
}

} // namespace

Buffer::Buffer(int channels, double seconds, bool wrap) : Buffer(channels, toFrame(seconds), wrap) {}

Buffer::Buffer(int channels, std::int64_t frames, bool wrap)
    : channels_(channels), frames_(frames), wrap_(wrap), samples_(static_cast<std::size_t>(frames * channels), 0.0f) {}

void Buffer::add(std::int64_t frame, double value, double pan) {
    if (wrap_) {
        frame %= frames_;
        // % keeps the sign of a negative frame: with 100 frames, -30 stays -30 and becomes 70
        // here, while 230 has become 30.
        if (frame < 0) {
            frame += frames_;
        }
    } else if (frame < 0 || frame >= frames_) {
        return;
    }
    auto i = static_cast<std::size_t>(frame * channels_);
    if (channels_ == 1) {
        samples_[i] += static_cast<float>(value);
        return;
    }
    // The angle runs from 0 (left) to pi/2 (right). At pan 0 both sides get the value unchanged;
    // at pan 1 the right gets 1.41 times it and the left nothing.
    double theta = (std::clamp(pan, -1.0, 1.0) + 1) * std::numbers::pi / 4;
    samples_[i] += static_cast<float>(value * std::cos(theta) * std::numbers::sqrt2);
    samples_[i + 1] += static_cast<float>(value * std::sin(theta) * std::numbers::sqrt2);
}

void Buffer::finish(double peak, double edgeMs) {
    float top = 0;
    for (float s : samples_) {
        top = std::max(top, std::fabs(s));
    }
    // A silent buffer keeps gain 1 instead of dividing by zero. The peak is measured before the
    // edge fades, which can only lower it.
    double gain = top > 0 ? peak / top : 1;
    // A fade would leave a dip where a loop joins. Elsewhere the default 2 ms is 88 frames, capped
    // at half the buffer so the two fades never overlap.
    std::int64_t edge = wrap_ ? 0 : std::min<std::int64_t>(frames_ / 2, toFrame(edgeMs / 1000));
    for (std::int64_t f = 0; f < frames_; ++f) {
        double g = gain;
        if (edge > 0 && f < edge) {
            g *= static_cast<double>(f) / static_cast<double>(edge);
        } else if (edge > 0 && f >= frames_ - edge) {
            g *= static_cast<double>(frames_ - 1 - f) / static_cast<double>(edge);
        }
        for (int c = 0; c < channels_; ++c) {
            auto& s = samples_[static_cast<std::size_t>(f * channels_ + c)];
            s = static_cast<float>(s * g);
        }
    }
}

double noteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

double envelopeAt(const Envelope& env, double t, double length) {
    if (t < 0 || t >= length) {
        return 0;
    }
    double level;
    // With attack 0 this branch is never taken, so nothing divides by zero.
    if (t < env.attack) {
        level = t / env.attack;
    } else if (t < env.attack + env.hold) {
        level = 1;
    } else {
        level = std::exp(-(t - env.attack - env.hold) / std::max(env.decay, 1e-4));
    }
    if (env.release > 0 && length - t < env.release) {
        // Multiplies the level reached so far, so the fade starts without a jump: with release
        // 0.01, the level is halved 0.005 s before the end.
        level *= (length - t) / env.release;
    }
    return level;
}

void tone(Buffer& out, const Tone& t) {
    const std::int64_t first = toFrame(t.start);
    const std::int64_t count = toFrame(t.length);
    const double detuneRatio = std::pow(2.0, t.detune / 1200.0);
    // Phases are accumulated step by step because the pitch can change at every sample; hz times
    // time would make the wave jump.
    double phase = 0, phase2 = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        double time = static_cast<double>(i) / kRate;
        double hz = glideHz(t.f0, t.f1, t.glide, t.length, time);
        if (t.vibrato > 0) {
            hz *= std::pow(2.0, t.vibrato * std::sin(kTwoPi * 5.5 * time) / 12.0);
        }
        double v = waveAt(t.wave, phase, hz);
        if (t.detune != 0) {
            // Averaging keeps the pair from peaking higher than one voice.
            v = 0.5 * (v + waveAt(t.wave, phase2, hz * detuneRatio));
            phase2 = std::fmod(phase2 + kTwoPi * hz * detuneRatio / kRate, kTwoPi);
        }
        // Dropping whole turns changes no harmonic, as each is an integer multiple of the phase.
        phase = std::fmod(phase + kTwoPi * hz / kRate, kTwoPi);
        out.add(first + i, v * t.amp * envelopeAt(t.env, time, t.length), t.pan);
    }
}

void bell(Buffer& out, const Bell& b) {
    // After six decay times the first partial is down to e^-6, about 0.25 percent, so the cut is
    // barely heard.
    const double length = b.decay * 6;
    const std::int64_t first = toFrame(b.start);
    const std::int64_t count = toFrame(length);
    for (std::size_t p = 0; p < b.ratios.size(); ++p) {
        double hz = b.f * b.ratios[p];
        // Partials above 19845 Hz are skipped; the loop goes on because the ratios need not be
        // sorted.
        if (hz > kRate * 0.45) {
            continue;
        }
        // Loudness and decay depend on the position in the list, not on the ratio: the second
        // partial gets amp / 1.8 and decay / 1.7.
        double partialAmp = b.amp / (1.0 + 0.8 * static_cast<double>(p));
        double partialDecay = b.decay / (1.0 + 0.7 * static_cast<double>(p));
        for (std::int64_t i = 0; i < count; ++i) {
            double time = static_cast<double>(i) / kRate;
            double attack = std::min(1.0, time / 0.002);
            double v = std::sin(kTwoPi * hz * time) * partialAmp * attack * std::exp(-time / partialDecay);
            out.add(first + i, v, b.pan);
        }
    }
}

void noise(Buffer& out, const Noise& n) {
    const std::int64_t first = toFrame(n.start);
    const std::int64_t count = toFrame(n.length);
    Rng rng(n.seed);
    BandPass filter;
    // Needed for a fixed centre, which the loop never tunes: untuned coefficients are all zero and
    // give silence.
    filter.tune(n.c0, n.q);
    for (std::int64_t i = 0; i < count; ++i) {
        double time = static_cast<double>(i) / kRate;
        // Retuning every 32 frames, about 0.7 ms, saves computing sines and powers for each
        // sample.
        if (n.c1 > 0 && i % 32 == 0) {
            filter.tune(glideHz(n.c0, n.c1, 0, n.length, time), n.q);
        }
        double v = filter.step(rng.next());
        out.add(first + i, v * n.amp * envelopeAt(n.env, time, n.length), n.pan);
    }
}

void voice(Buffer& out, const Voice& v) {
    const std::int64_t first = toFrame(v.start);
    const std::int64_t count = toFrame(v.length);
    Rng rng(v.seed);
    BandPass formants[3];
    const double gains[3] = {1.0, 0.6, 0.25};
    double phase = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        double time = static_cast<double>(i) / kRate;
        double u = std::clamp(time / v.length, 0.0, 1.0);
        if (i % 32 == 0) {
            for (int k = 0; k < 3; ++k) {
                // Formants move linearly in Hz, unlike the pitch, with q 6, 8 and 10. Frame 0
                // always passes the test above, so the filters are tuned before their first step.
                formants[k].tune(v.from[k] + (v.to[k] - v.from[k]) * u, 6 + 2 * k);
            }
        }
        double hz = glideHz(v.f0, v.f1, 0, v.length, time);
        // A glottal pulse: a saw with a rounded top, plus a little breath.
        double source = waveAt(Wave::Saw, phase, std::max(hz, 4000.0 / 40)) + v.breath * rng.next();
        // This step alone sets the pitch; the frequency given to waveAt only limits its harmonics.
        phase = std::fmod(phase + kTwoPi * hz / kRate, kTwoPi);
        double s = 0;
        for (int k = 0; k < 3; ++k) {
            s += gains[k] * formants[k].step(source);
        }
        out.add(first + i, 3 * s * v.amp * envelopeAt(v.env, time, v.length));
    }
}

void echo(Buffer& out, double delay, double feedback, double mix, double spread) {
    auto& s = out.samples();
    const int ch = out.channels();
    const std::int64_t d = toFrame(delay);
    // The repeats build up apart from the dry sound, which stays unchanged until the final mix.
    // With feedback 0.5 and spread 0, a single 1 gives 1, 0.5, 0.25 at one, two and three delays,
    // each then scaled by mix.
    std::vector<float> wet(s.size(), 0.0f);
    for (std::int64_t f = 0; f < out.frames(); ++f) {
        for (int c = 0; c < ch; ++c) {
            auto i = static_cast<std::size_t>(f * ch + c);
            double back = 0;
            if (f >= d) {
                // The repeats cross between the sides.
                int from = ch == 2 && spread > 0 ? 1 - c : c;
                auto j = static_cast<std::size_t>((f - d) * ch + from);
                back = s[j] * (1 - spread * 0.5) + wet[j] * feedback;
            }
            wet[i] = static_cast<float>(back * (f >= d ? 1.0 : 0.0));
        }
    }
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = static_cast<float>(s[i] + mix * wet[i]);
    }
}

void lowpass(Buffer& out, double cutoffHz) {
    // The share of the gap to the input closed at each frame: about 0.13 for 1000 Hz. A higher
    // cutoff brings it nearer 1, so the output follows more closely.
    const double a = 1 - std::exp(-kTwoPi * cutoffHz / kRate);
    const int ch = out.channels();
    auto& s = out.samples();
    for (int c = 0; c < ch; ++c) {
        double y = 0;
        for (std::int64_t f = 0; f < out.frames(); ++f) {
            auto i = static_cast<std::size_t>(f * ch + c);
            y += a * (s[i] - y);
            s[i] = static_cast<float>(y);
        }
    }
}

} // namespace soundgen
