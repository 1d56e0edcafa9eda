#pragma once

#include "platform/services/ImagePicker.h"

#include <memory>
#include <string>

namespace platform {

// The picker of a desktop: no photo library, and the file picker is the desktop's file dialog program
// ("picker.program", by default zenity), started with an argument vector (never a shell); the path it prints is
// read on the loop as the program writes it, and the program's end gives the choice.
class DesktopImagePicker final : public ImagePicker, public std::enable_shared_from_this<DesktopImagePicker> {
public:
    static constexpr const char* kDefaultProgram = "zenity";

    // An empty program takes the setting.
    explicit DesktopImagePicker(std::string program = {});
    ~DesktopImagePicker() override;

    bool supportsPhotoLibrary() const override { return false; }
    void browseLibrary(const Rectangle& anchor, const Rectangle& popover, std::size_t maxBytes, Callback done) override;
    void browseFile(const std::vector<Filter>& filters, std::size_t maxBytes, Callback done) override;

    const std::string& program() const { return program_; }

private:
    class Dialog;

    std::string program_;
    std::shared_ptr<Dialog> dialog_;
};

} // namespace platform
