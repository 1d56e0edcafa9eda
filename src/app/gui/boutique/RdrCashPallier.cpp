/*
 * Shows a crystal pack on a row: the constructor loads the art, and onDataChange() writes the
 * pack's amounts and toggles its promotion mark.
 */
#include "app/gui/boutique/RdrCashPallier.h"

#include "app/gui/boutique/ShopFields.h"
#include "app/gui/common/WidgetArt.h"
#include "app/gui/options/MenuPageParts.h"
#include "platform/display/MovieClip.h"

namespace app {

RdrCashPallier::RdrCashPallier(double width, double height) : ondrel::UIRenderer(width, height) {
    setName("rdrCashPallier");
    clip_ = WidgetArt::clip("clipSlotAchat");
    if (clip_) {
        if (auto fond = std::dynamic_pointer_cast<platform::MovieClip>(clip_->getChildByName("fond"))) {
            fond->gotoAndStop("fond_menu_vert");
        }
        addChild(clip_);
    }
}

RdrCashPallier::~RdrCashPallier() = default;

void RdrCashPallier::onDataChange() {
    if (!clip_) {
        return;
    }
    const nlohmann::json& pack = *data();
    // A field that is missing or not a number becomes empty text rather than "null" or quoted
    // JSON, so 500 reads "500" and an absent price leaves its text blank.
    const auto number = [&pack](const char* key) {
        const nlohmann::json value = pack.value(key, nlohmann::json());
        return value.is_number() ? value.dump() : std::string();
    };
    MenuPageParts::setArtText(*clip_, "txt_nb", number("nb_cash"));
    MenuPageParts::setArtText(*clip_, "txt_prix", number("prix_plix"));
    MenuPageParts::setArtText(*clip_, "txt", "");
    if (auto promo = clip_->getChildByName("img_promo")) {
        // Only a JSON true shows the mark; a missing field or a 1 hides it.
        promo->setVisible(shopfields::flag(pack, "display_promo"));
    }
}

} // namespace app
