/*
 * Recognises PNG and JPEG data by its leading bytes and hands it to the matching codec.
 * decodeFile() loads the whole file and goes on through decode(), so files and memory blocks meet
 * the same size limit and signature test.
 */
#include "platform/image/ImageDecoder.h"

#include "platform/core/Error.h"
#include "platform/image/JpegCodec.h"
#include "platform/image/PngCodec.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform {

ImageFormat ImageDecoder::sniff(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length is tested first because std::equal reads eight bytes from the span whatever it
    // holds.
    if (bytes.size() >= sizeof png && std::equal(std::begin(png), std::end(png), bytes.begin())) {
        return ImageFormat::PNG;
    }
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        return ImageFormat::JPEG;
    }
    return ImageFormat::Unknown;
}

PixelBuffer ImageDecoder::decode(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
    if (bytes.size() > limits.maxBytes) {
        throw Error("Image data is too large.");
    }
    switch (sniff(bytes)) {
    case ImageFormat::PNG:
        return PngCodec::decode(bytes, limits);
    case ImageFormat::JPEG:
        return JpegCodec::decode(bytes, limits);
    case ImageFormat::Unknown:
        break;
    }
    throw Error("Loaded file is an unknown type.");
}

PixelBuffer ImageDecoder::decodeFile(const std::filesystem::path& path, const ImageLimits& limits) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw Error("Cannot open image file " + path.string() + ".");
    }
    // Measuring by the end position lets the limit act before the buffer is allocated; tellg()
    // gives -1 on failure.
    in.seekg(0, std::ios::end);
    auto size = static_cast<std::streamoff>(in.tellg());
    if (size < 0) {
        throw Error("Cannot read image file " + path.string() + ".");
    }
    if (static_cast<std::uint64_t>(size) > limits.maxBytes) {
        throw Error("Image data is too large.");
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // The measurement left the stream at the end, so it has to go back before reading.
    in.seekg(0);
    // read() fails when fewer bytes arrive than were measured, so a file that shrank in between is
    // an error and not a zero-padded image.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        throw Error("Cannot read image file " + path.string() + ".");
    }
    return decode(bytes, limits);
}

} // namespace platform
