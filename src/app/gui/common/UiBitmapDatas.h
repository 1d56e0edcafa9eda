#pragma once

#include "app/assets/AssetsServerDozuzeZOMobile.h"
#include "ondrel/controls/UIBitmap.h"

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// The picture of one server item, by type, id and version: the copy the app carries when there
// is one for the screen's density, else the picture under the image root through the download
// cache (off the mobile app, through the memory cache BitmapMgr first).
class UiBitmapDatas : public ondrel::UIBitmap {
public:
    static constexpr const char* TYPE_CARD_CB = "cards_bg";
    static constexpr const char* TYPE_SHIBI = "shibi";
    static constexpr const char* TYPE_CAPAS = "capacites";
    static constexpr const char* TYPE_BOOSTER = "boosters";
    static constexpr const char* TYPE_AGGREGAT = "aggregats";
    static constexpr const char* TYPE_SHIBI_BG = "shibi_bg";
    static constexpr const char* TYPE_BOOSTER_BIG = "boosters/big";
    static constexpr const char* TYPE_CARD = "cards";
    static constexpr const char* TYPE_TROPHEE = "trophees";
    static constexpr const char* TYPE_LIGUE = "ligues";

    using EmbedTable = AssetsServerDozuzeZOMobile::EmbedTable;

    // An id of 0 or less shows nothing, asks for nothing and never calls back.
    explicit UiBitmapDatas(std::string type, std::int32_t id = 0, std::int32_t version = 0, Callback callback = nullptr,
                           double width = NaN, double height = NaN, bool pUseCache = true,
                           std::string extension = "png");
    ~UiBitmapDatas() override;

    // The same image switched to another item of its type; the callback is kept.
    void change(std::int32_t id = 0, std::int32_t version = 0);

    // Installs the tables of embedded copies (once, at start-up, before any image exists).
    static void setEmebedServerFiles(EmbedTable embedFiles, EmbedTable embedFilesHD);
    static void resetForTesting();

    // Whether an image of that type gives its pixels back when it is destroyed.
    static bool releasedOnDestroy(const std::string& type);
    // The address of an item's picture under the image root.
    static std::string pictureUrl(const std::string& type, std::int32_t id, std::int32_t version,
                                  const std::string& extension);

    const std::string& type() const { return type_; }

    // The item now shown; 0 or less is none.
    std::int32_t id = 0;

protected:
    void onDestroy() override;

private:
    // The embedded copy of the item for the screen's density, or nothing.
    static std::optional<BitmapClass> embedded(const std::string& type, std::int32_t id);
    void show(std::int32_t version, const std::string& extension, bool memoryCache);

    std::string type_;
    // The caller's callback: the memory-cache store step calls it after storing.
    Callback cbTmp_;
};

} // namespace app
