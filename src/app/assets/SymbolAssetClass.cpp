/*
 * Makes clips from a named symbol: the constructor only stores the file and symbol names, and
 * newInstance looks them up in the library each time it is called.
 */
#include "app/assets/SymbolAssetClass.h"

#include "app/assets/ArtLibrary.h"
#include "platform/display/MovieClip.h"

namespace app {

SymbolAssetClass::SymbolAssetClass(std::string name, std::shared_ptr<ArtLibrary> library, std::string file,
                                   std::string symbol)
    : AssetClass(std::move(name), Kind::Symbol), library_(std::move(library)), file_(std::move(file)),
      symbol_(std::move(symbol)) {}

std::shared_ptr<platform::DisplayObject> SymbolAssetClass::newInstance() const {
    return std::make_shared<platform::MovieClip>(library_->symbol(file_, symbol_)->model);
}

} // namespace app
