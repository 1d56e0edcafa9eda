/*
 * Loads art from JSON files and turns their symbols into shared models on demand. A request for a
 * symbol first obtains its file, from memory or from disk, then looks for a finished symbol there
 * and builds one only if there is none. Building hands the JSON to an ArtReader, whose callbacks
 * come back here for nested symbols and pictures, so construction is recursive. Files, symbols and
 * pictures are kept after their first successful load, and failures are thrown as platform::Error.
 */
#include "app/assets/ArtLibrary.h"

#include "app/assets/ArtReader.h"
#include "app/assets/ArtTextFactory.h"
#include "platform/core/Error.h"
#include "platform/core/JsonText.h"
#include "platform/core/Settings.h"
#include "platform/display/BitmapData.h"
#include "platform/image/ImageDecoder.h"
#include "platform/storage/DataFolder.h"

#include <fstream>
#include <optional>
#include <sstream>

namespace app {

namespace {

// A name of a file or symbol: letters, digits, '_' and '-' only, so that data never leads elsewhere.
bool plainName(std::string_view name) {
    // An empty name fails here, which also refuses a reference with nothing before its slash: "/x"
    // asks for the file "".
    if (name.empty() || name.size() > 100) {
        return false;
    }
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Art data is ours, but a file of more than this is not art.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

} // namespace

bool ArtLibrary::isPlainName(std::string_view name) {
    return plainName(name);
}

ArtLibrary::ArtLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {
    ArtTextFactory::install();
}

// Serves one file and the given pictures without touching the disk: with inMemory_ set, another
// file name or picture path throws. The JSON passes the same checks as one read from a folder, so
// this constructor throws on a malformed file.
ArtLibrary::ArtLibrary(std::string_view fileName, nlohmann::json file, Images images)
    : images_(std::move(images)), inMemory_(true) {
    ArtTextFactory::install();
    if (!plainName(fileName)) {
        throw platform::Error("art: \"" + std::string(fileName) + "\" is not an art file name");
    }
    files_.emplace(std::string(fileName), checkedFile(std::move(file), fileName));
}

ArtLibrary::~ArtLibrary() = default;

// A non-empty "art.folder" setting wins and is returned unchecked; a wrong path shows only when a
// file is read.
std::filesystem::path ArtLibrary::defaultFolder() {
    std::string configured = platform::Settings::instance().getString("art.folder");
    if (!configured.empty()) {
        return configured;
    }
    return platform::DataFolder::find("art");
}

// Each part of the path must be a plain name once its last extension is cut. "images/card.png"
// gives "images" and "card" and passes; "a.b.png" leaves "a.b", whose dot is refused, and ".png"
// keeps its leading dot and is refused as well.
std::filesystem::path ArtLibrary::resolve(std::string_view relativePath, std::string_view what) const {
    // Pictures are named "images/name.png"; nothing climbs out of the folder.
    std::filesystem::path p(relativePath);
    bool ok = !relativePath.empty() && p.is_relative();
    for (const auto& part : p) {
        std::string s = part.string();
        std::string_view stem = s;
        if (auto dot = stem.rfind('.'); dot != std::string_view::npos && dot > 0) {
            stem = stem.substr(0, dot);
        }
        ok = ok && plainName(stem) && s != "." && s != "..";
    }
    if (!ok) {
        throw platform::Error("art: " + std::string(what) + " \"" + std::string(relativePath) +
                              "\" is not a plain name");
    }
    return folder_ / p;
}

// The returned reference is held by build() while nested symbols may load further files, so
// inserting into files_ must not move the entries already there.
ArtLibrary::File& ArtLibrary::file(std::string_view name) {
    if (auto it = files_.find(name); it != files_.end()) {
        return it->second;
    }
    if (inMemory_) {
        throw platform::Error("art: no art file \"" + std::string(name) + "\" here");
    }
    if (!plainName(name)) {
        throw platform::Error("art: \"" + std::string(name) + "\" is not an art file name");
    }
    std::filesystem::path path = folder_ / (std::string(name) + ".json");
    std::error_code ec;
    auto bytes = std::filesystem::file_size(path, ec);
    if (ec) {
        throw platform::Error("art: cannot read " + path.string() + ": " + ec.message());
    }
    // The size is tested before reading, so an oversized file never reaches memory; exactly
    // 16777216 bytes still passes.
    if (bytes > kMaxFileBytes) {
        throw platform::Error("art: " + path.string() + " is too large");
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    // Streaming from rdbuf() leaves the state of `in` alone, so this catches a file that could not
    // be opened: failbit without eofbit.
    if (!in && !in.eof()) {
        throw platform::Error("art: cannot read " + path.string());
    }
    std::string error;
    std::optional<nlohmann::json> decoded = platform::JsonText::tryDecode(content.str(), &error);
    if (!decoded) {
        throw platform::Error("art " + std::string(name) + ".json: not JSON (" + error + ")");
    }
    return files_.emplace(std::string(name), checkedFile(std::move(*decoded), name)).first->second;
}

ArtLibrary::File ArtLibrary::checkedFile(nlohmann::json root, std::string_view name) {
    std::string where = std::string(name) + ".json";
    // Compared as JSON values: a "format" of another type is simply not format 1.
    if (!root.is_object() || !root.contains("format") || root["format"] != 1 || !root.contains("symbols") ||
        !root["symbols"].is_object()) {
        throw platform::Error("art " + where + ": wants {\"format\": 1, \"art\": name, \"symbols\": {...}}");
    }
    // The name inside must match the name asked for, so a file copied or renamed without editing
    // its "art" is refused.
    if (!root.contains("art") || root["art"] != name) {
        throw platform::Error("art " + where + ": its \"art\" is not \"" + std::string(name) + "\"");
    }
    for (const auto& item : root["symbols"].items()) {
        if (!plainName(item.key())) {
            throw platform::Error("art " + where + ": \"" + item.key() + "\" is not a symbol name");
        }
    }
    // Only the symbols are kept from the root. `built` starts empty and fills as symbols are asked
    // for.
    File f;
    f.symbols = std::move(root["symbols"]);
    return f;
}

std::shared_ptr<const ArtLibrary::Symbol> ArtLibrary::symbol(std::string_view fileName, std::string_view name) {
    File& f = file(fileName);
    if (auto it = f.built.find(name); it != f.built.end()) {
        return it->second;
    }
    return build(fileName, f, name);
}

// False means the file has no such symbol; a file that cannot be loaded throws instead. Nothing is
// built, so true does not promise that the symbol reads without error.
bool ArtLibrary::hasSymbol(std::string_view fileName, std::string_view name) {
    return file(fileName).symbols.contains(name);
}

std::vector<std::string> ArtLibrary::symbolNames(std::string_view fileName) {
    std::vector<std::string> names;
    for (const auto& item : file(fileName).symbols.items()) {
        names.push_back(item.key());
    }
    return names;
}

std::shared_ptr<const ArtLibrary::Symbol> ArtLibrary::build(std::string_view fileName, File& f, std::string_view name) {
    std::string where = std::string(fileName) + ".json";
    auto it = f.symbols.find(name);
    if (it == f.symbols.end()) {
        throw platform::Error("art " + where + ": no symbol \"" + std::string(name) + "\"");
    }
    std::string key = std::string(fileName) + "/" + std::string(name);
    // building_ holds the symbols now under construction, so its size is the current nesting
    // depth.
    if (building_.size() >= static_cast<std::size_t>(ArtReader::kMaxDepth)) {
        throw platform::Error("art " + where + ": symbols hold symbols deeper than " +
                              std::to_string(ArtReader::kMaxDepth));
    }
    // If A holds B and B holds A, the set is {A, B} when A comes round again; the insert fails and
    // the recursion ends.
    if (!building_.insert(key).second) {
        throw platform::Error("art " + where + ": the symbol \"" + std::string(name) + "\" holds itself");
    }
    // Takes the key out again on return and on a throw, so a failed symbol can be tried later. It
    // must come after the insert succeeded: otherwise a refused repeat would erase the entry of
    // the outer build still running.
    struct Done {
        std::set<std::string, std::less<>>& set;
        std::string key;
        ~Done() { set.erase(key); }
    } done{building_, key};

    std::string file(fileName);
    ArtReader reader(
        where,
        [this, file](std::string_view reference) -> std::shared_ptr<const platform::ClipModel> {
            // "name" in the same file, or "file/name".
            auto slash = reference.find('/');
            std::string_view other =
                slash == std::string_view::npos ? std::string_view(file) : reference.substr(0, slash);
            std::string_view symbolName = slash == std::string_view::npos ? reference : reference.substr(slash + 1);
            // Goes through symbol(), so a nested symbol is reused if finished, and otherwise built
            // under the same depth and cycle checks.
            return symbol(other, symbolName)->model;
        },
        [this](std::string_view path) { return image(path); });
    ArtReader::Symbol read = reader.readSymbol(*it, name);
    auto s = std::make_shared<Symbol>();
    s->file = file;
    s->name = std::string(name);
    s->width = read.width;
    s->height = read.height;
    s->model = std::move(read.model);
    // Stored only once the reader has succeeded, so a half-read symbol is never handed out.
    f.built.emplace(std::string(name), s);
    return s;
}

// Every user of a path gets the same BitmapData, so a change to its pixels would show in all of
// them. A failed decode is not remembered; the next request tries the file again.
std::shared_ptr<platform::BitmapData> ArtLibrary::image(std::string_view relativePath) {
    if (auto it = images_.find(relativePath); it != images_.end()) {
        return it->second;
    }
    if (inMemory_) {
        throw platform::Error("art: no picture \"" + std::string(relativePath) + "\" here");
    }
    std::filesystem::path path = resolve(relativePath, "picture");
    std::shared_ptr<platform::BitmapData> data;
    try {
        data = std::make_shared<platform::BitmapData>(platform::ImageDecoder::decodeFile(path));
    } catch (const platform::Error& e) {
        // Rethrown with the path as the art data wrote it, so the message points to the reference
        // to correct.
        throw platform::Error("art: picture " + std::string(relativePath) + ": " + e.what());
    }
    images_.emplace(std::string(relativePath), data);
    return data;
}

} // namespace app
