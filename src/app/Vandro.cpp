#include "app/Vandro.h"

#include "app/Globals.h"
#include "app/assets/Assets.h"
#include "app/core/GameSymbols.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/ScreenMgr.h"
#include "app/core/VandroGateway.h"
#include "app/defines/GuiDef.h"
#include "app/defines/LayerDef.h"
#include "app/gui/player/IPlayerInfos.h"
#include "app/tools/Maintenance.h"
#include "framework/core/LogMgr.h"
#include "framework/display/AnimatedBitmapData.h"
#include "framework/tools/system/DeviceInfo.h"
#include "ondrel/containers/UIGroup.h"
#include "ondrel/core/managers/LayerManager.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/tween/Tween.h"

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
      screenMgr_(std::make_shared<ScreenMgr>()) {
    registerUISymbolicTextSymbols();
}

Vandro::~Vandro() {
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
    // NOTE: errors that escape a handler are caught by the loop, which logs them; uncaughtErrorHandler is its report
    // to the server.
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
    loadLoginScreen();
}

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

} // namespace app
