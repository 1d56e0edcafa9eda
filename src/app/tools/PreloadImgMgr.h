#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace app {

class UiBitmapDatas;

// Fetches the server pictures of the player's cards one after another into the download cache, freeing each
// picture's pixels once it has arrived: only the cached file is wanted.
class PreloadImgMgr final {
public:
    PreloadImgMgr() = delete;

    struct Entry {
        std::string type; // "shibi", "cards_bg" or "shibi_bg"
        std::int32_t id = 0;
        std::int32_t version = 0;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // The queue: portraits of the player's cards, of the display cards, then each player card's background and
    // portrait background; started at once.
    static void preloadShibi();
    // Nothing more is fetched; a picture still loading is ignored when it arrives.
    static void stopPreload();

    static const std::vector<Entry>& currentArray() { return currentArray_; }
    // The next entry to load; -1 when stopped.
    static int currentIndex() { return currentIndex_; }
    static void resetForTesting();

private:
    static void launchPreload();

    static std::vector<Entry> currentArray_;
    static int currentIndex_;
    static std::shared_ptr<UiBitmapDatas> currentImg_;
    // Bumped by every stop and start, so that a late arrival of an earlier queue is ignored.
    static std::uint64_t generation_;
};

} // namespace app
