/*
 * Fills two lookup tables, one per pixel density, from a fixed list of pictures packed with the
 * app. The constructor walks the list once, makes an ImageAssetClass for each row with the file
 * path that path() builds, and files it by type and id. No picture is read at that point, since
 * the class only keeps the library and its path. Callers get the tables as const references.
 */
#include "app/assets/AssetsServerDozuzeZOMobile.h"

#include "app/assets/ImageAssetClass.h"

#include <fmt/format.h>

namespace app {

namespace {
// Two rows that differ only in name and density flag are the same picture at two densities and
// land in different tables. A row that repeated type, id and density would replace the earlier
// one.
constexpr AssetsServerDozuzeZOMobile::Entry kEntries[] = {
    {"imgSrvBoost1", "boosters", 1, false},         {"imgSrvBoost2", "boosters", 2, false},
    {"imgSrvBoost3", "boosters", 3, false},         {"imgSrvBoostBig1", "boosters/big", 1, false},
    {"imgSrvBoostBig2", "boosters/big", 2, false},  {"imgSrvBoostBig3", "boosters/big", 3, false},
    {"imgSrvAgg2", "aggregats", 2, false},          {"imgSrvAgg3", "aggregats", 3, false},
    {"imgSrvAgg4", "aggregats", 4, false},          {"imgSrvAgg5", "aggregats", 5, false},
    {"imgSrvAgg6", "aggregats", 6, false},          {"imgSrvAgg16", "aggregats", 16, false},
    {"imgSrvAgg17", "aggregats", 17, false},        {"imgSrvAgg18", "aggregats", 18, false},
    {"imgSrvAgg19", "aggregats", 19, false},        {"imgSrvAgg20", "aggregats", 20, false},
    {"imgSrvAgg25", "aggregats", 25, false},        {"imgSrvAgg26", "aggregats", 26, false},
    {"imgSrvAgg27", "aggregats", 27, false},        {"imgSrvAgg28", "aggregats", 28, false},
    {"imgSrvHDBoost1", "boosters", 1, true},        {"imgSrvHDBoost2", "boosters", 2, true},
    {"imgSrvHDBoost3", "boosters", 3, true},        {"imgSrvHDBoostBig1", "boosters/big", 1, true},
    {"imgSrvHDBoostBig2", "boosters/big", 2, true}, {"imgSrvHDBoostBig3", "boosters/big", 3, true},
    {"imgSrvHDAgg2", "aggregats", 2, true},         {"imgSrvHDAgg3", "aggregats", 3, true},
    {"imgSrvHDAgg4", "aggregats", 4, true},         {"imgSrvHDAgg5", "aggregats", 5, true},
    {"imgSrvHDAgg6", "aggregats", 6, true},         {"imgSrvHDAgg16", "aggregats", 16, true},
    {"imgSrvHDAgg17", "aggregats", 17, true},       {"imgSrvHDAgg18", "aggregats", 18, true},
    {"imgSrvHDAgg19", "aggregats", 19, true},       {"imgSrvHDAgg20", "aggregats", 20, true},
    {"imgSrvHDAgg25", "aggregats", 25, true},       {"imgSrvHDAgg26", "aggregats", 26, true},
    {"imgSrvHDAgg27", "aggregats", 27, true},       {"imgSrvHDAgg28", "aggregats", 28, true},
};
} // namespace

std::span<const AssetsServerDozuzeZOMobile::Entry> AssetsServerDozuzeZOMobile::entries() {
    return kEntries;
}

// The first row gives "server/LD/boosters/1.png"; a type that holds a slash adds a folder level,
// as in "server/HD/boosters/big/2.png".
std::string AssetsServerDozuzeZOMobile::path(const Entry& entry) {
    return fmt::format("server/{}/{}/{}.png", entry.highDensity ? "HD" : "LD", entry.type, entry.id);
}

AssetsServerDozuzeZOMobile::AssetsServerDozuzeZOMobile(std::shared_ptr<ArtLibrary> library) {
    for (const Entry& entry : kEntries) {
        // The library pointer is copied, not moved, because the following rows need it too.
        auto cls = std::make_shared<ImageAssetClass>(entry.name, library, path(entry));
        (entry.highDensity ? embedFilesHD_ : embedFiles_)[entry.type][entry.id] = std::move(cls);
    }
}

} // namespace app
