#pragma once

#include "app/gui/welcome/RdrCardList.h"

namespace app {

// The product's collection tile: the buttons sit lower, the level is in the game's font, and the card's sponsor
// and rank show as server images at the top left.
class RdrCardListQV : public RdrCardList {
public:
    static constexpr double kButtonDrop = 8;

    RdrCardListQV(double width, double height, double scale = 1);

    const std::shared_ptr<UiBitmapDatas>& clipSponsor() const { return clipSponsor_; }
    const std::shared_ptr<UiBitmapDatas>& clipGrade() const { return clipGrade_; }

protected:
    std::string levelFont() const override { return "Tandelle"; }
    double levelFontSize() const override { return 25 * scale(); }
    void drawRecord(const nlohmann::json& record) override;

private:
    std::shared_ptr<UiBitmapDatas> clipSponsor_;
    std::shared_ptr<UiBitmapDatas> clipGrade_;
};

} // namespace app
