#pragma once

#include <filesystem>
#include <memory>

namespace platform {
class BitmapData;
} // namespace platform

namespace app {

class AssetsInterfaceDozuzeZO;

// The contact sheet of the art catalogue: every drawn entry with its name, the labelled frames of the
// symbols that code moves between, one still of each animation, then the pictures, in one image.
class ArtSheet final {
public:
    ArtSheet() = delete;

    static std::shared_ptr<platform::BitmapData> draw(const AssetsInterfaceDozuzeZO& catalogue);
    // Draws the sheet and writes it as PNG; throws platform::Error when it cannot.
    static void write(const AssetsInterfaceDozuzeZO& catalogue, const std::filesystem::path& png);
};

} // namespace app
