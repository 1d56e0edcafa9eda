#pragma once

#include "app/assets/AssetClass.h"
#include "platform/audio/Sound.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

// A sound reached by its linkage name: an audio file of the sound folder, or the encoded bytes of a
// checked asset pack, made into a platform::Sound on first use (which decodes its samples when it first
// plays, or streams a long one). Every player shares the one copy; it is not drawn.
class SoundAssetClass final : public AssetClass {
public:
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

    SoundAssetClass(std::string name, std::filesystem::path file);
    // Bytes that are known to decode (an asset pack decodes each sound once when it is read).
    SoundAssetClass(std::string name, Bytes encoded);

    // The file it decodes, or empty for bytes.
    const std::filesystem::path& file() const { return file_; }
    // The sound (reading the file or the bytes once). Raises platform::Error when the file is missing or
    // does not decode.
    const platform::Sound& sound() const;
    // Whether the sound was made.
    bool decoded() const { return decoded_.has_value(); }

private:
    std::filesystem::path file_;
    Bytes encoded_;
    mutable std::optional<platform::Sound> decoded_;
};

} // namespace app
