/*
 * Takes the player from the first text load to a logged-in session: it tries the login remembered
 * on the device, or shows a menu with login and sign-up forms. The login methods meet in
 * sendLogin, whose answer goes through onResultLogin to onLogged, which starts the application's
 * next step; sign-up has its own pair, sendInscription and sendLoginCB. Timers bring the page back
 * to the menu when no answer comes. requestTag_ drops answers to superseded requests, alive_ stops
 * callbacks after onDestroy, and current_ leads the Facebook callbacks to the page of the moment.
 * logged_ and blockAutologin_ decide whether a success may still hand over.
 */
#include "app/gui/welcome/LoginPage.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/assets/Assets.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/RecordKey.h"
#include "app/core/ServerDefMgr.h"
#include "app/core/TolmireVandroCache.h"
#include "app/core/VandroGateway.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/BtnSmall.h"
#include "app/gui/common/CheckBox.h"
#include "app/gui/common/InputTxtCustom.h"
#include "app/gui/common/LabelTxt.h"
#include "app/gui/common/WidgetArt.h"
#include "app/gui/options/MenuPageParts.h"
#include "app/mobile/VandroMobile.h"
#include "framework/core/LogMgr.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "framework/mobile/ConfigXMLManager.h"
#include "framework/social/AFacebookConnect.h"
#include "framework/social/gamecenter/GameCenterManager.h"
#include "framework/social/google/GooglePlus.h"
#include "framework/tools/system/DeviceInfo.h"
#include "framework/tools/system/UIDUtil.h"
#include "ondrel/containers/UIHGroup.h"
#include "ondrel/containers/UIVGroup.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/device/DeviceProfile.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/TimerEvent.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLRequestMethod.h"
#include "platform/net/URLVariables.h"
#include "platform/services/Opener.h"
#include "platform/time/Timer.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace app {

namespace {

std::string lang() {
    auto* application = Globals::app;
    // French stands in both when there is no application object and when its language is not set.
    return application && application->lang() ? *application->lang() : std::string("fr");
}

// An absent member, a null member and a record that is not an object all give null, so callers
// need a single test.
nlohmann::json member(const nlohmann::json& record, const char* name) {
    if (!record.is_object()) {
        return nullptr;
    }
    auto it = record.find(name);
    return it == record.end() ? nlohmann::json(nullptr) : *it;
}

// A true value, or an answer that is just true.
bool succeeded(const nlohmann::json& answer) {
    return (answer.is_boolean() && answer.get<bool>()) || RecordKey::truthy(member(answer, "success"));
}

std::string textOf(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : std::string();
}

bool isIos() {
    return framework::DeviceInfo::device() == framework::DeviceInfo::IOS_DEVICE;
}

} // namespace

// Stays true for the whole run, across pages: the Facebook connector is set up once, with
// callbacks that outlive the page that gave them.
bool LoginPage::isFBinitialized_ = false;
// The page that those callbacks reach, or null when there is none. It does not own the page.
LoginPage* LoginPage::current_ = nullptr;

LoginPage::LoginPage(double width, double height) {
    // Set before the texts load, because autoLogin, which follows the load, starts Facebook and
    // its callbacks look here.
    current_ = this;
    setWidth(width);
    setHeight(height);
    cache_ = std::make_unique<TolmireVandroCache>();

    background_ = std::dynamic_pointer_cast<platform::MovieClip>(Assets::get("clipBackground"));
    if (background_) {
        background_->gotoAndStop("fond_accueil_mobile");
        background_->setX((width - background_->width()) / 2);
        background_->setMouseEnabled(false);
        addChild(background_);
    }
    logo_ = Assets::get("clipLogoVandro");
    if (logo_) {
        logo_->setName("logo");
        logo_->setX((width - logo_->width()) / 2);
        logo_->setY(40);
        addChild(logo_);
        // The way back to the menu from any state; running timers keep running.
        onTap(logo_, [this] { activateLogin(); });
    }
    // Must come before loadLang: the logins that follow the load may send uuid_.
    uuid_ = cache_->ensureDeviceId();
    loadLang([this] { autoLogin(); });
}

LoginPage::~LoginPage() {
    // A newer page may already have taken the place; it must not be cleared by the end of the
    // older one.
    if (current_ == this) {
        current_ = nullptr;
    }
    stopTimers();
}

void LoginPage::onDestroy() {
    if (current_ == this) {
        current_ = nullptr;
    }
    // The token goes first, so that a callback arriving during the rest of the clean-up does
    // nothing. The cache is closed after the timers have stopped, and methods that can still be
    // reached later test cache_ before they use it.
    alive_.reset();
    framework::ListenerMgr::destroyGroup(LISTENER_GROUP);
    stopTimers();
    if (cache_) {
        cache_->close();
        cache_.reset();
    }
    checkCgu_.reset();
    checkOptin_.reset();
    UIGroup::onDestroy();
}

// Makes the target clickable as one piece and runs the action at each click. The actions capture
// the page directly, without a token; they end with the listener group in onDestroy.
void LoginPage::onTap(const std::shared_ptr<platform::DisplayObject>& target, std::function<void()> action) {
    if (auto* interactive = dynamic_cast<platform::InteractiveObject*>(target.get())) {
        interactive->setMouseEnabled(true);
    }
    if (auto* container = target->asContainer()) {
        // Pressed as a whole.
        container->setMouseChildren(false);
    }
    framework::ListenerMgr::addListener(
        target, platform::MouseEvent::CLICK,
        platform::Listener(platform::ListenerKey::unique(),
                           [action = std::move(action)](platform::Event&) { action(); }),
        LISTENER_GROUP);
}

// ---- status text ----

void LoginPage::showStatus(const std::string& text) {
    // The clip is made at the first text and kept. Later calls change its text and alpha, so it is
    // added to the page once.
    if (!statusClip_) {
        statusClip_ = WidgetArt::clip("clipTxtWinCombatGrand");
        statusClip_->setMouseEnabled(false);
        statusClip_->setMouseChildren(false);
        status_ = std::dynamic_pointer_cast<ondrel::UIFTEText>(statusClip_->getChildByName("txt"));
        if (status_) {
            status_->setX(0);
            status_->setY(0);
            status_->setWidth(width() - 40);
            status_->setAlignment("center");
        }
        statusClip_->setX(20);
        statusClip_->setY(height() / 2);
        addChild(statusClip_);
    }
    if (status_) {
        status_->setText(text);
    }
    statusClip_->setAlpha(1);
}

// The clip stays on the page, invisible and with an empty text, ready for the next showStatus.
void LoginPage::hideStatus() {
    if (statusClip_) {
        statusClip_->setAlpha(0);
        if (status_) {
            status_->setText("");
        }
    }
}

std::string LoginPage::statusText() const {
    return status_ && status_->text() ? *status_->text() : std::string();
}

bool LoginPage::statusShown() const {
    // Three things must hold: the clip exists, it is not transparent and it has a text.
    return statusClip_ && statusClip_->alpha() > 0 && !statusText().empty();
}

// Clears the page for a wait: menu and form go, and the status text remains. activateLogin is the
// way back.
void LoginPage::loading(const std::string& text) {
    removeMenu();
    removeForm();
    showStatus(text);
}

// ---- timers ----

LoginPage::Timers LoginPage::timers() {
    // Gives the addresses of the members, not copies, so that stopTimers can empty the page's own
    // pointers.
    return {{"preloginTimer", &preloginTimer_},
            {"preloginTimerMsg", &preloginTimerMsg_},
            {"loginTimer", &loginTimer_},
            {"lTimer", &lTimer_}};
}

bool LoginPage::timerRunning(const std::string& name) const {
    const std::shared_ptr<platform::Timer>* timer = name == "preloginTimer"      ? &preloginTimer_
                                                    : name == "preloginTimerMsg" ? &preloginTimerMsg_
                                                    : name == "loginTimer"       ? &loginTimer_
                                                    : name == "lTimer"           ? &lTimer_
                                                                                 : nullptr;
    // An unknown name, or a timer that was never started or has been cleared, counts as not
    // running.
    return timer && *timer && (*timer)->running();
}

// Replaces whatever the given member holds by a new timer that fires once. The old timer is
// stopped and loses its listener, so its action cannot run beside the new one.
void LoginPage::startTimer(std::shared_ptr<platform::Timer>& timer, double ms, std::function<void()> fired) {
    if (timer) {
        timer->reset();
        framework::ListenerMgr::removeAllOnTarget(timer);
    }
    timer = std::make_shared<platform::Timer>(ms, 1);
    std::weak_ptr<bool> alive = alive_;
    framework::ListenerMgr::addListener(timer, platform::TimerEvent::TIMER,
                                        platform::Listener(platform::ListenerKey::unique(),
                                                           [alive, fired = std::move(fired)](platform::Event&) {
                                                               if (alive.lock()) {
                                                                   fired();
                                                               }
                                                           }),
                                        LISTENER_GROUP);
    timer->start();
}

void LoginPage::stopTimers() {
    for (auto& [name, timer] : timers()) {
        if (*timer) {
            (*timer)->reset();
            framework::ListenerMgr::removeAllOnTarget(*timer);
            // Empties the page's member through the address that timers() gave. timerRunning then
            // answers false and startTimer finds nothing to replace.
            timer->reset();
        }
    }
}

// ---- texts and the automatic login ----

void LoginPage::loadLang(std::function<void()> callback) {
    framework::LogMgr::log("LoginPage - loadLang");
    // The built-in text follows the language, since the translations are what is being fetched and
    // may not be there yet.
    showStatus(framework::Translator::tr("_CONNEXION_LOADING_LANG",
                                         lang() == "fr" ? "Chargement des textes" : "Loading texts"));
    platform::URLRequest request(Globals::urlrootI18n + "toXML.php", platform::URLRequestMethod::GET);
    platform::URLVariables variables;
    variables.set("lang", lang());
    request.data = variables;
    // Without a callback the page goes to the menu. The constructor passes autoLogin instead, so
    // the automatic login is tried after the first load and not after a change of language.
    if (!callback) {
        callback = [this] { activateLogin(); };
    }
    // NOTE: the first load starts in the constructor, before any shared pointer holds the page: the callbacks
    // check a token of their own instead of a weak pointer to the page.
    std::weak_ptr<bool> alive = alive_;
    // Registered before the load is started, so that no completion can come ahead of its callback.
    framework::Translator::registerCompleteCallback([alive, callback = std::move(callback)](platform::Event&) {
        if (alive.lock()) {
            callback();
        }
    });
    framework::Translator::retry();
    framework::Translator::loadTranslationFile(request);
}

void LoginPage::autoLogin() {
    framework::LogMgr::log("LoginPage - autoLogin");
    // The connectors are started before the cache is asked for a plan, and also when no network is
    // stored, because the forms' buttons use them too.
    initFB();
    initGameCenter();
    const TolmireVandroCache::AutoLogin plan = cache_->autoLogin();
    // No stored network means no automatic login: the menu appears and no timer is started.
    if (!cache_->autoLog()) {
        activateLogin();
        return;
    }
    showStatus(framework::Translator::tr("_CONNEXION", "Connexion 1*"));
    // Started before the switch for the cases that wait on a connector. A case that calls
    // sendLogin directly stops these timers again, as sendLogin has its own. Left alone, the first
    // one shows the no-answer text and starts the second, which calls loginScreen after leaving
    // the text time to be read.
    startTimer(preloginTimer_, kPreloginMs, [this] {
        if (!sendLoginOK_) {
            showStatus(framework::Translator::tr("_CONNEXION_ERROR", "Aucune réponse du serveur*"));
            startTimer(preloginTimerMsg_, kPreloginMsgMs, [this] { loginScreen(); });
        }
    });
    using Kind = TolmireVandroCache::AutoLogin::Kind;
    switch (plan.kind) {
    case Kind::LoginBySO:
        // at() throws when the plan carries too few arguments: this kind needs two, the device
        // login one.
        sendLogin("loginBySO", {plan.args.at(0), plan.args.at(1)});
        break;
    case Kind::DeviceLogin:
        sendLogin("autologin", {plan.args.at(0)});
        break;
    case Kind::Menu:
        // A stored network whose credentials are incomplete: a login could only fail. Nothing is awaited any more,
        // so the no-answer timers go too: left running they would take the page back to the menu 20 s later, over
        // a form the player has started filling in.
        stopTimers();
        activateLogin();
        break;
    case Kind::GooglePlus:
        // Only an existing connection is used at start. Otherwise the menu comes up rather than a
        // Google login the player did not ask for.
        if (framework::GooglePlus::gI()->isConnected()) {
            sendGPLogin();
        } else {
            stopTimers();
            activateLogin();
        }
        break;
    case Kind::WaitFacebook:
    case Kind::WaitGameCenter:
        // The connector's callback logs in; the timers take the page back to the menu without one.
        break;
    }
}

void LoginPage::initGameCenter() {
    // On other devices gameCenter_ stays null, which is why the methods below test it.
    if (!isIos()) {
        return;
    }
    gameCenter_ = framework::GameCenterManager::init(framework::ConfigXMLManager::getOption("gameCenterKey"));
    // Hooked when Game Center is the stored network. For another network an authentication must
    // not log in by itself. An absent value is never equal to the wrapped constant.
    if (cache_ && cache_->autoLog() == std::optional<std::string>(TolmireVandroCache::NETWORK_GAMECENTER)) {
        hookGameCenter(kGCMLoggedHook, [this] { onGCMLogged(); });
    }
}

void LoginPage::hookGameCenter(std::uint64_t hook, std::function<void()> handler) {
    // Never hooked twice: a new hook replaces the one of the same name.
    framework::ListenerMgr::removeListener(gameCenter_, framework::GameCenterManager::PLAYER_AUTHENTICATED,
                                           platform::ListenerKey::of(this, hook), LISTENER_GROUP);
    std::weak_ptr<bool> alive = alive_;
    framework::ListenerMgr::addListener(gameCenter_, framework::GameCenterManager::PLAYER_AUTHENTICATED,
                                        platform::Listener(platform::ListenerKey::of(this, hook),
                                                           [alive, handler = std::move(handler)](platform::Event&) {
                                                               if (alive.lock()) {
                                                                   handler();
                                                               }
                                                           }),
                                        LISTENER_GROUP);
}

void LoginPage::sendGPLogin() {
    auto google = framework::GooglePlus::gI(stage());
    std::weak_ptr<bool> alive = alive_;
    // The two old listeners go before the new ones are added: a second attempt would otherwise
    // send the login twice. The numbers 20 and 21 keep the success and the error listener apart.
    framework::ListenerMgr::removeListener(google, framework::GooglePlus::GPLUS_LOAD_COMPLETE,
                                           platform::ListenerKey::of(this, 20), LISTENER_GROUP);
    framework::ListenerMgr::removeListener(google, framework::GooglePlus::GPLUS_LOAD_ERROR,
                                           platform::ListenerKey::of(this, 21), LISTENER_GROUP);
    framework::ListenerMgr::addListener(google, framework::GooglePlus::GPLUS_LOAD_COMPLETE,
                                        platform::Listener(platform::ListenerKey::of(this, 20),
                                                           [this, alive](platform::Event&) {
                                                               if (alive.lock()) {
                                                                   onGPLogged();
                                                               }
                                                           }),
                                        LISTENER_GROUP);
    // Refused in the browser or by Google: the menu again rather than the no-answer wait.
    framework::ListenerMgr::addListener(google, framework::GooglePlus::GPLUS_LOAD_ERROR,
                                        platform::Listener(platform::ListenerKey::of(this, 21),
                                                           [this, alive](platform::Event&) {
                                                               if (alive.lock()) {
                                                                   stopTimers();
                                                                   onLoginError(nullptr);
                                                               }
                                                           }),
                                        LISTENER_GROUP);
    if (auto close = Assets::get("clipBtnFermer")) {
        close->setName("btnFermerGoogle");
        google->addCloseButton(close);
    }
    // Called last, once both outcomes have a listener. The login goes on in onGPLogged.
    google->connect();
}

void LoginPage::onGPLogged() {
    const nlohmann::json& infos = framework::GooglePlus::gI()->getInfos();
    // member gives null when there is no token; the request is then sent with null and the
    // server's refusal brings the menu back.
    sendLogin("GPLogin", {member(infos, "ACCESS_TOKEN")});
}

void LoginPage::sendGCMLogin() {
    if (!gameCenter_) {
        return;
    }
    // The hook comes before authenticate, so that an immediate authentication is caught as well.
    hookGameCenter(kGCMLoggedHook, [this] { onGCMLogged(); });
    gameCenter_->authenticate();
}

void LoginPage::onGCMLogged() {
    if (!gameCenter_) {
        return;
    }
    // Unhooked before the login is sent: a later authentication event does not log in again unless
    // sendGCMLogin hooks anew.
    framework::ListenerMgr::removeListener(gameCenter_, framework::GameCenterManager::PLAYER_AUTHENTICATED,
                                           platform::ListenerKey::of(this, kGCMLoggedHook), LISTENER_GROUP);
    const auto* player = gameCenter_->getPlayer();
    // Without a player nothing is sent, and running timers are left to bring the menu back.
    if (!player) {
        return;
    }
    // The identity verification goes with the player id: the server believes only what the signature proves.
    sendLogin("GCLogin", {player->id, player->alias, uuid_, player->verification});
}

// Links the Game Center player to the account that has just logged in with the device. It is
// hooked by onResultLogin and does not change the page's state.
void LoginPage::onGameCenterLogged() {
    const auto* player = gameCenter_ ? gameCenter_->getPlayer() : nullptr;
    if (!player || !Globals::gateway) {
        return;
    }
    // The answer may come after the hand-over, once the page is gone: it stores through a store of its own.
    Globals::gateway->executeWithCallback(std::string(ACTION_PREFIX) + "lierGC",
                                          [](const nlohmann::json& answer) {
                                              if (RecordKey::truthy(member(answer, "success"))) {
                                                  TolmireVandroCache cache;
                                                  cache.storeGameCenterLink();
                                                  cache.close();
                                              }
                                          },
                                          {player->id, uuid_, player->verification});
}

// ---- Facebook ----

void LoginPage::initFB() {
    // The connector keeps the callbacks of the first page; a second initialisation is not needed,
    // as they look up current_ at each call.
    if (isFBinitialized_) {
        return;
    }
    isFBinitialized_ = true;
    auto* stage = Globals::app ? Globals::app->stage() : nullptr;
    // Turns a method into a callback without binding it to a page. The page is looked up when the
    // callback runs, so a page built later receives it, and without a page nothing happens.
    auto reach = [](void (LoginPage::*handler)()) {
        return [handler](const nlohmann::json&) {
            if (current_) {
                (current_->*handler)();
            }
        };
    };
    framework::AFacebookConnect::initialize(
        framework::ConfigXMLManager::getOption("fbAppid"), {"basic_info", "email"},
        stage ? std::static_pointer_cast<platform::Stage>(stage->sharedFromThis()) : nullptr,
        reach(&LoginPage::onFBLogged), reach(&LoginPage::onFBInitNotLogged), reach(&LoginPage::onFBLoginFailed),
        reach(&LoginPage::onFBLoginFailed),
        [] {
            if (current_) {
                current_->onFBCallExtApp();
            }
        },
        "");
    const bool web = framework::DeviceInfo::isAirSimulator() ||
                     platform::DeviceProfile::current().os.find("iPhone OS 5") != std::string::npos;
    // Created after initialize, which supplies the application id, permissions and callbacks. An
    // existing connector is kept.
    if (!framework::AFacebookConnect::exists()) {
        framework::AFacebookConnect::create(web);
    }
}

void LoginPage::sendFBLogin() {
    framework::LogMgr::log("LoginPage - sendFBLogin");
    // Does nothing when the start has already done it; gI() below counts on the connector being
    // there.
    initFB();
    auto& facebook = framework::AFacebookConnect::gI();
    // Works in two passes. Without a session it starts a login and returns; the success callback
    // calls this method again, which then finds the session and sends its token.
    if (!facebook.checkLoggedInFacebook()) {
        // From now on a completed Facebook login goes on to the game server; a failed one brings the menu back
        // instead of leaving the page waiting.
        facebook.login(
            [](const nlohmann::json&) {
                if (current_) {
                    current_->sendFBLogin();
                }
            },
            [](const nlohmann::json&) {
                if (current_) {
                    current_->onFBLoginFailed();
                }
            });
        return;
    }
    // The token is read before the extra permissions are requested, and the game login does not
    // wait for the player's reply to that request.
    const std::string token = facebook.getAccessToken();
    facebook.requireExtraPermissions("publish_stream,publish_actions");
    sendLogin("FBLogin", {token});
}

void LoginPage::onFBLogged() {
    // A session remembered by Facebook is used just when the stored network is Facebook. Otherwise
    // it would override the network the player last logged in with.
    if (cache_ && cache_->autoLog() == TolmireVandroCache::NETWORK_FACEBOOK) {
        sendFBLogin();
    }
}

void LoginPage::onFBInitNotLogged() {
    framework::LogMgr::log("LoginPage - no remembered Facebook login");
    // A start that waits for the remembered Facebook login has nothing more to wait for.
    if (cache_ && cache_->autoLog() == TolmireVandroCache::NETWORK_FACEBOOK && !sendLoginOK_ && !logged_) {
        stopTimers();
        onLoginError(nullptr);
    }
}

void LoginPage::onFBLoginFailed() {
    // The timers stop first, so that none of them shows the no-answer text over the menu that
    // onLoginError brings back.
    stopTimers();
    onLoginError(nullptr);
}

void LoginPage::onFBCallExtApp() {
    // The login goes on outside the page, for as long as the player takes. With the timers
    // stopped, the success or failure callback decides what comes next.
    stopTimers();
}

void LoginPage::sendAutoLogin() {
    // The button for playing at once uses the Game Center identity when one is already
    // authenticated, and the device identifier otherwise.
    if (isIos() && gameCenter_ && gameCenter_->autenticated()) {
        sendGCMLogin();
        return;
    }
    std::string id = cache_ ? cache_->uuid2().value_or("") : std::string();
    // The stored identifier comes first; one is derived only when the store is closed or holds
    // none.
    if (id.empty()) {
        id = framework::UIDUtil::createUIDFromMACAdress();
    }
    sendLogin("autologin", {id});
}

// The common way to the server for a login. It clears the page, starts the no-answer timers and
// sends the method's name behind ACTION_PREFIX. args holds copies of the typed texts, so removing
// the form here does not lose them.
void LoginPage::sendLogin(const std::string& method, const std::vector<nlohmann::json>& args) {
    framework::LogMgr::log("LoginPage - sendLogin : " + method);
    loading(framework::Translator::tr("_CONNEXION", "Connexion* (" + method + ")"));
    // Lets onLogged hand over again. activateLogin sets the flag back, so an answer that comes
    // once the menu has returned does not start the game.
    blockAutologin_ = false;
    // Must come before startTimer, since it would also stop the timer started below. It ends the
    // timers of the automatic login too.
    stopTimers();
    sendLoginOK_ = false;
    startTimer(loginTimer_, kLoginMs, [this] {
        if (!sendLoginOK_) {
            showStatus(framework::Translator::tr("_CONNEXION_ERROR", "Aucune réponse du serveur*"));
            startTimer(lTimer_, kLMs, [this] { loginScreen(); });
        }
    });
    // The timers already run at this point: without a gateway the page shows the no-answer text
    // and then returns to the menu.
    if (!Globals::gateway) {
        return;
    }
    // Each request takes the next number. If request 4 is followed by request 5, the answer to 4
    // finds requestTag_ at 5 and is dropped. Sign-up counts with the same member, so the two kinds
    // supersede each other.
    const std::uint64_t tag = ++requestTag_;
    std::weak_ptr<bool> alive = alive_;
    Globals::gateway->executeWithCallback(
        ACTION_PREFIX + method,
        [this, alive, tag](const nlohmann::json& answer) {
            // An answer to an earlier request would log in whoever that request named.
            if (alive.lock() && tag == requestTag_) {
                onResultLogin(answer);
            }
        },
        args);
}

// ---- answers ----

void LoginPage::onResultLogin(const nlohmann::json& answer) {
    framework::LogMgr::log("LoginPage - onResultLogin");
    loading(framework::Translator::tr("_CONNEXION_OK1", "Vérifications des données de connexion*"));
    // Records that an answer came, whether it accepts or refuses; the timer callbacks test it
    // before they show the no-answer text.
    sendLoginOK_ = true;
    stopTimers();
    if (!succeeded(answer)) {
        onLoginError(answer);
        return;
    }
    // An answer that is just true names no network: nothing is stored for the next start.
    const std::string network = textOf(member(answer, "network"));
    if (cache_) {
        cache_->storeLogin(answer);
    }
    // A device account on iOS is brought together with Game Center. If the player is already
    // authenticated, a second login with that identity replaces this one and the hand-over waits
    // for its answer. If not, the game starts now and a hook links the account when the
    // authentication comes.
    if (network == TolmireVandroCache::NETWORK_MOBILE && isIos() && gameCenter_) {
        if (gameCenter_->autenticated()) {
            sendGCMLogin();
            return;
        }
        hookGameCenter(kGameCenterLinkHook, [this] { onGameCenterLogged(); });
    }
    // Set before onLogged, so that the network is known when initNext runs.
    if (Globals::app && !network.empty()) {
        Globals::app->setNetwork(appNetwork(network));
    }
    onLogged();
    // Sent after the hand-over, and also when the answer names no network, in which case the name
    // is empty.
    sendLoglogin(network.empty() ? network : appNetwork(network));
}

// The application uses another name for Facebook than the store does: "facebook" becomes
// "facebookMobile", and other names pass unchanged.
std::string LoginPage::appNetwork(const std::string& network) {
    return network == TolmireVandroCache::NETWORK_FACEBOOK ? std::string("facebookMobile") : network;
}

void LoginPage::onLogged() {
    framework::LogMgr::log("LoginPage - onLogged");
    // Also over the menu when it came back meanwhile: the logo leads to it again.
    loading(framework::Translator::tr("_CONNEXION_OK", "Connexion réussie, chargement du jeu*"));
    // Hands over once. logged_ stops a second call, and blockAutologin_ stops an answer to a login
    // that the player left by going back to the menu. activateLogin resets the first and sets the
    // second.
    if (!logged_ && !blockAutologin_) {
        logged_ = true;
        if (Globals::app) {
            Globals::app->initNext();
        }
    }
}

// Brings the menu back for a refusal as well as for a connector's failure. The answer is not read,
// so callers without one pass null.
void LoginPage::onLoginError(const nlohmann::json& /*answer*/) {
    framework::LogMgr::log("LoginPage - onLoginError");
    hideStatus();
    activateLogin();
}

std::string LoginPage::systemDescription() {
    if (framework::DeviceInfo::device() == framework::DeviceInfo::IOS_DEVICE) {
        return platform::DeviceProfile::current().os;
    }
    // A reference, so the name written for Amazon devices stays in the shared properties for later
    // readers as well.
    auto& properties = framework::DeviceInfo::deviceProperties();
    if (framework::DeviceInfo::isAmazon()) {
        properties["OS_NAME"] = "Amazon";
    }
    // The three parts are joined with blanks: "Amazon", "5" and "X" give "Amazon 5 X".
    return properties["OS_NAME"] + " " + properties["OS_VERSION"] + " " + properties["PRODUCT_MODEL"];
}

void LoginPage::sendLoglogin(const std::string& network) {
    if (!Globals::gateway) {
        return;
    }
    // An empty object off iOS, so the argument keeps its place and type on the other devices.
    nlohmann::json ids = nlohmann::json::object();
    if (framework::DeviceInfo::device() == framework::DeviceInfo::IOS_DEVICE) {
        // FIXME: the identifier for advertising comes with the advertising facade.
        ids = {{"idfv", platform::DeviceProfile::current().vendorIdentifier}, {"idfa", ""}};
    }
    // Sent for the server's record: the empty callback means that the answer is not looked at.
    Globals::gateway->executeWithCallback(
        ACTION_LOGLOGIN, {},
        {systemDescription(), network, ids, framework::ConfigXMLManager::getOption("__.versionNumber")});
}

// The end of the no-answer path. The texts are loaded once more, and without a callback of its own
// that load ends in activateLogin.
void LoginPage::loginScreen() {
    framework::LogMgr::log("LoginPage - loginScreen");
    stopTimers();
    loadLang();
    logTaps();
}

void LoginPage::logTaps() {
    auto* stage = this->stage();
    // One listener for each page, however often loginScreen runs. Without a stage the flag stays
    // false, so the next call tries again.
    if (loggingTaps_ || !stage) {
        return;
    }
    loggingTaps_ = true;
    std::weak_ptr<bool> alive = alive_;
    framework::ListenerMgr::addListener(
        std::static_pointer_cast<platform::Stage>(stage->sharedFromThis()), platform::MouseEvent::CLICK,
        platform::Listener(platform::ListenerKey::of(this, 1),
                           [alive](platform::Event& event) {
                               if (!alive.lock()) {
                                   return;
                               }
                               // Names only: a tap on a field must not write what was typed into it.
                               auto* target = dynamic_cast<platform::DisplayObject*>(event.target());
                               // The target is not necessarily a display object; the cast then
                               // gives null and an empty name is logged.
                               framework::LogMgr::log("LoginPage - tap :", target ? target->name() : std::string());
                           }),
        LISTENER_GROUP);
}

void LoginPage::sendInscription(const std::string& pseudo, const std::string& password, const std::string& mail,
                                bool optin, bool cgu) {
    framework::LogMgr::log("LoginPage - sendInscription");
    // As in sendLogin, a success may hand over again. The form stays in place during the wait, and
    // no timer is started.
    blockAutologin_ = false;
    if (!Globals::gateway) {
        return;
    }
    // Taking a new number also cancels the effect of a login answer still on its way.
    const std::uint64_t tag = ++requestTag_;
    std::weak_ptr<bool> alive = alive_;
    Globals::gateway->executeWithCallback(std::string(ACTION_PREFIX) + "inscription",
                                          [this, alive, tag](const nlohmann::json& answer) {
                                              if (alive.lock() && tag == requestTag_) {
                                                  sendLoginCB(answer);
                                              }
                                          },
                                          {pseudo, password, mail, optin, cgu});
}

void LoginPage::sendLoginCB(const nlohmann::json& answer) {
    framework::LogMgr::log("LoginPage - sendLoginCB");
    if (succeeded(answer)) {
        // The credentials and the network are stored when the answer brings "login_pass"; a
        // success without it still hands over.
        if (!member(answer, "login_pass").is_null()) {
            if (cache_) {
                cache_->storeSignUp(answer);
            }
            if (Globals::app) {
                Globals::app->setNetwork(TolmireVandroCache::NETWORK_ZUMRAK);
            }
        }
        onLogged();
        return;
    }
    if (Globals::app) {
        // The message is handed to the application before the form is built again.
        Globals::app->handleGatewayCommonErrors(answer);
    }
    // The answer chooses the form: sign-up when it has an "inscription" member that is not null,
    // login otherwise. The form is new, so its fields start empty.
    showLoginInscription(!member(answer, "inscription").is_null());
}

// ---- menu ----

void LoginPage::removePart(std::shared_ptr<ondrel::UIGroup>& part) {
    if (part) {
        // A fade may still be running on the part; it is ended before the part goes.
        platform::Tween::killTweensOf(part);
        if (part->parent()) {
            removeChild(part.get());
        }
        part.reset();
    }
}

void LoginPage::removeMenu() {
    removePart(menu_);
}

void LoginPage::removeForm() {
    removePart(form_);
    // The fields go with their form. clickLogin and onClickShortInscription test these pointers,
    // so they do nothing when no form is there, and a login form does not inherit the sign-up
    // form's mail field.
    fieldLogin_.reset();
    fieldPassword_.reset();
    fieldMail_.reset();
    checkCgu_.reset();
    checkOptin_.reset();
}

// Shows the menu from any state and resets the login flags: a new login may hand over, while an
// answer still on its way may not. It does not stop timers; callers that need that call stopTimers
// first.
void LoginPage::activateLogin() {
    framework::LogMgr::log("LoginPage - activateLogin");
    logged_ = false;
    blockAutologin_ = true;
    // The form's handler is dropped together with the form.
    VandroMobile::backFunction = nullptr;
    // An existing menu is kept. The logo is restored in this branch because the sign-up form,
    // which hides it, also removes the menu, so a hidden logo means that a menu has to be built.
    if (!menu_) {
        buildMenu();
        if (logo_) {
            logo_->setVisible(true);
        }
    }
    removeForm();
    hideStatus();
    // A new menu starts at alpha 0 and fades in over one second; one that is already visible does
    // not change.
    platform::Tween::to(menu_, 1, {.properties = {{"alpha", 1.0}}});
    menu_->setMouseEnabled(true);
    menu_->setMouseChildren(true);
}

void LoginPage::buildMenu() {
    // The maker's logo is kept when the menu is removed, so later builds skip this part. If the
    // picture was not found, the next build asks again.
    if (!makerLogo_) {
        makerLogo_ = Assets::get("icoZumrak");
        if (makerLogo_) {
            makerLogo_->setName("icoZumrak");
            makerLogo_->setWidth(100);
            makerLogo_->setHeight(100);
            makerLogo_->setX((width() - 100) / 2);
            makerLogo_->setY(height() - 100);
            if (auto* interactive = dynamic_cast<platform::InteractiveObject*>(makerLogo_.get())) {
                interactive->setMouseEnabled(false);
            }
            addChild(makerLogo_);
        }
    }
    auto column = std::make_shared<ondrel::UIVGroup>(kColumnWidth);
    column->setName("menu");
    column->setHorizontalAlign("center");
    column->setVerticalGap(20);
    auto signUp = std::make_shared<BtnAction>(framework::Translator::tr("_INSCRIPTION", "INSCRIPTION*"), kColumnWidth);
    signUp->setName("btnInscription");
    onTap(signUp, [this] { showLoginInscription(true); });
    column->addChild(signUp);
    auto play = std::make_shared<BtnAction>(framework::Translator::tr("_JOUER", "JOUER*"), kColumnWidth);
    play->setName("btnJouer");
    onTap(play, [this] { showLoginInscription(false); });
    column->addChild(play);
    column->addChild(buildFlags());
    column->setX((width() - kColumnWidth) / 2);
    column->setY(height() / 2 + 60);
    // Transparent until activateLogin fades it in.
    column->setAlpha(0);
    menu_ = column;
    addChild(menu_);
}

std::shared_ptr<ondrel::UIGroup> LoginPage::buildFlags() {
    auto rows = std::make_shared<ondrel::UIVGroup>();
    rows->setName("flags");
    rows->setHorizontalAlign("center");
    rows->setVerticalGap(10);
    const nlohmann::json langues = ServerDefMgr::getDefine("LANGUES");
    // Without a list of languages the menu gets an empty group, and the rest of it is built as
    // usual.
    if (!langues.is_array()) {
        return rows;
    }
    std::shared_ptr<ondrel::UIHGroup> row;
    int inRow = 0;
    for (const auto& entry : langues) {
        const std::string code = textOf(member(entry, "code"));
        const std::string langToLoad = textOf(member(entry, "langToLoad"));
        // Both codes are needed: one picks the flag's picture, the other the texts to load.
        if (code.empty() || langToLoad.empty()) {
            continue;
        }
        auto holder = MenuPageParts::flag(code, kFlagSize);
        if (!holder) {
            continue;
        }
        // A row is opened when a flag is ready to go into it, so skipped entries leave neither
        // gaps nor empty rows. If kFlagsPerRow were 4, six usable flags would give a row of four
        // and a row of two.
        if (!row || inRow == kFlagsPerRow) {
            row = std::make_shared<ondrel::UIHGroup>();
            row->setHorizontalGap(10);
            rows->addChild(row);
            inRow = 0;
        }
        // The code is captured by value because langToLoad ends with this turn of the loop.
        onTap(holder, [this, langToLoad] { onFlag(langToLoad); });
        row->addChild(holder);
        ++inRow;
    }
    return rows;
}

void LoginPage::onFlag(const std::string& langToLoad) {
    // The choice is not stored here: the options screen keeps the player's language.
    if (Globals::app) {
        // Must come before loadLang, which reads the language through lang().
        Globals::app->setLang(langToLoad);
    }
    // The menu's texts are those of its building: it is built anew once the new language's texts are in.
    removeMenu();
    loadLang();
}

// ---- forms ----

std::shared_ptr<InputTxt> LoginPage::inputField(const std::string& placeholder, const char* name) {
    // The first argument is the hint shown in the field. Liaisons builds its fields with this
    // method too, so a change here shows on both pages.
    auto input =
        std::make_shared<InputTxtCustom>(placeholder, "champInputAccueil", "textInputAccueil", "textInputAccueil");
    input->setName(name);
    input->setWidth(kFieldWidth);
    input->modifyTxt("width", kFieldWidth - 20);
    return input;
}

std::shared_ptr<platform::DisplayObject> LoginPage::separatorBar() {
    auto bar = std::make_shared<ondrel::UIGroup>();
    bar->setWidth(kFieldWidth);
    bar->setHeight(5);
    bar->setBackgroundColor(0xFFFFFF);
    bar->setBackgroundAlpha(0.5);
    // Half of the height of 5, which rounds the ends fully.
    bar->setCornerRadius(2.5);
    return bar;
}

// Builds either form from scratch and puts it in the place of the menu or of the other form. The
// two share the Facebook button, the name and password fields and the button for playing at once;
// sign-up adds the mail field and two check boxes.
void LoginPage::showLoginInscription(bool inscription) {
    framework::LogMgr::log("LoginPage - showLoginInscription");
    removeForm();
    formIsInscription_ = inscription;
    const double panelHeight = inscription ? 770 : 530;
    auto form = std::make_shared<ondrel::UIGroup>();
    form->setName(inscription ? "formInscription" : "formLogin");
    form->setWidth(kColumnWidth);
    form->setHeight(panelHeight);
    for (int i = 0; i < (inscription ? 2 : 1); ++i) {
        auto panel = WidgetArt::clip("clipFondMenu");
        panel->gotoAndStop("fond_menu_noir");
        panel->setWidth(kColumnWidth);
        panel->setHeight(panelHeight);
        panel->setMouseEnabled(false);
        panel->setName("panel");
        form->addChild(panel);
    }
    if (logo_) {
        // The taller sign-up form takes the logo's room, and with it the logo's way back to the
        // menu; the close button and the back key remain.
        logo_->setVisible(!inscription);
    }

    auto column = std::make_shared<ondrel::UIVGroup>(kColumnWidth);
    column->setHorizontalAlign("center");
    column->setVerticalGap(inscription ? 12 : 8);
    column->setY(20);

    auto fb = std::make_shared<BtnAction>(framework::Translator::tr("_JOUER_FB", "Se connecter avec Facebook*"),
                                          kWideButtonWidth, 120, BtnAction::COLOR_BOOSTER_NORMAL);
    fb->setName("btnFacebook");
    if (auto icon = Assets::get("icoFB")) {
        icon->setWidth(100);
        icon->setHeight(100);
        fb->setIcon(icon);
    }
    onTap(fb, [this] { sendFBLogin(); });
    column->addChild(fb);
    column->addChild(separator());

    auto description = std::make_shared<LabelTxt>(
        inscription
            ? framework::Translator::tr("_ACCUEIL_CREER_COMPTE_TOLMIRE", "Créer un compte Tolmire Derav :*")
            : framework::Translator::tr("_ACCUEIL_CONNECTER_COMPTE_TOLMIRE", "Utiliser un compte Tolmire Derav :*"),
        kFieldWidth, 40);
    column->addChild(description);

    fieldLogin_ = inputField(framework::Translator::tr("_IDENTIFIANT_MAJ", "IDENTIFIANT"), "login");
    fieldPassword_ = inputField(framework::Translator::tr("_PASSWORD_MAJ", "PASSWORD"), "password");
    fieldPassword_->setDisplayAsPassword(true);
    column->addChild(fieldLogin_);
    column->addChild(fieldPassword_);
    // Enter in either field logs in, in both forms.
    for (const auto& input : {fieldLogin_, fieldPassword_}) {
        framework::ListenerMgr::addListener(input, platform::KeyboardEvent::KEY_UP,
                                            platform::Listener(platform::ListenerKey::unique(),
                                                               [this](platform::Event& event) {
                                                                   const auto* key =
                                                                       dynamic_cast<platform::KeyboardEvent*>(&event);
                                                                   if (key && key->keyCode == kEnterKey) {
                                                                       clickLogin();
                                                                   }
                                                               }),
                                            LISTENER_GROUP);
    }
    if (inscription) {
        fieldMail_ = inputField(framework::Translator::tr("_MAIL", "MAIL*"), "mail");
        column->addChild(fieldMail_);

        // A check box (unticked) with its text, in a row.
        auto checkRow = [](std::shared_ptr<CheckBox>& box, const std::string& name, const std::string& text, double w,
                           double h) {
            auto row = std::make_shared<ondrel::UIHGroup>();
            row->setHorizontalGap(10);
            // The box is made here and stored through the reference, so the page's member can be
            // read when the form is sent.
            box = std::make_shared<CheckBox>();
            box->setName(name);
            row->addChild(box);
            auto label = std::make_shared<LabelTxt>(text, w, h);
            label->setName("txt_" + name);
            row->addChild(label);
            return row;
        };
        auto termsRow =
            checkRow(checkCgu_, "cgu", framework::Translator::tr("_MOBILE_ACCEPT_CGU", "J'accepte les CGU*"), 260, 50);
        auto link =
            std::make_shared<LabelTxt>(framework::Translator::tr("_MOBILE_VOIR_CGU", "(Voir)"), 100, 50, false, "gold");
        link->setName("voirCgu");
        onTap(link, [this] { openCgu(); });
        termsRow->addChild(link);
        column->addChild(termsRow);
        column->addChild(
            checkRow(checkOptin_, "optin",
                     framework::Translator::tr("_MOBILE_ACCEPT_OPTIN",
                                               "J'accepte de recevoirs des offres de Zumrak ou  de ses partenaires"),
                     kFieldWidth - 60, 60));
    }
    auto action = std::make_shared<BtnSmall>(inscription ? framework::Translator::tr("_INSCRIPTION", "_INSCRIPTION*")
                                                         : framework::Translator::tr("_CONNECTER", "CONNECTER*"));
    action->setName(inscription ? "btnInscrire" : "btnConnecter");
    if (inscription) {
        onTap(action, [this] { onClickShortInscription(); });
    } else {
        onTap(action, [this] { clickLogin(); });
    }
    column->addChild(action);
    column->addChild(separator());
    auto playNow = std::make_shared<BtnAction>(framework::Translator::tr("_JOUER_MAINTENANT", "JOUER MAINTENANT !*"),
                                               kWideButtonWidth, 90);
    playNow->setName("btnJouerMaintenant");
    onTap(playNow, [this] { sendAutoLogin(); });
    column->addChild(playNow);
    // The column keeps inside its panel: with our fonts the sign-up form's rows leave less room than its usual gaps
    // take, and the last button would hang over the panel's edge.
    double rows = 0;
    for (int i = 0; i < column->numChildren(); ++i) {
        rows += column->getChildAt(i)->height();
    }
    // The height left for gaps, with the column's top offset of 20 kept at the bottom as well. In
    // the login form, rows adding up to 470 leave 530 - 40 - 470 = 20.
    const double room = panelHeight - 2 * column->y() - rows;
    // Eight children have seven gaps: at 8 each they need 56, more than the 20 of that example, so
    // the gap becomes floor(20 / 7) = 2. Rows that are too tall make the room negative, and max
    // holds the gap at 0. The count test avoids a division by zero.
    if (column->numChildren() > 1 && room < column->verticalGap() * (column->numChildren() - 1)) {
        column->setVerticalGap(std::max(0.0, std::floor(room / (column->numChildren() - 1))));
    }
    form->addChild(column);

    if (auto close = Assets::get("clipBtnFermer")) {
        close->setName("close");
        // Moves the button out over the panel's top right corner: one of 60 by 60 gets x =
        // kColumnWidth - 40 and y = -20.
        close->setX(kColumnWidth - close->width() / 2 - 10);
        close->setY(-close->height() / 2 + 10);
        onTap(close, [this] { activateLogin(); });
        form->addChild(close);
    }
    // The back key closes the form as its close button does; on the login menu it offers to quit.
    VandroMobile::backFunction = [this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.lock()) {
            activateLogin();
        }
    };
    form->setX((width() - kColumnWidth) / 2);
    // Sign-up is centred, so a page 1000 high puts it at (1000 - 770) / 2 = 115. The login form
    // has a fixed place that leaves the logo visible above it.
    form->setY(inscription ? (height() - panelHeight) / 2 : 290);
    form->setAlpha(0);
    form_ = form;
    addChild(form_);
    removeMenu();
    platform::Tween::to(form_, 0.3, {.properties = {{"alpha", 1.0}}});
}

void LoginPage::clickLogin() {
    // An empty name sends nothing. An empty password is sent as it is, and the server answers for
    // it.
    if (!fieldLogin_ || fieldLogin_->text().empty()) {
        return;
    }
    sendLogin("login", {fieldLogin_->text(), fieldPassword_ ? fieldPassword_->text() : std::string()});
}

void LoginPage::onClickShortInscription() {
    // Name, password and mail must all be filled in; otherwise the tap has no effect and shows no
    // message.
    if (!fieldLogin_ || !fieldPassword_ || !fieldMail_ || fieldLogin_->text().empty() ||
        fieldPassword_->text().empty() || fieldMail_->text().empty()) {
        return;
    }
    if (!checkCgu_ || !checkCgu_->selected()) {
        // The key has no text of its own on the server's side: without a default the player would see nothing.
        const std::string text = framework::Translator::tr(
            "_INSCR_ER_CGU", lang() == "fr" ? "Vous devez accepter les CGU pour vous inscrire."
                                            : "You must accept the terms of use to sign up.");
        if (Globals::app) {
            // The text is wrapped in the shape of a server error, so that it appears in the same
            // way as a refusal from the gateway.
            Globals::app->handleGatewayCommonErrors({{"error", {{"type", "message"}, {"text", text}}}});
        }
        return;
    }
    // The last argument is a plain true because the terms box was tested just above. An absent
    // offers box counts as not ticked.
    sendInscription(fieldLogin_->text(), fieldPassword_->text(), fieldMail_->text(),
                    checkOptin_ && checkOptin_->selected(), true);
}

void LoginPage::openCgu() {
    if (!Globals::gateway) {
        return;
    }
    // The address comes from the server at each tap. The callback uses nothing of the page and
    // needs no token.
    Globals::gateway->executeWithCallback(ACTION_CGU_URL, [](const nlohmann::json& answer) {
        const std::string url = textOf(member(answer, "url"));
        // The opener refuses anything but http(s) and mailto addresses.
        if (!url.empty()) {
            platform::Opener::current()->open(url);
        }
    });
}

} // namespace app
