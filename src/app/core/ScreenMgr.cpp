#include "app/core/ScreenMgr.h"

#include "app/core/PopMessageMgr.h"
#include "app/defines/LayerDef.h"
#include "framework/core/LogMgr.h"
#include "ondrel/core/managers/LayerManager.h"
#include "platform/display/Sprite.h"
#include "platform/text/TextField.h"

namespace app {

void ScreenMgr::chargerLoginPage() {
    // FIXME: the login page itself comes with the reference-data intake; until then its key shows a plain screen.
    showModule(standInScreen("Login page"), KEY_LOGIN);
}

void ScreenMgr::reset() {
    currentKey_.clear();
    current_.reset();
}

bool ScreenMgr::showModule(std::shared_ptr<platform::DisplayObject> module, const std::string& key) {
    if (key == currentKey_) {
        framework::LogMgr::log("ScreenMgr :: refused, showing already:", key);
        return false;
    }
    if (current_) {
        ondrel::LayerManager::removeFromLayer(current_.get(), LayerDef::LAYER_CONTENT);
    }
    currentKey_ = key;
    current_ = std::move(module);
    ondrel::LayerManager::addToLayer(current_, LayerDef::LAYER_CONTENT);
    return true;
}

std::shared_ptr<platform::DisplayObject> ScreenMgr::standInScreen(const std::string& title) {
    auto screen = std::make_shared<platform::Sprite>();
    screen->setName(title);
    auto text = std::make_shared<platform::TextField>();
    text->setDefaultTextFormat(platform::TextFormat("Trebuchet MS", 28, 0xFFFFFF, true));
    text->setAutoSize(platform::TextFieldAutoSize::Left);
    text->setSelectable(false);
    text->setText(title + " (this screen is not built yet)");
    text->setX(40);
    text->setY(480);
    screen->addChild(text);
    return screen;
}

void ScreenMgr::displayGatewayLoadingScreen(const nlohmann::json& /*arg*/) {
    // FIXME: the waiting overlays come with the rest of the screen manager.
}

void ScreenMgr::chargerVersion(const std::string& minVersion) {
    // FIXME: the update popup with the store link comes with the rest of the screen manager.
    versionRequired_ = true;
    PopMessageMgr::gI()->showBlockMessage("Version " + minVersion + " required");
}

void ScreenMgr::afficherMaintenance() {
    // FIXME: the maintenance overlay comes with the rest of the screen manager.
}

} // namespace app
