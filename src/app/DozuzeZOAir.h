#pragma once

#include "app/mobile/VandroMobile.h"

#include <memory>

namespace app {

class ArtLibrary;

// The product variant: its real-time zone names, its art catalogue, its font ratios and rich-text symbols.
class DozuzeZOAir : public VandroMobile {
public:
    explicit DozuzeZOAir(unsigned baseScreenDPI = 132, unsigned assetsDPI = 264,
                         std::shared_ptr<ondrel::UIAbstractSkin> skin = nullptr);

    std::shared_ptr<platform::DisplayObject> createWelcome() override;
    std::shared_ptr<platform::DisplayObject> createGameInterface(const nlohmann::json& params) override;

    // The art the product draws from, shared by the catalogue and the embedded server pictures.
    static std::shared_ptr<ArtLibrary> artLibrary();

private:
    static std::shared_ptr<ondrel::UIAbstractSkin> beforeBase(std::shared_ptr<ondrel::UIAbstractSkin> skin);
};

} // namespace app
