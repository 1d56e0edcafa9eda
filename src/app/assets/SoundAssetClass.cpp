#include "app/assets/SoundAssetClass.h"

namespace app {

SoundAssetClass::SoundAssetClass(std::string name, std::filesystem::path file)
    : AssetClass(std::move(name), Kind::Sound), file_(std::move(file)) {}

SoundAssetClass::SoundAssetClass(std::string name, platform::Sound sound)
    : AssetClass(std::move(name), Kind::Sound), decoded_(std::move(sound)) {}

const platform::Sound& SoundAssetClass::sound() const {
    if (!decoded_) {
        decoded_ = platform::Sound::fromFile(file_);
    }
    return *decoded_;
}

} // namespace app
