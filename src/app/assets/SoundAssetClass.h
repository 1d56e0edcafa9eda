#pragma once

#include "app/assets/AssetClass.h"
#include "platform/audio/Sound.h"

#include <filesystem>
#include <optional>

namespace app {

// An embedded sound: an audio file of the sound folder, decoded on first use and shared by every
// sound made from it.
class SoundAssetClass final : public AssetClass {
public:
    SoundAssetClass(std::string name, std::filesystem::path file);

    const std::filesystem::path& file() const { return file_; }
    // A new sound over the decoded samples (decoding once). Raises platform::Error when the file is
    // missing or does not decode.
    platform::Sound newSound() const;

private:
    std::filesystem::path file_;
    mutable std::optional<platform::Sound> decoded_;
};

} // namespace app
