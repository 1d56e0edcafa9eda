#pragma once

namespace app {

// Told after every update of the maintenance state (the home screen, the challenge rows).
class IMaintenanceDelegate {
public:
    virtual ~IMaintenanceDelegate() = default;
    virtual void onMaintenanceChange() = 0;
};

} // namespace app
