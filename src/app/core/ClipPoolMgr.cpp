/*
 * Hands out pooled clips and bitmaps, and tracks which are taken in sets of raw addresses kept
 * beside the pools. Taking an instance looks for the first one in its pool whose address is not in
 * the set, and makes one when there is none; releasing only removes the address. The pools own the
 * instances, so an address in a set stays valid and is not reused by another object.
 */
#include "app/core/ClipPoolMgr.h"

#include "app/assets/Assets.h"
#include "framework/tools/Tools.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"

#include <algorithm>
#include <cmath>

namespace app {

ClipPoolMgr::State& ClipPoolMgr::state() {
    // NOTE: deliberately never destroyed: pooled display objects may sit in trees that outlive static destruction.
    static State* pools = new State();
    return *pools;
}

std::shared_ptr<platform::DisplayObject> ClipPoolMgr::getClips(std::string_view key, bool stopAnim) {
    State& s = state();
    auto pool = s.clips.find(key);
    // A name the catalogue lacks still leaves an empty pool under its key, which later calls
    // search and find empty.
    if (pool == s.clips.end()) {
        pool = s.clips.emplace(std::string(key), std::vector<std::shared_ptr<platform::DisplayObject>>()).first;
    }
    for (const auto& clip : pool->second) {
        if (s.clipsInUse.count(clip.get()) == 0) {
            s.clipsInUse.insert(clip.get());
            return clip;
        }
    }
    std::shared_ptr<platform::DisplayObject> made = Assets::get(key, stopAnim);
    if (!made) {
        return nullptr;
    }
    pool->second.push_back(made);
    s.clipsInUse.insert(made.get());
    return made;
}

void ClipPoolMgr::releaseClips(const std::shared_ptr<platform::DisplayObject>& clip) {
    state().clipsInUse.erase(clip.get());
}

void ClipPoolMgr::preloadClip(const std::vector<std::string>& names) {
    State& s = state();
    if (s.preloaded) {
        return;
    }
    // Set before the loop, so names that give no art are not tried again by a later call.
    s.preloaded = true;
    for (const auto& name : names) {
        if (std::shared_ptr<platform::DisplayObject> made = Assets::get(name, true)) {
            s.clips[name].push_back(std::move(made));
        }
    }
}

std::shared_ptr<platform::Bitmap> ClipPoolMgr::getBitmap(std::string_view key, const platform::DisplayObject* clip) {
    State& s = state();
    auto& pool = s.bitmaps[std::string(key)];
    auto free = std::find_if(pool.begin(), pool.end(),
                             [&](const auto& bitmap) { return s.bitmapsInUse.count(bitmap.get()) == 0; });
    // Only the first free bitmap is tried. It is marked after the redraw succeeded, so a refused
    // redraw leaves it free and goes on to the conversion below.
    if (free != pool.end() && redrawBitmap(*free, clip)) {
        s.bitmapsInUse.insert(free->get());
        return *free;
    }
    // A missing clip or bounds no pixels can have end here, in the conversion's own error.
    std::shared_ptr<platform::Bitmap> made = framework::Tools::convertToBitmap(clip);
    pool.push_back(made);
    s.bitmapsInUse.insert(made.get());
    return made;
}

bool ClipPoolMgr::redrawBitmap(const std::shared_ptr<platform::Bitmap>& bitmap, const platform::DisplayObject* clip) {
    if (!bitmap || clip == nullptr) {
        return false;
    }
    // The bitmap holds the last picture at the last size: it starts from clear pixels of the size the clip needs
    // now, as a new bitmap would.
    platform::Rectangle bounds = clip->getBounds(clip);
    // Rounded up so that a partly covered edge keeps its pixels: 40.2 by 30 needs 41 by 30.
    double width = std::ceil(std::max(bounds.width, 0.0));
    double height = std::ceil(std::max(bounds.height, 0.0));
    // Tested while still doubles: casting NaN or a huge value to int is undefined, and the product
    // of two large ints could overflow. Bounds that are NaN pass through max and ceil and are
    // stopped here.
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1 ||
        width * height > static_cast<double>(platform::BitmapData::kMaxPixels)) {
        return false;
    }
    const auto& pixels = bitmap->bitmapData();
    // Pixels of the right size are cleared and kept; missing, released or differently sized ones
    // are replaced, which spares an allocation when a clip keeps its size.
    if (pixels && pixels->surface() != nullptr && pixels->width() == static_cast<int>(width) &&
        pixels->height() == static_cast<int>(height)) {
        pixels->fillRect(pixels->rect(), 0x00000000);
    } else {
        bitmap->setBitmapData(
            std::make_shared<platform::BitmapData>(static_cast<int>(width), static_cast<int>(height), true, 0));
    }
    framework::Tools::convertToBitmap(clip, bitmap);
    return true;
}

void ClipPoolMgr::releaseBitmap(const std::shared_ptr<platform::Bitmap>& bitmap) {
    state().bitmapsInUse.erase(bitmap.get());
}

void ClipPoolMgr::reset() {
    State& s = state();
    for (const auto& [key, pool] : s.clips) {
        for (const auto& clip : pool) {
            // The stage alone decides, so an instance that was taken but not yet added to a stage
            // becomes free as well.
            if (clip->stage() == nullptr) {
                s.clipsInUse.erase(clip.get());
            }
        }
    }
}

bool ClipPoolMgr::inUse(const platform::DisplayObject* clip) {
    return state().clipsInUse.count(clip) != 0;
}

bool ClipPoolMgr::inUse(const platform::Bitmap* bitmap) {
    return state().bitmapsInUse.count(bitmap) != 0;
}

std::vector<std::shared_ptr<platform::DisplayObject>> ClipPoolMgr::pool(std::string_view key) {
    auto it = state().clips.find(key);
    return it == state().clips.end() ? std::vector<std::shared_ptr<platform::DisplayObject>>() : it->second;
}

std::vector<std::shared_ptr<platform::Bitmap>> ClipPoolMgr::bitmapPool(std::string_view key) {
    auto it = state().bitmaps.find(key);
    return it == state().bitmaps.end() ? std::vector<std::shared_ptr<platform::Bitmap>>() : it->second;
}

void ClipPoolMgr::resetForTesting() {
    // Drops the pools' references, the marks and the preload flag together, so preloadClip works
    // once more; instances held elsewhere live on, unknown to the new pools.
    state() = State();
}

} // namespace app
