#include "standin/GameSessionActions.h"

#include "standin/Gateway.h"
#include "standin/PlayerTokens.h"
#include "standin/SessionStore.h"

namespace standin {

void GameSessionActions::install(Gateway& gateway, DataStore& data, SessionStore& sessions) {
    // params: [token]. The answer names the token again, which is how the app finds the requests it keeps for it.
    gateway.registerAction("LoginGateway_relogFromToken", [&data, &sessions](const Gateway::Call& call) {
        const nlohmann::json refused = {{"success", false}};
        if (call.params.empty() || !call.params[0].is_string()) {
            return refused;
        }
        const std::string& token = call.params[0].get_ref<const std::string&>();
        std::optional<std::int64_t> player = PlayerTokens(data).playerOf(token);
        if (!player) {
            return refused;
        }
        sessions.setValue(call.sessionId, "player", *player);
        return nlohmann::json{{"success", true}, {"token", token}};
    });
}

} // namespace standin
