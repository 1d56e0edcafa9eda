#pragma once

#include "app/assets/AssetClass.h"
#include "platform/audio/Sound.h"

#include <string>

namespace app {

// A sound reached by its linkage name: decoded once, shared by every player. It is not drawn.
class SoundAssetClass final : public AssetClass {
public:
    SoundAssetClass(std::string name, platform::Sound sound)
        : AssetClass(std::move(name), Kind::Sound), sound_(std::move(sound)) {}

    const platform::Sound& sound() const { return sound_; }

private:
    platform::Sound sound_;
};

} // namespace app
