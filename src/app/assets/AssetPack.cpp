/*
 * Reads and writes asset packs, single files that bundle a manifest, art, pictures and sounds.
 * After the header and a 4-byte entry count, each entry is a 2-byte name length, the name, a
 * 4-byte data length and the data, with numbers in big-endian order. entries() checks this layout
 * alone and returns views into the caller's bytes; read() then decodes the contents and fills the
 * table that find() and names() use. A pack is returned only when every entry has passed, and
 * failures come out as platform::Error naming the pack.
 */
#include "app/assets/AssetPack.h"

#include "app/assets/ArtLibrary.h"
#include "app/assets/SoundAssetClass.h"
#include "app/assets/SymbolAssetClass.h"
#include "platform/audio/Sound.h"
#include "platform/core/Error.h"
#include "platform/core/JsonText.h"
#include "platform/display/BitmapData.h"
#include "platform/image/ImageDecoder.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <set>

namespace app {

namespace {

constexpr std::string_view kManifest = "pack.json";
constexpr std::string_view kArt = "art.json";
constexpr std::string_view kImages = "images/";
constexpr std::string_view kSounds = "sounds/";

[[noreturn]] void fail(std::string_view where, const std::string& what) {
    throw platform::Error("asset pack " + std::string(where) + ": " + what);
}

// "prefix" + plain name + one of the extensions; gives the plain name or "" when the entry is not one.
std::string member(std::string_view entry, std::string_view prefix,
                   std::initializer_list<std::string_view> extensions) {
    // An entry shorter than the prefix fails this comparison too, so the substr() below cannot
    // start past the end.
    if (entry.substr(0, prefix.size()) != prefix) {
        return {};
    }
    std::string_view rest = entry.substr(prefix.size());
    for (auto extension : extensions) {
        // The size must be strictly greater, so "sounds/.ogg" has no name and is refused, while
        // "sounds/click.ogg" gives "click". Case counts: ".OGG" does not match.
        if (rest.size() > extension.size() && rest.substr(rest.size() - extension.size()) == extension) {
            std::string_view stem = rest.substr(0, rest.size() - extension.size());
            return ArtLibrary::isPlainName(stem) ? std::string(stem) : std::string();
        }
    }
    return {};
}

// Reads count bytes, at most 4, with the highest first: 01 02 gives 1 * 256 + 2 = 258. The caller
// must have checked that they are within the data.
std::uint32_t bigEndian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value = (value << 8) | bytes[at + i];
    }
    return value;
}

nlohmann::json parseJson(std::span<const std::uint8_t> data, std::string_view where, std::string_view entry) {
    std::string error;
    auto json = platform::JsonText::tryDecode(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
                                              &error);
    if (!json) {
        fail(where, std::string(entry) + " is not JSON (" + error + ")");
    }
    return std::move(*json);
}

// The decoder's result, or a failure that names the entry.
template <typename Decode>
auto decoded(const AssetPack::Entry& entry, std::string_view where, Decode decode) -> decltype(decode(entry.data)) {
    // Decoders know nothing of packs, so their message gets the entry name here. Exceptions of
    // other types pass on to the last handler in read().
    try {
        return decode(entry.data);
    } catch (const platform::Error& e) {
        fail(where, entry.name + ": " + e.what());
    }
}

} // namespace

std::vector<AssetPack::Entry> AssetPack::entries(std::span<const std::uint8_t> bytes, std::string_view where) {
    if (bytes.size() > kMaxBytes) {
        fail(where, "larger than " + std::to_string(kMaxBytes) + " bytes");
    }
    // The size is tested first, so that neither the header comparison nor the count after it reads
    // past the end.
    if (bytes.size() < kMagic.size() + 4 ||
        std::string_view(reinterpret_cast<const char*>(bytes.data()), kMagic.size()) != kMagic) {
        fail(where, "not an asset pack (no \"DOZPACK1\" header)");
    }
    std::size_t at = kMagic.size();
    std::uint32_t count = bigEndian(bytes, at, 4);
    at += 4;
    if (count > kMaxEntries) {
        fail(where, "more than " + std::to_string(kMaxEntries) + " entries");
    }
    std::vector<Entry> out;
    std::set<std::string, std::less<>> seen;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string place = "entry " + std::to_string(i);
        // Limits are tested as bytes left against bytes needed. As at never passes the end, the
        // subtraction cannot wrap, whereas adding a large length from the file to at could.
        if (bytes.size() - at < 2) {
            fail(where, place + ": cut short");
        }
        std::size_t nameBytes = bigEndian(bytes, at, 2);
        at += 2;
        // The 4 covers the data length that follows the name, so it can be read below without
        // another check.
        if (nameBytes == 0 || nameBytes > kMaxNameBytes || bytes.size() - at < nameBytes + 4) {
            fail(where, place + ": bad name length");
        }
        std::string name(reinterpret_cast<const char*>(bytes.data() + at), nameBytes);
        at += nameBytes;
        std::size_t dataBytes = bigEndian(bytes, at, 4);
        at += 4;
        if (bytes.size() - at < dataBytes) {
            fail(where, place + " \"" + name + "\": cut short");
        }
        // Names are unique from here on, so read() need not ask whether a second manifest or
        // picture replaces the first.
        if (!seen.insert(name).second) {
            fail(where, "\"" + name + "\" is there twice");
        }
        // The data is not copied: the entry is valid only as long as the bytes passed in.
        out.push_back({std::move(name), bytes.subspan(at, dataBytes)});
        at += dataBytes;
    }
    // The count has to account for the whole file; anything left over means that the count or a
    // length is wrong.
    if (at != bytes.size()) {
        fail(where, "bytes after the last entry");
    }
    return out;
}

// Writes the layout that entries() reads, keeping the order given. The contents are not looked at
// here; read() is what judges them.
std::vector<std::uint8_t> AssetPack::write(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
    // Appends the lowest count bytes of the value, highest first: 258 in 2 bytes becomes 01 02.
    auto put = [&out](std::uint64_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    };
    put(entries.size(), 4);
    for (const auto& [name, data] : entries) {
        put(name.size(), 2);
        out.insert(out.end(), name.begin(), name.end());
        put(data.size(), 4);
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

std::shared_ptr<AssetPack> AssetPack::read(std::span<const std::uint8_t> bytes, std::string_view where) {
    auto list = entries(bytes, where);
    std::shared_ptr<AssetPack> pack(new AssetPack());
    // Entries may come in any order, so the manifest and the art are only remembered in the loop
    // and parsed after it. The pointers stay valid because the list no longer changes.
    const Entry* manifest = nullptr;
    const Entry* art = nullptr;
    ArtLibrary::Images images;
    std::map<std::string, SoundAssetClass::Bytes, std::less<>> sounds;
    try {
        for (const auto& entry : list) {
            if (entry.name == kManifest) {
                manifest = &entry;
            } else if (entry.name == kArt) {
                art = &entry;
            } else if (auto picture = member(entry.name, kImages, {".png", ".jpg", ".jpeg"}); !picture.empty()) {
                // Pictures are kept under the full entry name, such as "images/fr.png", so fr.png
                // and fr.jpg can both be there.
                images.emplace(entry.name, decoded(entry, where, [](auto data) {
                                   return std::make_shared<platform::BitmapData>(platform::ImageDecoder::decode(data));
                               }));
            } else if (auto sound = member(entry.name, kSounds, {".wav", ".ogg"}); !sound.empty()) {
                // Decoded once as the check and let go: the pack keeps the bytes and decodes a sound when
                // it is first played (most of a pack's sounds are never played).
                auto checked = decoded(entry, where, [](auto data) {
                    platform::Sound::fromBytes(data);
                    // A copy of the encoded bytes, since the entry only points into the caller's
                    // buffer and the pack outlives this call.
                    return std::make_shared<const std::vector<std::uint8_t>>(data.begin(), data.end());
                });
                // Sounds lose their folder and extension, so click.wav and click.ogg would both be
                // "click" and cannot share a pack.
                if (!sounds.emplace(sound, std::move(checked)).second) {
                    fail(where, "the sound \"" + sound + "\" is there twice");
                }
            } else {
                // Unknown entries fail instead of being skipped, so a misspelt folder or extension
                // is noticed at once.
                fail(where, "\"" + entry.name + "\" is no entry of a pack");
            }
        }
        if (!manifest) {
            fail(where, "no pack.json");
        }
        auto head = parseJson(manifest->data, where, kManifest);
        // Exactly two members, with both names present, rules out any other key. The order
        // matters: the object test comes before the lookups, and the string test before get().
        if (!head.is_object() || head.size() != 2 || !head.contains("format") || head["format"] != 1 ||
            !head.contains("name") || !head["name"].is_string() ||
            !ArtLibrary::isPlainName(head["name"].get<std::string>())) {
            fail(where, "pack.json wants {\"format\": 1, \"name\": plain name}");
        }
        pack->name_ = head["name"].get<std::string>();

        if (art) {
            // The pack's name also serves as the name of its one art file, which is why it is
            // passed again for each symbol below.
            pack->library_ =
                std::make_shared<ArtLibrary>(pack->name_, parseJson(art->data, where, kArt), std::move(images));
            // Every symbol is built now, so that a broken one fails the pack, not a later screen.
            for (const auto& symbol : pack->library_->symbolNames(pack->name_)) {
                pack->library_->symbol(pack->name_, symbol);
                pack->classes_.emplace(symbol,
                                       std::make_shared<SymbolAssetClass>(symbol, pack->library_, pack->name_, symbol));
            }
        } else if (!images.empty()) {
            // Pictures are reached only through the art, so without it nothing could show them.
            fail(where, "pictures without art.json");
        }
        for (auto& [id, encoded] : sounds) {
            // Sound names are already unique among themselves, so a refused insertion can only
            // mean a symbol of the same name.
            if (!pack->classes_.emplace(id, std::make_shared<SoundAssetClass>(id, std::move(encoded))).second) {
                fail(where, "\"" + id + "\" names both a symbol and a sound");
            }
        }
    } catch (const platform::Error& e) {
        std::string text = e.what();
        // Messages made by fail() already name the pack and pass unchanged; others, such as those
        // of the art library, get the prefix once.
        if (text.rfind("asset pack ", 0) == 0) {
            throw;
        }
        fail(where, text);
    } catch (const std::exception& e) {
        // Whatever a library raises on bad data still names the pack.
        fail(where, e.what());
    }
    return pack;
}

// Symbols and sounds share one set of names; an unknown name gives null.
std::shared_ptr<const AssetClass> AssetPack::find(std::string_view name) const {
    auto it = classes_.find(name);
    return it != classes_.end() ? it->second : nullptr;
}

// Lists what find() can return, so pictures are not among the names.
std::vector<std::string> AssetPack::names() const {
    std::vector<std::string> out;
    for (const auto& item : classes_) {
        out.push_back(item.first);
    }
    return out;
}

} // namespace app
