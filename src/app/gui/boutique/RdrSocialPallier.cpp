/*
 * Shows a sharing tier as a row with its crystals and an icon. The constructor stretches the art
 * to the row, and onDataChange() fills it and swaps the icon, which iconOf() chooses from the
 * tier's type. The icon is a child of the renderer, not of the stretched clip, so the clip's
 * scaling does not reach it.
 */
#include "app/gui/boutique/RdrSocialPallier.h"

#include "app/assets/Assets.h"
#include "app/gui/boutique/ShopFields.h"
#include "app/gui/common/WidgetArt.h"
#include "app/gui/options/MenuPageParts.h"
#include "platform/display/MovieClip.h"

#include <utility>

namespace app {

namespace {

constexpr double kIconSize = 100;
constexpr double kIconMargin = 11;

} // namespace

RdrSocialPallier::RdrSocialPallier(double width, double height) : ondrel::UIRenderer(width, height) {
    setName("rdrSocialPallier");
    clip_ = WidgetArt::clip("clipSlotAchat");
    if (!clip_) {
        return;
    }
    if (auto fond = std::dynamic_pointer_cast<platform::MovieClip>(clip_->getChildByName("fond"))) {
        fond->gotoAndStop("fond_menu_vert");
    }
    clip_->setWidth(width);
    clip_->setHeight(height);
    addChild(clip_);
}

RdrSocialPallier::~RdrSocialPallier() = default;

std::string RdrSocialPallier::iconOf(const std::string& type) {
    // Names are compared exactly, so "Facebook" with a capital finds nothing and the row goes
    // without an icon.
    static const std::pair<const char*, const char*> icons[] = {{"facebook", "icoFacebook"}, {"twitter", "icoTwitter"},
                                                                {"email", "icoMail"},        {"gplus", "icoGooglePlus"},
                                                                {"generic", "icoZumrak"},    {"rater", "icoNote"}};
    for (const auto& [name, art] : icons) {
        if (type == name) {
            return art;
        }
    }
    return {};
}

void RdrSocialPallier::onDataChange() {
    if (!clip_ || !data()) {
        return;
    }
    const nlohmann::json& tier = *data();
    const nlohmann::json cash = tier.value("nb_cash", nlohmann::json());
    MenuPageParts::setArtText(*clip_, "txt_nb", cash.is_number() ? cash.dump() : std::string());
    MenuPageParts::setArtText(*clip_, "txt_prix", "0");
    // The tier's icon stands where the price would: nothing of the price's plate shows around it, and no word in
    // the art's own language under the amount.
    for (const char* part : {"fond_prix", "img_prix", "txt_prix"}) {
        if (auto shown = clip_->getChildByName(part)) {
            shown->setVisible(false);
        }
    }
    MenuPageParts::setArtText(*clip_, "txt", "");
    if (auto promo = clip_->getChildByName("img_promo")) {
        promo->setVisible(false);
    }
    // A row given another tier must lose its former icon first, or the old one would stay beside
    // or under the new.
    if (icon_) {
        removeChild(icon_.get());
        icon_.reset();
    }
    const std::string art = iconOf(shopfields::text(tier, "type"));
    // A type without art leaves the icon null, and no asset is requested for it.
    icon_ = art.empty() ? nullptr : Assets::get(art);
    if (icon_) {
        icon_->setName("icon");
        icon_->setWidth(kIconSize);
        icon_->setHeight(kIconSize);
        // On a row 470 wide and 145 high the icon lands at x = 470 - 100 - 11 = 359 and y = (145 -
        // 100) / 2 = 22.5.
        icon_->setX(width() - kIconSize - kIconMargin);
        icon_->setY((height() - kIconSize) / 2);
        addChild(icon_);
    }
}

} // namespace app
