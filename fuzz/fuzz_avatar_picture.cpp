// A player's picture as the stand-in receives it (the bytes after Base64): whatever is accepted is a PNG or JPEG
// within the limits, and nothing is read past the end.
#include "standin/AvatarPicture.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto info = standin::AvatarPicture::inspect(std::span<const std::uint8_t>(data, size), &error);
    if (info) {
        if (info->width == 0 || info->height == 0 || info->width > standin::AvatarPicture::kMaxWidth ||
            info->height > standin::AvatarPicture::kMaxHeight || !error.empty()) {
            std::abort();
        }
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
