#pragma once

#include "app/core/IScreenMgr.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class DisplayObject;
class Sprite;
} // namespace platform

namespace ondrel {
class UIGroup;
}

namespace app {

class Vandro;

// The app's navigator: one screen at a time in the layer "content", known by its key. Each charger operation
// prepares the chrome (player panel, action button, background), builds its screen through the application
// object's factories, places it and shows it; a screen becomes visible two frames after it is added, and every
// change is reported to the server ("Load_log_page"). Screens not built yet stand in with a plain screen that
// names what it stands for.
class ScreenMgr final : public IScreenMgr, public std::enable_shared_from_this<ScreenMgr> {
public:
    static constexpr const char* ACTION_LOG_PAGE = "Load_log_page";
    static constexpr const char* ACTION_STORES_URL = "Load_getStoresUrl";
    static constexpr const char* ACTION_DAILY_QUERY = "DailyBonus_query";

    static constexpr const char* KEY_WELCOME = "welcome";
    static constexpr const char* KEY_BOUTIQUE = "boutique";
    static constexpr const char* KEY_HISTORY = "history";
    static constexpr const char* KEY_CLASSEMENT = "classement";
    static constexpr const char* KEY_WEBVIEW = "screenWebView";
    static constexpr const char* KEY_COFFRE = "coffre";
    static constexpr const char* KEY_SPONSORLIST = "sponsorlist";
    static constexpr const char* KEY_SPONSORSELECT = "sponsorselect";
    static constexpr const char* KEY_SPONSORINFOS = "sponsorinfos";
    static constexpr const char* KEY_GAMESELECT = "gameselect";
    static constexpr const char* KEY_MATCHMAKING = "matchmaking";
    static constexpr const char* KEY_SPECTATE = "spectate";
    static constexpr const char* KEY_TROPHEES = "trophees";
    static constexpr const char* KEY_AMIS = "amis";
    static constexpr const char* KEY_DEFIS = "defis";
    static constexpr const char* KEY_INVITATIONS = "invitations";
    static constexpr const char* KEY_GAMEINTERFACE = "gameinterface";
    static constexpr const char* KEY_SOCIAL = "social";
    static constexpr const char* KEY_OPTIONS = "options";
    static constexpr const char* KEY_LIAISONS = "liaisons";
    static constexpr const char* KEY_CHOIXPSEUDO = "choixPseudo";
    static constexpr const char* KEY_TUTORIEL = "tutoriel";
    static constexpr const char* KEY_LOGIN = "loginpage";
    static constexpr const char* KEY_BOUTIQUE_CRISTAUX = "boutiqueCristaux";
    static constexpr const char* KEY_BOUTIQUE_SOCIAL = "boutiqueSocial";
    static constexpr const char* KEY_COMMUNITY = "community";
    static constexpr const char* KEY_MAINTENANCE = "maintenance";
    static constexpr const char* KEY_DAILY = "dgr";

    // The application's factories make the screens; the manager shows them.
    explicit ScreenMgr(Vandro& app) : app_(app) {}

    // The key of the screen showing now; empty before the first.
    const std::string& currentKey() const { return currentKey_; }
    std::optional<std::string> getCurrentScreen() const;
    const std::shared_ptr<platform::DisplayObject>& getCurrentScreenInstance() const { return tmp_; }
    // A screen is set and the name of its type holds the text.
    bool isDisplayed(const std::string& className) const;
    // Forgets the screen and its key; the layers are left as they are.
    void reset();

    void chargerWelcome();
    void chargerBoutique(const nlohmann::json& pBoosterEnCours = nullptr,
                         std::shared_ptr<platform::DisplayObject> coffreModule = nullptr);
    void chargerHistory();
    void chargerClassement();
    void chargerScreenWebView(const std::string& url, const std::optional<std::string>& titre = std::nullopt);
    void chargerAide();
    void chargerCoffre();
    void chargerSponsorList();
    void chargerSponsorSelect();
    void chargerSponsorInfos(const nlohmann::json& data);
    void chargerGameSelect();
    void chargerMatchMaking(const std::string& playMode, std::int64_t serverTime,
                            const nlohmann::json& params = nullptr);
    void chargerSpectate();
    void chargerTrophees();
    void chargerAmis();
    void chargerDefis();
    void chargerInvitations();
    void chargerGameInterface(const nlohmann::json& params);
    void chargerSocial();
    void chargerOptions();
    void chargerLiaisons();
    void chargerChoixPseudo(const nlohmann::json& tmpPseudo = nullptr, const nlohmann::json& tmpparrain = nullptr);
    void chargerTutoriel(std::int32_t etape = 1, bool preload = false);
    void chargerLoginPage();
    void chargerBoutiqueCristaux();
    void chargerBoutiqueSocial(bool popup = false);
    void chargerCommunaute();
    // The plix bank: through the application object (the mobile shell opens the popup).
    void chargerBanque(const std::string& message = "");
    // The popup of type "banque" with the message.
    void chargerBoutiquePlix(const std::string& message);
    // The duel view for the spectating screen, not shown by the manager.
    std::shared_ptr<platform::DisplayObject> chargerSpectateInterface(const nlohmann::json& params);

    // Removes the previous screen, adds this one invisible, makes it visible two frames later and reports the page.
    void showModule(std::shared_ptr<platform::DisplayObject> module, const std::optional<std::string>& key);

    // Whether an answer demanded a newer app version during this run.
    bool versionRequired() const { return versionRequired_; }

    void displayGatewayLoadingScreen(const nlohmann::json& arg) override;
    void chargerVersion(const std::string& minVersion) override;
    void afficherMaintenance() override;
    // A text: the general waiting overlay with it; false: takes it away (the next one is made anew).
    void displayLoadingScreen(const nlohmann::json& arg);
    const std::shared_ptr<ondrel::UIGroup>& gatewayLoadingScreen() const { return gatewayLoadingScreen_; }
    const std::shared_ptr<platform::Sprite>& loadingScreen() const { return loadingScreen_; }

    // A plain screen that says which screen it stands for, until that screen is built. With a close action it has a
    // close button ("btnClose") that runs it, and the back key runs it too.
    static std::shared_ptr<platform::DisplayObject> standInScreen(const std::string& title,
                                                                  std::function<void()> close = {});
    // The close action of a stand-in screen that leads home.
    static std::function<void()> toWelcome();

private:
    enum class Panel { Keep, Show, Hide };
    enum class Placement { AsBuilt, Centred, BelowPanel, HorizontalCentre };
    struct Chrome {
        Panel panel = Panel::Keep;
        bool hideButton = false;
        int fond = -1;
        Placement placement = Placement::AsBuilt;
    };
    // The home screen at once, without a new reload test (after the daily bonus check).
    void showWelcome();
    // The reload test: false when the key is showing; otherwise the key becomes current at once.
    bool checkLoadModule(const std::string& key);
    void applyChrome(const Chrome& chrome);
    void place(platform::DisplayObject& module, Placement placement) const;
    // The steps after the access and reload tests.
    using Builder = std::function<std::shared_ptr<platform::DisplayObject>()>;
    // The chrome, then the screen is built (it may read the panel and the button), placed and shown.
    void load(const char* key, const Chrome& chrome, const Builder& build, bool keyed = true);
    bool allowedFriends() const;
    // The friends screens stand under the player panel, 10 short of the stage's bottom.
    double friendsScreenHeight() const;
    // Asks the server for the store addresses and opens the device's store page.
    static void openStore();

    Vandro& app_;
    std::string currentKey_;
    std::shared_ptr<platform::DisplayObject> tmp_;
    bool versionRequired_ = false;
    bool versionAlertPending_ = false;
    std::shared_ptr<ondrel::UIGroup> gatewayLoadingScreen_;
    std::shared_ptr<platform::Sprite> loadingScreen_;
};

} // namespace app
