/*
 * Builds the promotion popup in two stages. generateContent returns a group holding just the close
 * button and asks the gateway for the promotion; the answer reaches fill, which dresses the art
 * and slips it into that same group. For an active promotion, fill also starts the timer that
 * drives tick and hands each pack's part to fillPack, whose tap leads to buy. The token alive_
 * ties the pending answer to the current content: close or a new generateContent replaces or
 * releases it, and a late answer is then dropped.
 */
#include "app/gui/boutique/Promotions.h"

#include "app/Globals.h"
#include "app/bank/APurchaseMgr.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/ServerDefMgr.h"
#include "app/core/VandroGateway.h"
#include "app/gui/boutique/ShopFields.h"
#include "app/gui/common/WidgetArt.h"
#include "app/gui/options/MenuPageParts.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "framework/mobile/ConfigXMLManager.h"
#include "ondrel/containers/UIGroup.h"
#include "platform/core/JsonText.h"
#include "platform/display/MovieClip.h"
#include "platform/events/TimerEvent.h"
#include "platform/time/Loop.h"
#include "platform/time/Timer.h"
#include "platform/tween/Tween.h"

#include <cmath>
#include <cstdio>

namespace app {

namespace {

using json = nlohmann::json;
using framework::Translator;

constexpr double kArtX = 50;

std::string tr(const std::string& key) {
    return Translator::tr(key, "");
}

// Strings are taken as they are because dump() would keep their JSON quotes; a number such as 500
// becomes "500", and null or a missing field becomes empty text.
std::string argument(const json& value) {
    return value.is_string() ? value.get<std::string>() : value.is_null() ? std::string() : value.dump();
}

void show(platform::MovieClip& art, const char* child, bool visible) {
    if (auto part = art.getChildByName(child)) {
        part->setVisible(visible);
    }
}

double nowMs() {
    return platform::Loop::currentOrNull() ? platform::Loop::current().clock().unixMillis() : 0;
}

} // namespace

Promotions::Promotions() = default;

Promotions::~Promotions() {
    dropTimer();
}

// The current time is rounded up to a whole second, so a started second no longer counts as left.
// With fin 10000 and now 6338500 ms, the time becomes 6339 and 3661 seconds remain, shown as
// 01:01:01.
std::string Promotions::countdownText(std::int64_t fin, double now) {
    const std::int64_t left = std::max<std::int64_t>(0, fin - static_cast<std::int64_t>(std::ceil(now / 1000)));
    const auto two = [](std::int64_t value) { return (value < 10 ? "0" : "") + std::to_string(value); };
    return two(left / 3600) + ":" + two(left / 60 % 60) + ":" + two(left % 60);
}

std::shared_ptr<platform::DisplayObject> Promotions::generateContent(const PopupDescriptor& /*descriptor*/,
                                                                     double /*popupWidth*/, double /*popupHeight*/) {
    // Content may be generated again on the same object, so the previous purchase wait and timer
    // go first, and the new token cuts off an answer still due for the earlier content.
    wait_.drop();
    dropTimer();
    alive_ = std::make_shared<int>(0);
    art_ = WidgetArt::clip("clipPopupPromo");
    // Without the art the group still gets a size, which keeps the close button placed; fill then
    // returns early.
    const double width = art_ ? art_->width() : 520;
    const double height = art_ ? art_->height() : 820;
    // The art 50 in from the left, and as much room on the right, so that the popup's centring centres the art.
    content_ = std::make_shared<ondrel::UIGroup>(width + 2 * kArtX, height);
    content_->setName("promotions");
    content_->setMouseChildren(true);
    // Closable before the answer: the server may never give one.
    auto closeButton = MenuPageParts::closeButton(LISTENER_GROUP, alive_, [this] { close(); });
    // The button's right edge ends 55 inside the art's right edge: with art 520 wide, that is at x
    // 515 of the group.
    closeButton->setX(kArtX + width - closeButton->width() - 55);
    closeButton->setY(5);
    content_->addChild(closeButton);
    if (Globals::gateway) {
        // Held weakly, so the pending request doesn't keep the token alive; this is tested before
        // fill touches any member.
        std::weak_ptr<int> alive = alive_;
        Globals::gateway->executeWithCallback(ACTION_GET_PROMOS, [this, alive](const json& answer) {
            if (alive.lock()) {
                fill(answer);
            }
        });
    }
    return content_;
}

void Promotions::fill(const json& answer) {
    if (!art_ || !content_) {
        return;
    }
    platform::MovieClip& art = *art_;
    const bool active = shopfields::flag(answer, "active");
    MenuPageParts::setArtText(art, "txt_titre", tr("_PROMO_TITRE"));
    if (!active) {
        MenuPageParts::setArtText(art, "txt_titre_timer", "");
        if (auto timer = art.getChildByName("txt_timer")) {
            // The shift is relative to the current position, so running this twice on the same art
            // would move the text 60.
            timer->setY(timer->y() - 30);
        }
        MenuPageParts::setArtText(art, "txt_timer", tr("_PROMO_FINI"));
        for (const char* pack : {"pack1", "pack2", "pack3"}) {
            show(art, pack, false);
        }
        MenuPageParts::setArtText(art, "asterisk", "");
        MenuPageParts::setArtText(art, "txt_explication", "");
    } else {
        MenuPageParts::setArtText(art, "txt_titre_timer", tr("_PROMO_TEMPS_RESTANT"));
        MenuPageParts::setArtText(art, "txt_explication", tr("_PROMO_DESC"));
        auto manager = APurchaseMgr::gI();
        const std::string legalPrice =
            manager ? manager->getProductPrice(framework::ConfigXMLManager::getOption("defaultSKU")) : std::string();
        MenuPageParts::setArtText(art, "asterisk", Translator::tr("_PROMO_LEGALS", "", legalPrice));
        fin_ = platform::JsonText::whole<std::int64_t>(answer.value("fin", json()));
        // Shows the time at once, since the timer's first event comes a second later; fin_ must be
        // set before this call.
        tick();
        timer_ = std::make_shared<platform::Timer>(1000);
        framework::ListenerMgr::addListener(
            timer_, platform::TimerEvent::TIMER,
            platform::Listener(platform::ListenerKey::of(this, 2), [this](platform::Event&) { tick(); }),
            LISTENER_GROUP);
        timer_->start();
        const json packs = ServerDefMgr::getDefine("PROMO_PALLIERS");
        // A definition that isn't an array gives no rounds. Indexes start at 0 but names and ranks
        // at 1, so packs[0] fills "pack1" with rank 1.
        for (std::size_t i = 0; packs.is_array() && i < packs.size() && i < kMaxPacks; ++i) {
            const std::string name = "pack" + std::to_string(i + 1);
            if (auto part = std::dynamic_pointer_cast<platform::MovieClip>(art.getChildByName(name))) {
                fillPack(*part, packs[i], i + 1);
            }
        }
    }
    art.setX(kArtX);
    // Index 0 puts the art beneath the close button, which was added earlier and must stay on top
    // to be seen and tapped.
    content_->addChildAt(art_, 0);
    // Faded in where it stands: sliding in from above, it moved the group's measured box while the popup centred it,
    // and the art stayed right of the middle and ran past the screen's bottom edge.
    content_->setAlpha(0);
    platform::Tween::to(content_, 0.5, {.properties = {{"alpha", 1.0}}});
}

// The rank, counted from 1, selects both the name text and the image frame: rank 2 reads
// "_PROMO_PACK2" and shows "sac2".
void Promotions::fillPack(platform::MovieClip& part, const json& pack, std::size_t rank) {
    const std::string product = shopfields::text(pack, "inAppProductId");
    auto manager = APurchaseMgr::gI();
    MenuPageParts::setArtText(part, "txt_cristaux", argument(pack.value("nb_plix", json())));
    MenuPageParts::setArtText(part, "txt_prix_barre", argument(pack.value("old_nb_plix", json())));
    MenuPageParts::setArtText(part, "txt_pourcentage",
                              Translator::tr("_PROMO_REMISE", "", argument(pack.value("pc", json()))));
    MenuPageParts::setArtText(part, "txt_prix_euros", manager ? manager->getProductPrice(product) : std::string());
    if (auto name = part.getChildByName("nom_pack")) {
        MenuPageParts::setArtText(*name, "txt", tr("_PROMO_PACK" + std::to_string(rank)));
    }
    MenuPageParts::setArtText(part, "txt_meill_vente", "");
    const bool best = shopfields::flag(pack, "display_best");
    const bool popular = shopfields::flag(pack, "display_promo");
    show(part, "meilleur_prix", best);
    show(part, "meilleur_vente", popular);
    show(part, "txt_meill_vente", best || popular);
    // The popularity text wins when both marks are on.
    if (best) {
        MenuPageParts::setArtText(part, "txt_meill_vente", tr("_PROMO_BEST"));
    }
    if (popular) {
        MenuPageParts::setArtText(part, "txt_meill_vente", tr("_PROMO_POPULAR"));
    }
    if (auto image = std::dynamic_pointer_cast<platform::MovieClip>(part.getChildByName("img"))) {
        try {
            image->gotoAndStop("sac" + std::to_string(rank));
        } catch (const std::exception&) {
            // Art without that frame keeps its first.
        }
    }
    part.setMouseEnabled(true);
    // The pack reacts as one button, so its texts and images don't take the tap themselves.
    part.setMouseChildren(false);
    part.setButtonMode(true);
    auto target = std::static_pointer_cast<platform::DisplayObject>(part.sharedFromThis());
    // The product id is captured by value because the pack's JSON is gone once fill returns.
    MenuPageParts::onTap(target, LISTENER_GROUP, alive_, [this, product] { buy(product); });
}

void Promotions::tick() {
    if (art_) {
        MenuPageParts::setArtText(*art_, "txt_timer", countdownText(fin_, nowMs()));
    }
}

void Promotions::buy(const std::string& productId) {
    // A pack without a product id can't be bought, and a second tap during a purchase is ignored.
    if (productId.empty() || wait_.running()) {
        return;
    }
    wait_.start(productId, [this] {
        wait_.finish();
        close();
    });
}

// The listener captures a bare this, so it is removed along with the timer. Calling this again
// without a timer does nothing, which lets close and the destructor both use it.
void Promotions::dropTimer() {
    if (timer_) {
        timer_->reset();
        framework::ListenerMgr::removeAllOnTarget(timer_);
        timer_.reset();
    }
}

// The timer, the wait, the token and the content are released before the manager is told to close
// the popup, so no tick or late answer can work on a closed one.
void Promotions::close() {
    MenuPageParts::playClic();
    dropTimer();
    wait_.drop();
    alive_.reset();
    art_.reset();
    content_.reset();
    PopMessageMgr::gI()->closeCurrentPopup();
}

// During a purchase the popup stays open, yet the result is true in both cases.
bool Promotions::dismiss() {
    if (!wait_.running()) {
        close();
    }
    return true;
}

} // namespace app
