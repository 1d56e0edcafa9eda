#pragma once

#include "app/assets/AssetClass.h"
#include "platform/audio/Sound.h"

#include <filesystem>
#include <optional>
#include <string>

namespace app {

// A sound reached by its linkage name: an audio file of the sound folder, decoded on first use, or
// samples already decoded (a checked asset pack). Every player shares the one decoded copy; it is
// not drawn.
class SoundAssetClass final : public AssetClass {
public:
    SoundAssetClass(std::string name, std::filesystem::path file);
    SoundAssetClass(std::string name, platform::Sound sound);

    // The file it decodes, or empty for decoded samples.
    const std::filesystem::path& file() const { return file_; }
    // The decoded sound (decoding the file once). Raises platform::Error when the file is missing or
    // does not decode.
    const platform::Sound& sound() const;

private:
    std::filesystem::path file_;
    mutable std::optional<platform::Sound> decoded_;
};

} // namespace app
