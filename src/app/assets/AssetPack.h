#pragma once

#include "app/assets/AssetTable.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

class ArtLibrary;

// A pack of the app's art and sounds loaded at run time (docs/art.md, "Asset packs"): data only, read
// and checked whole before anything of it is used. Its symbols and sounds are found by name once the
// pack is registered with Assets.
class AssetPack final : public AssetTable {
public:
    static constexpr std::string_view kMagic = "DOZPACK1";
    static constexpr std::size_t kMaxBytes = 64u << 20;
    static constexpr std::size_t kMaxEntries = 4096;
    static constexpr std::size_t kMaxNameBytes = 200;

    // One entry of the container, as written.
    struct Entry {
        std::string name;
        std::span<const std::uint8_t> data;
    };

    // Reads, checks and decodes a whole pack: the container, the manifest, the art (every symbol is
    // built), the pictures and the sounds. Anything wrong throws platform::Error naming `where` (the
    // pack's address) and the place, never something else.
    static std::shared_ptr<AssetPack> read(std::span<const std::uint8_t> bytes, std::string_view where);
    // The entries of the container, in order; throws platform::Error for a broken container.
    static std::vector<Entry> entries(std::span<const std::uint8_t> bytes, std::string_view where);
    // The container of these entries (for tools and tests that make packs).
    static std::vector<std::uint8_t> write(const std::vector<std::pair<std::string, std::string>>& entries);

    std::shared_ptr<const AssetClass> find(std::string_view name) const override;
    // The pack's name (its manifest's "name").
    const std::string& name() const { return name_; }
    // The linkage names it holds, in name order.
    std::vector<std::string> names() const;

private:
    AssetPack() = default;

    std::string name_;
    std::shared_ptr<ArtLibrary> library_;
    std::map<std::string, std::shared_ptr<const AssetClass>, std::less<>> classes_;
};

} // namespace app
