/*
 * Extends the base tile with a sponsor and a rank image and lowers its buttons, which the base
 * constructor has already made; each card record then reaches drawRecord through the base
 * onDataChange.
 */
#include "app/gui/welcome/RdrCardListQV.h"

#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "platform/text/TextField.h"

namespace app {
namespace {

using json = nlohmann::json;

// The aggregate image of a {id, version} member; none when the record lacks it.
void showAggregate(UiBitmapDatas& image, const json& record, const char* key) {
    // Resets the image, so that a recycled tile does not keep the one of its previous card.
    if (!record.contains(key) || !record[key].is_object()) {
        image.change(0, 0);
        return;
    }
    image.change(CardBaseMc::readInt(record[key], "id", 0, false),
                 CardBaseMc::readInt(record[key], "version", 0, false));
}

} // namespace

RdrCardListQV::RdrCardListQV(double width, double height, double scale) : RdrCardList(width, height, scale) {
    for (const auto& button : {plus(), minus()}) {
        button->setY(button->y() + kButtonDrop);
    }
    // At scale 1 the images are drawn at 0.95, so the rank starts 19 down and overlaps the
    // sponsor, which is 40.85 high; added last, it lies on top.
    const double iconScale = scale - 0.05;
    clipSponsor_ = std::make_shared<UiBitmapDatas>(UiBitmapDatas::TYPE_AGGREGAT, 0, 0, nullptr, 50, 43);
    clipSponsor_->setName("clipSponsor");
    clipGrade_ = std::make_shared<UiBitmapDatas>(UiBitmapDatas::TYPE_AGGREGAT, 0, 0, nullptr, 50, 50);
    clipGrade_->setName("clipGrade");
    for (const auto& icon : {clipSponsor_, clipGrade_}) {
        icon->setScaleX(iconScale);
        icon->setScaleY(iconScale);
        icon->setMouseEnabled(false);
        addChild(icon);
    }
    clipGrade_->setY(20 * iconScale);
}

void RdrCardListQV::drawRecord(const json& record) {
    showAggregate(*clipGrade_, record, "rang");
    showAggregate(*clipSponsor_, record, "sponsors");
}

} // namespace app
