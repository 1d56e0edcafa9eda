#include "standin/DuelActions.h"

#include "standin/DataStore.h"
#include "standin/Gateway.h"

#include <chrono>

namespace standin {

void DuelActions::install(Gateway& gateway, DataStore& data) {
    data.setDefault("gameCheck", {{"success", true}});
    gateway.registerAction("Game_check", [&data](const Gateway::Call&) {
        nlohmann::json answer = data.get("gameCheck");
        if (!answer.is_object()) {
            answer = nlohmann::json::object();
        }
        if (!answer.contains("time")) {
            answer["time"] =
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                    .count();
        }
        return answer;
    });
}

} // namespace standin
