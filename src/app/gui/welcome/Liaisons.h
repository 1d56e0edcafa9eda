#pragma once

#include "app/gui/options/MenuPageParts.h"
#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace app {

class InputTxt;

// The account-link screen ("liaisons"): attaches the current game account to a Facebook login or to a login of
// the game's web site (password and e-mail). The server links; the page shows its message and keeps the account's
// new platform in the player record.
class Liaisons : public ondrel::UIGroup {
public:
    static constexpr const char* LISTENER_GROUP = "Liaisons";
    static constexpr const char* ACTION_LIER_FB = "LoginGateway_lierFB";
    static constexpr const char* ACTION_LIER_WWW = "LoginGateway_lierWWW";

    Liaisons();
    ~Liaisons() override;

    // The Facebook row: the Facebook login first when none is open, then the link with the proved identity.
    void lierFB();
    void lierWWW();
    void onResultLier(const nlohmann::json& answer);

    const std::shared_ptr<InputTxt>& txtPassword() const { return txtPassword_; }
    const std::shared_ptr<InputTxt>& txtMail() const { return txtMail_; }
    bool clickOnce() const { return clickOnce_; }

protected:
    void onDestroy() override;

private:
    void send(const std::string& action, nlohmann::json args);

    std::shared_ptr<Liaisons*> alive_ = std::make_shared<Liaisons*>(this);
    std::string group_ = MenuPageParts::groupOf(LISTENER_GROUP, this);
    std::shared_ptr<InputTxt> txtPassword_;
    std::shared_ptr<InputTxt> txtMail_;
    bool clickOnce_ = false;
};

} // namespace app
