/*
 * Builds the pack list of the popup and takes a tap on a row through to the reloaded balances.
 * generateContent() turns the server's packs into rows whose taps call buy(), which opens the
 * offer wall or starts wait_ on the product. When that flow ends, onPurchaseEnded() arms a delay
 * timer, and onReload() then refreshes the balances and finishes the wait. wait_ marks a purchase
 * in progress: buy() and dismiss() hold back while it runs. close() and a new generateContent()
 * both drop the wait and the timer first, so a late callback does not reach a stale popup.
 */
#include "app/gui/boutique/BanquePlix.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/bank/FTapjoy.h"
#include "app/core/GameSymbols.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/PopupDescriptor.h"
#include "app/core/ScreenMgr.h"
#include "app/core/ServerDefMgr.h"
#include "app/core/VandroGateway.h"
#include "app/gui/boutique/RdrPlixPallier.h"
#include "app/gui/boutique/ShopFields.h"
#include "app/gui/options/MenuPageParts.h"
#include "app/gui/player/PlayerInfos.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "framework/mobile/ConfigXMLManager.h"
#include "framework/tools/system/DeviceInfo.h"
#include "ondrel/containers/UIGroup.h"
#include "ondrel/controls/UISymbolicText.h"
#include "platform/events/TimerEvent.h"
#include "platform/time/Loop.h"
#include "platform/time/Timer.h"

#include <cmath>

namespace app {

namespace {

using json = nlohmann::json;

// The product id that marks the free offer-wall row.
constexpr const char* kOfferWallProduct = "tapjoy";

// A define counts as on when it is the boolean true or the number 1; the text "1", another number
// or a missing value leaves it off.
bool defineOn(const char* name) {
    const json value = ServerDefMgr::getDefine(name);
    return value == true || value == 1;
}

// The wall and its keys are set up on the first use and reused while gI() returns one, so the
// reward callback must not capture a popup. It looks the player up again at the time of the
// reward.
void openOfferWall() {
    auto wall = FTapjoy::gI();
    if (!wall) {
        using framework::ConfigXMLManager;
        wall = FTapjoy::create(
            {ConfigXMLManager::getOption("offerWallIosKey"), ConfigXMLManager::getOption("offerWallIosPass")},
            {ConfigXMLManager::getOption("offerWallAndroidKey"), ConfigXMLManager::getOption("offerWallAndroidPass")},
            [](std::int64_t /*amount*/) {
                // The service credited the game's side: its balances are the ones to show.
                if (auto player = Globals::app ? Globals::app->playerInfos() : nullptr) {
                    player->reloadCreditInfos();
                }
            });
    }
    wall->show();
}

} // namespace

BanquePlix::BanquePlix() = default;

BanquePlix::~BanquePlix() {
    dropTimer();
}

bool BanquePlix::offerWallEnabled() {
    using framework::DeviceInfo;
    auto player = Globals::app ? Globals::app->playerInfos() : nullptr;
    return (DeviceInfo::device() == DeviceInfo::ANDROID_DEVICE && defineOn("ACTIVATE_TAPJOY_ANDROID")) ||
           DeviceInfo::isAirSimulator() ||
           (DeviceInfo::device() == DeviceInfo::IOS_DEVICE && defineOn("ACTIVATE_TAPJOY_IOS")) ||
           (player && player->isAdmin());
}

// With a message, one pack is skipped by its position in the define: index 1 beside the offer
// wall, index 4 without it. Five packs and a message but no wall give indexes 0 to 3; three packs,
// a message and the wall give 0, 2 and the free row. An entry that is not an object is skipped as
// well.
std::vector<json> BanquePlix::packRows(const json& packs, bool withMessage, bool offerWall) {
    std::vector<json> rows;
    if (packs.is_array()) {
        // A message takes the room of one pack.
        const std::size_t left = offerWall ? 1 : 4;
        for (std::size_t i = 0; i < packs.size(); ++i) {
            if (!packs[i].is_object() || (withMessage && i == left)) {
                continue;
            }
            json pack = packs[i];
            // The position in the define is kept, not the position on screen, so the row names
            // stay the same when an earlier pack is left out.
            pack["index"] = i;
            rows.push_back(std::move(pack));
        }
    }
    if (offerWall) {
        rows.push_back({{"nb_plix", framework::Translator::tr("_PLIX_FREE", "Gratuits")},
                        {"prix", 0},
                        {"priceTier", -1},
                        {"inAppProductId", kOfferWallProduct},
                        {"display_promo", false}});
    }
    return rows;
}

std::shared_ptr<platform::DisplayObject> BanquePlix::generateContent(const PopupDescriptor& descriptor,
                                                                     double /*popupWidth*/, double /*popupHeight*/) {
    // A new opening: what the last one left listening goes.
    wait_.drop();
    dropTimer();
    rows_.clear();
    // Each opening gets its own token, handed to the tap handlers below and let go in close().
    alive_ = std::make_shared<int>(0);
    auto content = std::make_shared<ondrel::UIGroup>(kWidth, kHeight);
    content->setName("banquePlix");
    content->addChild(MenuPageParts::background(kWidth, kHeight));

    const std::string& message = descriptor.message();
    const bool withMessage = !message.empty();
    if (withMessage) {
        auto text = std::make_shared<ondrel::UISymbolicText>(std::nullopt,
                                                             &GameSymbols::mapCardSymbolsForUISymbolicText, "capadesc");
        text->setName("message");
        text->setFontColor(0xFFFFFF);
        text->setMaxWidth(kWidth - 30);
        text->setText(message);
        text->setX(15);
        text->setY(15);
        content->addChild(text);
    }
    const std::vector<json> packs = packRows(ServerDefMgr::getDefine("_PLIX_PALLIER"), withMessage, offerWallEnabled());
    const double listHeight = withMessage ? 700 : 800;
    // The rows share the height evenly and their width follows at 94 to 29: five rows in 800 are
    // 160 high and about 519 wide. The list is made 50 taller than that share, which takes up to
    // ten of the 5-unit gaps. An empty list gets height 0 instead of a division by zero.
    const double rowHeight = packs.empty() ? 0 : listHeight / static_cast<double>(packs.size());
    const double rowWidth = rowHeight * 94 / 29;
    auto list = std::make_shared<ondrel::UIGroup>(rowWidth, withMessage ? 750 : 850);
    list->setName("liste");
    list->setX((kWidth - rowWidth) / 2);
    list->setY(withMessage ? 110 : 20);
    content->addChild(list);
    double y = 0;
    for (const json& pack : packs) {
        auto row = std::make_shared<RdrPlixPallier>(rowWidth, rowHeight);
        const std::string product = shopfields::text(pack, "inAppProductId");
        // The free row has no "index", so that key must be read in the pack branch alone.
        row->setName(product == kOfferWallProduct ? std::string("offerWall")
                                                  : "pack" + std::to_string(pack["index"].get<std::size_t>()));
        row->setData(std::make_shared<json>(pack));
        row->setY(y);
        y += rowHeight + 5;
        list->addChild(row);
        // The pack is captured by copy, since the local list it comes from is gone by the time of
        // the tap.
        MenuPageParts::onTap(row, LISTENER_GROUP, alive_, [this, pack] { buy(pack); });
        rows_.push_back(row);
    }
    auto closeButton = MenuPageParts::closeButton(LISTENER_GROUP, alive_, [this] { close(); });
    closeButton->setX(kWidth - closeButton->width() - 10);
    closeButton->setY(10);
    content->addChild(closeButton);
    if (Globals::gateway) {
        Globals::gateway->executeWithCallback("Load_log_page", nullptr, {"banque"});
    }
    return content;
}

// A row without a product id does nothing, and neither does a tap during a running purchase. The
// offer wall opens without starting wait_, so the popup can still be closed behind it.
void BanquePlix::buy(const json& pack) {
    const std::string product = shopfields::text(pack, "inAppProductId");
    if (product.empty() || wait_.running()) {
        return;
    }
    if (product == kOfferWallProduct) {
        openOfferWall();
        return;
    }
    wait_.start(product, [this] { onPurchaseEnded(); });
}

void BanquePlix::onPurchaseEnded() {
    // The store's answer credits nothing here: the balances come from the game server a moment later.
    if (!timer_) {
        timer_ = std::make_shared<platform::Timer>(kReloadDelayMs, 1);
        framework::ListenerMgr::addListener(
            timer_, platform::TimerEvent::TIMER,
            platform::Listener(platform::ListenerKey::of(this, 2), [this](platform::Event&) { onReload(); }));
    }
    timer_->reset();
    timer_->start();
}

void BanquePlix::onReload() {
    if (timer_) {
        timer_->reset();
    }
    if (auto player = Globals::app ? Globals::app->playerInfos() : nullptr) {
        player->reloadCreditInfos();
    }
    // The wait ends here and not when the store answers, so buy() and dismiss() stay blocked
    // through the delay as well.
    wait_.finish();
}

void BanquePlix::dropTimer() {
    if (timer_) {
        timer_->reset();
        // The listener captures this, so it has to go before the timer or the popup does.
        framework::ListenerMgr::removeAllOnTarget(timer_);
        timer_.reset();
    }
}

void BanquePlix::close() {
    MenuPageParts::playClic();
    wait_.drop();
    dropTimer();
    alive_.reset();
    rows_.clear();
    auto player = Globals::app ? Globals::app->playerInfo() : nullptr;
    if (player) {
        player->reloadCreditInfos();
    }
    PopMessageMgr::gI()->closeCurrentPopup();
    const json bought = player ? player->get("achat") : json();
    const double now = platform::Loop::currentOrNull() ? platform::Loop::current().clock().unixMillis() : 0;
    // A purchase 5 minutes ago gives 300000, which is within 600000, so the sharing popup is
    // skipped. Without a running loop now is 0, and any positive purchase time then counts as
    // recent. A missing or non-numeric "achat" counts as no purchase.
    const bool recent = bought.is_number() && now - bought.get<double>() <= kRecentPurchaseMs;
    if (!recent && Globals::app && Globals::app->screenMgr()) {
        Globals::app->screenMgr()->chargerBoutiqueSocial(true);
    }
}

bool BanquePlix::dismiss() {
    // While a purchase runs the overlay holds the popup; the back key waits like a tap.
    if (!wait_.running()) {
        close();
    }
    // The key is reported as handled in both cases, even when the popup stays.
    return true;
}

} // namespace app
