#pragma once

#include <nlohmann/json.hpp>

namespace app {

// The trophy holder's handling of the trophy events that answers carry.
class IHolderTrophees {
public:
    virtual ~IHolderTrophees() = default;

    // An answer with "tropheesDeclenchement" (entries "success", "progress" or "refresh_progress"): a "trophee"
    // popup per success, one popup for the progress entries, progress updates for the refresh entries.
    virtual void handleGatewayResult(const nlohmann::json& answer) = 0;
};

} // namespace app
