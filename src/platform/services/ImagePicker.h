#pragma once

#include "platform/geom/Rectangle.h"
#include "platform/services/ServiceProvider.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Lets the player choose a picture of the device: from its photo library where it has one, else through a file
// picker. A choice comes back at a later turn of the loop; a cancelled or failed browse gives nothing. The bytes are
// read only up to the caller's limit, so a huge file is never held in memory.
class ImagePicker {
public:
    struct Filter {
        std::string description;
        std::string extensions; // "*.jpg;*.png"
    };
    struct Choice {
        std::string name;                // the file's name, without its folder
        std::uintmax_t size = 0;         // the whole file's size in bytes
        std::vector<std::uint8_t> bytes; // the file, or empty when it is larger than the limit
    };
    using Callback = std::function<void(std::optional<Choice>)>;

    virtual ~ImagePicker() = default;

    // Whether the device has a photo library to browse.
    virtual bool supportsPhotoLibrary() const = 0;
    // The photo library; `anchor` is where the choice was asked on the stage (a popover points at it) and `popover`
    // the size it should take, in stage pixels.
    virtual void browseLibrary(const Rectangle& anchor, const Rectangle& popover, std::size_t maxBytes,
                               Callback done) = 0;
    virtual void browseFile(const std::vector<Filter>& filters, std::size_t maxBytes, Callback done) = 0;

    static ServiceProvider<ImagePicker>& provider();
    static std::shared_ptr<ImagePicker> current();

    // The file's name, size and, when it is at most maxBytes, its bytes; nothing when it cannot be read.
    static std::optional<Choice> readFile(const std::string& path, std::size_t maxBytes);
};

} // namespace platform
