#pragma once

#include "app/assets/AssetClass.h"
#include "app/assets/AssetTable.h"

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace app {

class ArtLibrary;

// The product's art catalogue: 225 read-only entries (symbols of the art files, typefaces, PNG
// pictures), each a linkage name bound to its resource. Three pairs of names stand for one symbol
// (clipTxtInputGris / clipTxtInputViolet, clipIcoAjout / clipIcoPlus, clipCoffreLumiere /
// clipCoffreGain).
class AssetsInterfaceDozuzeZO final : public AssetTable {
public:
    struct Entry {
        const char* name;
        AssetClass::Kind kind;
        // The art file (symbols, typefaces) or picture file (images), without its extension.
        const char* file;
        // The symbol of the art file that the entry draws; for a picture its path in the art folder;
        // for a typeface the name text asks for.
        const char* resource;
    };
    static std::span<const Entry> entries();
    static const Entry* entry(std::string_view name);

    explicit AssetsInterfaceDozuzeZO(std::shared_ptr<ArtLibrary> library);
    // The art of the art folder (ArtLibrary::defaultFolder()).
    AssetsInterfaceDozuzeZO();
    ~AssetsInterfaceDozuzeZO() override;

    std::shared_ptr<const AssetClass> find(std::string_view name) const override;
    const std::shared_ptr<ArtLibrary>& library() const { return library_; }

private:
    std::shared_ptr<ArtLibrary> library_;
    std::map<std::string, std::shared_ptr<const AssetClass>, std::less<>> classes_;
};

// The resource class of a typeface entry.
class FontAssetClass final : public AssetClass {
public:
    FontAssetClass(std::string name, std::string typeface)
        : AssetClass(std::move(name), Kind::Font), typeface_(std::move(typeface)) {}
    // The name that labels and the art's text fields ask for ("Lady Copra").
    const std::string& typeface() const { return typeface_; }

private:
    std::string typeface_;
};

} // namespace app
