#include "app/mobile/VandroMobile.h"

#include "app/EmbedSound.h"
#include "app/Globals.h"
#include "app/assets/Assets.h"
#include "app/core/GameSymbols.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/ScreenMgr.h"
#include "app/core/ServerDefMgr.h"
#include "app/core/VandroGateway.h"
#include "framework/cache/AirCacheLoader.h"
#include "framework/data/DB.h"
#include "framework/events/ListenerMgr.h"
#include "framework/mobile/ConfigXMLManager.h"
#include "framework/tools/system/DeviceInfo.h"
#include "ondrel/controls/UIBitmap.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/device/Multitouch.h"
#include "platform/events/TimerEvent.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Folders.h"
#include "platform/time/Timer.h"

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
    std::ifstream in(platform::DataFolder::find("db") / "localdb_schema.sql");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

void VandroMobile::ensureConfiguration() {
    if (!framework::ConfigXMLManager::getInstance()) {
        configuration() = std::make_unique<framework::ConfigXMLManager>(framework::ConfigXMLManager::builtInDocument());
    }
}

unsigned VandroMobile::beforeBase() {
    framework::DeviceInfo::setAirMobile(true);
    ensureConfiguration();
    Globals::urlroot = framework::ConfigXMLManager::getOption("gatewayURLRoot");
    Globals::gateway = std::make_shared<VandroGateway>(*Globals::urlroot + "gateway.php", true);
    return static_cast<unsigned>(platform::DeviceProfile::current().dpi);
}

VandroMobile::VandroMobile(unsigned /*baseScreenDPI*/, unsigned /*assetsDPI*/,
                           std::shared_ptr<ondrel::UIAbstractSkin> skin)
    : VandroMobile(std::move(skin), &GameSymbols::registerVandroSymbols) {}

VandroMobile::VandroMobile(std::shared_ptr<ondrel::UIAbstractSkin> skin, SymbolRegistration symbols)
    : Vandro(132, beforeBase(), std::move(skin), symbols) {
    afterBase();
}

VandroMobile::~VandroMobile() {
    stopLaunchTimer();
    db_.reset();
    if (Globals::gateway) {
        Globals::gateway.reset();
    }
    configuration().reset();
}

void VandroMobile::afterBase() {
    // FIXME: launch links (invoke) and the splash image come with the life cycle.
    platform::Multitouch::setInputMode(platform::Multitouch::TOUCH_POINT);
    Assets::registerAssets(std::make_shared<EmbedSound>());
    // Registration replaces by key: a second run changes nothing.
    registerUISymbolicTextSymbols();
    if (!framework::DB::isConnected()) {
        db_ = std::make_unique<framework::DB>(platform::Folders::appStorage() / DATABASE_FILE, schemaText());
    }
    const std::string root = Globals::urlroot.value_or("");
    framework::AirCacheLoader::initialize(root + "checksum.php", "cache", root);
    ondrel::UIBitmap::useCacheLoader = true;
}

std::weak_ptr<VandroMobile> VandroMobile::weakSelf() {
    return std::static_pointer_cast<VandroMobile>(sharedFromThis());
}

void VandroMobile::init(platform::Event* event) {
    Vandro::init(event);
    // FIXME: ambient audio and the back key come with the life cycle.
    checkMaintenance();
}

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
    if (!launchTimer_) {
        return;
    }
    launchTimer_->reset();
    framework::ListenerMgr::removeAllOnTarget(launchTimer_);
    launchTimer_.reset();
}

void VandroMobile::onLaunchTimer(platform::Event& /*event*/) {
    auto popups = PopMessageMgr::gI();
    // A demand for a newer version keeps its own popup: "no answer" would be untrue, the server did answer.
    if (!screenMgr()->versionRequired()) {
        popups->closeCurrentPopup();
        popups->showBlockMessage(framework::DeviceInfo::deviceLanguage() == "fr" ? NO_ANSWER_FR : NO_ANSWER);
        blockShown_ = true;
    }
    stopLaunchTimer();
    checkMaintenance();
}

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
    ServerDefMgr::setDefines(answer.contains("defines") ? answer["defines"] : nlohmann::json(nullptr));
    setLang(chosenLanguage());
    loadLoginScreen();
    // FIXME: the splash image fades out here once the life cycle brings it.
}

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

} // namespace app
