/*
 * Gives out the shared picker, by default the desktop one, and reads a picture file from disk,
 * turning file errors into an empty result.
 */
#include "platform/services/ImagePicker.h"

#include "platform/services/DesktopImagePicker.h"

#include <filesystem>
#include <fstream>

namespace platform {

ServiceProvider<ImagePicker>& ImagePicker::provider() {
    static ServiceProvider<ImagePicker> provider([] { return std::make_shared<DesktopImagePicker>(); });
    return provider;
}

std::shared_ptr<ImagePicker> ImagePicker::current() {
    return provider().shared();
}

std::optional<ImagePicker::Choice> ImagePicker::readFile(const std::string& path, std::size_t maxBytes) {
    std::error_code error;
    const std::filesystem::path file(path);
    if (!std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    Choice choice;
    choice.name = file.filename().string();
    choice.size = std::filesystem::file_size(file, error);
    if (error) {
        return std::nullopt;
    }
    // A file over the limit still returns its name and size: with maxBytes 100, a file of 100
    // bytes is read and one of 101 leaves `bytes` empty.
    if (choice.size <= maxBytes) {
        std::ifstream in(file, std::ios::binary);
        choice.bytes.resize(static_cast<std::size_t>(choice.size));
        // A file that cannot be opened, or that shrank since its size was taken, fails here, so
        // partial bytes are never returned.
        if (!in.read(reinterpret_cast<char*>(choice.bytes.data()), static_cast<std::streamsize>(choice.bytes.size()))) {
            return std::nullopt;
        }
    }
    return choice;
}

} // namespace platform
