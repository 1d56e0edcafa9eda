#pragma once

#include "app/assets/AssetClass.h"

#include <memory>
#include <string>

namespace app {

class ArtLibrary;

// A symbol of an art file: each instance is a new clip over the symbol's shared model.
class SymbolAssetClass final : public AssetClass {
public:
    SymbolAssetClass(std::string name, std::shared_ptr<ArtLibrary> library, std::string file, std::string symbol);

    std::shared_ptr<platform::DisplayObject> newInstance() const override;

private:
    std::shared_ptr<ArtLibrary> library_;
    std::string file_;
    std::string symbol_;
};

} // namespace app
