#pragma once

#include "platform/display/ClipModel.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class BitmapData;
} // namespace platform

namespace app {

// The app's drawn art: the art files of the art folder (assets/art, or the setting "art.folder"),
// one JSON file per art file name (docs/art.md), and their pictures. Files are read on first use and
// their symbols built once; every instance shares its symbol's model. Errors in the data throw
// platform::Error naming the file and the place, never crash.
class ArtLibrary {
public:
    struct Symbol {
        std::string file;
        std::string name;
        double width = 0; // the size the art is drawn at
        double height = 0;
        std::shared_ptr<const platform::ClipModel> model;
    };

    using Images = std::map<std::string, std::shared_ptr<platform::BitmapData>, std::less<>>;

    explicit ArtLibrary(std::filesystem::path folder = defaultFolder());
    // Art held in memory (an asset pack): one art file, already parsed, and its pictures by path
    // ("images/fr.png"); nothing is read from disk. The file is checked as one read from the folder.
    ArtLibrary(std::string_view fileName, nlohmann::json file, Images images);
    ~ArtLibrary();
    ArtLibrary(const ArtLibrary&) = delete;
    ArtLibrary& operator=(const ArtLibrary&) = delete;

    // Letters, digits, '_' and '-' only (at most 100): the names of art files, symbols and pictures.
    static bool isPlainName(std::string_view name);

    // The setting "art.folder", else assets/art of the source tree.
    static std::filesystem::path defaultFolder();
    const std::filesystem::path& folder() const { return folder_; }

    // A symbol of an art file (its name without ".json").
    std::shared_ptr<const Symbol> symbol(std::string_view file, std::string_view name);
    bool hasSymbol(std::string_view file, std::string_view name);
    // The names of the symbols of a file, in name order.
    std::vector<std::string> symbolNames(std::string_view file);
    // The pixels of a picture of the folder ("images/fr.png"), decoded once and shared: callers that
    // hand them out copy them.
    std::shared_ptr<platform::BitmapData> image(std::string_view relativePath);

private:
    struct File {
        nlohmann::json symbols; // as read
        std::map<std::string, std::shared_ptr<const Symbol>, std::less<>> built;
    };

    File& file(std::string_view name);
    static File checkedFile(nlohmann::json root, std::string_view name);
    std::shared_ptr<const Symbol> build(std::string_view fileName, File& file, std::string_view name);
    std::filesystem::path resolve(std::string_view relativePath, std::string_view what) const;

    std::filesystem::path folder_;
    std::map<std::string, File, std::less<>> files_;
    Images images_;
    bool inMemory_ = false;
    std::set<std::string, std::less<>> building_; // "file/symbol" being built, to refuse symbols that hold themselves
};

} // namespace app
