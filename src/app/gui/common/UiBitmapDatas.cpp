/*
 * Decides where the picture of a server item comes from and gives that source to the UIBitmap
 * base. The constructor and change() both lead to show(), which either tries the embedded tables
 * and then the web address, or tries BitmapMgr and then downloads and stores the result. The
 * embedded tables are shared by all instances, so an image created before they are installed goes
 * to the address instead. On destruction, the type decides whether the pixels are let go.
 */
#include "app/gui/common/UiBitmapDatas.h"

#include "app/Globals.h"
#include "app/core/BitmapMgr.h"
#include "framework/tools/system/DeviceInfo.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"

#include <fmt/format.h>

#include <map>

namespace app {

namespace {
struct EmbedTables {
    std::optional<UiBitmapDatas::EmbedTable> ld;
    std::optional<UiBitmapDatas::EmbedTable> hd;
};

EmbedTables& tables() {
    static EmbedTables installed;
    return installed;
}

const std::map<std::string, bool, std::less<>>& autoDispose() {
    static const std::map<std::string, bool, std::less<>> table = {
        {UiBitmapDatas::TYPE_CARD_CB, false},    {UiBitmapDatas::TYPE_SHIBI, true},
        {UiBitmapDatas::TYPE_CAPAS, false},      {UiBitmapDatas::TYPE_BOOSTER, true},
        {UiBitmapDatas::TYPE_AGGREGAT, false},   {UiBitmapDatas::TYPE_SHIBI_BG, true},
        {UiBitmapDatas::TYPE_BOOSTER_BIG, true}, {UiBitmapDatas::TYPE_CARD, true},
        {UiBitmapDatas::TYPE_TROPHEE, true},     {UiBitmapDatas::TYPE_LIGUE, false},
    };
    return table;
}
} // namespace

// The base starts with an empty source and no callback because id, type_ and cbTmp_ do not exist
// yet while it is being built. Loading starts in show(), once they are set.
UiBitmapDatas::UiBitmapDatas(std::string type, std::int32_t itemId, std::int32_t version, Callback callback,
                             double width, double height, bool pUseCache, std::string extension)
    : UIBitmap(Source{}, nullptr, width, height), id(itemId), type_(std::move(type)), cbTmp_(std::move(callback)) {
    if (id <= 0) {
        callback_ = cbTmp_;
        return;
    }
    // On the mobile app pUseCache has no effect: the memory cache is not used there.
    show(version, extension, !framework::DeviceInfo::isAirMobile() && pUseCache);
}

UiBitmapDatas::~UiBitmapDatas() = default;

void UiBitmapDatas::setEmebedServerFiles(EmbedTable embedFiles, EmbedTable embedFilesHD) {
    tables().ld = std::move(embedFiles);
    tables().hd = std::move(embedFilesHD);
}

void UiBitmapDatas::resetForTesting() {
    tables() = {};
}

bool UiBitmapDatas::releasedOnDestroy(const std::string& type) {
    auto it = autoDispose().find(type);
    // A type that is not in the table keeps its pixels, as one marked false does.
    return it != autoDispose().end() && it->second;
}

std::string UiBitmapDatas::pictureUrl(const std::string& type, std::int32_t itemId, std::int32_t version,
                                      const std::string& extension) {
    // Type "cards", id 12, version 3 and "png" give "cards/12.png?v=3" after the root. The version
    // is part of the address, so a new version is a new address.
    return fmt::format("{}{}/{}.{}?v={}", Globals::urlrootStatic, type, itemId, extension, version);
}

std::optional<ondrel::UIBitmap::BitmapClass> UiBitmapDatas::embedded(const std::string& type, std::int32_t itemId) {
    // The densities do not stand in for each other: an HD screen without an HD table gets no
    // embedded copy, even when the other table has the item.
    const auto& table = framework::DeviceInfo::isHDScreen() ? tables().hd : tables().ld;
    if (!table) {
        return std::nullopt;
    }
    auto byType = table->find(type);
    if (byType == table->end()) {
        return std::nullopt;
    }
    auto byId = byType->second.find(itemId);
    if (byId == byType->second.end() || !byId->second) {
        return std::nullopt;
    }
    return BitmapClass{byId->second->factory(), byId->second.get()};
}

void UiBitmapDatas::show(std::int32_t version, const std::string& extension, bool memoryCache) {
    if (!memoryCache) {
        callback_ = cbTmp_;
        // An embedded copy is used whatever the version asked for.
        if (auto copy = embedded(type_, id)) {
            setSource(Source{std::move(*copy)});
        } else {
            setSource(Source{pictureUrl(type_, id, version, extension)});
        }
        return;
    }
    // The memory cache knows only type and id, so a hit is shown whatever version or extension was
    // asked for.
    if (auto stored = BitmapMgr::getBD(type_, id)) {
        callback_ = cbTmp_;
        setSource(Source{std::move(stored)});
        return;
    }
    // Copied because id is public and change() can alter it before the download answers; the
    // pixels are stored under the key requested here.
    const std::string type = type_;
    const std::int32_t item = id;
    callback_ = [this, type, item](bool ready) {
        if (ready) {
            BitmapMgr::setBD(type, item, bitmapData().get());
        }
        if (cbTmp_) {
            // Called through a local copy, since the caller's callback may destroy this image and
            // cbTmp_ with it. No member is touched after the call. It also runs when loading
            // failed, in which case nothing was stored.
            auto callback = cbTmp_;
            callback(ready);
        }
    };
    setSource(Source{pictureUrl(type_, id, version, extension)});
}

void UiBitmapDatas::change(std::int32_t itemId, std::int32_t version) {
    id = itemId;
    if (id <= 0) {
        callback_ = cbTmp_;
        setSource(Source{});
        return;
    }
    // Off the mobile app a change always goes through the memory cache.
    show(version, "png", !framework::DeviceInfo::isAirMobile());
}

void UiBitmapDatas::onDestroy() {
    if (releasedOnDestroy(type_) && bitmap() && bitmap()->bitmapData()) {
        // Let go of the pixels; pixels that others hold stay whole for them.
        bitmap()->setBitmapData(nullptr);
    }
    UIBitmap::onDestroy();
}

} // namespace app
