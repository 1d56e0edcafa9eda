#pragma once

#include "app/assets/AssetTable.h"

#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace app {

// The embedded sounds: one audio file per sound id, registered with Assets after the art catalogue so
// that a sound id looks up its sound class. "_level_up" has none; "_bonus_arena" and
// "_ameliorations_arena" share one audio.
class EmbedSound final : public AssetTable {
public:
    struct Entry {
        const char* id;
        // The audio file of the sound folder, without ".ogg".
        const char* file;
    };
    static std::span<const Entry> entries();

    // The setting "sounds.folder", else assets/sounds of the source tree.
    static std::filesystem::path defaultFolder();

    explicit EmbedSound(const std::filesystem::path& folder = defaultFolder());
    ~EmbedSound() override;

    std::shared_ptr<const AssetClass> find(std::string_view name) const override;

private:
    std::map<std::string, std::shared_ptr<const AssetClass>, std::less<>> classes_;
};

} // namespace app
