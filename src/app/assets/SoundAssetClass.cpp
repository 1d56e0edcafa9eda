/*
 * Makes a sound on demand from bytes or a file, and keeps it.
 */
#include "app/assets/SoundAssetClass.h"

namespace app {

SoundAssetClass::SoundAssetClass(std::string name, std::filesystem::path file)
    : AssetClass(std::move(name), Kind::Sound), file_(std::move(file)) {}

SoundAssetClass::SoundAssetClass(std::string name, Bytes encoded)
    : AssetClass(std::move(name), Kind::Sound), encoded_(std::move(encoded)) {}

const platform::Sound& SoundAssetClass::sound() const {
    // If making the sound throws, the optional stays empty, so the next call tries again.
    if (!decoded_) {
        decoded_ = encoded_ ? platform::Sound::fromBytes(*encoded_) : platform::Sound::fromFile(file_);
    }
    return *decoded_;
}

} // namespace app
