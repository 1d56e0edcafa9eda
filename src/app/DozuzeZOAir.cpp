/*
 * Prepares the product's names, art catalogue and font ratios before the application base is
 * constructed, then supplies its welcome and game screens. The constructor passes its skin through
 * beforeBase as a base-class argument, which is what runs those registrations ahead of the base
 * constructor.
 */
#include "app/DozuzeZOAir.h"

#include "app/assets/ArtLibrary.h"
#include "app/assets/Assets.h"
#include "app/assets/AssetsInterfaceDozuzeZO.h"
#include "app/core/GameSymbols.h"
#include "app/core/ScreenMgr.h"
#include "app/gui/game/GameInterfaceDozuzeZO.h"
#include "app/gui/welcome/WelcomeQV.h"

namespace app {

std::shared_ptr<ArtLibrary> DozuzeZOAir::artLibrary() {
    // Created on the first call; later callers share the same instance.
    static auto library = std::make_shared<ArtLibrary>(ArtLibrary::defaultFolder());
    return library;
}

// Static because no object exists yet when it runs; the skin comes back unchanged.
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
    auto screen = std::make_shared<WelcomeQV>(this, cardHolder());
    screen->open();
    return screen;
}

std::shared_ptr<platform::DisplayObject> DozuzeZOAir::createGameInterface(const nlohmann::json& params) {
    return std::make_shared<GameInterfaceDozuzeZO>(params);
}

} // namespace app
