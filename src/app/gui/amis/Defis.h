#pragma once

#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {
class Event;
class MovieClip;
class TextField;
} // namespace platform

namespace ondrel {
class UIListRenderer;
}

namespace app {

class BtnAction;

// The challenges screen (every online friend, with a challenge button or the accept and decline buttons), and on
// its static side the challenge state the friends poll keeps and the challenge operations.
class Defis : public ondrel::UIGroup {
public:
    using Row = std::shared_ptr<nlohmann::json>;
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

    const std::shared_ptr<ondrel::UIListRenderer>& list() const { return list_; }
    const std::shared_ptr<platform::TextField>& centerText() const { return centerText_; }
    const std::shared_ptr<platform::MovieClip>& btnFermer() const { return btnFermer_; }

protected:
    void addedToStageHandler(platform::Event& event) override;
    void onDestroy() override;

private:
    static void openChallenge(const std::string& action, std::int64_t amiId, Completion completion);
    void removeList();

    static inline Defis* instance_ = nullptr;

    std::shared_ptr<platform::TextField> centerText_;
    std::shared_ptr<platform::MovieClip> btnFermer_;
    std::shared_ptr<BtnAction> btnRecruter_;
    std::shared_ptr<ondrel::UIListRenderer> list_;
    double listTop_ = 0;
    bool listPressed_ = false;
};

} // namespace app
