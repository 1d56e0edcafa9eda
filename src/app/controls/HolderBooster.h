#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

namespace app {

// The boosters on sale ("boosters" of the start-up data, replaced by the shop's answer). The records are the
// server's, handed out themselves.
class HolderBooster final {
public:
    using Record = std::shared_ptr<nlohmann::json>;

    // The values of a record (keyed by booster id) or the elements of a list, in their order; what is not a record
    // is left out.
    void setBoosterList(const nlohmann::json& pBoosters);
    const std::vector<Record>& getBoosterList() const { return _boosters; }

private:
    std::vector<Record> _boosters;
};

} // namespace app
