#pragma once

#include "ondrel/containers/UIRenderer.h"

#include <memory>

namespace platform {
class MovieClip;
}

namespace app {

class BtnSmall;
class UiBitmapDatas;

// One booster on sale in the shop: its band, picture, name and description, and the buy button (the price in its
// currency, or the promotional price art while the booster is promoted). One purchase at a time for every row: the
// row that starts one holds the guard until the shop's answer, the player's no, or 2000 ms, whichever comes first.
class RdrBooster : public ondrel::UIRenderer {
public:
    static constexpr double kGuardSeconds = 2;

    RdrBooster(double width, double height);
    ~RdrBooster() override;

    // Releases the purchase guard and gives the guarded row's button back.
    static void finishAchat();
    static bool guarded();

    const std::shared_ptr<BtnSmall>& button() const { return button_; }

protected:
    void onDataChange() override;

private:
    void onBuy();

    std::shared_ptr<platform::MovieClip> band_;
    std::shared_ptr<UiBitmapDatas> picture_;
    std::shared_ptr<platform::MovieClip> name_;
    std::shared_ptr<platform::MovieClip> description_;
    std::shared_ptr<BtnSmall> button_;
    std::shared_ptr<platform::MovieClip> promo_;
};

} // namespace app
