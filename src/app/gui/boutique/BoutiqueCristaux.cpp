/*
 * Lists the crystal packs as tappable rows and runs one exchange at a time. The constructor reads
 * the packs from the server constant and ties each row to buy(), which checks the balance, asks
 * for confirmation and sends the request. onAnswer() then takes over the balances and sets
 * bought_, which close() reads to choose the next screen. The requesting_ flag spans the time from
 * the confirmation to the answer or the give-up. The callbacks of the message and the request hold
 * alive_ weakly, so one that comes after the screen is gone does nothing.
 */
#include "app/gui/boutique/BoutiqueCristaux.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/assets/Assets.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/RecordKey.h"
#include "app/core/ScreenMgr.h"
#include "app/core/ServerDefMgr.h"
#include "app/core/VandroGateway.h"
#include "app/gui/boutique/RdrCashPallier.h"
#include "app/gui/boutique/ShopFields.h"
#include "app/gui/common/WidgetArt.h"
#include "app/gui/options/MenuPageParts.h"
#include "app/gui/player/PlayerInfos.h"
#include "app/mobile/VandroMobile.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "platform/display/MovieClip.h"

#include <algorithm>

namespace app {

namespace {

using json = nlohmann::json;
using shopfields::replaced;

} // namespace

// Three packs give 3 * 145 = 435; four would give 580 and are cut to 500.
double BoutiqueCristaux::listHeight(std::size_t packs) {
    return std::min(500.0, 145.0 * static_cast<double>(packs));
}

BoutiqueCristaux::BoutiqueCristaux()
    : ondrel::UIGroup(MenuPageParts::panelWidth() - 30, MenuPageParts::screenHeight() - MenuPageParts::panelHeight()),
      alive_(std::make_shared<BoutiqueCristaux*>(this)) {
    setName("BoutiqueCristaux");
    const std::string group = MenuPageParts::groupOf(LISTENER_GROUP, this);
    addChild(MenuPageParts::background(width(), height()));
    double top = 10;
    if (auto header = Assets::get("headBankCristaux")) {
        header->setName("header");
        header->setX(10);
        header->setY(top);
        addChild(header);
        addChild(MenuPageParts::bannerTitle(*header,
                                            framework::Translator::tr("_BOUTIQUE_CRISTAUX", "Boutique de cristaux")));
        top += header->height();
    }
    // A constant that is missing or not an array leaves the list empty with height 0; the header
    // and the close button are still built.
    const json packs = ServerDefMgr::getDefine("_CASH_PLIX_PALLIER");
    std::vector<json> shown;
    if (packs.is_array()) {
        for (std::size_t i = 0; i < packs.size(); ++i) {
            if (packs[i].is_object()) {
                // The pack is copied so that its index can be added. Entries that are not objects
                // are skipped without renumbering: if entry 0 is skipped, entry 1 becomes the
                // first row and still carries index 1.
                json pack = packs[i];
                // The server names a pack by its position in the constant.
                pack["index"] = i;
                shown.push_back(std::move(pack));
            }
        }
    }
    auto list = std::make_shared<ondrel::UIGroup>(RdrCashPallier::kWidth, listHeight(shown.size()));
    list->setName("liste");
    list->setX((width() - RdrCashPallier::kWidth) / 2);
    list->setY(top + 20);
    addChild(list);
    double y = 0;
    for (const json& pack : shown) {
        auto row = std::make_shared<RdrCashPallier>();
        row->setName("pack" + std::to_string(pack["index"].get<std::size_t>()));
        row->setData(std::make_shared<json>(pack));
        row->setY(y);
        y += RdrCashPallier::kHeight + 5;
        list->addChild(row);
        MenuPageParts::onTap(row, group, alive_, [this, pack] { buy(pack); });
        rows_.push_back(row);
    }
    auto closeButton = MenuPageParts::closeButton(group, alive_, [this] { close(); });
    closeButton->setX(width() - closeButton->width() - 10);
    closeButton->setY(10);
    addChild(closeButton);
    std::weak_ptr<BoutiqueCristaux*> weak = alive_;
    // The back key's function is held outside this screen, so it keeps only a weak link and does
    // nothing once the link is gone.
    VandroMobile::backFunction = [weak] {
        if (auto alive = weak.lock()) {
            (*alive)->close();
        }
    };
}

BoutiqueCristaux::~BoutiqueCristaux() = default;

void BoutiqueCristaux::buy(const json& pack) {
    auto player = Globals::app ? Globals::app->playerInfo() : nullptr;
    // A pack without a price reads as -1 and is refused below, so it can't be taken for a free
    // one.
    const std::int64_t price = shopfields::integer(pack, "prix_plix", -1);
    // One exchange at a time: a second tap while one is on its way sends nothing.
    if (requesting_ || !player || price < 0 || !player->checkCurrency("coins", price)) {
        return;
    }
    const json crystals = pack.value("nb_cash", json());
    std::string text = framework::Translator::tr("_CONFIRM_ACHAT_CASH");
    // dump() writes the number as JSON text, so a pack of 500 crystals for 20 plix puts "500" in
    // place of {X} and "20" in place of {Y}.
    text = replaced(replaced(text, "{X}", crystals.dump()), "{Y}", std::to_string(price));
    std::weak_ptr<BoutiqueCristaux*> weak = alive_;
    const json index = pack.value("index", json());
    PopMessageMgr::gI()->showConfirmMessage(text, [weak, index](const json& answer) {
        auto alive = weak.lock();
        // Tested again because time passes while the question is open: the screen may have closed
        // or another exchange may have started.
        if (!alive || answer != PopMessageMgr::CONFIRM_YES || (*alive)->requesting_ || !Globals::gateway) {
            return;
        }
        (*alive)->requesting_ = true;
        Globals::gateway->executeOrGiveUp(
            ACTION_BUY,
            [weak](const json& bought) {
                if (auto shown = weak.lock()) {
                    (*shown)->onAnswer(bought);
                }
            },
            [weak] {
                // Without an answer only the flag is released, so the player can try again; the
                // balances and bought_ stay as they are.
                if (auto shown = weak.lock()) {
                    (*shown)->requesting_ = false;
                }
            },
            {index});
    });
}

void BoutiqueCristaux::onAnswer(const json& answer) {
    // Released before the result is looked at, so a refused exchange doesn't block the next one.
    requesting_ = false;
    // The object test must come first, since value() throws on any other JSON type. A missing
    // "success" reads as null and counts as a failure.
    if (!answer.is_object() || answer.value("success", json()) != true) {
        // The balances stay as the screen shows them.
        if (Globals::app && answer.is_object()) {
            Globals::app->handleGatewayCommonErrors(answer);
        }
        return;
    }
    bought_ = true;
    if (auto player = Globals::app ? Globals::app->playerInfo() : nullptr) {
        // A balance missing from the answer falls back to the one on show, so the counter doesn't
        // drop to zero.
        player->setNbCash(static_cast<double>(shopfields::integer(answer, "cash", player->nbCash())));
        player->setNbCoins(static_cast<double>(shopfields::integer(answer, "coins", player->nbCoins())));
    }
}

void BoutiqueCristaux::close() {
    MenuPageParts::playClic();
    auto screens = Globals::app ? Globals::app->screenMgr() : nullptr;
    if (!screens) {
        return;
    }
    if (bought_) {
        screens->chargerWelcome();
    } else {
        screens->chargerBoutiqueSocial();
    }
}

void BoutiqueCristaux::onDestroy() {
    // The link goes first, so a callback that arrives from here on finds no screen; the listeners
    // follow, and the base class cleans up last.
    alive_.reset();
    framework::ListenerMgr::destroyGroup(MenuPageParts::groupOf(LISTENER_GROUP, this));
    UIGroup::onDestroy();
}

} // namespace app
