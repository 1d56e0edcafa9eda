#pragma once

#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class DisplayObject;
class Event;
class MovieClip;
class Timer;
} // namespace platform

namespace framework {
class GameCenterManager;
}

namespace ondrel {
class UIFTEText;
class UIVGroup;
} // namespace ondrel

namespace app {

class CheckBox;
class InputTxt;
class TolmireVandroCache;

// The start screen: loads the texts of the language, logs the player in without input when the store remembers how
// the last login was made, and otherwise offers the menu (sign-up, log-in, language flags) and its two forms. A
// successful login stores what the next start needs and hands over to the application object's initNext once.
class LoginPage : public ondrel::UIGroup {
public:
    static constexpr const char* LISTENER_GROUP = "loginPage";
    static constexpr const char* ACTION_PREFIX = "LoginGateway_";
    static constexpr const char* ACTION_LOGLOGIN = "Player_loglogin";
    static constexpr const char* ACTION_CGU_URL = "Load_getCGUUrl";
    static constexpr double kPreloginMs = 10000;
    static constexpr double kPreloginMsgMs = 10000;
    static constexpr double kLoginMs = 10000;
    static constexpr double kLMs = 3000;
    static constexpr double kColumnWidth = 580;
    static constexpr double kWideButtonWidth = 522;
    static constexpr double kFieldWidth = 464;
    static constexpr double kFlagSize = 50;
    static constexpr int kFlagsPerRow = 10;
    static constexpr std::uint32_t kEnterKey = 13;

    LoginPage(double width, double height);
    ~LoginPage() override;

    // Loads the texts of the application's language, then calls the callback (by default the menu).
    void loadLang(std::function<void()> callback = nullptr);
    // At the first text load: a stored network logs in, else the menu.
    void autoLogin();
    // Sends "LoginGateway_" + method with the arguments; the answer goes to onResultLogin.
    void sendLogin(const std::string& method, const std::vector<nlohmann::json>& args);
    void onResultLogin(const nlohmann::json& answer);
    void onLogged();
    void onLoginError(const nlohmann::json& answer);
    // The Facebook login: the connector's login first when none is open, then "LoginGateway_FBLogin" with its token.
    void sendFBLogin();
    // The Facebook connector of the run, set up once by the first page that runs an automatic login.
    void initFB();
    static bool isFBinitialized() { return isFBinitialized_; }
    // A new run of the app (tests).
    static void resetForTesting() { isFBinitialized_ = false; }
    // The separator bar of the forms (464 by 5), shared with the account-link screen.
    static std::shared_ptr<platform::DisplayObject> separatorBar();
    // An input of the forms on the field art, 464 wide, named.
    static std::shared_ptr<InputTxt> inputField(const std::string& placeholder, const char* name);
    // The play-now button: the guest login with the device identifier.
    void sendAutoLogin();
    void sendInscription(const std::string& pseudo, const std::string& password, const std::string& mail = "",
                         bool optin = false, bool cgu = true);
    void sendLoginCB(const nlohmann::json& answer);
    // The status text alone, without the menu or a form.
    void loading(const std::string& text);
    // Back to the menu after reloading the texts.
    void loginScreen();
    void stopTimers();

    // The Google and Game Center logins, the Game Center set-up of an automatic login and the guest link.
    void initGameCenter();
    void sendGPLogin();
    void sendGCMLogin();
    void onGPLogged();
    void onGCMLogged();
    void onGameCenterLogged();
    const std::shared_ptr<framework::GameCenterManager>& gameCenter() const { return gameCenter_; }

    // The menu; a form in its place (sign-up or log-in); the forms' actions.
    void activateLogin();
    void showLoginInscription(bool inscription);
    void clickLogin();
    void onClickShortInscription();

    // What tests read.
    const std::string& uuid() const { return uuid_; }
    bool sendLoginOK() const { return sendLoginOK_; }
    bool logged() const { return logged_; }
    bool blockAutologin() const { return blockAutologin_; }
    std::string statusText() const;
    bool statusShown() const;
    const std::shared_ptr<ondrel::UIGroup>& menu() const { return menu_; }
    const std::shared_ptr<ondrel::UIGroup>& form() const { return form_; }
    bool formIsInscription() const { return formIsInscription_; }
    const std::shared_ptr<InputTxt>& fieldLogin() const { return fieldLogin_; }
    const std::shared_ptr<InputTxt>& fieldPassword() const { return fieldPassword_; }
    const std::shared_ptr<InputTxt>& fieldMail() const { return fieldMail_; }
    const std::shared_ptr<CheckBox>& checkCgu() const { return checkCgu_; }
    const std::shared_ptr<CheckBox>& checkOptin() const { return checkOptin_; }
    const std::shared_ptr<platform::DisplayObject>& logo() const { return logo_; }
    bool timerRunning(const std::string& name) const;

protected:
    void onDestroy() override;

    // The Facebook connector's callbacks; the connector's later callbacks reach the page on screen.
    void onFBLogged();
    void onFBInitNotLogged();
    void onFBLoginFailed();
    void onFBCallExtApp();

private:
    using Timers = std::vector<std::pair<const char*, std::shared_ptr<platform::Timer>*>>;
    Timers timers();
    void startTimer(std::shared_ptr<platform::Timer>& timer, double ms, std::function<void()> fired);
    void showStatus(const std::string& text);
    void hideStatus();
    // Takes the menu or the form off the page, ending its fade.
    void removePart(std::shared_ptr<ondrel::UIGroup>& part);
    void removeMenu();
    void removeForm();
    void buildMenu();
    std::shared_ptr<ondrel::UIGroup> buildFlags();
    void onFlag(const std::string& langToLoad);
    std::shared_ptr<platform::DisplayObject> separator() const { return separatorBar(); }
    void openCgu();
    // The network of the application from a login's network: "facebook" becomes "facebookMobile".
    static std::string appNetwork(const std::string& network);
    void sendLoglogin(const std::string& network);
    static std::string systemDescription();
    // The page's hooks on the Game Center manager's "playerAuthenticated", by name: the login and the guest's link.
    static constexpr std::uint64_t kGCMLoggedHook = 10;
    static constexpr std::uint64_t kGameCenterLinkHook = 11;
    void hookGameCenter(std::uint64_t hook, std::function<void()> handler);
    // Taps on the stage are written to the debug log by the names of their targets.
    void logTaps();
    // Listens for a tap on the object with the page's group.
    void onTap(const std::shared_ptr<platform::DisplayObject>& target, std::function<void()> action);

    static bool isFBinitialized_;
    // The page on screen, which the connector's callbacks reach.
    static LoginPage* current_;

    // Held while the page lives: what calls back later checks it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unique_ptr<TolmireVandroCache> cache_;
    std::string uuid_;
    bool sendLoginOK_ = false;
    bool logged_ = false;
    bool blockAutologin_ = false;
    bool formIsInscription_ = false;
    // Each login or sign-up request gets the next number; only the answer to the latest one counts.
    std::uint64_t requestTag_ = 0;
    std::shared_ptr<platform::Timer> preloginTimer_;
    std::shared_ptr<platform::Timer> preloginTimerMsg_;
    std::shared_ptr<platform::Timer> loginTimer_;
    std::shared_ptr<platform::Timer> lTimer_;
    std::shared_ptr<platform::MovieClip> background_;
    std::shared_ptr<platform::DisplayObject> logo_;
    std::shared_ptr<platform::DisplayObject> makerLogo_;
    std::shared_ptr<platform::MovieClip> statusClip_;
    std::shared_ptr<ondrel::UIFTEText> status_;
    std::shared_ptr<ondrel::UIGroup> menu_;
    std::shared_ptr<ondrel::UIGroup> form_;
    std::shared_ptr<InputTxt> fieldLogin_;
    std::shared_ptr<InputTxt> fieldPassword_;
    std::shared_ptr<InputTxt> fieldMail_;
    std::shared_ptr<CheckBox> checkCgu_;
    std::shared_ptr<CheckBox> checkOptin_;
    bool loggingTaps_ = false;
    std::shared_ptr<framework::GameCenterManager> gameCenter_;
};

} // namespace app
