#include "app/DozuzeZOAir.h"

#include "app/assets/ArtLibrary.h"
#include "app/assets/Assets.h"
#include "app/assets/AssetsInterfaceDozuzeZO.h"
#include "app/core/GameSymbols.h"
#include "app/core/ScreenMgr.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/game/GameInterfaceDozuzeZO.h"
#include "app/gui/game/MatchMaking.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIGroup.h"
#include "platform/events/MouseEvent.h"

namespace app {

std::shared_ptr<ArtLibrary> DozuzeZOAir::artLibrary() {
    static auto library = std::make_shared<ArtLibrary>(ArtLibrary::defaultFolder());
    return library;
}

std::shared_ptr<ondrel::UIAbstractSkin> DozuzeZOAir::beforeBase(std::shared_ptr<ondrel::UIAbstractSkin> skin) {
    GameSymbols::setZoneNames();
    // The catalogue comes first: the symbol registration after the toolkit root reads it.
    Assets::registerAssets(std::make_shared<AssetsInterfaceDozuzeZO>(artLibrary()));
    GameSymbols::registerFontRatios();
    return skin;
}

DozuzeZOAir::DozuzeZOAir(unsigned /*baseScreenDPI*/, unsigned /*assetsDPI*/,
                         std::shared_ptr<ondrel::UIAbstractSkin> skin)
    : VandroMobile(beforeBase(std::move(skin)), &GameSymbols::registerDozuzeZOAirSymbols) {}

std::shared_ptr<platform::DisplayObject> DozuzeZOAir::createWelcome() {
    // FIXME: the home screen replaces this stand-in; its play action saves the deck first.
    auto screen = ScreenMgr::standInScreen("WelcomeQV");
    auto play = std::make_shared<BtnAction>(framework::Translator::tr("_JOUER", "JOUER"), 300.0);
    play->setName("play");
    play->setHorizontalCenter(0);
    play->setBottom(10);
    if (auto* group = dynamic_cast<ondrel::UIGroup*>(screen.get())) {
        group->setHeight(320);
        group->setMouseChildren(true);
        group->addChild(play);
    }
    framework::ListenerMgr::addListener(play, platform::MouseEvent::CLICK,
                                        platform::Listener::function([](platform::Event&) { MatchMaking::playPve(); }),
                                        "welcome_play");
    return screen;
}

std::shared_ptr<platform::DisplayObject> DozuzeZOAir::createGameInterface(const nlohmann::json& params) {
    return std::make_shared<GameInterfaceDozuzeZO>(params);
}

} // namespace app
