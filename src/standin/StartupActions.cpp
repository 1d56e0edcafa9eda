#include "standin/StartupActions.h"

#include "standin/DataStore.h"
#include "standin/Gateway.h"
#include "standin/MaintenanceWindow.h"

namespace standin {

void StartupActions::install(Gateway& gateway, DataStore& data) {
    gateway.registerAction("Load_getAnalytics", [&data](const Gateway::Call&) {
        nlohmann::json settings = data.get("analytics");
        return settings.is_object() ? settings : nlohmann::json::object();
    });

    // The app reads nothing of this answer but the maintenance record, which the decorator below adds.
    gateway.registerAction("Game_checkMaintenance", [](const Gateway::Call&) {
        return nlohmann::json{{"success", true}};
    });

    gateway.registerAction("Load_get_defines", [&data](const Gateway::Call&) {
        nlohmann::json defines = data.get("defines");
        return nlohmann::json{{"defines", defines.is_object() ? defines : nlohmann::json::object()}};
    });

    gateway.addDecorator([&data](const Gateway::Call&, nlohmann::json& answer) {
        nlohmann::json window = data.get("maintenance");
        if (MaintenanceWindow::inForce(window, MaintenanceWindow::nowSeconds())) {
            answer["maintenance"] = window;
        }
    });
}

} // namespace standin
