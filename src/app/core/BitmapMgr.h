#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace platform {
class BitmapData;
}

namespace app {

// The memory cache of server pictures off the mobile app: copies of pixels by type and id.
class BitmapMgr final {
public:
    BitmapMgr() = delete;

    // A copy of the pixels stored under that type and id, or null.
    static std::shared_ptr<platform::BitmapData> getBD(const std::string& type, std::int32_t id);
    // Stores a copy, replacing an earlier one; null or released pixels are not stored.
    static void setBD(const std::string& type, std::int32_t id, const platform::BitmapData* pixels);
    static void resetForTesting();

private:
    static std::map<std::pair<std::string, std::int32_t>, std::shared_ptr<platform::BitmapData>>& store();
};

} // namespace app
