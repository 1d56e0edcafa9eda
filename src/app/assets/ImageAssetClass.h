#pragma once

#include "app/assets/AssetClass.h"

#include <memory>
#include <string>

namespace app {

class ArtLibrary;

// A PNG picture of the art folder: each instance is a bitmap over its own copy of the pixels, so
// that an owner that frees them leaves the other instances whole.
class ImageAssetClass final : public AssetClass {
public:
    // `path` is relative to the library's folder ("images/fr.png").
    ImageAssetClass(std::string name, std::shared_ptr<ArtLibrary> library, std::string path);

    std::shared_ptr<platform::DisplayObject> newInstance() const override;
    const std::string& path() const { return path_; }

private:
    std::shared_ptr<ArtLibrary> library_;
    std::string path_;
};

} // namespace app
