#pragma once

#include <algorithm>
#include <cmath>

namespace platform {

// Volume (0 silent .. 1 full) and pan (-1 left .. 1 right) of a channel or of the whole mixer.
// Panning is a balance: the side panned away from is turned down linearly and the other side keeps
// full level, so a centred sound plays exactly as it was recorded.
struct SoundTransform {
    double volume = 1;
    double pan = 0;

    SoundTransform() = default;
    SoundTransform(double vol, double panning) : volume(vol), pan(panning) {}

    // Out-of-range values are clamped; a NaN volume is silence and a NaN pan is the centre.
    double clampedVolume() const { return std::isnan(volume) ? 0.0 : std::clamp(volume, 0.0, 1.0); }
    double clampedPan() const { return std::isnan(pan) ? 0.0 : std::clamp(pan, -1.0, 1.0); }

    double leftGain() const {
        double p = clampedPan();
        return clampedVolume() * (p > 0 ? 1 - p : 1);
    }
    double rightGain() const {
        double p = clampedPan();
        return clampedVolume() * (p < 0 ? 1 + p : 1);
    }

    bool operator==(const SoundTransform&) const = default;
};

} // namespace platform
