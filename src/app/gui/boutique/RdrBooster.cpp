/*
 * Fills a shop row with a booster offer and starts its purchase when the buy button is tapped. The
 * constructor places the art, and onDataChange() refills it for a new offer, switching the button
 * between a plain price label and promotional art. onBuy() takes a guard that lives outside the
 * rows, dims its own button and hands the offer to the shop; finishAchat() releases the guard and
 * restores the button. Because the guard is static, a tap on another row is ignored while it is
 * held.
 */
#include "app/gui/boutique/RdrBooster.h"

#include "app/core/RecordKey.h"
#include "app/gui/boutique/Boutique.h"
#include "app/gui/boutique/ShopFields.h"
#include "app/gui/common/BtnSmall.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "app/gui/common/WidgetArt.h"
#include "app/gui/options/MenuPageParts.h"
#include "framework/i18n/Translator.h"
#include "platform/display/MovieClip.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cctype>

namespace app {

namespace {

using json = nlohmann::json;

// The row whose purchase is pending, shared by every shop.
std::weak_ptr<RdrBooster>& guard() {
    static std::weak_ptr<RdrBooster> row;
    return row;
}
// Kept apart from the weak pointer because a row can be destroyed while its purchase is pending:
// the pointer then expires, but the flag still blocks further purchases until finishAchat() clears
// it.
bool& guardHeld() {
    static bool held = false;
    return held;
}

std::string upper(std::string text) {
    // The parameter is unsigned char because std::toupper is undefined for negative values, which
    // a plain char can give for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

constexpr const char* kGroup = "rdrBooster";

} // namespace

RdrBooster::RdrBooster(double width, double height) : ondrel::UIRenderer(width, height) {
    setName("rdrBooster");
    band_ = WidgetArt::clip("bandeTexte");
    if (band_) {
        band_->setWidth(width);
        band_->setY(40);
        addChild(band_);
    }
    picture_ = std::make_shared<UiBitmapDatas>(UiBitmapDatas::TYPE_BOOSTER, 0, 0, nullptr, 146, 230);
    picture_->setName("image");
    picture_->setX(20);
    addChild(picture_);
    name_ = WidgetArt::clip("clipTxtMenuActive");
    if (name_) {
        name_->setName("nom");
        name_->setX(190);
        name_->setY(30);
        addChild(name_);
    }
    description_ = WidgetArt::clip("clipTxtMenuActive");
    if (description_) {
        description_->setName("description");
        description_->setX(190);
        description_->setY(85);
        addChild(description_);
    }
    button_ = std::make_shared<BtnSmall>("", width - 200, 75);
    button_->setName("btnAcheter");
    button_->setX(190);
    button_->setY(150);
    addChild(button_);
    MenuPageParts::onTap(button_, kGroup, button_, [this] { onBuy(); });
}

RdrBooster::~RdrBooster() = default;

bool RdrBooster::guarded() {
    return guardHeld();
}

void RdrBooster::finishAchat() {
    // A row that is gone only skips the button; the guard is released either way.
    if (auto row = guard().lock(); row && row->button_) {
        row->button_->setAlpha(1);
    }
    guard().reset();
    guardHeld() = false;
}

void RdrBooster::onDataChange() {
    const json& offer = *data();
    const int id = RecordKey::intField(offer, "id", 0);
    setName("booster" + std::to_string(id));
    picture_->change(id, RecordKey::intField(offer, "version", 0));
    if (name_) {
        MenuPageParts::setArtText(*name_, "txt", shopfields::text(offer, "nom"), 0, 25);
    }
    if (description_) {
        MenuPageParts::setArtText(*description_, "txt", shopfields::text(offer, "description"), 29, 25);
    }
    const std::string currency = shopfields::text(offer, "monnaie", "coins");
    const json price = offer.value("prix", json());
    const std::string priceText = price.is_number() ? price.dump() : std::string();
    // The row can be given another offer, so the previous promotional art goes first; otherwise it
    // would stay on the button or lie under the next one.
    if (promo_) {
        button_->removeChild(promo_);
        promo_.reset();
    }
    const json oldPrice = offer.value("old_prix", json());
    // Without an old price the button carries a plain label, and the currency picks its
    // translation key: "coins", also the fallback, gives "_ACHAT_COINS".
    if (!RecordKey::truthy(oldPrice)) {
        button_->setTxt(framework::Translator::tr("_ACHAT_" + upper(currency), "", priceText));
        return;
    }
    button_->setTxt(std::string());
    promo_ = WidgetArt::clip("btnPromo");
    if (!promo_) {
        return;
    }
    promo_->setName("promo");
    promo_->setScaleX(0.7);
    promo_->setScaleY(0.7);
    if (auto fond = promo_->getChildByName("fond")) {
        fond->setVisible(false);
    }
    if (auto badge = promo_->getChildByName("macaron_promo")) {
        MenuPageParts::setArtText(*badge, "txt", "-" + offer.value("promo", json(0)).dump() + "%");
    }
    // The icon of the currency that does not apply is hidden: "img_cristaux" for coins, "img_plix"
    // for any other currency.
    if (auto icon = promo_->getChildByName(currency == "coins" ? "img_cristaux" : "img_plix")) {
        icon->setVisible(false);
    }
    MenuPageParts::setArtText(*promo_, "txt_achat", framework::Translator::tr("_ACHAT", "_ACHAT"));
    // The former price goes into "txt_prix" and the price now asked into "txt_nb".
    MenuPageParts::setArtText(*promo_, "txt_prix", oldPrice.dump());
    MenuPageParts::setArtText(*promo_, "txt_nb", priceText);
    // In the middle of the button it covers.
    promo_->setX((button_->width() - promo_->width()) / 2);
    promo_->setY((button_->height() - promo_->height()) / 2);
    button_->addChild(promo_);
}

void RdrBooster::onBuy() {
    // The guard is tested here and set before the shop is called, so a second tap during the
    // purchase finds it taken.
    if (!data() || !data()->is_object() || data()->empty() || guardHeld()) {
        return;
    }
    auto self = std::static_pointer_cast<RdrBooster>(sharedFromThis());
    guard() = self;
    guardHeld() = true;
    button_->setAlpha(0.5);
    // The guard lapses by itself, also when the shop has gone meanwhile.
    platform::Tween::delayedCall(kGuardSeconds, [] { finishAchat(); });
    auto shop = std::dynamic_pointer_cast<Boutique>(parentDocument.lock());
    if (shop) {
        shop->openBooster(*data());
    }
}

} // namespace app
