/*
 * Drives the app on a device from launch to logout: splash picture, a maintenance question
 * repeated until answered, defines, language and login screen, then the services that depend on
 * the player's answer. Each server callback starts the next step and holds the app weakly. Launch
 * links and the opening notification are stored on arrival and acted on once a player is there.
 * Suspension and a lost connection both may close a running game or matchmaking. The back key
 * works through one static hook, backFunction, which is used up when it runs.
 */
#include "app/mobile/VandroMobile.h"

#include "app/EmbedSound.h"
#include "app/Globals.h"
#include "app/assets/Assets.h"
#include "app/bank/BanqueMobile.h"
#include "app/core/GameSymbols.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/RecordKey.h"
#include "app/core/ScreenMgr.h"
#include "app/core/ServerDefMgr.h"
#include "app/core/TolmireVandroCache.h"
#include "app/core/VandroGateway.h"
#include "app/gui/player/IPlayerInfos.h"
#include "app/gui/player/PlayerInfos.h"
#include "app/gui/player/PlayerInfosPanel.h"
#include "app/mobile/PushNotification.h"
#include "framework/analytics/Analytic.h"
#include "framework/cache/AirCacheLoader.h"
#include "framework/core/LogMgr.h"
#include "framework/data/DB.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "framework/mobile/AdColony.h"
#include "framework/mobile/ConfigXMLManager.h"
#include "framework/mobile/push/APushRemoteNotifications.h"
#include "framework/net/InternalGateway.h"
#include "framework/social/WebDialog.h"
#include "framework/tools/system/DeviceInfo.h"
#include "framework/tools/system/InternetChecker.h"
#include "ondrel/controls/UIBitmap.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/device/Multitouch.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/TimerEvent.h"
#include "platform/image/ImageDecoder.h"
#include "platform/services/PushService.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Folders.h"
#include "platform/time/Loop.h"
#include "platform/time/Timer.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace app {

namespace {

// The configuration lives from before the application object until it goes (one per process).
std::unique_ptr<framework::ConfigXMLManager>& configuration() {
    static std::unique_ptr<framework::ConfigXMLManager> config;
    return config;
}

std::string schemaText() {
    // A schema file that cannot be opened gives an empty text here, not an exception from the
    // stream.
    std::ifstream in(platform::DataFolder::find("db") / "localdb_schema.sql");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

void VandroMobile::ensureConfiguration() {
    // The test is on the live instance, not on the pointer above, so a configuration made
    // elsewhere beforehand is kept and not replaced.
    if (!framework::ConfigXMLManager::getInstance()) {
        configuration() = std::make_unique<framework::ConfigXMLManager>(framework::ConfigXMLManager::builtInDocument());
    }
}

// Runs while the arguments of the base constructor are evaluated, so the address root and the
// gateway exist before any code of Vandro runs. It is static in effect: no member of this object
// may be touched yet. The configuration must come first, because the root is read from it.
unsigned VandroMobile::beforeBase() {
    framework::DeviceInfo::setAirMobile(true);
    ensureConfiguration();
    Globals::urlroot = framework::ConfigXMLManager::getOption("gatewayURLRoot");
    Globals::gateway = std::make_shared<VandroGateway>(*Globals::urlroot + "gateway.php", true);
    return static_cast<unsigned>(platform::DeviceProfile::current().dpi);
}

// Both given densities are ignored: the base gets 132 and the density of the device profile
// instead.
VandroMobile::VandroMobile(unsigned /*baseScreenDPI*/, unsigned /*assetsDPI*/,
                           std::shared_ptr<ondrel::UIAbstractSkin> skin)
    : VandroMobile(std::move(skin), &GameSymbols::registerVandroSymbols) {}

VandroMobile::VandroMobile(std::shared_ptr<ondrel::UIAbstractSkin> skin, SymbolRegistration symbols)
    : Vandro(132, beforeBase(), std::move(skin), symbols) {
    afterBase();
}

VandroMobile::~VandroMobile() {
    stopLaunchTimer();
    // The registry holds the watch through its listener: the watch outlives this object but not its listener.
    if (auto* watch = framework::InternetChecker::gI(); watch && watchingConnectivity_) {
        // The key must match the one of watchConnectivity, this object with 2; with another number
        // the listener would stay and the watch with it.
        framework::ListenerMgr::removeListener(watch->shared_from_this(),
                                               framework::InternetChecker::CONNECTION_CHANGED,
                                               platform::ListenerKey::of(this, 2));
    }
    // The configuration goes last, in the reverse order of its making: the gateway was built from
    // it.
    db_.reset();
    if (Globals::gateway) {
        Globals::gateway.reset();
    }
    configuration().reset();
}

void VandroMobile::afterBase() {
    platform::Multitouch::setInputMode(platform::Multitouch::TOUCH_POINT);
    // The runtime gives the launch class its stage at once; here the stage comes when the app is added to it.
    addEventListener(platform::Event::ADDED_TO_STAGE, [this](platform::Event&) { loadSplashScreen(); });
    Assets::registerAssets(std::make_shared<EmbedSound>());
    // Registration replaces by key: a second run changes nothing.
    registerUISymbolicTextSymbols();
    // An open connection is used as it is and not owned: db_ then stays null and the destructor
    // does not close it.
    if (!framework::DB::isConnected()) {
        db_ = std::make_unique<framework::DB>(platform::Folders::appStorage() / DATABASE_FILE, schemaText());
    }
    // The cache loader needs its root before bitmaps are told to use it, hence the order of these
    // lines.
    const std::string root = Globals::urlroot.value_or("");
    framework::AirCacheLoader::initialize(root + "checksum.php", "cache", root);
    ondrel::UIBitmap::useCacheLoader = true;
}

// Works only once a shared pointer owns the app, so it must not be called during construction; the
// listener of afterBase captures this instead.
std::weak_ptr<VandroMobile> VandroMobile::weakSelf() {
    return std::static_pointer_cast<VandroMobile>(sharedFromThis());
}

void VandroMobile::init(platform::Event* event) {
    Vandro::init(event);
    // FIXME: ambient audio mode is the platform's audio set-up to come.
    if (platform::Stage* stage = this->stage()) {
        // The launch class asks for low rendering quality; the stage exists only now.
        stage->setQuality("low");
        auto weak = weakSelf();
        // One handler serves both events: pressing the key is only swallowed, and releasing it
        // acts. If the press were let through, the default could leave the app before the release
        // arrives.
        auto onKey = [weak](platform::Event& e) {
            auto* key = dynamic_cast<platform::KeyboardEvent*>(&e);
            if (!key || key->keyCode != kBackKeyCode) {
                return;
            }
            // Leaving the app is the default of the back key: the app decides instead.
            key->preventDefault();
            key->stopImmediatePropagation();
            if (auto self = weak.lock(); self && e.type() == platform::KeyboardEvent::KEY_UP) {
                self->onKeyUp(key->keyCode);
            }
        };
        auto target = std::static_pointer_cast<platform::Stage>(stage->sharedFromThis());
        framework::ListenerMgr::addListener(target, platform::KeyboardEvent::KEY_DOWN,
                                            platform::Listener(platform::ListenerKey::unique(), onKey));
        framework::ListenerMgr::addListener(target, platform::KeyboardEvent::KEY_UP,
                                            platform::Listener(platform::ListenerKey::unique(), onKey));
    }
    // Asked for ahead of the server questions, so that the payload can already wait when the login
    // creates the push object.
    takeLaunchNotification();
    checkMaintenance();
}

void VandroMobile::takeLaunchNotification() {
    // The Apple form hands the notification the app was started from over as a launch argument; the Google form
    // asks for it once registered.
    if (framework::DeviceInfo::isAirSimulator() ||
        framework::DeviceInfo::device() != framework::DeviceInfo::IOS_DEVICE) {
        return;
    }
    auto weak = weakSelf();
    platform::PushService::current()->takeLaunchNotification(
        platform::PushService::Form::Apple, [weak](const nlohmann::json& notification) {
            auto self = weak.lock();
            if (!self || !notification.is_object()) {
                return;
            }
            // invokeHandler stores the record as the opening payload if it has "aps". Before the
            // login push_ is null, and it waits there for PushNotification::start.
            self->invokeHandler({notification});
            // Past the login already: handled at once.
            if (self->push_ && PushNotification::openerNotificationPayload.is_object()) {
                // The static is emptied before the call, as in PushNotification::start, so the
                // same notification is not handled a second time.
                nlohmann::json opener = std::move(PushNotification::openerNotificationPayload);
                PushNotification::openerNotificationPayload = nullptr;
                self->push_->getNotificationPayloadFromServer(opener);
            }
        });
}

// The timer and the question run side by side: an answer stops the timer, and a tick of the timer
// asks again. The timer also starts without a gateway, so the no-answer message still comes.
void VandroMobile::checkMaintenance() {
    launchTimer_ = std::make_shared<platform::Timer>(kLaunchTimeoutMs, 0);
    framework::ListenerMgr::addListener(launchTimer_, platform::TimerEvent::TIMER, this, &VandroMobile::onLaunchTimer,
                                        LAUNCH_TIMER_GROUP);
    launchTimer_->start();
    if (Globals::gateway) {
        auto weak = weakSelf();
        Globals::gateway->executeWithCallback(ACTION_MAINTENANCE, [weak](const nlohmann::json& answer) {
            if (auto self = weak.lock()) {
                self->callbackNoMaintenance(answer);
            }
        });
    }
}

void VandroMobile::stopLaunchTimer() {
    // Null once stopped, so the answer, the tick and the destructor may each call this without
    // knowing about the others.
    if (!launchTimer_) {
        return;
    }
    launchTimer_->reset();
    // The listener was added in checkMaintenance for this very timer; each round makes a new one,
    // so the old must leave the registry with its listener.
    framework::ListenerMgr::removeAllOnTarget(launchTimer_);
    launchTimer_.reset();
}

void VandroMobile::onLaunchTimer(platform::Event& /*event*/) {
    auto popups = PopMessageMgr::gI();
    // A demand for a newer version keeps its own popup: "no answer" would be untrue, the server did answer.
    if (!screenMgr()->versionRequired()) {
        hideSplashScreen();
        // The previous popup goes first, so that repeated ticks replace the block message instead
        // of piling up.
        popups->closeCurrentPopup();
        popups->showBlockMessage(framework::DeviceInfo::deviceLanguage() == "fr" ? NO_ANSWER_FR : NO_ANSWER);
        // Remembered so that callbackNoMaintenance knows there may be a block popup of ours to
        // take away.
        blockShown_ = true;
    }
    // The current timer has to be stopped before checkMaintenance makes the next one, which
    // overwrites launchTimer_. The question is thus repeated every kLaunchTimeoutMs until an
    // answer comes.
    stopLaunchTimer();
    checkMaintenance();
}

// The content of the answer is not looked at: that one came at all is enough to go on to the
// defines.
void VandroMobile::callbackNoMaintenance(const nlohmann::json& /*answer*/) {
    stopLaunchTimer();
    // Only the block popup of the no-answer timer goes; a popup someone else opened stays.
    if (blockShown_) {
        auto popups = PopMessageMgr::gI();
        const auto& shown = popups->currentDescriptor();
        if (shown && shown->type() == "block" && (shown->message() == NO_ANSWER || shown->message() == NO_ANSWER_FR)) {
            popups->closeCurrentPopup();
        }
        blockShown_ = false;
    }
    if (Globals::gateway) {
        auto weak = weakSelf();
        Globals::gateway->executeWithCallback(ACTION_DEFINES, [weak](const nlohmann::json& answer) {
            if (auto self = weak.lock()) {
                self->onDefines(answer);
            }
        });
    }
}

void VandroMobile::onDefines(const nlohmann::json& answer) {
    // The defines are set before the language and the login screen, which are built after them. An
    // answer without "defines" sets null.
    ServerDefMgr::setDefines(answer.contains("defines") ? answer["defines"] : nlohmann::json(nullptr));
    setLang(chosenLanguage());
    loadLoginScreen();
    // Last, so that the login screen already stands below the picture while it fades.
    hideSplashScreen();
}

// Builds the name from the screen height and the density: on an iOS device 1136 high with an HD
// screen it is "Default568h2X", at 2048 with HD "DefaultPortrait2X", and at another height without
// HD plain "Default".
std::string VandroMobile::splashName() {
    const auto& profile = platform::DeviceProfile::current();
    if (framework::DeviceInfo::device() != framework::DeviceInfo::IOS_DEVICE) {
        return "DefaultPortrait";
    }
    std::string name = "Default";
    if (profile.screenHeight == 1024 || profile.screenHeight == 2048) {
        name += "Portrait";
    } else if (profile.screenHeight == 1136) {
        name += "568h";
    }
    return framework::DeviceInfo::isHDScreen() ? name + "2X" : name;
}

void VandroMobile::loadSplashScreen() {
    if (splashLoaded_) {
        return;
    }
    // Set before anything can fail: being added to a stage again does not bring the picture back,
    // and a failed load is not repeated.
    splashLoaded_ = true;
    platform::Stage* stage = this->stage();
    if (!stage) {
        return;
    }
    std::shared_ptr<platform::BitmapData> pixels;
    try {
        pixels = std::make_shared<platform::BitmapData>(
            platform::ImageDecoder::decodeFile(platform::DataFolder::find("art") / "images" / (splashName() + ".png")));
    } catch (const std::exception& e) {
        // The picture is a nicety: without it splashscreen_ stays null, hideSplashScreen does
        // nothing and the launch goes on.
        platform::Log::warning("splash: no picture ({})", e.what());
        return;
    }
    auto image = std::make_shared<platform::Bitmap>(pixels);
    const auto& profile = platform::DeviceProfile::current();
    // On an iOS device the picture keeps its own size, since splashName already picked it by
    // screen height. The size test keeps the division below from dividing by zero.
    if (framework::DeviceInfo::device() != framework::DeviceInfo::IOS_DEVICE && pixels->width() > 0 &&
        pixels->height() > 0) {
        // Covers the screen, centred.
        image->setSmoothing(true);
        // The stage is the screen (no scaling): its size in pixels.
        const double width = stage->stageWidth() > 0 ? stage->stageWidth() : profile.screenWidth;
        const double height = stage->stageHeight() > 0 ? stage->stageHeight() : profile.screenHeight;
        // The larger ratio leaves no border, and what sticks out is split evenly. A picture of
        // 1000 x 1500 on a screen of 1080 x 1920 has the ratios 1.08 and 1.28: it is scaled by
        // 1.28 to 1280 x 1920 and placed at x = -100, y = 0.
        const double scale = std::max(width / pixels->width(), height / pixels->height());
        image->setScaleX(scale);
        image->setScaleY(scale);
        image->setX((width - pixels->width() * scale) / 2);
        image->setY((height - pixels->height() * scale) / 2);
    }
    // Held in a sprite, so that the pointer can be let through once it fades.
    auto holder = std::make_shared<platform::Sprite>();
    holder->setName("splashscreen");
    holder->addChild(image);
    stage->addChild(holder);
    splashscreen_ = holder;
}

void VandroMobile::hideSplashScreen(double duree) {
    if (!splashscreen_) {
        return;
    }
    // What lies below takes the pointer while the picture fades.
    if (auto* holder = dynamic_cast<platform::Sprite*>(splashscreen_.get())) {
        holder->setMouseEnabled(false);
        holder->setMouseChildren(false);
    }
    std::weak_ptr<VandroMobile> weak = weakSelf();
    // Neither the picture nor the app is kept alive by the tween; either may be gone when the fade
    // ends.
    std::weak_ptr<platform::DisplayObject> shown = splashscreen_;
    platform::Tween::to(splashscreen_, duree, {.properties = {{"alpha", 0.0}}, .onComplete = [weak, shown] {
                                                   auto image = shown.lock();
                                                   if (image && image->parent()) {
                                                       image->parent()->removeChild(image.get());
                                                   }
                                                   // The member is emptied only if it still holds the
                                                   // picture that faded, so a different one set
                                                   // meanwhile would stay.
                                                   if (auto self = weak.lock(); self && self->splashscreen_ == image) {
                                                       self->splashscreen_.reset();
                                                   }
                                               }});
}

// A language stored in the options wins over that of the device. No connection, no row or an empty
// value all lead to the device's language.
std::string VandroMobile::chosenLanguage() const {
    if (framework::DB::isConnected()) {
        nlohmann::json stored =
            framework::DB::getVar("SELECT value FROM options WHERE key = ?", "value", std::string("langue"));
        if (stored.is_string() && !stored.get<std::string>().empty()) {
            return stored.get<std::string>();
        }
    }
    return framework::DeviceInfo::deviceLanguage();
}

// One slot for the whole app. It is emptied before its function runs, so a screen that wants the
// next press as well must set it again.
std::function<void()> VandroMobile::backFunction;

// Splits the text after the scheme at "&" into keys with optional values.
// "dadarivorize:a=1&b&c=2=3:x" gives a with "1", b without a value and c with "2". The scheme
// alone with its colon gives one pair with an empty key, and any other scheme gives no pairs.
std::vector<std::pair<std::string, std::optional<std::string>>> VandroMobile::parseLaunchLink(std::string_view link) {
    std::vector<std::pair<std::string, std::optional<std::string>>> pairs;
    const auto colon = link.find(':');
    if (colon == std::string_view::npos) {
        return pairs;
    }
    const std::string_view scheme = link.substr(0, colon);
    if (scheme != "dadarivorize" && scheme != "dozuzezo") {
        return pairs;
    }
    std::string_view rest = link.substr(colon + 1);
    // Only the part up to a second colon counts. Slashes are not removed, so a link written with
    // "//" after the colon has them in its first key.
    rest = rest.substr(0, rest.find(':'));
    while (true) {
        const auto amp = rest.find('&');
        const std::string_view part = rest.substr(0, amp);
        const auto eq = part.find('=');
        if (eq == std::string_view::npos) {
            pairs.emplace_back(std::string(part), std::nullopt);
        } else {
            std::string_view value = part.substr(eq + 1);
            // A value ends at a second "=", and what follows is dropped. Without one, find gives
            // npos and substr keeps the whole value.
            value = value.substr(0, value.find('='));
            pairs.emplace_back(std::string(part.substr(0, eq)), std::string(value));
        }
        // Tested after the part is stored, so the last one, which has no "&" behind it, is not
        // lost.
        if (amp == std::string_view::npos) {
            break;
        }
        rest = rest.substr(amp + 1);
    }
    return pairs;
}

void VandroMobile::invokeHandler(const std::vector<nlohmann::json>& arguments) {
    bool registered = false;
    for (const auto& argument : arguments) {
        if (argument.is_string()) {
            for (const auto& [key, value] : parseLaunchLink(argument.get<std::string>())) {
                // A key that comes twice, in one link or in several, keeps its latest value.
                registerOpenParams(key, value);
                registered = true;
            }
        }
        // The notification that opened the app waits for the push module of the intake.
        if (argument.is_object() && argument.contains("aps")) {
            PushNotification::openerNotificationPayload = argument;
        }
    }
    // Opened from a notification that came while the app was away (the Google form hands it over now).
    if (auto remote = framework::APushRemoteNotifications::existing()) {
        remote->onAppInvoked();
    }
    // Before the player is loaded the pairs only wait in openParams_; onLoadInfos sends them
    // later.
    if (registered && playerInfos()) {
        handleOpenParams();
    }
}

void VandroMobile::registerOpenParams(const std::string& key, const std::optional<std::string>& value) {
    if (!openParams_.is_object()) {
        openParams_ = nlohmann::json::object();
    }
    // A key without a value is kept as JSON null, which stays distinct from an empty text ("b"
    // against "b=").
    openParams_[key] = value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

void VandroMobile::handleOpenParams() {
    if (!openParams_.is_object() || !Globals::gateway) {
        return;
    }
    // Each pair goes once: a later intake (a new login, a language change) does not send it again.
    nlohmann::json fresh = nlohmann::json::object();
    for (auto it = openParams_.begin(); it != openParams_.end(); ++it) {
        // A pair is sent again only when its value differs from the last one sent: after a=1,
        // another a=1 is skipped and a=2 goes out. It counts as sent when the request is made, not
        // when the answer arrives.
        if (!sentOpenParams_.contains(it.key()) || sentOpenParams_[it.key()] != it.value()) {
            fresh[it.key()] = it.value();
            sentOpenParams_[it.key()] = it.value();
        }
    }
    if (fresh.empty()) {
        return;
    }
    auto weak = weakSelf();
    Globals::gateway->executeWithCallback(ACTION_OPEN_PARAMS,
                                          [weak](const nlohmann::json& answer) {
                                              if (auto self = weak.lock()) {
                                                  self->openParamsActions(answer);
                                              }
                                          },
                                          {fresh});
}

void VandroMobile::openParamsActions(const nlohmann::json& answer) {
    auto calls = answer.find("internalCalls");
    // An answer that is no object finds nothing either, so it ends here as well.
    if (calls == answer.end() || !calls->is_array()) {
        return;
    }
    for (const auto& entry : *calls) {
        // The object test is needed for value() below, which throws on anything else. Entries
        // before a malformed one have run already; those after it do not.
        if (!entry.is_object() || !entry.contains("call")) {
            platform::Log::warning("SERVER NOTIF ERROR => an entry without a call");
            return;
        }
        // Only the operations of the allowed table run; one that fails ends the walk.
        if (const auto failed =
                framework::InternalGateway::attempt(entry["call"], entry.value("params", nlohmann::json()))) {
            platform::Log::warning("SERVER NOTIF ERROR => {}", *failed);
            return;
        }
    }
}

namespace {

// Seconds of the reference data as milliseconds; below one second a watch would ask without pause.
std::int32_t secondsToMs(const nlohmann::json& value, std::int32_t fallbackMs) {
    // Not a number means no usable setting, so the caller's default applies, which unlike the
    // setting is given in milliseconds.
    if (!value.is_number()) {
        return fallbackMs;
    }
    const double seconds = std::trunc(value.get<double>());
    // Fractions are cut, so 2.9 becomes 2000 ms, while 0.5 becomes 0 and gets the minimum. Written
    // as a negated comparison so that a value that is not a number also ends here and never
    // reaches the cast.
    if (!(seconds >= 1)) {
        return framework::InternetChecker::kMinIntervalMs;
    }
    // Capped at one day, 86,400,000 ms, which fits 32 bits; a much larger number of seconds would
    // overflow in the multiplication.
    return seconds >= 86400 ? 86400 * 1000 : static_cast<std::int32_t>(seconds) * 1000;
}

} // namespace

// Gives the normal interval and the one after a failure, each with its own default: {"interval":
// 10} gives 10000 and 5000, and an empty record 1000 and 5000.
std::pair<std::int32_t, std::int32_t> VandroMobile::watchIntervals(const nlohmann::json& check) {
    if (!check.is_object() || check.empty()) {
        return {1000, 5000};
    }
    return {secondsToMs(check.value("interval", nlohmann::json()), 1000),
            secondsToMs(check.value("fail_interval", nlohmann::json()), 5000)};
}

// Runs at each intake of the player's data, so a step that must happen once guards itself: the
// life-cycle listeners by lifeCycleListening_, the connection listener by watchingConnectivity_.
void VandroMobile::onLoadInfos(const nlohmann::json& answer) {
    Vandro::onLoadInfos(answer);
    if (!answer.is_object()) {
        return;
    }
    watchConnectivity(answer.contains("internet_check") ? answer["internet_check"] : nlohmann::json());

    if (!lifeCycleListening_) {
        if (platform::Stage* stage = this->stage()) {
            auto target = std::static_pointer_cast<platform::Stage>(stage->sharedFromThis());
            // The numbers in the listener keys, 20 and 21 here and 2 for the connection watch,
            // keep the listeners of this object apart.
            framework::ListenerMgr::addListener(
                target, platform::Event::ACTIVATE,
                platform::Listener(platform::ListenerKey::of(this, 20), [this](platform::Event&) { onSuspendEnd(); }));
            // onSuspendEnd acts only after an onSuspend, so where deactivation is not listened
            // for, the ACTIVATE listener finds nothing to resume.
            if (framework::DeviceInfo::device() == framework::DeviceInfo::ANDROID_DEVICE) {
                framework::ListenerMgr::addListener(
                    target, platform::Event::DEACTIVATE,
                    platform::Listener(platform::ListenerKey::of(this, 21), [this](platform::Event&) { onSuspend(); }));
            }
            // Set only when there was a stage; otherwise the next intake tries again.
            lifeCycleListening_ = true;
        }
    }
    if (answer.contains("paliers_banque")) {
        BanqueMobile::init(stage());
    }
    const nlohmann::json player = answer.contains("player") ? answer["player"] : nlohmann::json();
    if (player.is_object() && player.contains("token")) {
        try {
            TolmireVandroCache().storeToken(player["token"]);
        } catch (const std::exception& e) {
            // A token that cannot be stored does not stop the intake: the failure is logged and
            // the steps below still run.
            framework::LogMgr::log("VandroMobile - the token cannot be kept:", e.what());
        }
    }
    if (player.is_object()) {
        setUpPush(answer);
    }
    setUpVideoAds(answer.contains("urls") ? answer["urls"] : nlohmann::json());
    if (openParams_.is_object() && !openParams_.empty()) {
        std::weak_ptr<VandroMobile> weak = weakSelf();
        // Sent a second later and not within the intake. handleOpenParams leaves out pairs already
        // sent, so a link that came in between causes no double request.
        platform::Tween::delayedCall(1.0, [weak] {
            if (auto self = weak.lock()) {
                self->handleOpenParams();
            }
        });
    }
}

void VandroMobile::onSuspend() {
    // Set first, as it is what lets onSuspendEnd know that there is something to undo.
    isSuspended_ = true;
    if (auto player = playerInfos(); player && soundLoaded()) {
        player->soundMute();
    }
    if (auto* watch = framework::InternetChecker::gI()) {
        watch->killDispatch();
    }
    const std::string key = screenMgr()->currentKey();
    // A game or a search for an opponent is given up at once on suspension; other screens stay as
    // they are.
    if (key == ScreenMgr::KEY_GAMEINTERFACE || key == ScreenMgr::KEY_MATCHMAKING) {
        closeGame();
    }
}

void VandroMobile::onSuspendEnd() {
    // The activation event also comes without a suspension before it; sound, energy and credits
    // are then left alone.
    if (!isSuspended_) {
        return;
    }
    if (auto player = playerInfos()) {
        if (soundLoaded()) {
            player->soundChange();
        }
        player->onEnergyEndTime();
        player->reloadCreditInfos();
    }
    isSuspended_ = false;
    if (auto* watch = framework::InternetChecker::gI()) {
        watch->launchTestLoop();
    }
    // The connection may have changed during the suspension, so the state is compared now and not
    // only at the next event of the watch.
    onConnectionChanged();
}

std::shared_ptr<framework::IPushNotification> VandroMobile::pushNotification() const {
    return push_;
}

void VandroMobile::setUpPush(const nlohmann::json& answer) {
    if (framework::DeviceInfo::isAirSimulator() || !answer.is_object()) {
        return;
    }
    const nlohmann::json urls = answer.value("urls", nlohmann::json::object());
    const nlohmann::json player = answer.value("player", nlohmann::json::object());
    // The server gives one registration address for each push system; a missing one leaves the
    // address empty, and the push object is made all the same.
    const char* key =
        framework::DeviceInfo::device() == framework::DeviceInfo::IOS_DEVICE ? "registerAPNS" : "registerGPNS";
    const std::string url =
        urls.is_object() && urls.contains(key) && urls[key].is_string() ? urls[key].get<std::string>() : std::string();
    const nlohmann::json id = player.is_object() ? player.value("id", nlohmann::json()) : nlohmann::json();
    // A text id is taken as it is, because dump would put quotes around it; a number is turned
    // into text, 42 into "42"; a missing id gives an empty one.
    const std::string jid = id.is_string() ? id.get<std::string>() : (id.is_null() ? std::string() : id.dump());
    push_ = std::make_shared<PushNotification>(url, jid);
    // start relies on the shared pointer made just above. Scheduling comes after it and first
    // cancels the local notifications of an earlier session.
    push_->start();
    push_->scheduleLocalNotifications();
    connectServices();
}

void VandroMobile::watchConnectivity(const nlohmann::json& internetCheck) {
    // The address next to the gateway is the default; the one from the server's data replaces it
    // only when it is a text.
    std::string url = Globals::urlroot.value_or("") + "check_connect.php";
    if (internetCheck.is_object() && internetCheck.contains("url") && internetCheck["url"].is_string()) {
        url = internetCheck["url"].get<std::string>();
    }
    const auto [interval, failInterval] = watchIntervals(internetCheck);
    // The address is set before the watch is launched, so that its first test does not go out
    // without it.
    framework::InternetChecker::setUrl(url);
    // Made once per run: a later intake changes the address only.
    framework::InternetChecker::checkCreateAndLaunch(interval, failInterval);
    auto* watch = framework::InternetChecker::gI();
    // The watch is shared and outlives an intake, so one listener is enough; a further one is not
    // added while the flag is set.
    if (!watch || watchingConnectivity_) {
        return;
    }
    watchingConnectivity_ = true;
    auto weak = weakSelf();
    framework::ListenerMgr::addListener(
        watch->shared_from_this(), framework::InternetChecker::CONNECTION_CHANGED,
        platform::Listener(platform::ListenerKey::of(this, 2), [weak](platform::Event&) {
            if (auto self = weak.lock()) {
                self->onConnectionChanged();
            }
        }));
}

// Reacts to changes only: the two branches compare the watch with interneLost_, so a repeated
// event with the same state does nothing. Without a watch the app counts as connected.
void VandroMobile::onConnectionChanged() {
    auto* watch = framework::InternetChecker::gI();
    const bool connected = !watch || watch->internetConnected();
    auto* loop = platform::Loop::currentOrNull();
    const double now = loop ? loop->now() : 0;
    if (!connected && !interneLost_) {
        interneLost_ = true;
        // The loop's clock at the moment of loss, in milliseconds like the limits it is measured
        // against later.
        interneLostTime_ = now;
        PopMessageMgr::gI()->showBlockMessage(
            framework::Translator::tr("_INTERNET_CONECTION_LOST", "Connexion internet perdue"));
    } else if (connected && interneLost_) {
        PopMessageMgr::gI()->closeCurrentPopup();
        interneLost_ = false;
        const std::string key = screenMgr()->currentKey();
        const double lost = now - interneLostTime_;
        // The length of the loss is judged only once the connection is back. A game and
        // matchmaking each have their own limit, and a loss of exactly that length is still
        // tolerated.
        if ((key == ScreenMgr::KEY_GAMEINTERFACE && lost > kGameLossMs) ||
            (key == ScreenMgr::KEY_MATCHMAKING && lost > kMatchMakingLossMs)) {
            closeGame();
        }
        interneLostTime_ = 0;
    }
}

// Ends the state of a lost connection without waiting for the watch. Unlike a real return it does
// not measure the loss, so no game is closed.
void VandroMobile::forceConnectionStatus() {
    if (!interneLost_) {
        return;
    }
    interneLost_ = false;
    PopMessageMgr::gI()->closeCurrentPopup();
    interneLostTime_ = 0;
    if (auto* watch = framework::InternetChecker::gI()) {
        watch->killDispatch();
    }
}

void VandroMobile::setUpVideoAds(const nlohmann::json& urls) {
    // The iOS app id decides for both systems: when it is missing or empty no ad object is made
    // here, even if Android ids are given.
    if (!urls.is_object() || !urls.contains("adcolony_ios_appid") || !RecordKey::truthy(urls["adcolony_ios_appid"])) {
        return;
    }
    auto text = [&urls](const char* name) {
        auto it = urls.find(name);
        return it != urls.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    // Ids that are missing or not texts are passed on as empty texts.
    adColony_ = std::make_shared<framework::AdColony>(text("adcolony_ios_appid"), text("adcolony_ios_zoneid"),
                                                      text("adcolony_android_appid"), text("adcolony_android_zoneid"));
}

void VandroMobile::showInterstitial(const std::string& type, std::function<void()> callback) {
    if (type == "chartboost") {
        framework::Analytic::gI()->showInterstitial(std::move(callback));
    } else if (type == "adcolony" && adColony_) {
        adColony_->showVideo(std::move(callback));
    } else if (callback) {
        callback();
    }
}

// Tries the layers from the top down, and the first that has something to close uses up the press:
// web page, popup, player detail, the screen's hook, and last the question whether to quit.
void VandroMobile::onKeyUp(unsigned keyCode) {
    if (keyCode != kBackKeyCode) {
        return;
    }
    // A page of the social network over the stage goes first, as the user's cancel.
    if (framework::WebDialog::closeCurrent()) {
        return;
    }
    const auto& shown = PopMessageMgr::gI()->currentDescriptor();
    // The quit question is not dismissed as an ordinary popup: the hook set along with it closes
    // it further down. Testing shown first keeps two null pointers from counting as a match.
    const bool quitPromptShown = shown && shown == quitPrompt_.lock();
    if (!quitPromptShown && PopMessageMgr::gI()->dismissCurrentPopup()) {
        return;
    }
    if (auto* player = dynamic_cast<PlayerInfos*>(playerPanel().get());
        player && player->panel() && player->panel()->isDetailDisplaying()) {
        player->panel()->hideDetail();
        return;
    }
    if (backFunction) {
        auto hook = std::move(backFunction);
        // Emptied before the call, not after it: the hook may install the next one, and clearing
        // later would wipe that out. The explicit null is needed because a moved-from function is
        // left in an unspecified state.
        backFunction = nullptr;
        hook();
        return;
    }
    defaultBackFunction();
}

void VandroMobile::defaultBackFunction() {
    // During a game the default does nothing, so a press cannot lead to the quit question there.
    if (isInGame()) {
        return;
    }
    // While the question is open, another press closes it through this hook instead of asking once
    // more.
    backFunction = [] { PopMessageMgr::gI()->closeCurrentPopup(); };
    PopMessageMgr::gI()->showConfirmMessage(
        framework::Translator::tr("_QUITTER", "Quitter l'application ?"), [](const nlohmann::json& answer) {
            // Cleared for either answer, so that the hook does not outlive the question and close
            // some later popup.
            backFunction = nullptr;
            if (answer.is_number() && answer.get<int>() == PopMessageMgr::CONFIRM_YES) {
                if (auto* loop = platform::Loop::currentOrNull()) {
                    loop->quit();
                }
            }
        });
    // Kept so that onKeyUp can tell this question from other popups; once it is gone, lock gives
    // null and nothing matches.
    quitPrompt_ = PopMessageMgr::gI()->currentDescriptor();
}

void VandroMobile::showBanque(const std::string& message) {
    screenMgr()->chargerBoutiquePlix(message);
}

void VandroMobile::logout() {
    // Muted ahead of the base logout, while the player's object can still be reached.
    if (auto player = playerInfos(); player && soundLoaded()) {
        player->soundMute();
    }
    hideBtnAction(true);
    // The next player of the device must not get this one's notifications.
    if (auto remote = framework::APushRemoteNotifications::existing()) {
        remote->unlinkPlayer();
    }
    // The base runs last, after the mobile steps that still concern the current player.
    Vandro::logout();
}

} // namespace app
