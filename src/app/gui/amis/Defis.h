#pragma once

#include "app/gui/amis/AmisFrame.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>

namespace app {

// The challenges screen (every online friend, with a challenge button or the accept and decline buttons), and on
// its static side the challenge state the friends poll keeps and the challenge operations.
class Defis : public AmisFrame {
public:
    using Completion = std::function<void(const nlohmann::json& answer)>;

    static constexpr const char* ACTION_LANCER = "Player_lancerDefi";
    static constexpr const char* ACTION_ACCEPTER = "Player_accepterDefi";
    static constexpr const char* ACTION_REFUSER = "Player_refuserDefi";
    static constexpr const char* ACTION_REFUSER_ALL = "Player_refuserAllDefis";
    static constexpr const char* LISTENER_GROUP = "Defis";
    static constexpr double kWidth = 550;
    static constexpr double kRowHeight = 150;

    // The friend the player challenged, until matchmaking handles the challenge.
    static inline Row demandeDefi;
    // The last online friend with a challenge to the player; null without one.
    static inline Row invitationDefi;

    // With success the completion runs, then matchmaking opens in mode "defi"; without, the failure alert.
    static void lancerDefi(std::int64_t amiId, Completion completion = {});
    static void accepterDefi(std::int64_t amiId, Completion completion = {});
    // The completion gets any answer; then a friends poll.
    static void refuserDefi(std::int64_t amiId, Completion completion = {});
    static void refuserAllDefis(Completion completion = {});
    // After every poll: forgets the invitation when no challenge is open, refreshes the screen when shown.
    static void updateAmis();
    // The pending challenge is over (its duel began, or its refusal was announced).
    static void clearDemandeDefi() { demandeDefi.reset(); }

    static Defis* instance() { return instance_; }

    // Raises "Erreur Defis" while another screen exists.
    Defis(double width, double height);
    ~Defis() override;

    void refresh();

protected:
    void onDestroy() override;
    void onListRemoved() override;

private:
    static void openChallenge(const std::string& action, std::int64_t amiId, Completion completion);

    static inline Defis* instance_ = nullptr;
};

} // namespace app
