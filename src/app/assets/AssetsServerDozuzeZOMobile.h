#pragma once

#include "app/assets/AssetClass.h"

#include <map>
#include <memory>
#include <span>
#include <string>

namespace app {

class ArtLibrary;

// The copies of 40 server pictures carried by the app (the three common boosters, their large
// versions and fourteen reference items, at low and high density), so that the first screens need
// no download for them. The pictures lie in the art folder under server/<LD|HD>/<type>/<id>.png.
class AssetsServerDozuzeZOMobile final {
public:
    struct Entry {
        const char* name;
        const char* type;
        int id;
        bool highDensity;
    };
    // Type, then id, then the picture class.
    using EmbedTable = std::map<std::string, std::map<int, std::shared_ptr<const AssetClass>>, std::less<>>;

    static std::span<const Entry> entries();
    // The picture's path in the art folder.
    static std::string path(const Entry& entry);

    explicit AssetsServerDozuzeZOMobile(std::shared_ptr<ArtLibrary> library);

    const EmbedTable& embedFiles() const { return embedFiles_; }
    const EmbedTable& embedFilesHD() const { return embedFilesHD_; }

private:
    EmbedTable embedFiles_;
    EmbedTable embedFilesHD_;
};

} // namespace app
