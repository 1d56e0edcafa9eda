#include "app/assets/SoundAssetClass.h"

namespace app {

SoundAssetClass::SoundAssetClass(std::string name, std::filesystem::path file)
    : AssetClass(std::move(name), Kind::Sound), file_(std::move(file)) {}

platform::Sound SoundAssetClass::newSound() const {
    if (!decoded_) {
        decoded_ = platform::Sound::fromFile(file_);
    }
    return *decoded_;
}

} // namespace app
