#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace standin {

// What the stand-in takes as a player's picture: a whole PNG or baseline/progressive JPEG within the size the app
// scales to. The file's structure is walked (every PNG chunk with its checksum to IEND; the JPEG's segments to its
// frame header and its end marker), so a truncated, padded or disguised file is refused before it is stored.
class AvatarPicture {
public:
    enum class Format { Png, Jpeg };
    struct Info {
        Format format = Format::Png;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };

    static constexpr std::size_t kMaxBytes = 512 * 1024;
    static constexpr std::uint32_t kMaxWidth = 320;
    static constexpr std::uint32_t kMaxHeight = 290;

    // The picture's format and size, or nothing with the reason in `error`.
    static std::optional<Info> inspect(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
};

} // namespace standin
