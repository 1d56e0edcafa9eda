#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Bitmap;
class DisplayObject;
} // namespace platform

namespace app {

// Pools of art instances by linkage name and of bitmaps drawn from clips, for the whole run, so that carousels,
// lists and duels reuse the large card art and the short effect clips. A user takes an instance, which is in use
// until it gives it back; a given-back instance is handed out again as its last user left it (frame, place,
// children), so whoever takes it sets what it relies on. Pools never shrink.
class ClipPoolMgr final {
public:
    ClipPoolMgr() = delete;

    // The oldest free instance of the key's pool, else a new one from Assets (timelines stopped with stopAnim,
    // which applies to new instances only); marked in use. Null, pooling nothing, when the catalogue lacks the name.
    static std::shared_ptr<platform::DisplayObject> getClips(std::string_view key, bool stopAnim = false);
    // Marks the instance free; one not in use, or null, changes nothing. It stays where it is in the tree.
    static void releaseClips(const std::shared_ptr<platform::DisplayObject>& clip);
    // Once per run: one stopped, free instance per listed name (a name listed n times gives n); names the catalogue
    // lacks are skipped. Later calls add nothing.
    static void preloadClip(const std::vector<std::string>& names);

    // The oldest free bitmap of the key's pool with the clip drawn into it, else a new one of the clip's bounds
    // (transparent, smoothed); marked in use. A reused bitmap is cleared first, and given new pixels when the
    // clip's size is not theirs, so nothing of its last picture shows. Throws platform::Error for a missing clip
    // or bounds that no pixels can have.
    static std::shared_ptr<platform::Bitmap> getBitmap(std::string_view key, const platform::DisplayObject* clip);
    static void releaseBitmap(const std::shared_ptr<platform::Bitmap>& bitmap);
    // Clears the bitmap (one its user holds) and draws the clip into it again, with new pixels when the clip's
    // size is not theirs. False, changing nothing, for a missing clip or bounds that no pixels can have.
    static bool redrawBitmap(const std::shared_ptr<platform::Bitmap>& bitmap, const platform::DisplayObject* clip);

    // Marks every art instance free that is no longer on a stage (a match's cards, once removed); instances still
    // shown stay in use, as their users still draw them. Bitmaps keep their marks.
    static void reset();

    static bool preloaded() { return state().preloaded; }
    static bool inUse(const platform::DisplayObject* clip);
    static bool inUse(const platform::Bitmap* bitmap);
    // The instances made for the key, oldest first.
    static std::vector<std::shared_ptr<platform::DisplayObject>> pool(std::string_view key);
    static std::vector<std::shared_ptr<platform::Bitmap>> bitmapPool(std::string_view key);

    static void resetForTesting();

private:
    struct State {
        std::map<std::string, std::vector<std::shared_ptr<platform::DisplayObject>>, std::less<>> clips;
        std::set<const platform::DisplayObject*> clipsInUse;
        std::map<std::string, std::vector<std::shared_ptr<platform::Bitmap>>, std::less<>> bitmaps;
        std::set<const platform::Bitmap*> bitmapsInUse;
        bool preloaded = false;
    };
    static State& state();
};

} // namespace app
