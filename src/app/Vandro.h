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
class TextField;
class Timer;
class URLLoader;
} // namespace platform

namespace framework {
class IPushNotification;
}

namespace ondrel {
class UIAbstractSkin;
class UIGroup;
} // namespace ondrel

namespace framework {
class MultiPlayerClient;
}

namespace app {

class APurchaseMgr;
class BtnAction;
class HolderBooster;
class HolderCards;
class IGameMatchResultHost;
class PlayerInfos;
class SoundMgrGetTimer;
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
    std::shared_ptr<IHolderCards> holderCards() const override;
    // The player record and panel of the latest reference data; null before the first (or when a test set another
    // kind of record).
    std::shared_ptr<PlayerInfos> playerInfo() const;
    // The card and booster holders of the latest reference data with a nickname.
    const std::shared_ptr<HolderCards>& cardHolder() const { return holderCards_; }
    const std::shared_ptr<HolderBooster>& holderBoosters() const { return holderBoosters_; }
    void setHolderBoosters(std::shared_ptr<HolderBooster> holder) { holderBoosters_ = std::move(holder); }

    // The login's social network ("zumrak", "mobile", "facebookMobile", ...); unset before a login names one.
    const std::optional<std::string>& network() const { return network_; }
    void setNetwork(std::optional<std::string> network) { network_ = std::move(network); }
    // The images of the matchmaking screen, from the reference data.
    const nlohmann::json& loadingImgUrl() const { return loadingImgUrl_; }
    // The administrators' monitor in the layer "overlay"; null for other players.
    const std::shared_ptr<platform::DisplayObject>& uiStats() const { return uiStats_; }

    // Shows the daily bonus as the current screen ("dgr"), then runs onDone with the bonus's answer.
    void loadDaily(const nlohmann::json& daily, std::function<void(const nlohmann::json&)> onDone);

    // Called by the login page once a player is in: a new background, then the reference data, and a start counted
    // for the rating prompt.
    virtual void initNext(platform::Event* event = nullptr);
    // Loads the translations of the language again; with isInit, the whole intake follows (initNext).
    void loadLang(bool isInit = true);
    // The rating prompt: the popup "rater" with its three answers (rate, write to us, never).
    void showRater();
    static constexpr int kRateLaunchStep = 3;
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
    const nlohmann::json& bannieres() const { return bannieres_; }

    // Facebook posts go through the run's Facebook session, once the login page has made it.
    bool canPublishFB() const;
    void publishFB(const std::string& sujet, const std::string& message, const std::string& url,
                   const std::string& urlImg);

    // The periodic polls of a logged-in player: the server tick every 20 s (one at once), and the friends poll at the
    // server's period when the player has the friends access. Started by the reference data; again only sends a tick.
    void startPolls();
    void stopPolls();
    bool pollsRunning() const;
    // One friends poll now (screens ask for one too). While one is on its way the timer's ticks are skipped, and an
    // asked poll is sent as soon as that one ends, so that it reports what changed since.
    void tick_amis();
    // A friends poll is on its way.
    bool friendsPollPending() const { return amisPending_; }
    void onResultTick(const nlohmann::json& answer);
    // The friends service hands each decoded poll answer on; without one it goes to the friends model (Amis).
    void setFriendsService(std::weak_ptr<IAmisDelegate> amis) { amis_ = std::move(amis); }
    // Slides a notice in for each new challenge of the answer ("nouveauxDefis", which the friends service adds),
    // when the player has both the friends and the challenges access.
    void updateAmis(const nlohmann::json& answer) override;
    // The container of the challenge notices, while notices are shown (and kept empty after closeGame).
    const std::shared_ptr<ondrel::UIGroup>& contentNotifDefis() const { return contentNotifDefis_; }
    static constexpr double kNoticeShownS = 4;
    static constexpr double kNoticeSlideS = 0.3;
    static constexpr const char* MUSIC_MENU = "_music_menu1";

    // The administrator monitor (made by the reference data for administrators); the counters of connected
    // players and of the friends poll's round trip go beside it.
    void setUiStats(std::shared_ptr<platform::DisplayObject> monitor) { uiStats_ = std::move(monitor); }
    const std::shared_ptr<platform::TextField>& txtConnectes() const { return txtConnectes_; }
    const std::shared_ptr<platform::TextField>& txtPing() const { return txtPing_; }

    // The sound start-up of the reference data: the first call makes the sound manager, loads the description and
    // the file set "main", then applies the player's volumes and starts the menu music; later calls (and calls while
    // the first load runs) apply the volumes and the music only, once the sounds are there.
    void startSounds();
    bool soundLoaded() const { return soundLoaded_; }
    const std::shared_ptr<SoundMgrGetTimer>& soundManager() const { return soundManager_; }
    // The player's record once logged in (the reference data sets it).
    // A record that is replaced stops its countdown and takes no more answers.
    void setPlayerInfos(std::shared_ptr<IPlayerInfos> player);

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

    // Fades the splash image out over `duree` seconds and takes it away; the mobile shell has one.
    virtual void hideSplashScreen(double /*duree*/ = 2) {}

    // Called by the duel screen when the real-time server answers; the mobile shell ends a connection loss shown.
    virtual void forceConnectionStatus() {}

    // An advertisement of the type ("chartboost": an interstitial, "adcolony": a video), then the callback; the
    // mobile shell's shows them.
    virtual void showInterstitial(const std::string& type = "adcolony", std::function<void()> callback = {});

    // The one real-time notice the application object itself acts on: an alert with the message.
    void adminMessageReceived(const std::string& message) override;

    // Screen factories, the one way these screens are made; the product variant overrides some. Screens not built
    // yet stand in under their name. The home screen's deck bar is the product's, so the product makes it.
    virtual std::shared_ptr<platform::DisplayObject> createWelcome() = 0;
    virtual std::shared_ptr<platform::DisplayObject>
    createBoutique(const nlohmann::json& pBoosterEnCours = nullptr,
                   std::shared_ptr<platform::DisplayObject> coffreModule = nullptr);
    virtual std::shared_ptr<PlayerInfos> createPlayerInfos(const nlohmann::json& data);
    virtual std::shared_ptr<platform::DisplayObject>
    createMatchMaking(const std::string& pPlayMode, std::int64_t pServerTime, const nlohmann::json& params = nullptr);
    // The duel screen's result, over the duel screen that hosts it.
    virtual std::shared_ptr<platform::DisplayObject>
    createGameMatchResult(double pWidth, double pHeight, const nlohmann::json& pResult, IGameMatchResultHost& host,
                          std::function<void()> pClose, std::function<void()> pReplay, std::function<void()> pCoffre);
    virtual std::shared_ptr<platform::DisplayObject> createGameInterface(const nlohmann::json& params);

    const std::shared_ptr<ScreenMgr>& screenMgr() const { return screenMgr_; }
    // The background of the latest initNext (null before the first).
    const std::shared_ptr<platform::MovieClip>& background() const { return bg_; }

    static constexpr const char* ACTION_ANALYTICS = "Load_getAnalytics";
    static constexpr const char* ACTION_LOG_ERRORS = "Logs_logFlashErrors";
    static constexpr const char* ACTION_DATAS = "Load_get_datas";

protected:
    Vandro(unsigned baseScreenDPI, unsigned assetsDPI, std::shared_ptr<ondrel::UIAbstractSkin> skin,
           SymbolRegistration symbols);

    virtual void registerUISymbolicTextSymbols();
    // Hands the gateway and the maintenance state the services they call.
    void connectServices();
    // The notifications module of the gateway's answers ("localNotifications"); the mobile shell has one.
    virtual std::shared_ptr<framework::IPushNotification> pushNotification() const { return nullptr; }
    // The reference data ("Load_get_datas"): the holders and managers, the player record and panel, the polls and
    // the first screen (nickname, daily bonus, pending booster, tutorial or home).
    virtual void onLoadInfos(const nlohmann::json& answer);
    // After the daily bonus (or at once without one): the first screen.
    void onDailyBonusComplete(const nlohmann::json& answer);

private:
    void tick();
    void onSoundLoaded();
    void onSoundSwfLoaded();
    // The administrator text beside the monitor, made on first use `dx` to its left.
    std::shared_ptr<platform::TextField> monitorText(std::shared_ptr<platform::TextField>& field, double dx);
    void slideNoticeOut(const std::shared_ptr<platform::DisplayObject>& notice);
    void onRequestResponseAmis();
    void sendFriendsPoll();
    void onFriendsPollEnded();
    void directPurchase(const nlohmann::json& error);
    void onDirectAchat();
    void reloadPlix();
    // What runs before the toolkit root is built; gives the layer names for it.
    static std::vector<std::string> beforeBase(Vandro* self);

    SymbolRegistration symbols_ = nullptr;
    std::optional<std::string> lang_;
    std::shared_ptr<ScreenMgr> screenMgr_;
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
    std::shared_ptr<HolderCards> holderCards_;
    std::shared_ptr<HolderBooster> holderBoosters_;
    std::optional<std::string> network_;
    // Held while the object lives: a Facebook post that ends later checks it.
    std::shared_ptr<bool> publishing_ = std::make_shared<bool>(true);
    std::shared_ptr<platform::DisplayObject> uiStats_;
    std::shared_ptr<platform::Timer> tickTimer_;
    std::shared_ptr<platform::Timer> tickAmisTimer_;
    std::shared_ptr<platform::URLLoader> loaderAmis_;
    std::weak_ptr<IAmisDelegate> amis_;
    double ping_ = 0;
    bool amisPending_ = false;
    bool amisAgain_ = false;
    std::shared_ptr<platform::Timer> timerDirectAchat_;
    std::weak_ptr<APurchaseMgr> listenedPurchases_;
    std::shared_ptr<ondrel::UIGroup> contentNotifDefis_;
    std::shared_ptr<platform::TextField> txtConnectes_;
    std::shared_ptr<platform::TextField> txtPing_;
    std::shared_ptr<SoundMgrGetTimer> soundManager_;
    bool soundLoaded_ = false;
};

} // namespace app
