#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace app {

// What the match result's ways out ask of the application: the game, the screens, the friends' challenges, popups
// and the game server.
class IGameHandOverHost {
public:
    virtual ~IGameHandOverHost() = default;

    using Answer = std::function<void(const nlohmann::json& answer)>;

    virtual bool hasAccess(const std::string& key) const = 0;
    // The challenges friends sent the player (`defis` of the friends model) and the one shown (`invitationDefi`).
    virtual std::vector<nlohmann::json> pendingChallenges() const = 0;
    virtual nlohmann::json invitationDefi() const = 0;
    virtual void accepterDefi(const nlohmann::json& id) = 0;
    virtual void refuserDefi(const nlohmann::json& id) = 0;
    virtual void refuserAllDefis() = 0;
    virtual void chargerDefis() = 0;
    // An alert with its buttons; the callback gets the index of the button pressed.
    virtual void showAlert(const std::string& message, const std::vector<std::string>& buttons,
                           std::function<void(int button)> callback) = 0;
    virtual void closeCurrentPopup() = 0;
    // A game-server action without arguments; the callback runs only with a decoded answer.
    virtual void execute(const std::string& action, Answer callback) = 0;
    virtual void chargerMatchMaking(const std::string& mode, const nlohmann::json& serverTime) = 0;
    virtual void chargerCoffre() = 0;
    // The back-key hook is cleared and the duel closed (client disconnected, home screen).
    virtual void closeGame() = 0;
};

} // namespace app
