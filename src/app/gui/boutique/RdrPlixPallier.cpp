/*
 * Shows a plix pack on a row stretched to the size it is given. The constructor loads the art and
 * remembers where the price text stands; onDataChange() then writes the price, amount, badge and
 * marks. The price comes from the purchase manager by product id, while the other values come from
 * the pack record itself.
 */
#include "app/gui/boutique/RdrPlixPallier.h"

#include "app/bank/APurchaseMgr.h"
#include "app/gui/boutique/ShopFields.h"
#include "app/gui/common/WidgetArt.h"
#include "app/gui/options/MenuPageParts.h"
#include "platform/display/MovieClip.h"

namespace app {

RdrPlixPallier::RdrPlixPallier(double width, double height) : ondrel::UIRenderer(width, height) {
    setName("rdrPlixPallier");
    clip_ = WidgetArt::clip("clipSlotAchatPlix");
    if (!clip_) {
        return;
    }
    if (auto fond = std::dynamic_pointer_cast<platform::MovieClip>(clip_->getChildByName("fond"))) {
        fond->gotoAndStop("fond_menu_vert");
    }
    // Remembered once so that each data change places the price from the same base: 40 gives 30
    // every time instead of 30, then 20.
    if (auto price = clip_->getChildByName("txt_prix")) {
        priceY_ = price->y();
    }
    clip_->setWidth(width);
    clip_->setHeight(height);
    addChild(clip_);
}

RdrPlixPallier::~RdrPlixPallier() = default;

void RdrPlixPallier::onDataChange() {
    if (!clip_ || !data()) {
        return;
    }
    const nlohmann::json& pack = *data();
    const std::string product = shopfields::text(pack, "inAppProductId");
    std::string price;
    // The manager is not asked about the "tapjoy" row, so its price stays empty, as it does when
    // there is no manager.
    if (product != "tapjoy") {
        auto manager = APurchaseMgr::gI();
        price = manager ? manager->getProductPrice(product) : std::string();
    }
    MenuPageParts::setArtText(*clip_, "txt_prix", price);
    if (auto shown = clip_->getChildByName("txt_prix")) {
        shown->setY(priceY_ - 10);
    }
    const nlohmann::json amount = pack.value("nb_plix", nlohmann::json());
    // dump() would put quotes around a string, so an amount sent as text is taken as it is.
    MenuPageParts::setArtText(*clip_, "txt_nb", amount.is_string() ? amount.get<std::string>() : amount.dump());
    const std::string variant = shopfields::text(pack, "pastille");
    const std::string percent = shopfields::text(pack, "pc");
    if (auto badge = std::dynamic_pointer_cast<platform::MovieClip>(clip_->getChildByName("promo_pastille"))) {
        // The badge needs both its frame variant and its text; with one missing it is hidden and
        // its text cleared.
        const bool shown = !variant.empty() && !percent.empty();
        badge->setVisible(shown);
        MenuPageParts::setArtText(*badge, "txt", shown ? percent : std::string());
        if (shown) {
            try {
                badge->gotoAndStop("promo_" + variant);
            } catch (const std::exception&) {
                // A variant the art does not know keeps its first frame.
            }
        }
    }
    if (auto promo = clip_->getChildByName("img_promo")) {
        promo->setVisible(shopfields::flag(pack, "display_promo"));
    }
    if (auto popular = clip_->getChildByName("img_popular")) {
        popular->setVisible(shopfields::flag(pack, "display_popular"));
    }
}

} // namespace app
