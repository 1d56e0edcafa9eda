#include "app/Vandro.h"

#include "app/Globals.h"
#include "app/assets/Assets.h"
#include "app/bank/APurchaseMgr.h"
#include "app/core/GameSymbols.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/RecordKey.h"
#include "app/core/ScreenMgr.h"
#include "app/core/ServerDefMgr.h"
#include "app/core/TolmireVandroCache.h"
#include "app/core/VandroGateway.h"
#include "app/defines/GuiDef.h"
#include "app/defines/LayerDef.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/game/GameInterface.h"
#include "app/gui/game/MatchMaking.h"
#include "app/gui/player/IPlayerInfos.h"
#include "app/tools/Maintenance.h"
#include "framework/core/LogMgr.h"
#include "framework/display/AnimatedBitmapData.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "framework/mobile/ConfigXMLManager.h"
#include "framework/multiplayer/MultiPlayerClient.h"
#include "framework/tools/system/DeviceInfo.h"
#include "ondrel/containers/UIGroup.h"
#include "ondrel/core/managers/LayerManager.h"
#include "platform/core/Error.h"
#include "platform/core/JsonText.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/events/SecurityErrorEvent.h"
#include "platform/events/TimerEvent.h"
#include "platform/net/URLLoader.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLRequestMethod.h"
#include "platform/net/URLVariables.h"
#include "platform/reflect/Reflection.h"
#include "platform/time/Loop.h"
#include "platform/time/Timer.h"
#include "platform/tween/Tween.h"

#include <functional>
#include <typeinfo>

namespace app {

std::vector<std::string> Vandro::beforeBase(Vandro* self) {
    // FIXME: the friends service registers the application object as a receiver of every poll with the polls.
    Globals::app = self;
    framework::LogMgr::isRelease = true;
    framework::LogMgr::onlyAlert = true;
    return LayerDef::all();
}

Vandro::Vandro(unsigned baseScreenDPI, unsigned assetsDPI, std::shared_ptr<ondrel::UIAbstractSkin> skin)
    : Vandro(baseScreenDPI, assetsDPI, std::move(skin), &GameSymbols::registerVandroSymbols) {}

Vandro::Vandro(unsigned baseScreenDPI, unsigned assetsDPI, std::shared_ptr<ondrel::UIAbstractSkin> skin,
               SymbolRegistration symbols)
    : ondrel::Application(beforeBase(this), baseScreenDPI, assetsDPI, 768, 1024, std::move(skin)), symbols_(symbols),
      screenMgr_(std::make_shared<ScreenMgr>(this)) {
    registerUISymbolicTextSymbols();
}

Vandro::~Vandro() {
    stopPolls();
    if (mpc_) {
        mpc_->removeDelegate(this);
        if (mpc_->connected()) {
            mpc_->disconnect();
        }
        mpc_.reset();
    }
    if (auto purchases = listenedPurchases_.lock()) {
        framework::ListenerMgr::removeListener(purchases, APurchaseMgr::ACTION_ENDED,
                                               platform::ListenerKey::of(this, 1));
    }
    if (timerDirectAchat_) {
        timerDirectAchat_->reset();
        framework::ListenerMgr::removeAllOnTarget(timerDirectAchat_);
    }
    if (Globals::app == this) {
        Globals::app = nullptr;
    }
}

void Vandro::registerUISymbolicTextSymbols() {
    if (symbols_ != nullptr) {
        symbols_();
    }
}

void Vandro::init(platform::Event* event) {
    // Errors that escape a handler are caught and logged by the loop; the report to the server is this object's.
    if (auto* loop = platform::Loop::currentOrNull()) {
        std::weak_ptr<Vandro> weak = std::static_pointer_cast<Vandro>(sharedFromThis());
        loop->setUncaughtErrorHandler([weak](const std::exception* error, const char* what) {
            if (auto self = weak.lock()) {
                // The class of the error and what the loop ran: names only, nothing of the objects' contents.
                const std::string type =
                    error ? platform::demangledTypeName(typeid(*error).name()) : std::string("unknown");
                self->uncaughtErrorHandler(error ? error->what() : std::string(), 0, std::string(), type + ":" + what);
            }
        });
    }
    const std::string root = Globals::urlroot.value_or("");
    Globals::urlrootI18n = root + "i18n/";
    Globals::urlrootStatic = root + "images/" + (framework::DeviceInfo::isHDScreen() ? "HD/" : "LD/");
    ondrel::Application::init(event);
    connectServices();
    if (Globals::gateway) {
        std::weak_ptr<Vandro> weak = std::static_pointer_cast<Vandro>(sharedFromThis());
        Globals::gateway->executeWithCallback(ACTION_ANALYTICS, [weak](const nlohmann::json& answer) {
            if (auto self = weak.lock()) {
                // FIXME: the analytics facade takes these settings (with the stage) once it exists.
                self->analyticsSettings_ = answer;
            }
        });
    }
    if (platform::Stage* stage = this->stage()) {
        framework::AnimatedBitmapData::init(std::static_pointer_cast<platform::Stage>(stage->sharedFromThis()));
    }
}

void Vandro::connectServices() {
    auto self = std::static_pointer_cast<Vandro>(sharedFromThis());
    if (Globals::gateway) {
        VandroGateway::Services services;
        services.application = std::static_pointer_cast<IGatewayApplication>(self);
        services.screenMgr = screenMgr_;
        services.popMessageMgr = PopMessageMgr::gI();
        services.maintenance = Maintenance::gI();
        Globals::gateway->setServices(services);
    }
    Maintenance::Services maintenance;
    maintenance.gateway = Globals::gateway;
    maintenance.screenMgr = screenMgr_;
    maintenance.popMessageMgr = PopMessageMgr::gI();
    Maintenance::gI()->setServices(maintenance);
}

void Vandro::setLang(const std::string& code) {
    lang_ = code;
    GameSymbols::applyLanguageFonts(code);
}

void Vandro::logout() {
    stopPolls();
    if (Globals::gateway) {
        Globals::gateway->dropPendingRelogs();
    }
    try {
        TolmireVandroCache cache;
        cache.removeAutoLog();
        cache.removeToken();
    } catch (const platform::Error& e) {
        framework::LogMgr::logAlert(framework::LogMgr::ERROR,
                                    "Vandro :: the key-value store cannot be written:", e.what());
    }
    playerInfo_.reset();
    screenMgr_->reset();
    loadLoginScreen();
}

void Vandro::startPolls() {
    if (!tickTimer_) {
        tickTimer_ = std::make_shared<platform::Timer>(kTickMs, 0);
        framework::ListenerMgr::addListener(
            tickTimer_, platform::TimerEvent::TIMER,
            platform::Listener(platform::ListenerKey::unique(), [this](platform::Event&) { tick(); }));
        tickTimer_->start();
    }
    if (!tickAmisTimer_ && hasAccess("amis")) {
        const nlohmann::json period = ServerDefMgr::getDefine("TICK_AMIS_PERIODE");
        const double ms = period.is_number() && period.get<double>() > 0 ? period.get<double>() : kDefaultTickAmisMs;
        tickAmisTimer_ = std::make_shared<platform::Timer>(ms, 0);
        framework::ListenerMgr::addListener(
            tickAmisTimer_, platform::TimerEvent::TIMER,
            platform::Listener(platform::ListenerKey::unique(), [this](platform::Event&) { tick_amis(); }));
        tickAmisTimer_->start();
    }
    tick();
}

void Vandro::stopPolls() {
    for (auto* timer : {&tickTimer_, &tickAmisTimer_}) {
        if (*timer) {
            (*timer)->reset();
            framework::ListenerMgr::removeAllOnTarget(*timer);
            timer->reset();
        }
    }
    if (loaderAmis_) {
        loaderAmis_->close();
    }
}

bool Vandro::pollsRunning() const {
    return (tickTimer_ && tickTimer_->running()) || (tickAmisTimer_ && tickAmisTimer_->running());
}

void Vandro::tick() {
    if (!Globals::gateway) {
        return;
    }
    std::weak_ptr<Vandro> weak = std::static_pointer_cast<Vandro>(sharedFromThis());
    Globals::gateway->executeWithCallback(ACTION_TICK, [weak](const nlohmann::json& answer) {
        if (auto self = weak.lock()) {
            self->onResultTick(answer);
        }
    });
}

void Vandro::onResultTick(const nlohmann::json& answer) {
    auto display = answer.find("display");
    if (display != answer.end() && display->is_array()) {
        for (const auto& entry : *display) {
            const auto data = entry.is_object() ? entry.find("data") : entry.end();
            if (!entry.is_object() || data == entry.end() || !data->is_string()) {
                continue;
            }
            if (auto panel = platform::JsonText::tryDecode(data->get<std::string>())) {
                PopMessageMgr::gI()->constructDisplay(*panel);
            }
        }
    }
    // FIXME: the administrator monitor's count of connected players comes with the monitor.
}

void Vandro::tick_amis() {
    if (!playerInfo_ || !Globals::urlroot) {
        return;
    }
    // Built anew each time: after a relog the gateway carries another session, and the poll must carry it too.
    platform::URLRequest request(*Globals::urlroot + "tick_amis.php", platform::URLRequestMethod::POST);
    platform::URLVariables form;
    form.set("PHPSESSID",
             Globals::gateway && Globals::gateway->phpSessionId() ? *Globals::gateway->phpSessionId() : std::string());
    request.data = form;
    if (!loaderAmis_) {
        loaderAmis_ = std::make_shared<platform::URLLoader>();
        loaderAmis_->addEventListener(platform::Event::COMPLETE, [this](platform::Event&) { onRequestResponseAmis(); });
        // A failed poll is ignored: the next one comes with the timer.
        loaderAmis_->addEventListener(platform::IOErrorEvent::IO_ERROR, [](platform::Event&) {});
        loaderAmis_->addEventListener(platform::SecurityErrorEvent::SECURITY_ERROR, [](platform::Event&) {});
    }
    if (auto* loop = platform::Loop::currentOrNull()) {
        ping_ = loop->now();
    }
    loaderAmis_->close();
    loaderAmis_->load(request);
}

void Vandro::onRequestResponseAmis() {
    auto answer = platform::JsonText::tryDecode(loaderAmis_->data());
    if (!answer || !answer->is_object()) {
        return;
    }
    if (auto amis = amis_.lock()) {
        amis->updateAmis(*answer);
    } else {
        updateAmis(*answer);
    }
}

namespace {

bool truthy(const nlohmann::json& value) {
    return RecordKey::truthy(value);
}

nlohmann::json memberOf(const nlohmann::json& record, const char* name) {
    return record.is_object() && record.contains(name) ? record[name] : nlohmann::json();
}

} // namespace

bool Vandro::handleGatewayCommonErrors(const nlohmann::json& answer,
                                       std::function<void(const nlohmann::json&)> callback) {
    const nlohmann::json error = memberOf(answer, "error");
    const nlohmann::json type = memberOf(error, "type");
    if (!truthy(error) || !truthy(type)) {
        return false;
    }
    if (type == "currency") {
        const nlohmann::json currency = memberOf(error, "currency");
        if (currency == "coins" && truthy(memberOf(error, "forceInApp"))) {
            directPurchase(error);
        } else if (currency == "coins") {
            askForBank();
        } else if (currency == "cash") {
            askForCash();
        }
    } else if (type == "message") {
        const nlohmann::json text = memberOf(error, "text");
        const nlohmann::json key = memberOf(error, "key");
        if (truthy(text) && text.is_string()) {
            PopMessageMgr::gI()->showAlertMessage(text.get<std::string>(), std::move(callback));
        } else if (truthy(key) && key.is_string()) {
            PopMessageMgr::gI()->showAlertMessage(framework::Translator::tr(key.get<std::string>()),
                                                  std::move(callback));
        }
    }
    return true;
}

void Vandro::directPurchase(const nlohmann::json& error) {
    screenMgr_->displayLoadingScreen(
        framework::Translator::tr("_LOADING_BANQUE", "En attente du prestaire de paiement...*"));
    auto manager = APurchaseMgr::gI();
    if (!manager) {
        // No bank was set up (the reference data had no price tiers): nothing would ever end the wait.
        screenMgr_->displayLoadingScreen(false);
        PopMessageMgr::gI()->showAlertMessage(
            framework::Translator::tr("_ACHAT_IMPOSSIBLE", "Achat impossible pour le moment."));
        return;
    }
    if (listenedPurchases_.lock() != manager) {
        if (auto old = listenedPurchases_.lock()) {
            framework::ListenerMgr::removeListener(old, APurchaseMgr::ACTION_ENDED, platform::ListenerKey::of(this, 1));
        }
        framework::ListenerMgr::addListener(
            manager, APurchaseMgr::ACTION_ENDED,
            platform::Listener(platform::ListenerKey::of(this, 1), [this](platform::Event&) { onDirectAchat(); }));
        listenedPurchases_ = manager;
    }
    const nlohmann::json inAppId = memberOf(error, "inAppId");
    const std::string product = truthy(inAppId) && inAppId.is_string()
                                    ? inAppId.get<std::string>()
                                    : framework::ConfigXMLManager::getOption("defaultSKU");
    manager->buyProduct(product);
}

void Vandro::onDirectAchat() {
    // One reload at most: a further end while the delay runs starts it again.
    if (!timerDirectAchat_) {
        timerDirectAchat_ = std::make_shared<platform::Timer>(kReloadPlixMs, 1);
        framework::ListenerMgr::addListener(
            timerDirectAchat_, platform::TimerEvent::TIMER,
            platform::Listener(platform::ListenerKey::unique(), [this](platform::Event&) { reloadPlix(); }));
    }
    timerDirectAchat_->reset();
    timerDirectAchat_->start();
}

void Vandro::reloadPlix() {
    screenMgr_->displayLoadingScreen(false);
    if (timerDirectAchat_) {
        timerDirectAchat_->reset();
    }
    if (!Globals::gateway || !playerInfo_) {
        return;
    }
    std::weak_ptr<IPlayerInfos> player = playerInfo_;
    Globals::gateway->executeWithCallback(ACTION_CASH_CHECK, [player](const nlohmann::json& answer) {
        if (auto shown = player.lock()) {
            shown->onCashCheck(answer);
        }
    });
}

void Vandro::askForBank() {
    screenMgr_->chargerBanque(framework::Translator::tr("_PAS_ASSEZ_PLIX") + "\n" +
                              framework::Translator::tr("_CONFIRM_ACCES_BANQUE"));
}

void Vandro::askForCash() {
    std::weak_ptr<ScreenMgr> screens = screenMgr_;
    PopMessageMgr::gI()->showConfirmMessage(framework::Translator::tr("_PAS_ASSEZ_MONNAIE") + "\n" +
                                                framework::Translator::tr("_CONFIRM_ACCES_BANQUE_CRISTAUX"),
                                            [screens](const nlohmann::json& answer) {
                                                auto shown = screens.lock();
                                                if (shown && answer.is_number() &&
                                                    answer.get<int>() == PopMessageMgr::CONFIRM_YES) {
                                                    shown->chargerBoutiqueCristaux();
                                                }
                                            });
}

void Vandro::showBanque(const std::string& /*message*/) {}

void Vandro::updateAmis(const nlohmann::json& /*answer*/) {}

void Vandro::loadLoginScreen() {
    screenMgr_->chargerLoginPage();
}

void Vandro::initNext(platform::Event* /*event*/) {
    auto art = std::dynamic_pointer_cast<platform::MovieClip>(Assets::get("clipBackground"));
    // Each pass brings a new background: the one of an earlier pass goes, so that they do not pile up.
    if (bgHolder_) {
        ondrel::LayerManager::removeFromLayer(bgHolder_.get(), LayerDef::LAYER_BACKGROUND);
        bgHolder_.reset();
    }
    bg_ = art;
    if (bg_) {
        bg_->gotoAndStop(GuiDef::UI_FOND_LABEL_LIST[GuiDef::UI_FOND_MENU]);
        bg_->setAlpha(0);
        platform::Tween::to(bg_, 5, {.properties = {{"alpha", 1.0}}});
        auto holder = std::make_shared<ondrel::UIGroup>();
        holder->setWidth(bg_->width());
        holder->setHeight(bg_->height());
        holder->setHorizontalCenter(0);
        holder->setVerticalCenter(0);
        holder->addChild(bg_);
        bgHolder_ = holder;
        ondrel::LayerManager::addToLayer(holder, LayerDef::LAYER_BACKGROUND);
    }
    if (Globals::gateway) {
        std::weak_ptr<Vandro> weak = std::static_pointer_cast<Vandro>(sharedFromThis());
        Globals::gateway->executeWithCallback(ACTION_DATAS, [weak](const nlohmann::json& answer) {
            if (auto self = weak.lock()) {
                self->onLoadInfos(answer);
            }
        });
    }
    // FIXME: the rating prompt is counted here once the platform's rating service exists.
}

void Vandro::onLoadInfos(const nlohmann::json& /*answer*/) {}

void Vandro::uncaughtErrorHandler(const std::string& message, int errorId, const std::string& stackTrace,
                                  const std::string& targetDescription) {
    auto player = playerInfos();
    if (!Globals::gateway || !player || !player->isAdmin()) {
        return;
    }
    Globals::gateway->executeWithCallback(ACTION_LOG_ERRORS, {},
                                          {message, errorId, stackTrace, targetDescription, std::string()});
}

bool Vandro::hasAccess(const std::string& key) const {
    if (!access_.is_object()) {
        return true;
    }
    auto it = access_.find(key);
    return it == access_.end() || it->is_null() || RecordKey::truthy(*it);
}

void Vandro::launchGame(const nlohmann::json& params) {
    isInGame_ = true;
    screenMgr_->chargerGameInterface(params);
    // FIXME: the panel's energy check follows once the player panel exists.
}

namespace {

// Ends the tweens and delayed calls bound to the object and to everything below it.
void killAnimationsBelow(const std::shared_ptr<platform::DisplayObject>& object) {
    if (!object) {
        return;
    }
    platform::Tween::killTweensOf(object);
    platform::Tween::killDelayedCallsTo(object);
    if (auto* container = object->asContainer()) {
        for (int i = 0; i < container->numChildren(); ++i) {
            killAnimationsBelow(container->getChildAt(i));
        }
    }
}

} // namespace

namespace {

// Disconnects a client and lets it go on a later turn: it may be the one whose report is running now.
void releaseClient(std::shared_ptr<framework::MultiPlayerClient> client) {
    if (!client) {
        return;
    }
    if (client->connected()) {
        client->disconnect();
    }
    if (auto* loop = platform::Loop::currentOrNull()) {
        loop->callLater(0, [client]() mutable { client.reset(); });
    }
}

} // namespace

std::shared_ptr<framework::MultiPlayerClient> Vandro::initMpc() {
    releaseClient(std::move(mpc_));
    mpc_ = std::make_shared<framework::MultiPlayerClient>(this, false, true, false, false);
    return mpc_;
}

void Vandro::endGameForMaintenance() {
    // FIXME: the challenge notices are removed once they exist.
    // Only the duel's own animations end: a global stop would also cut the menus' and popups' tweens short.
    const std::string key = screenMgr_->currentKey();
    if (key == ScreenMgr::KEY_GAMEINTERFACE || key == ScreenMgr::KEY_MATCHMAKING) {
        killAnimationsBelow(screenMgr_->getCurrentScreenInstance());
    }
    releaseClient(std::move(mpc_));
    mpc_.reset();
    isInGame_ = false;
}

void Vandro::closeGame() {
    endGameForMaintenance();
    screenMgr_->chargerWelcome();
}

void Vandro::changeFond(int index) {
    if (!bg_ || index < 0 || static_cast<std::size_t>(index) >= GuiDef::UI_FOND_LABEL_LIST.size()) {
        return;
    }
    bg_->gotoAndStop(GuiDef::UI_FOND_LABEL_LIST[static_cast<std::size_t>(index)]);
}

void Vandro::setBtnAction(std::shared_ptr<BtnAction> button) {
    btnAction_ = std::move(button);
}

std::shared_ptr<BtnAction> Vandro::activeBtnAction(const std::string& txt, bool megaText) {
    if (!btnAction_) {
        return nullptr;
    }
    framework::ListenerMgr::removeAllOnTarget(btnAction_);
    btnAction_->setTxt(txt, megaText);
    btnAction_->setVisible(true);
    return btnAction_;
}

void Vandro::showBtnAction() {
    if (btnAction_) {
        btnAction_->setVisible(true);
        btnAction_->registerClickSound();
    }
}

void Vandro::hideBtnAction(bool removeListeners) {
    if (!btnAction_) {
        return;
    }
    if (removeListeners) {
        framework::ListenerMgr::removeAllOnTarget(btnAction_);
    }
    btnAction_->setVisible(false);
}

void Vandro::setPlayerPanel(std::shared_ptr<platform::DisplayObject> panel) {
    playerPanel_ = std::move(panel);
}

void Vandro::hidePlayerInfo() {
    // FIXME: the panel's detail menu closes here once the panel exists.
    if (playerPanel_ && playerPanel_->parent()) {
        ondrel::LayerManager::removeFromLayer(playerPanel_.get(), LayerDef::LAYER_FOREGROUND);
    }
}

void Vandro::showPlayerInfo() {
    if (playerPanel_ && !playerPanel_->parent()) {
        ondrel::LayerManager::addToLayer(playerPanel_, LayerDef::LAYER_FOREGROUND);
    }
}

bool Vandro::hasBannieres() const {
    return bannieres_.is_array() && !bannieres_.empty();
}

void Vandro::publishFB(const std::string& /*sujet*/, const std::string& /*message*/, const std::string& /*url*/,
                       const std::string& /*urlImg*/) {
    if (!canPublishFB()) {
        return;
    }
}

void Vandro::adminMessageReceived(const std::string& message) {
    PopMessageMgr::gI()->showAlertMessage(message);
}

std::shared_ptr<platform::DisplayObject> Vandro::createWelcome() {
    return ScreenMgr::standInScreen("Welcome");
}

std::shared_ptr<platform::DisplayObject> Vandro::createBoutique(const nlohmann::json& /*pBoosterEnCours*/,
                                                                std::shared_ptr<platform::DisplayObject> /*coffre*/) {
    return ScreenMgr::standInScreen("Boutique");
}

std::shared_ptr<platform::DisplayObject> Vandro::createPlayerInfos(const nlohmann::json& /*data*/) {
    return ScreenMgr::standInScreen("PlayerInfos");
}

std::shared_ptr<platform::DisplayObject>
Vandro::createMatchMaking(const std::string& pPlayMode, std::int32_t pServerTime, const nlohmann::json& params) {
    return std::make_shared<MatchMaking>(pPlayMode, pServerTime, params);
}

std::shared_ptr<platform::DisplayObject> Vandro::createGameMatchResult(int /*pWidth*/, int /*pHeight*/,
                                                                       const nlohmann::json& /*pResult*/) {
    return ScreenMgr::standInScreen("GameMatchResult");
}

std::shared_ptr<platform::DisplayObject> Vandro::createGameInterface(const nlohmann::json& params) {
    return std::make_shared<GameInterface>(params);
}

} // namespace app
