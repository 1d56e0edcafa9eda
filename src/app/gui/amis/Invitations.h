#pragma once

#include "app/gui/amis/AmisFrame.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Event;
class MovieClip;
class TextField;
class Tween;
} // namespace platform

namespace ondrel {
class UIListRenderer;
}

namespace app {

class InputTxtCustom;

// The friend search and requests screen: a nickname field with a drop-down of the players found, and the list of
// friend requests received with accept and decline. Searches wait for a pause in typing and are kept by their
// lowercased text for the screen's life.
class Invitations : public AmisFrame {
public:
    using Player = std::shared_ptr<nlohmann::json>;
    using Completion = std::function<void(bool sent)>;

    static constexpr const char* ACTION_PSEUDOS = "Load_get_pseudos";
    static constexpr const char* ACTION_DEMANDE = "Player_demandeAmi";
    static constexpr const char* ACTION_ACCEPTER = "Player_accepterDemandeAmi";
    static constexpr const char* ACTION_REFUSER = "Player_refuserDemandeAmi";
    static constexpr const char* LISTENER_GROUP = "Invitations";
    static constexpr double kSearchDelaySeconds = 0.5;
    static constexpr std::uint32_t kEnter = 13;

    // Refreshes the requests when the screen is shown; after every poll.
    static void updateAmis();
    // Asks for confirmation, then sends the friend request; the completion says whether it was sent with success.
    static void demanderAmi(std::int64_t playerId, const std::string& pseudo, Completion completion);
    static Invitations* instance() { return instance_; }

    // Raises "Erreur Invitations" while another screen exists.
    Invitations(double width, double height);
    ~Invitations() override;

    // Each key release in the search field.
    void onKeyUp(std::uint32_t keyCode);
    // A drop-down row chosen.
    void choosePlayer(const nlohmann::json& player);
    void refresh();

    const std::shared_ptr<InputTxtCustom>& input() const { return input_; }
    bool fieldEnabled() const { return fieldEnabled_; }
    bool searchPending() const { return inRequest_; }
    const std::shared_ptr<ondrel::UIListRenderer>& dropDown() const { return dropDown_; }
    const std::map<std::string, std::vector<Player>>& joueursBySearch() const { return joueursBySearch_; }

protected:
    void addedToStageHandler(platform::Event& event) override;
    void onDestroy() override;

private:
    std::string fieldText() const;
    void setFieldEnabled(bool on);
    void cancelScheduled();
    void search(const std::string& text);
    void onSearchAnswer(const std::string& key, const nlohmann::json& answer);
    void showDropDown(const std::vector<Player>& players);
    void hideDropDown();
    // By value: the name may be the remembered one, which these forget first.
    void checkTypedName(std::string name);
    void requestName(std::string name);
    void onRequested(const std::string& name);
    void onStageDown(platform::Event& event);

    static inline Invitations* instance_ = nullptr;

    std::shared_ptr<InputTxtCustom> input_;
    std::shared_ptr<ondrel::UIListRenderer> dropDown_;
    std::shared_ptr<platform::Tween> scheduled_;
    std::map<std::string, std::vector<Player>> joueursBySearch_;
    std::map<std::string, Player> joueursByPseudo_;
    bool inRequest_ = false;
    std::string saveSearch_;
    bool fieldEnabled_ = true;
    std::uint64_t searchTicket_ = 0;
    std::uint64_t requestTicket_ = 0;
    double dropTop_ = 0;
    double listTop_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace app
