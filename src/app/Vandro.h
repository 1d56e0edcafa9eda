#pragma once

#include "app/core/IGatewayApplication.h"
#include "app/gui/amis/IAmisDelegate.h"
#include "framework/multiplayer/MultiPlayerDelegate.h"
#include "ondrel/core/Application.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class DisplayObject;
class MovieClip;
class Timer;
class URLLoader;
} // namespace platform

namespace ondrel {
class UIAbstractSkin;
}

namespace framework {
class MultiPlayerClient;
}

namespace app {

class APurchaseMgr;
class BtnAction;
class ScreenMgr;

// The application object proper: it owns the screen manager, answers the gateway's questions about the session,
// asks for the analytics settings at start-up and takes over from the login page (initNext).
class Vandro : public ondrel::Application,
               public IGatewayApplication,
               public IAmisDelegate,
               public framework::MultiPlayerDelegate {
public:
    // The product's registration of the rich-text symbols (a constructor cannot reach a subclass's override).
    using SymbolRegistration = void (*)();

    explicit Vandro(unsigned baseScreenDPI = 132, unsigned assetsDPI = 264,
                    std::shared_ptr<ondrel::UIAbstractSkin> skin = nullptr);
    ~Vandro() override;

    void init(platform::Event* event = nullptr) override;

    std::optional<std::string> lang() const override { return lang_; }
    // Stores the code; "ru" swaps the two display fonts for one that has Cyrillic letters.
    void setLang(const std::string& code);

    // Ends the session: the polls stop, the stored token and the relogs waiting for it go, the screen manager forgets
    // its screen, and the login page shows.
    void logout() override;
    std::shared_ptr<IPlayerInfos> playerInfos() const override { return playerInfo_; }
    std::shared_ptr<IHolderCards> holderCards() const override { return nullptr; }

    // Called by the login page once a player is in: a new background, then the reference data.
    virtual void initNext(platform::Event* event = nullptr);
    // Shows the login page.
    virtual void loadLoginScreen();

    // Reports an error that escaped a handler: to the server, for administrators only. Names of classes and
    // objects only, never the contents of their fields.
    void uncaughtErrorHandler(const std::string& message, int errorId, const std::string& stackTrace,
                              const std::string& targetDescription);

    // Access rights of the reference data: a key with no value, or null, is allowed; otherwise its truth value.
    bool hasAccess(const std::string& key) const;
    void setAccess(nlohmann::json access) { access_ = std::move(access); }

    // The duel: from the matchmaking's start to its end (or abandon). closeGame ends only what the duel screen
    // animated or delayed, then shows the home screen.
    void launchGame(const nlohmann::json& params);
    void closeGame();
    // A new real-time client for the duel, with this object as its first delegate, no reconnection, the custom
    // login and no connection yet. The client kept before is disconnected first, so a replay leaks none.
    std::shared_ptr<framework::MultiPlayerClient> initMpc();
    // The duel's client, or null after closeGame.
    const std::shared_ptr<framework::MultiPlayerClient>& multiPlayerClient() const { return mpc_; }
    bool isInGame() const { return isInGame_; }
    // A maintenance that starts during a duel ends it as closeGame does, without going home (the overlay shows).
    void endGameForMaintenance();

    // Shows the background's frame of the index (menus, duel, login page, dice); nothing before the first initNext.
    void changeFond(int index);

    // The bottom action button (made hidden by the reference data with a nickname).
    void setBtnAction(std::shared_ptr<BtnAction> button);
    // Removes every listener of the button (its click sound too), sets its label, shows it and returns it.
    std::shared_ptr<BtnAction> activeBtnAction(const std::string& txt, bool megaText = false);
    void showBtnAction();
    void hideBtnAction(bool removeListeners = true);
    const std::shared_ptr<BtnAction>& getBtnAction() const { return btnAction_; }

    // The player panel in the layer "foreground" (made by the reference data).
    void setPlayerPanel(std::shared_ptr<platform::DisplayObject> panel);
    const std::shared_ptr<platform::DisplayObject>& playerPanel() const { return playerPanel_; }
    void hidePlayerInfo();
    void showPlayerInfo();

    void setBannieres(nlohmann::json bannieres) { bannieres_ = std::move(bannieres); }
    bool hasBannieres() const;

    // FIXME: the device's sharing service is not built; without it nothing is published and no overlay shows.
    bool canPublishFB() const { return false; }
    void publishFB(const std::string& sujet, const std::string& message, const std::string& url,
                   const std::string& urlImg);

    // The periodic polls of a logged-in player: the server tick every 20 s (one at once), and the friends poll at the
    // server's period when the player has the friends access. Started by the reference data; again only sends a tick.
    void startPolls();
    void stopPolls();
    bool pollsRunning() const;
    // One friends poll now (screens ask for one too); a poll in flight is abandoned.
    void tick_amis();
    void onResultTick(const nlohmann::json& answer);
    // The friends service hands each decoded poll answer on; without one the answer comes straight here.
    void setFriendsService(std::weak_ptr<IAmisDelegate> amis) { amis_ = std::move(amis); }
    // FIXME: the challenge notices are slid in once the friend rows exist.
    void updateAmis(const nlohmann::json& answer) override;
    // The player's record once logged in (the reference data sets it).
    void setPlayerInfos(std::shared_ptr<IPlayerInfos> player) { playerInfo_ = std::move(player); }

    static constexpr const char* ACTION_TICK = "Game_tick";
    static constexpr double kTickMs = 20000;
    static constexpr double kDefaultTickAmisMs = 3000;

    // A server's common error record (member "error"): its message, or the way to the money the player lacks.
    // False when the answer holds no error with a type.
    bool handleGatewayCommonErrors(const nlohmann::json& answer,
                                   std::function<void(const nlohmann::json&)> callback = {});
    void askForBank();
    void askForCash();
    // Opens the plix bank with the message; the mobile shell's does.
    virtual void showBanque(const std::string& message);

    static constexpr double kReloadPlixMs = 2000;
    static constexpr const char* ACTION_CASH_CHECK = "Player_cashCheck";

    // The one real-time notice the application object itself acts on: an alert with the message.
    void adminMessageReceived(const std::string& message) override;

    // The reference data's "loading_img" list; matchmaking reads only its length.
    const nlohmann::json& loadingImgUrl() const { return loadingImgUrl_; }
    void setLoadingImgUrl(nlohmann::json list) { loadingImgUrl_ = std::move(list); }

    // Screen factories; the product variant overrides some. Screens not built yet stand in under their name.
    virtual std::shared_ptr<platform::DisplayObject> createWelcome();
    virtual std::shared_ptr<platform::DisplayObject>
    createBoutique(const nlohmann::json& pBoosterEnCours = nullptr,
                   std::shared_ptr<platform::DisplayObject> coffreModule = nullptr);
    virtual std::shared_ptr<platform::DisplayObject> createPlayerInfos(const nlohmann::json& data);
    virtual std::shared_ptr<platform::DisplayObject>
    createMatchMaking(const std::string& pPlayMode, std::int32_t pServerTime, const nlohmann::json& params = nullptr);
    virtual std::shared_ptr<platform::DisplayObject> createGameMatchResult(int pWidth, int pHeight,
                                                                           const nlohmann::json& pResult);
    virtual std::shared_ptr<platform::DisplayObject> createGameInterface(const nlohmann::json& params);

    const std::shared_ptr<ScreenMgr>& screenMgr() const { return screenMgr_; }
    // The answer of "Load_getAnalytics", kept until the analytics facade exists; null before it came.
    const nlohmann::json& analyticsSettings() const { return analyticsSettings_; }
    // The background of the latest initNext (null before the first).
    const std::shared_ptr<platform::MovieClip>& background() const { return bg_; }

    static constexpr const char* ACTION_ANALYTICS = "Load_getAnalytics";
    static constexpr const char* ACTION_LOG_ERRORS = "Logs_logFlashErrors";
    static constexpr const char* ACTION_DATAS = "Load_get_datas";

protected:
    Vandro(unsigned baseScreenDPI, unsigned assetsDPI, std::shared_ptr<ondrel::UIAbstractSkin> skin,
           SymbolRegistration symbols);

    virtual void registerUISymbolicTextSymbols();
    // FIXME: the reference-data intake takes the answer of "Load_get_datas" with the next step of start-up.
    virtual void onLoadInfos(const nlohmann::json& answer);

private:
    void tick();
    void onRequestResponseAmis();
    void directPurchase(const nlohmann::json& error);
    void onDirectAchat();
    void reloadPlix();
    // Hands the gateway and the maintenance state the services they call.
    void connectServices();
    // What runs before the toolkit root is built; gives the layer names for it.
    static std::vector<std::string> beforeBase(Vandro* self);

    SymbolRegistration symbols_ = nullptr;
    std::optional<std::string> lang_;
    std::shared_ptr<ScreenMgr> screenMgr_;
    nlohmann::json analyticsSettings_;
    std::shared_ptr<platform::MovieClip> bg_;
    std::shared_ptr<platform::DisplayObject> bgHolder_;
    nlohmann::json access_ = nlohmann::json::object();
    nlohmann::json bannieres_;
    bool isInGame_ = false;
    std::shared_ptr<framework::MultiPlayerClient> mpc_;
    nlohmann::json loadingImgUrl_;
    std::shared_ptr<BtnAction> btnAction_;
    std::shared_ptr<platform::DisplayObject> playerPanel_;
    std::shared_ptr<IPlayerInfos> playerInfo_;
    std::shared_ptr<platform::Timer> tickTimer_;
    std::shared_ptr<platform::Timer> tickAmisTimer_;
    std::shared_ptr<platform::URLLoader> loaderAmis_;
    std::weak_ptr<IAmisDelegate> amis_;
    double ping_ = 0;
    std::shared_ptr<platform::Timer> timerDirectAchat_;
    std::weak_ptr<APurchaseMgr> listenedPurchases_;
};

} // namespace app
