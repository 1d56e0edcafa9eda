/*
 * Replaces the booster list with fresh copies of the object entries; records a caller still holds
 * stay alive unchanged.
 */
#include "app/controls/HolderBooster.h"

#include "app/core/RecordKey.h"

namespace app {

void HolderBooster::setBoosterList(const nlohmann::json& pBoosters) {
    _boosters.clear();
    for (const auto& entry : RecordKey::entries(pBoosters)) {
        if (entry.value->is_object()) {
            _boosters.push_back(std::make_shared<nlohmann::json>(*entry.value));
        }
    }
}

} // namespace app
