/*
 * Stores pixels in one map keyed by type and id together, cloning them on the way in and again on
 * the way out, so neither side's later changes reach the other.
 */
#include "app/core/BitmapMgr.h"

#include "platform/display/BitmapData.h"

namespace app {

std::map<std::pair<std::string, std::int32_t>, std::shared_ptr<platform::BitmapData>>& BitmapMgr::store() {
    static std::map<std::pair<std::string, std::int32_t>, std::shared_ptr<platform::BitmapData>> pictures;
    return pictures;
}

std::shared_ptr<platform::BitmapData> BitmapMgr::getBD(const std::string& type, std::int32_t id) {
    auto it = store().find({type, id});
    // Each caller gets its own copy, so releasing it leaves the store whole.
    return it != store().end() ? it->second->clone() : nullptr;
}

void BitmapMgr::setBD(const std::string& type, std::int32_t id, const platform::BitmapData* pixels) {
    if (pixels == nullptr || pixels->surface() == nullptr) {
        return;
    }
    // The caller keeps its own pixels and may release them right after this call.
    store()[{type, id}] = pixels->clone();
}

void BitmapMgr::resetForTesting() {
    store().clear();
}

} // namespace app
