#pragma once

#include "Synth.h"

#include <string>
#include <vector>

namespace soundgen {

// One audio file of the game: its recipe and a line for the listening sheet.
struct Recipe {
    std::string file; // without ".ogg"
    std::string sheet;
    Buffer (*make)();
    // Vorbis quality, -0.1 .. 1.
    double quality;
    // The peak level the sound is scaled to.
    double peak;
};

const std::vector<Recipe>& recipes();

} // namespace soundgen
