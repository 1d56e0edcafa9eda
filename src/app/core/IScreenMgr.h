#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace app {

// The screen manager's operations that the game gateway and the maintenance state drive.
class IScreenMgr {
public:
    virtual ~IScreenMgr() = default;

    // A text: shows the gateway's waiting overlay with it (the empty text: without words); false: takes it away;
    // any other value changes nothing.
    virtual void displayGatewayLoadingScreen(const nlohmann::json& arg) = 0;
    // The blocking popup that demands a newer app version.
    virtual void chargerVersion(const std::string& minVersion) = 0;
    // Brings the maintenance screen up while a "game" maintenance is active, and down once it has ended.
    virtual void afficherMaintenance() = 0;
};

} // namespace app
