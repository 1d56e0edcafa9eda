// WAV and OGG bytes: samples in the mixer's format or platform::Error, and the check of a streamed OGG the same.
#include "platform/audio/SoundDecoder.h"
#include "platform/core/Error.h"

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        platform::SoundDecoder::decode(std::span(data, size));
    } catch (const platform::Error&) {
    }
    try {
        platform::OggStream::check(std::span(data, size));
    } catch (const platform::Error&) {
    }
    return 0;
}
