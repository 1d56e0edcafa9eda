#pragma once

#include "Synth.h"

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

// Encodes a buffer as Ogg Vorbis (variable bit rate at `quality`). The stream's serial number is
// fixed, so the same samples give the same bytes from one run to the next.
std::vector<std::uint8_t> encodeOgg(const Buffer& buffer, double quality, std::uint32_t serial);

} // namespace soundgen
