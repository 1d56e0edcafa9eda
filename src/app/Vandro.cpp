/*
 * Runs the application from start-up to logout and links the server gateway, the screen manager,
 * the player panel, the sounds and the duel client. Control goes from init through
 * connectServices, then from loadLang to initNext, whose data request ends in onLoadInfos. That
 * method fills the shared tables, creates the player, starts the polls and sounds, and opens the
 * first screen through onDailyBonusComplete. Two timers then feed onResultTick and the friends
 * poll, until logout or the destructor stops them. Callbacks that may outlive this object hold a
 * weak reference or a life token; those holding a bare this are detached in the destructor.
 */
#include "app/Vandro.h"

#include "app/Globals.h"
#include "app/assets/Assets.h"
#include "app/bank/APurchaseMgr.h"
#include "app/controls/HolderBooster.h"
#include "app/controls/HolderCards.h"
#include "app/controls/HolderTrophees.h"
#include "app/core/AggregatsMgr.h"
#include "app/core/GameSymbols.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/RecordKey.h"
#include "app/core/ScreenMgr.h"
#include "app/core/ServerDefMgr.h"
#include "app/core/TolmireVandroCache.h"
#include "app/core/TxtMgr.h"
#include "app/core/VandroGateway.h"
#include "app/core/dialogs/CarteDebloqueeDialog.h"
#include "app/core/dialogs/LevelUpDialog.h"
#include "app/core/dialogs/RaterBox.h"
#include "app/core/dialogs/SimpleTextDialog.h"
#include "app/core/dialogs/TropheeDialog.h"
#include "app/defines/GuiDef.h"
#include "app/defines/LayerDef.h"
#include "app/gui/amis/Amis.h"
#include "app/gui/amis/DefiNotice.h"
#include "app/gui/amis/Defis.h"
#include "app/gui/boutique/BanquePlix.h"
#include "app/gui/boutique/BanqueSocial.h"
#include "app/gui/boutique/Boutique.h"
#include "app/gui/boutique/Promotions.h"
#include "app/gui/com/DailyBonus.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/emotes/EmoteChooser.h"
#include "app/gui/game/GameInterface.h"
#include "app/gui/game/GameMatchResult.h"
#include "app/gui/game/MatchMaking.h"
#include "app/gui/ligues/LigueMgr.h"
#include "app/gui/player/IPlayerInfos.h"
#include "app/gui/player/PlayerInfos.h"
#include "app/gui/player/PlayerInfosPanel.h"
#include "app/tools/MailLink.h"
#include "app/tools/Maintenance.h"
#include "app/tools/sound/MusicMgr.h"
#include "app/tools/sound/SoundMgrEvent.h"
#include "app/tools/sound/SoundMgrGetTimer.h"
#include "app/tools/sound/WSoundGetTimer.h"
#include "framework/analytics/Analytic.h"
#include "framework/cache/CacheURLBuilder.h"
#include "framework/core/LogMgr.h"
#include "framework/display/AnimatedBitmapData.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "framework/mobile/ConfigXMLManager.h"
#include "framework/mobile/RateBox.h"
#include "framework/multiplayer/MultiPlayerClient.h"
#include "framework/social/AFacebookConnect.h"
#include "framework/social/FNetworks.h"
#include "framework/social/gamecenter/GameCenterManager.h"
#include "framework/tools/system/DeviceInfo.h"
#include "ondrel/containers/UIGroup.h"
#include "ondrel/core/managers/LayerManager.h"
#include "platform/core/Error.h"
#include "platform/core/JsonText.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/display/StatsMonitor.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/events/SecurityErrorEvent.h"
#include "platform/events/TimerEvent.h"
#include "platform/net/URLLoader.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLRequestMethod.h"
#include "platform/net/URLVariables.h"
#include "platform/reflect/Reflection.h"
#include "platform/services/Opener.h"
#include "platform/text/TextField.h"
#include "platform/time/Loop.h"
#include "platform/time/Timer.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Tween.h"

#include <cmath>
#include <functional>
#include <typeinfo>

namespace app {

// Evaluated as an argument of the base constructor, so it runs before the base class and the
// members of this object exist. Only the address of self may be stored here; reading or writing a
// member through it would be undefined behaviour. The log flags are set here so that they already
// apply while the base is being built.
std::vector<std::string> Vandro::beforeBase(Vandro* self) {
    Globals::app = self;
    // The first of the friends model's delegates: the notices of new challenges.
    Amis::addDelegate(self);
    framework::LogMgr::isRelease = true;
    framework::LogMgr::onlyAlert = true;
    return LayerDef::all();
}

// Delegates to the constructor below with the game's own symbol registration; the other
// constructor lets a caller pass a different function, or null for none.
Vandro::Vandro(unsigned baseScreenDPI, unsigned assetsDPI, std::shared_ptr<ondrel::UIAbstractSkin> skin)
    : Vandro(baseScreenDPI, assetsDPI, std::move(skin), &GameSymbols::registerVandroSymbols) {}

Vandro::Vandro(unsigned baseScreenDPI, unsigned assetsDPI, std::shared_ptr<ondrel::UIAbstractSkin> skin,
               SymbolRegistration symbols)
    : ondrel::Application(beforeBase(this), baseScreenDPI, assetsDPI, 768, 1024, std::move(skin)), symbols_(symbols),
      screenMgr_(std::make_shared<ScreenMgr>(*this)) {
    // symbols_ is already set here, because the initializer list is finished before the
    // constructor body runs.
    registerUISymbolicTextSymbols();
}

// The order matters: what can still call back into this object is cut off first, and the global
// pointer is cleared last. No shared pointer to this object can be obtained any more at this
// point, so nothing called from here may use sharedFromThis; stopPolls respects that.
Vandro::~Vandro() {
    stopPolls();
    Amis::removeDelegate(this);
    if (mpc_) {
        // The delegate is removed before the disconnection, so that the client does not report its
        // end to an object that is being destroyed.
        mpc_->removeDelegate(this);
        if (mpc_->connected()) {
            mpc_->disconnect();
        }
        mpc_.reset();
    }
    // The manager is held weakly and may already be gone. The key made of this and 1 has to be the
    // one used in directPurchase, or the listener, which holds a bare this, would stay registered.
    if (auto purchases = listenedPurchases_.lock()) {
        framework::ListenerMgr::removeListener(purchases, APurchaseMgr::ACTION_ENDED,
                                               platform::ListenerKey::of(this, 1));
    }
    if (timerDirectAchat_) {
        timerDirectAchat_->reset();
        framework::ListenerMgr::removeAllOnTarget(timerDirectAchat_);
    }
    // Cleared only while it still names this object: if a second instance was built before this
    // one died, the global already belongs to that one and must survive.
    if (Globals::app == this) {
        Globals::app = nullptr;
    }
}

void Vandro::registerUISymbolicTextSymbols() {
    if (symbols_ != nullptr) {
        symbols_();
    }
}

// Prepares everything that needs the finished object. It cannot move into the constructor, since
// sharedFromThis works only once a shared pointer owns the object.
void Vandro::init(platform::Event* event) {
    // Errors that escape a handler are caught and logged by the loop; the report to the server is this object's.
    if (auto* loop = platform::Loop::currentOrNull()) {
        // Held weakly because the loop keeps the handler: a strong reference would keep the
        // application alive for as long as the loop has it.
        std::weak_ptr<Vandro> weak = std::static_pointer_cast<Vandro>(sharedFromThis());
        loop->setUncaughtErrorHandler([weak](const std::exception* error, const char* what) {
            if (auto self = weak.lock()) {
                // The class of the error and what the loop ran: names only, nothing of the objects' contents.
                const std::string type =
                    error ? platform::demangledTypeName(typeid(*error).name()) : std::string("unknown");
                // The target description is the type and the loop's label joined by a colon, so an
                // error without an exception object reads "unknown:" followed by the label. No
                // error number or stack is known here, hence the 0 and the empty string.
                self->uncaughtErrorHandler(error ? error->what() : std::string(), 0, std::string(), type + ":" + what);
            }
        });
    }
    // The folder names are appended directly, so the root has to end with a slash: "root/" gives
    // "root/i18n/". Without a root the paths become relative, such as "i18n/". loadLang builds its
    // request from urlrootI18n, which is why this is done early.
    const std::string root = Globals::urlroot.value_or("");
    Globals::urlrootI18n = root + "i18n/";
    Globals::urlrootStatic = root + "images/" + (framework::DeviceInfo::isHDScreen() ? "HD/" : "LD/");
    ondrel::Application::init(event);
    // First of two passes: the services are linked now so that the gateway can work at once, and
    // again in the analytics answer below, when the facade has its keys.
    connectServices();
    // The event dialogs' content handlers, reused by every popup of their type.
    PopMessageMgr::gI()->registerPopMessageHandler("levelup", std::make_shared<LevelUpDialog>());
    PopMessageMgr::gI()->registerPopMessageHandler("carte_debloquee", std::make_shared<CarteDebloqueeDialog>());
    PopMessageMgr::gI()->registerPopMessageHandler("trophee", std::make_shared<TropheeDialog>());
    PopMessageMgr::gI()->registerPopMessageHandler("rater", std::make_shared<RaterBox>());
    PopMessageMgr::gI()->registerPopMessageHandler("banque", std::make_shared<BanquePlix>());
    PopMessageMgr::gI()->registerPopMessageHandler("promo", std::make_shared<Promotions>());
    PopMessageMgr::gI()->registerPopMessageHandler("social", std::make_shared<BanqueSocial>());
    if (Globals::gateway) {
        std::weak_ptr<Vandro> weak = std::static_pointer_cast<Vandro>(sharedFromThis());
        Globals::gateway->executeWithCallback(ACTION_ANALYTICS, [weak](const nlohmann::json& answer) {
            // NOTE: the stage is not added to the keys: the device's web tracker finds its own.
            // Only a record of keys sets the facade up.
            auto facade = framework::Analytic::gI(answer);
            facade->start_session();
            if (auto self = weak.lock()) {
                // The gateway reports the answers' analytics to the facade from now on.
                self->connectServices();
            }
        });
    }
    if (platform::Stage* stage = this->stage()) {
        framework::AnimatedBitmapData::init(std::static_pointer_cast<platform::Stage>(stage->sharedFromThis()));
    }
}

// Gives the gateway, the trophies and the maintenance their collaborators. It fills whole records
// and hands them over again on each call, so it can be repeated when a service becomes available
// later. Without a gateway the first block is skipped, and the trophies and the maintenance
// receive a null gateway.
void Vandro::connectServices() {
    auto self = std::static_pointer_cast<Vandro>(sharedFromThis());
    if (Globals::gateway) {
        VandroGateway::Services services;
        services.application = std::static_pointer_cast<IGatewayApplication>(self);
        services.screenMgr = screenMgr_;
        services.popMessageMgr = PopMessageMgr::gI();
        services.maintenance = Maintenance::gI();
        // The facade is passed on only when it has its keys; until then the gateway's analytic
        // entry stays empty. The second call made from init fills it in.
        if (auto facade = framework::Analytic::gI(); facade->configured()) {
            services.analytic = facade;
        }
        services.pushNotification = pushNotification();
        services.holderTrophees = HolderTrophees::gI();
        Globals::gateway->setServices(services);
    }
    HolderTrophees::Services trophies;
    trophies.popMessageMgr = PopMessageMgr::gI();
    trophies.gateway = Globals::gateway;
    trophies.gameCenter = framework::GameCenterManager::trophyReporter();
    HolderTrophees::gI()->setServices(trophies);
    Maintenance::Services maintenance;
    maintenance.gateway = Globals::gateway;
    maintenance.screenMgr = screenMgr_;
    maintenance.popMessageMgr = PopMessageMgr::gI();
    Maintenance::gI()->setServices(maintenance);
}

// Changes the language code and the fonts only. The texts follow when loadLang is called, which
// sends the code stored here.
void Vandro::setLang(const std::string& code) {
    lang_ = code;
    GameSymbols::applyLanguageFonts(code);
}

// Takes the session down in dependency order: first what talks to the server, then the panel, the
// stored login data and the player, and the screens last. The login page is opened only once
// nothing of the former player is left to show or to send.
void Vandro::logout() {
    stopPolls();
    if (Globals::gateway) {
        Globals::gateway->dropPendingRelogs();
    }
    if (auto player = playerInfo()) {
        player->soundMute();
    }
    // The panel belongs to the player who left; the login page is shown without it.
    hidePlayerInfo();
    // A store that throws a platform error is logged, and the logout still goes on to the login
    // page.
    try {
        TolmireVandroCache cache;
        cache.removeAutoLog();
        // Whoever comes next must not be logged in again with the one who left.
        cache.removeCredentials();
        cache.removeToken();
    } catch (const platform::Error& e) {
        framework::LogMgr::logAlert(framework::LogMgr::ERROR,
                                    "Vandro :: the key-value store cannot be written:", e.what());
    }
    // Comes after hidePlayerInfo, which still needs the current player to close its detail view.
    setPlayerInfos(nullptr);
    // onLoadInfos fills network_ only while it is empty, so it is emptied here to let the next
    // player's platform be read.
    network_.reset();
    screenMgr_->reset();
    loadLoginScreen();
}

// Can be called again at each data intake: a timer that exists is kept, so no second one is
// stacked on it. hasAccess and the server defines are read here, so onLoadInfos has to store both
// before calling it.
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
        // Takes the server's period only if it is a number above zero. A missing define, 0, -1 or
        // the string "5000" all give kDefaultTickAmisMs. The value is read when the timer is made,
        // so a changed define counts only after stopPolls and a new start.
        const double ms = period.is_number() && period.get<double>() > 0 ? period.get<double>() : kDefaultTickAmisMs;
        tickAmisTimer_ = std::make_shared<platform::Timer>(ms, 0);
        framework::ListenerMgr::addListener(
            tickAmisTimer_, platform::TimerEvent::TIMER,
            platform::Listener(platform::ListenerKey::unique(), [this](platform::Event&) {
                // A slow answer is waited for: restarting it would never let one end.
                if (!amisPending_) {
                    sendFriendsPoll();
                }
            }));
        tickAmisTimer_->start();
    }
    // The first server tick goes out at once instead of after a full period. The friends poll has
    // no such first shot: it waits for its timer or for a call to tick_amis.
    tick();
}

// Stops both timers and the running friends request, and may be called when nothing runs. The
// destructor relies on it, since the timers' listeners hold a bare this.
void Vandro::stopPolls() {
    // The loop goes over the addresses of the members, so two different resets are in play:
    // (*timer)->reset() halts the Timer object, while timer->reset() empties the member. The empty
    // member is what lets startPolls build a new timer.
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
    // If the closed request reports no end, nothing else would clear this flag, and the timer of
    // the next session would skip its polls while it stayed true.
    amisPending_ = false;
    amisAgain_ = false;
}

bool Vandro::pollsRunning() const {
    return (tickTimer_ && tickTimer_->running()) || (tickAmisTimer_ && tickAmisTimer_->running());
}

// Sends one server tick. The weak reference drops an answer that arrives after this object is
// gone.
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

// Reads two independent parts of the tick answer: popups to show, and the number of connected
// players for the monitor. Either may be missing, and an answer that is not an object simply
// contains neither.
void Vandro::onResultTick(const nlohmann::json& answer) {
    auto display = answer.find("display");
    if (display != answer.end() && display->is_array()) {
        for (const auto& entry : *display) {
            const auto data = entry.is_object() ? entry.find("data") : entry.end();
            // Each entry carries its panel as a string that holds JSON itself, hence the second
            // decoding below. A malformed entry is skipped and the following ones are still shown.
            if (!entry.is_object() || data == entry.end() || !data->is_string()) {
                continue;
            }
            if (auto panel = platform::JsonText::tryDecode(data->get<std::string>())) {
                PopMessageMgr::gI()->constructDisplay(*panel);
            }
        }
    }
    auto connectes = answer.find("connectes");
    if (uiStats_ && uiStats_->stage() && connectes != answer.end() && connectes->is_number_integer()) {
        const auto count = connectes->get<long long>();
        // The plural starts at two: 0 gives "0 CONNECTÉ", 1 gives "1 CONNECTÉ" and 2 gives "2
        // CONNECTÉS".
        monitorText(txtConnectes_, 60)->setText(std::to_string(count) + " CONNECTÉ" + (count > 1 ? "S" : ""));
    }
}

// Creates the field on first use and stores it in the member passed by reference, so later calls
// only return it. Both callers check first that uiStats_ is on the stage, because its position and
// parent are read here.
std::shared_ptr<platform::TextField> Vandro::monitorText(std::shared_ptr<platform::TextField>& field, double dx) {
    if (!field) {
        field = std::make_shared<platform::TextField>();
        field->setDefaultTextFormat(platform::TextFormat("_sans", 9, 0xFFFFFF));
        field->setAutoSize(platform::TextFieldAutoSize::Left);
        field->setSelectable(false);
        // Placed dx to the left of the monitor: with the monitor at x 500, the count (60) sits at
        // 440 and the ping (120) at 380. This is computed once; when onLoadInfos makes a new
        // monitor it empties both fields so that they are placed again.
        field->setX(uiStats_->x() - dx);
        field->setY(uiStats_->y());
        if (auto* parent = uiStats_->parent()) {
            parent->addChild(field);
        }
    }
    return field;
}

// Asks for fresh friends data without ever running two requests at once. Calls made during a
// request are merged: three of them set the same flag and lead to a single further poll after the
// current one ends.
void Vandro::tick_amis() {
    if (amisPending_) {
        amisAgain_ = true;
        return;
    }
    sendFriendsPoll();
}

// Sends the poll without checking whether one is running; both callers, tick_amis and the timer,
// check amisPending_ first. Without a player or a server root it does nothing and leaves the flag
// untouched.
void Vandro::sendFriendsPoll() {
    if (!playerInfo_ || !Globals::urlroot) {
        return;
    }
    // Built anew each time: after a relog the gateway carries another session, and the poll must carry it too.
    platform::URLRequest request(*Globals::urlroot + "tick_amis.php", platform::URLRequestMethod::POST);
    platform::URLVariables form;
    form.set("PHPSESSID",
             Globals::gateway && Globals::gateway->phpSessionId() ? *Globals::gateway->phpSessionId() : std::string());
    request.data = form;
    // One loader serves all the polls, so its listeners are added only once; adding them at each
    // poll would process one answer several times.
    if (!loaderAmis_) {
        loaderAmis_ = std::make_shared<platform::URLLoader>();
        // The end is noted before the answer is read, so an answer that cannot be decoded does not
        // leave the poll marked as pending.
        loaderAmis_->addEventListener(platform::Event::COMPLETE, [this](platform::Event&) {
            onFriendsPollEnded();
            onRequestResponseAmis();
        });
        // A failed poll is otherwise ignored: the next one comes with the timer.
        loaderAmis_->addEventListener(platform::IOErrorEvent::IO_ERROR,
                                      [this](platform::Event&) { onFriendsPollEnded(); });
        loaderAmis_->addEventListener(platform::SecurityErrorEvent::SECURITY_ERROR,
                                      [this](platform::Event&) { onFriendsPollEnded(); });
    }
    if (auto* loop = platform::Loop::currentOrNull()) {
        // Start of the round trip shown in the monitor; onRequestResponseAmis subtracts it from
        // the time of the answer.
        ping_ = loop->now();
    }
    // Set before load: a failure reported from inside load then clears the flag, instead of being
    // overwritten by it afterwards.
    amisPending_ = true;
    loaderAmis_->load(request);
}

// Common end of a poll, whether it succeeded or failed. The request for another poll is taken back
// before it is scheduled, so one mark gives one poll.
void Vandro::onFriendsPollEnded() {
    amisPending_ = false;
    if (amisAgain_) {
        amisAgain_ = false;
        // After the answer in hand is processed: it is older than what the asked poll must report.
        platform::Tween::delayedCall(
            0, [weak = std::weak_ptr<Vandro>(std::static_pointer_cast<Vandro>(sharedFromThis()))] {
                if (auto self = weak.lock()) {
                    self->tick_amis();
                }
            });
    }
}

// Hands the friends data to the live object behind amis_ if there is one, otherwise to the
// class-level update. An undecodable answer, or one that is not an object, changes nothing, and
// the monitor keeps its previous ping.
void Vandro::onRequestResponseAmis() {
    auto answer = platform::JsonText::tryDecode(loaderAmis_->data());
    if (!answer || !answer->is_object()) {
        return;
    }
    if (auto amis = amis_.lock()) {
        amis->updateAmis(*answer);
    } else {
        Amis::updateAmis(*answer);
    }
    if (uiStats_ && uiStats_->stage()) {
        auto* loop = platform::Loop::currentOrNull();
        // The fraction is cut off for display: 87.9 shows as "87 PING". Without a loop no time is
        // known and 0 is shown.
        const double roundTrip = loop ? loop->now() - ping_ : 0;
        monitorText(txtPing_, 120)->setText(std::to_string(static_cast<long long>(roundTrip)) + " PING");
    }
}

namespace {

bool truthy(const nlohmann::json& value) {
    return RecordKey::truthy(value);
}

// Returns null for a missing member and also when the record is no object, so lookups can be
// chained without tests: the type of a missing error is simply null. A member that is present but
// null looks the same as an absent one; callers that must tell them apart use contains.
nlohmann::json memberOf(const nlohmann::json& record, const char* name) {
    return record.is_object() && record.contains(name) ? record[name] : nlohmann::json();
}

} // namespace

// Handles the errors any gateway answer can carry. It returns true as soon as the error has a
// type, even one that matches no branch and shows nothing, and false when the answer is left to
// the caller. The callback goes to the alert of a message error only; the currency branches do not
// call it.
bool Vandro::handleGatewayCommonErrors(const nlohmann::json& answer,
                                       std::function<void(const nlohmann::json&)> callback) {
    const nlohmann::json error = memberOf(answer, "error");
    const nlohmann::json type = memberOf(error, "type");
    if (!truthy(error) || !truthy(type)) {
        return false;
    }
    if (type == "currency") {
        const nlohmann::json currency = memberOf(error, "currency");
        // Tested before the plain coins case, which would otherwise take it: coins with forceInApp
        // start a purchase directly, coins without it offer the bank, and cash offers the crystals
        // shop.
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
        // A ready text wins over a key; the key is translated here. With neither as a non-empty
        // string no alert appears, but the error still counts as handled.
        if (truthy(text) && text.is_string()) {
            PopMessageMgr::gI()->showAlertMessage(text.get<std::string>(), std::move(callback));
        } else if (truthy(key) && key.is_string()) {
            PopMessageMgr::gI()->showAlertMessage(framework::Translator::tr(key.get<std::string>()),
                                                  std::move(callback));
        }
    }
    return true;
}

// Starts a purchase behind a waiting overlay. The overlay stays up through ACTION_ENDED and the
// delay of onDirectAchat, and goes away in reloadPlix.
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
    // The listener is added once per manager, so repeated purchases do not make onDirectAchat run
    // several times per end. If the manager was replaced, the old one loses its listener first.
    // The weak reference does not keep a discarded manager alive.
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
    // The error may name the product to buy; an absent, empty or non-string inAppId falls back to
    // the configured default.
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
    // Restarting resets the delay: two ends half a delay apart give a single reload, one full
    // delay after the second.
    timerDirectAchat_->reset();
    timerDirectAchat_->start();
}

void Vandro::reloadPlix() {
    // The overlay goes before the checks below, so the wait ends even when there is no gateway or
    // no player to refresh.
    screenMgr_->displayLoadingScreen(false);
    if (timerDirectAchat_) {
        timerDirectAchat_->reset();
    }
    if (!Globals::gateway || !playerInfo_) {
        return;
    }
    // Bound to the player of this moment: if the player has been released by a logout when the
    // answer comes, it is dropped and not given to the next one.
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

// Asks first and opens the crystals shop only on an explicit yes; another answer, or one that is
// no number, leaves the screen as it is. The bank of askForBank gets its question as an argument
// instead.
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

// Receives the friends data as a delegate of Amis. The panel is updated in all cases, while the
// challenge notices need both the friends and the challenges access.
void Vandro::updateAmis(const nlohmann::json& answer) {
    // The panel shows the counts of requests and connected friends.
    if (auto player = playerInfo()) {
        player->updateAmis(answer);
    }
    if (!hasAccess("amis") || !hasAccess("defis") || !answer.is_object()) {
        return;
    }
    auto defis = answer.find("nouveauxDefis");
    if (defis == answer.end() || !defis->is_array() || defis->empty()) {
        return;
    }
    // A container that left the stage (the end of a duel, a logout) was cleaned up by the toolkit: a new one takes
    // its place, as the toolkit draws and lays out no destroyed element.
    if (!contentNotifDefis_ || contentNotifDefis_->isDestroying()) {
        contentNotifDefis_ = std::make_shared<ondrel::UIGroup>();
        contentNotifDefis_->setName("contentNotifDefis");
        auto* root = ondrel::Application::instance();
        const auto bounds = root && root->boundsScaled() ? *root->boundsScaled() : platform::Rectangle{0, 0, 768, 1024};
        contentNotifDefis_->setWidth(bounds.width);
        contentNotifDefis_->setHeight(bounds.height);
    }
    if (!contentNotifDefis_->parent()) {
        ondrel::LayerManager::addToLayer(contentNotifDefis_, LayerDef::LAYER_POPUP);
    }
    double i = 0;
    for (const auto& defi : *defis) {
        if (!defi.is_object()) {
            continue;
        }
        // Works on a copy because the answer is read-only here and other delegates may read it
        // too. In the copy, the nickname is replaced by the whole translated sentence that
        // contains it.
        nlohmann::json copy = defi;
        const std::string pseudo =
            defi.contains("pseudo") && defi["pseudo"].is_string() ? defi["pseudo"].get<std::string>() : std::string();
        copy["pseudo"] = framework::Translator::tr("_DEFY_IN_GAME_AND_WAITING", "_DEFY_IN_GAME_AND_WAITING", pseudo);
        auto notice = std::make_shared<DefiNotice>(copy);
        notice->setHorizontalCenter(0);
        // Starts just above the top edge and slides down to its row: with a height h, the third
        // notice travels from -h to 2h.
        notice->setY(-DefiNotice::kHeight);
        contentNotifDefis_->addChild(notice);
        platform::Tween::to(notice, kNoticeSlideS, {.properties = {{"y", i * DefiNotice::kHeight}}});
        std::weak_ptr<Vandro> weak = std::static_pointer_cast<Vandro>(sharedFromThis());
        std::weak_ptr<platform::DisplayObject> shown = notice;
        // The delayed call is bound to the notice, which lets endGameForMaintenance cancel it row
        // by row.
        platform::Tween::delayedCall(notice, kNoticeShownS, [weak, shown] {
            auto self = weak.lock();
            auto row = shown.lock();
            if (self && row) {
                self->slideNoticeOut(row);
            }
        });
        // Counts only the notices really made, so a skipped entry leaves no gap between the rows.
        ++i;
    }
}

// Sends a notice back above the top edge, then removes it. Notices leave one by one, so the
// removal of a row must not assume that others remain.
void Vandro::slideNoticeOut(const std::shared_ptr<platform::DisplayObject>& notice) {
    std::weak_ptr<Vandro> weak = std::static_pointer_cast<Vandro>(sharedFromThis());
    std::weak_ptr<platform::DisplayObject> shown = notice;
    platform::Tween::to(notice, kNoticeSlideS,
                        {.properties = {{"y", -DefiNotice::kHeight}}, .onComplete = [weak, shown] {
                             auto self = weak.lock();
                             auto row = shown.lock();
                             if (!self || !row || !self->contentNotifDefis_) {
                                 return;
                             }
                             // A reference to the member and not a copy: the reset below has to
                             // empty contentNotifDefis_ itself, so that updateAmis makes a new
                             // container.
                             auto& box = self->contentNotifDefis_;
                             // A row of a container that is gone leaves the current one alone.
                             if (row->parent() != box.get()) {
                                 return;
                             }
                             box->removeChild(row.get());
                             // The last notice gone takes its container away; the next challenge makes a new one.
                             if (box->numChildren() == 0) {
                                 if (box->parent()) {
                                     ondrel::LayerManager::removeFromLayer(box.get(), LayerDef::LAYER_POPUP);
                                 }
                                 box.reset();
                             }
                         }});
}

// Knows three states. Already loaded: the volumes and the menu music are applied again. Loading:
// nothing to do. Not begun: the manager is created, and its chain runs through onSoundLoaded and
// onSoundSwfLoaded.
void Vandro::startSounds() {
    if (soundLoaded_) {
        if (playerInfo_) {
            playerInfo_->soundChange();
        }
        MusicMgr::getInstance().switchToLoop(MUSIC_MENU);
        return;
    }
    // The first load still runs: its end applies the volumes and the music.
    if (soundManager_) {
        return;
    }
    soundManager_ = std::make_shared<SoundMgrGetTimer>();
    std::weak_ptr<Vandro> weak = std::static_pointer_cast<Vandro>(sharedFromThis());
    soundManager_->init([weak] {
        if (auto self = weak.lock()) {
            self->onSoundLoaded();
        }
    });
}

void Vandro::onSoundLoaded() {
    std::weak_ptr<Vandro> weak = std::static_pointer_cast<Vandro>(sharedFromThis());
    // Listens before the files are requested, so a completion reported from within addSoundFiles
    // is not missed.
    soundManager_->addEventListener(SoundMgrEvent::COMPLETE, [weak](platform::Event&) {
        if (auto self = weak.lock()) {
            self->onSoundSwfLoaded();
        }
    });
    soundManager_->addSoundFiles({"main"});
}

void Vandro::onSoundSwfLoaded() {
    // Only the first completion counts; a further one would restart the menu music and play the
    // opening sound again, perhaps in the middle of a duel.
    if (soundLoaded_) {
        return;
    }
    soundLoaded_ = true;
    if (playerInfo_) {
        playerInfo_->soundChange();
    }
    MusicMgr::getInstance().switchToLoop(MUSIC_MENU);
    if (auto sound = soundManager_->getSoundById("_volets_up_down")) {
        sound->play(0, 1);
    }
}

std::shared_ptr<IHolderCards> Vandro::holderCards() const {
    return holderCards_;
}

// Gives the concrete panel class, or null when there is no player or the player is another
// implementation of the interface. Callers have to test the result.
std::shared_ptr<PlayerInfos> Vandro::playerInfo() const {
    return std::dynamic_pointer_cast<PlayerInfos>(playerInfo_);
}

// Releases the former panel before dropping it. Setting the same one again must not release it, as
// it stays in use; null just removes the player.
void Vandro::setPlayerInfos(std::shared_ptr<IPlayerInfos> player) {
    if (auto old = playerInfo(); old && old != player) {
        old->release();
    }
    playerInfo_ = std::move(player);
}

void Vandro::loadLoginScreen() {
    screenMgr_->chargerLoginPage();
}

// Continues the start once the translations are there: it puts up the background, asks for the
// reference data that onLoadInfos receives, and registers the rating prompt. loadLang triggers it
// only for an initial load.
void Vandro::initNext(platform::Event* /*event*/) {
    auto art = std::dynamic_pointer_cast<platform::MovieClip>(Assets::get("clipBackground"));
    // Each pass brings a new background: the one of an earlier pass goes, so that they do not pile up.
    if (bgHolder_) {
        ondrel::LayerManager::removeFromLayer(bgHolder_.get(), LayerDef::LAYER_BACKGROUND);
        bgHolder_.reset();
    }
    // Null when the asset is missing or is not a movie clip. The start goes on without a
    // background, and changeFond then does nothing.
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
    std::weak_ptr<Vandro> weak = std::static_pointer_cast<Vandro>(sharedFromThis());
    framework::RateBox::init(framework::ConfigXMLManager::getOption("appstore-app-id"),
                             framework::ConfigXMLManager::getOption("googleplaystore-app-id"), kRateLaunchStep, [weak] {
                                 if (auto self = weak.lock()) {
                                     self->showRater();
                                 }
                             });
}

void Vandro::showRater() {
    auto* root = ondrel::Application::instance();
    const double height = root && root->boundsScaled() ? root->boundsScaled()->height : 1024;
    // The prompt's answers are its content's own buttons.
    PopMessageMgr::gI()->showCustomMessage("rater", framework::Translator::tr("_RATEBOX_TITRE"), {}, {},
                                           {{"popupHeight", 0.6 * height}});
}

// Loads the texts of the current language. Only the initial load registers initNext as its
// follow-up, so a later language change made with false reloads the texts without restarting the
// sequence. With no language set, an empty code is sent.
void Vandro::loadLang(bool isInit) {
    platform::URLRequest request(Globals::urlrootI18n + "toXML.php");
    platform::URLVariables variables;
    variables.set("lang", lang_.value_or(""));
    request.data = variables;
    if (isInit) {
        std::weak_ptr<Vandro> weak = std::static_pointer_cast<Vandro>(sharedFromThis());
        framework::Translator::registerCompleteCallback([weak](platform::Event&) {
            if (auto self = weak.lock()) {
                self->initNext();
            }
        });
    }
    framework::Translator::retry();
    framework::Translator::loadTranslationFile(request);
}

namespace {

// An empty string, null or a missing member means no nickname. Any other value counts as one,
// including a number: "" is refused, "abc" and 12 are accepted.
bool hasNickname(const nlohmann::json& player) {
    const nlohmann::json pseudo = memberOf(player, "pseudo");
    return pseudo.is_string() ? !pseudo.get<std::string>().empty() : !pseudo.is_null() && !pseudo.is_discarded();
}

nlohmann::json nullWhenMissing(const nlohmann::json& record, const char* name) {
    return memberOf(record, name);
}

} // namespace

// Takes in the reference data in two stages. The shared tables come first and are refreshed even
// when the answer has no player; the part after the player check builds that player's session. It
// can run several times in one run, so each step either replaces what an earlier intake left or
// skips itself.
void Vandro::onLoadInfos(const nlohmann::json& answer) {
    if (!answer.is_object()) {
        framework::LogMgr::log("Vandro - onLoadInfos : no reference data");
        return;
    }
    // Only the first intake of a run takes effect: the names with their times stay those of the start.
    framework::CacheURLBuilder::initWithFileRefs(memberOf(answer, "filemtime"));
    TxtMgr::setText(memberOf(answer, "textes"));
    AggregatsMgr::setAggregats(memberOf(answer, "aggregats"));
    AggregatsMgr::setCapas(memberOf(answer, "capas"));
    // Must be stored before startPolls below, which takes the period of the friends poll from
    // these defines.
    ServerDefMgr::setDefines(memberOf(answer, "defines"));
    const nlohmann::json time = memberOf(answer, "time");
    if (time.is_number_integer()) {
        Globals::setTimeStampPhp(time.get<std::int64_t>());
    } else if (time.is_number()) {
        // A time no 64-bit count of seconds holds is ignored: the cast would be undefined.
        const double seconds = time.get<double>();
        if (std::isfinite(seconds) && std::fabs(seconds) < 9.0e18) {
            Globals::setTimeStampPhp(static_cast<std::int64_t>(seconds));
        }
    }
    const nlohmann::json playerRecord = memberOf(answer, "player");
    const nlohmann::json token = memberOf(playerRecord, "token");
    Globals::playerToken = token.is_string() ? std::optional<std::string>(token.get<std::string>()) : std::nullopt;
    Globals::urls = memberOf(answer, "urls");
    // An answer without this member keeps the rights of an earlier intake; assigning null instead
    // would make hasAccess grant everything.
    if (answer.contains("access")) {
        access_ = answer["access"];
    }
    if (answer.contains("emotes")) {
        EmoteChooser::setEmotesList(answer["emotes"]);
    }
    if (!playerRecord.is_object()) {
        framework::LogMgr::log("Vandro - onLoadInfos : no player");
        return;
    }
    auto player = createPlayerInfos(playerRecord);
    setPlayerInfos(player);
    // One monitor on screen at a time: a later intake must not pile another on it, but one that left the screen
    // (a logout, a language change) was cleaned up by the toolkit and is made anew, with its texts.
    if (player->isAdmin() && (!uiStats_ || !uiStats_->stage())) {
        // The two texts were added beside the monitor, not inside it, so they do not go with it.
        // They are removed and emptied here, and monitorText makes them again next to the new one.
        for (auto* field : {&txtPing_, &txtConnectes_}) {
            if (*field && (*field)->parent()) {
                (*field)->parent()->removeChild(field->get());
            }
            field->reset();
        }
        auto stats = std::make_shared<ondrel::UIGroup>();
        stats->setName("uiStats");
        stats->setWidth(230);
        stats->setHeight(15);
        stats->setBackgroundColor(0x000000);
        stats->setRight(0);
        stats->setBottom(0);
        stats->addChild(std::make_shared<platform::StatsMonitor>(230, 15));
        uiStats_ = stats;
        ondrel::LayerManager::addToLayer(stats, LayerDef::LAYER_OVERLAY);
    }
    // The first platform name found is kept for the later intakes; logout empties it.
    if (!network_) {
        const nlohmann::json platformName = player->get("platform");
        if (platformName.is_string() && !platformName.get<std::string>().empty()) {
            network_ = platformName.get<std::string>();
        }
    }
    framework::FNetworks::initWithNetwork(network_.value_or(""));
    // A player without a nickname is sent to the choice screen and the intake stops. The panel,
    // the cards, the polls and the sounds below wait for an intake whose player has one.
    if (!hasNickname(playerRecord)) {
        auto orNull = [](const nlohmann::json& value) { return value.is_null() ? nlohmann::json() : value; };
        screenMgr_->chargerChoixPseudo(orNull(nullWhenMissing(playerRecord, "tmpPseudo")),
                                       orNull(nullWhenMissing(playerRecord, "tmpparrain")));
        return;
    }
    framework::Analytic::gI()->setUserInfo({{"jid", memberOf(playerRecord, "id")}});
    player->setHorizontalCenter(0);
    // Waits above the screen until the slide at the end of this method brings it to 0. It is
    // placed before showPlayerInfo, so it does not flash at its final position.
    player->setY(-500);
    setPlayerPanel(player);
    showPlayerInfo();
    auto button = std::make_shared<BtnAction>();
    button->setBottom(0);
    button->setHorizontalCenter(0);
    button->setVisible(false);
    // The previous button has to leave its layer before setBtnAction replaces it, or it would stay
    // on screen with no member referring to it.
    if (btnAction_ && btnAction_->parent()) {
        ondrel::LayerManager::removeFromLayer(btnAction_.get(), LayerDef::LAYER_CONTENT_OVERLAY);
    }
    setBtnAction(button);
    ondrel::LayerManager::addToLayer(button, LayerDef::LAYER_CONTENT_OVERLAY);

    holderCards_ = std::make_shared<HolderCards>();
    // Created empty here; its list is set in onDailyBonusComplete, once the panel has slid in and
    // any bonus is over.
    holderBoosters_ = std::make_shared<HolderBooster>();
    holderCards_->setGlobal(memberOf(answer, "cartes"));
    if (answer.contains("decks")) {
        holderCards_->setDecks(answer["decks"]);
    }
    if (answer.contains("groupes")) {
        holderCards_->setGroups(answer["groupes"]);
    }
    if (answer.contains("trophees")) {
        HolderTrophees::gI()->setTrophees(answer["trophees"]);
    }
    if (answer.contains("ligues")) {
        LigueMgr::load(answer["ligues"]);
    }
    loadingImgUrl_ = memberOf(answer, "loading_img");
    holderCards_->setDisplayCards(memberOf(answer, "cartes_display"));
    holderCards_->setPlayerCards(memberOf(answer, "cartes_player"));

    // The server tick always; the friends poll only with the friends access (startPolls decides).
    startPolls();
    // Without friends access no poll will bring data, so the panel is told once, with null, that
    // there is none.
    if (!hasAccess("amis")) {
        player->updateAmis(nullptr);
    }

    // Sounds: the first intake of the run loads them; later intakes re-apply the volumes and the menu music.
    startSounds();

    const nlohmann::json daily = memberOf(answer, "daily");
    // Independent of the success test below: the time of the next check is taken over whether or
    // not a bonus can be claimed now.
    if (truthy(daily) && truthy(memberOf(daily, "next_check"))) {
        DailyBonus::takeNextCheck(daily);
    }
    std::weak_ptr<Vandro> weak = std::static_pointer_cast<Vandro>(sharedFromThis());
    std::weak_ptr<PlayerInfos> panel = player;
    // The first screen is opened from the end of this slide. The answer and the daily record are
    // copied into the callback, because the references end with this call while the slide lasts
    // 0.75 seconds.
    platform::Tween::to(
        player, 0.75,
        {.properties = {{"y", 0.0}}, .ease = platform::Easing::backOut(), .onComplete = [weak, panel, answer, daily] {
             auto self = weak.lock();
             // A later intake made another panel: its own slide decides.
             if (!self || self->playerInfo() != panel.lock()) {
                 return;
             }
             if (truthy(daily) && truthy(memberOf(daily, "success"))) {
                 // The start-up goes on with its own data, whatever the claim answered.
                 self->loadDaily(daily, [weak, answer](const nlohmann::json&) {
                     if (auto again = weak.lock()) {
                         again->onDailyBonusComplete(answer);
                     }
                 });
             } else {
                 self->onDailyBonusComplete(answer);
             }
         }});
}

// Chooses the first screen. An opened but unfinished booster comes first, then the tutorial, then
// the welcome screen. The nickname is checked again because this also runs as a late callback.
void Vandro::onDailyBonusComplete(const nlohmann::json& answer) {
    if (!hasNickname(memberOf(answer, "player"))) {
        return;
    }
    if (holderBoosters_) {
        holderBoosters_->setBoosterList(memberOf(answer, "boosters"));
    }
    const nlohmann::json pending = memberOf(answer, "booster_en_cours");
    const nlohmann::json tutoriel = memberOf(memberOf(answer, "player"), "tutoriel");
    if (truthy(pending)) {
        screenMgr_->chargerBoutique(pending);
    } else if (!tutoriel.is_null()) {
        screenMgr_->chargerTutoriel(platform::JsonText::whole<std::int32_t>(tutoriel), true);
    } else {
        screenMgr_->chargerWelcome();
    }
}

// Shows the daily bonus as a module over the screens. onDone belongs to the module from here on,
// and the start-up sequence depends on it being called.
void Vandro::loadDaily(const nlohmann::json& daily, std::function<void(const nlohmann::json&)> onDone) {
    auto module = std::make_shared<DailyBonus>(daily, std::move(onDone));
    // Centring exists only for the toolkit's elements, hence the test of the type.
    if (auto* element = dynamic_cast<ondrel::UIElement*>(module.get())) {
        element->setHorizontalCenter(0);
        element->setVerticalCenter(0);
    }
    screenMgr_->showModule(module, std::string("dgr"));
}

// Reports an error to the server for administrators only. Errors that occur before a player is
// loaded, or without a gateway, are not sent.
void Vandro::uncaughtErrorHandler(const std::string& message, int errorId, const std::string& stackTrace,
                                  const std::string& targetDescription) {
    auto player = playerInfos();
    if (!Globals::gateway || !player || !player->isAdmin()) {
        return;
    }
    Globals::gateway->executeWithCallback(ACTION_LOG_ERRORS, {},
                                          {message, errorId, stackTrace, targetDescription, std::string()});
}

// Grants by default: access is refused only when the key is present, not null, and false in the
// sense of RecordKey::truthy. With {"amis": 0} the friends are refused, while "defis", which is
// absent, is allowed. Before rights have been received everything is allowed.
bool Vandro::hasAccess(const std::string& key) const {
    if (!access_.is_object()) {
        return true;
    }
    auto it = access_.find(key);
    return it == access_.end() || it->is_null() || RecordKey::truthy(*it);
}

void Vandro::launchGame(const nlohmann::json& params) {
    isInGame_ = true;
    // The challenge the player launched is played now: a later poll without it must not report it refused.
    Defis::clearDemandeDefi();
    screenMgr_->chargerGameInterface(params);
    if (auto player = playerInfo()) {
        player->onEnergyEndTime();
    }
}

namespace {

// Ends the tweens and delayed calls bound to the object and to everything below it.
void killAnimationsBelow(const std::shared_ptr<platform::DisplayObject>& object) {
    if (!object) {
        return;
    }
    // Both kinds are ended: a delayed call is no tween, and one left alive could still act on a
    // screen that has been abandoned.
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
    // The callback holds the last reference, so the client is destroyed after the current call
    // stack has unwound. The lambda is mutable because the reset changes its own copy. Without a
    // loop the client goes as soon as this function returns.
    if (auto* loop = platform::Loop::currentOrNull()) {
        loop->callLater(0, [client]() mutable { client.reset(); });
    }
}

} // namespace

// Replaces the client of an earlier duel, so there is at most one in mpc_. The old one is
// disconnected before the new one is made with this object as its delegate.
std::shared_ptr<framework::MultiPlayerClient> Vandro::initMpc() {
    releaseClient(std::move(mpc_));
    mpc_ = std::make_shared<framework::MultiPlayerClient>(this, false, true, false, false);
    return mpc_;
}

// Clears what a duel leaves behind but opens no screen, so the caller decides what comes next:
// closeGame goes to the welcome screen. It may also be called when no duel runs, since each part
// checks what exists.
void Vandro::endGameForMaintenance() {
    // The notices go at once. Leaving the stage cleans the container up, so the next challenge makes a new one.
    if (contentNotifDefis_) {
        platform::Tween::killTweensOf(contentNotifDefis_);
        for (int i = 0; i < contentNotifDefis_->numChildren(); ++i) {
            auto row = contentNotifDefis_->getChildAt(i);
            // Each row has its own slide and its own pending exit. Ending only the container's
            // tweens would leave the exits waiting for rows that are already gone.
            platform::Tween::killTweensOf(row);
            platform::Tween::killDelayedCallsTo(row);
        }
        contentNotifDefis_->removeChildren();
        if (contentNotifDefis_->parent()) {
            ondrel::LayerManager::removeFromLayer(contentNotifDefis_.get(), LayerDef::LAYER_POPUP);
        }
    }
    // Only the duel's own animations end: a global stop would also cut the menus' and popups' tweens short.
    const std::string key = screenMgr_->currentKey();
    // Other screens keep their animations, because this can also be called while the player is in
    // a menu.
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

// Switches the background picture. An index outside the label list, such as -1 or the size of the
// list, is ignored, as is a call before a background exists.
void Vandro::changeFond(int index) {
    if (!bg_ || index < 0 || static_cast<std::size_t>(index) >= GuiDef::UI_FOND_LABEL_LIST.size()) {
        return;
    }
    bg_->gotoAndStop(GuiDef::UI_FOND_LABEL_LIST[static_cast<std::size_t>(index)]);
}

void Vandro::setBtnAction(std::shared_ptr<BtnAction> button) {
    btnAction_ = std::move(button);
}

// Takes the shared button over for a new use: the former users are released first, so a click does
// not reach the screen that used it before. Returns null until onLoadInfos has made the button, so
// callers must test the result.
std::shared_ptr<BtnAction> Vandro::activeBtnAction(const std::string& txt, bool megaText) {
    if (!btnAction_) {
        return nullptr;
    }
    btnAction_->releaseUsers();
    btnAction_->setTxt(txt, megaText);
    btnAction_->setVisible(true);
    return btnAction_;
}

// Shows the button again with its current text and users, unlike activeBtnAction, which starts
// afresh.
void Vandro::showBtnAction() {
    if (btnAction_) {
        btnAction_->setVisible(true);
        btnAction_->registerClickSound();
    }
}

// With false the users stay attached, so showBtnAction can bring the same button back later; with
// true it needs a new activeBtnAction to be of use.
void Vandro::hideBtnAction(bool removeListeners) {
    if (!btnAction_) {
        return;
    }
    if (removeListeners) {
        btnAction_->releaseUsers();
    }
    btnAction_->setVisible(false);
}

void Vandro::setPlayerPanel(std::shared_ptr<platform::DisplayObject> panel) {
    playerPanel_ = std::move(panel);
}

// Closes the detail view before the panel leaves its layer. The panel object is kept, so
// showPlayerInfo can put it back; repeated calls have no further effect.
void Vandro::hidePlayerInfo() {
    if (auto player = playerInfo(); player && player->panel()) {
        player->panel()->hideDetail();
    }
    if (playerPanel_ && playerPanel_->parent()) {
        ondrel::LayerManager::removeFromLayer(playerPanel_.get(), LayerDef::LAYER_FOREGROUND);
    }
}

void Vandro::showPlayerInfo() {
    // The parent test keeps the panel from being added twice when the method is called while it is
    // already shown.
    if (playerPanel_ && !playerPanel_->parent()) {
        ondrel::LayerManager::addToLayer(playerPanel_, LayerDef::LAYER_FOREGROUND);
    }
}

bool Vandro::hasBannieres() const {
    return bannieres_.is_array() && !bannieres_.empty();
}

bool Vandro::canPublishFB() const {
    return framework::AFacebookConnect::exists();
}

// Publishes behind a waiting overlay, logging in first if needed. After the login it calls itself
// again with the same arguments and then reaches the feed dialog.
void Vandro::publishFB(const std::string& sujet, const std::string& message, const std::string& url,
                       const std::string& urlImg) {
    if (!canPublishFB()) {
        return;
    }
    if (screenMgr_) {
        screenMgr_->displayLoadingScreen("...");
    }
    // A life token: publishing_ belongs to this object, so once the object is destroyed and no
    // other owner holds the token, lock fails. The callbacks below keep a bare this and must test
    // the token before they touch a member.
    std::weak_ptr<bool> alive = publishing_;
    // The feed dialog's end, its cancel or failure, and a failed login all take the overlay away.
    auto completion = [this, alive](const nlohmann::json&) {
        if (alive.lock() && screenMgr_) {
            screenMgr_->displayLoadingScreen(false);
        }
    };
    auto& facebook = framework::AFacebookConnect::gI();
    if (!facebook.checkLoggedInFacebook()) {
        // The texts are captured by value, because the references received here end with this
        // call, long before the player has finished logging in.
        facebook.login(
            [this, alive, sujet, message, url, urlImg](const nlohmann::json&) {
                if (alive.lock()) {
                    publishFB(sujet, message, url, urlImg);
                }
            },
            completion);
        return;
    }
    facebook.postFeedFacebook(sujet, framework::Translator::tr("_FB_CAPTION"), message, "", url, urlImg, true,
                              completion);
}

void Vandro::showInterstitial(const std::string& /*type*/, std::function<void()> /*callback*/) {}

void Vandro::adminMessageReceived(const std::string& message) {
    PopMessageMgr::gI()->showAlertMessage(message);
}

std::shared_ptr<platform::DisplayObject> Vandro::createBoutique(const nlohmann::json& pBoosterEnCours,
                                                                std::shared_ptr<platform::DisplayObject> coffre) {
    return std::make_shared<Boutique>(pBoosterEnCours, std::move(coffre));
}

std::shared_ptr<PlayerInfos> Vandro::createPlayerInfos(const nlohmann::json& data) {
    // The panel gets its own copy of the record, so the changes it makes do not reach the server
    // answer, which onLoadInfos still reads after this call.
    return std::make_shared<PlayerInfos>(std::make_shared<nlohmann::json>(data));
}

std::shared_ptr<platform::DisplayObject>
Vandro::createMatchMaking(const std::string& pPlayMode, std::int64_t pServerTime, const nlohmann::json& params) {
    return std::make_shared<MatchMaking>(pPlayMode, pServerTime, params);
}

std::shared_ptr<platform::DisplayObject>
Vandro::createGameMatchResult(double pWidth, double pHeight, const nlohmann::json& pResult, IGameMatchResultHost& host,
                              std::function<void()> pClose, std::function<void()> pReplay,
                              std::function<void()> pCoffre) {
    return std::make_shared<GameMatchResult>(pWidth, pHeight, pResult, host, std::move(pClose), std::move(pReplay),
                                             std::move(pCoffre));
}

std::shared_ptr<platform::DisplayObject> Vandro::createGameInterface(const nlohmann::json& params) {
    return std::make_shared<GameInterface>(params);
}

} // namespace app
