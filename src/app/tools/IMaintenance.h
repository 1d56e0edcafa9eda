#pragma once

#include <nlohmann/json.hpp>

namespace app {

// The maintenance service: every game-server answer tells it the maintenance window in force, if any.
class IMaintenance {
public:
    virtual ~IMaintenance() = default;

    // The answer's "maintenance" record ("type" "game" or "combat", "debutAnnonce", "debut", "fin", "textes"), or
    // null when the answer has none, which ends any window.
    virtual void update(const nlohmann::json& maintenance) = 0;
    // True while a window of type "game" is active.
    virtual bool isActiveGame() const = 0;
};

} // namespace app
