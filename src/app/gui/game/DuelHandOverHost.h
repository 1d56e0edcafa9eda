#pragma once

#include "app/gui/game/IGameHandOverHost.h"

namespace app {

// The match result's ways out as the application gives them: the friends model's pending challenges and its
// challenge operations, the app's popups, screens and game server.
class DuelHandOverHost final : public IGameHandOverHost {
public:
    bool hasAccess(const std::string& key) const override;
    std::vector<nlohmann::json> pendingChallenges() const override;
    nlohmann::json invitationDefi() const override;
    void accepterDefi(const nlohmann::json& id) override;
    void refuserDefi(const nlohmann::json& id) override;
    void refuserAllDefis() override;
    void chargerDefis() override;
    void showAlert(const std::string& message, const std::vector<std::string>& buttons,
                   std::function<void(int button)> callback) override;
    void closeCurrentPopup() override;
    void execute(const std::string& action, Answer callback) override;
    void chargerMatchMaking(const std::string& mode, const nlohmann::json& serverTime) override;
    void chargerCoffre() override;
    void closeGame() override;
};

} // namespace app
