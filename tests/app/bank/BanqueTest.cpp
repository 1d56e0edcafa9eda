/*
 * Checks the front that ties the game to the purchase manager. initBanque stores the site, player
 * id and callback, and creates a manager from the server's list or from default packs unless one
 * is already installed. onProductPurchased then tells the game about packs and, when there is no
 * player id, also reports to the bank's mobile service through the manager. Both the front and the
 * installed manager are shared static state, so the order of startStore, initBanque and
 * setInstance decides what a test sees.
 */
#include "app/bank/Banque.h"

#include "app/bank/BankNotification.h"
#include "app/bank/PurchaseFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using app::Banque;
using banktest::pack;
using nlohmann::json;

// Makes one row in the shape of the server's list. The tier is fixed at 4, and the name follows
// from the quantity: 230 gives "230 plix".
json entry(const std::string& id, int plix, bool consumable = true) {
    return {{"inAppProductId", id},
            {"priceTier", 4},
            {"consumable", consumable},
            {"nbItem", plix},
            {"name", std::to_string(plix) + " plix"},
            {"desc", ""}};
}

class BankFront : public banktest::PurchaseFixture {
protected:
    // The callback captures the fixture and writes to bought, so it may be called only while the
    // test is running.
    Banque::PurchaseCallback recorder() {
        return [this](int units, const std::string& id) { bought.emplace_back(units, id); };
    }
    std::vector<std::pair<int, std::string>> bought;
};

TEST_F(BankFront, APackBoughtWithAPlayerIdGoesToTheGameOnly) {
    // startStore comes first, so initBanque finds a manager installed and keeps it along with its
    // products.
    auto manager = startStore({pack("packPlix2", 4, 230)});
    Banque::initBanque(nullptr, "", recorder(), 7, 1234, std::nullopt, json::array({entry("packPlix2", 230)}));
    app::PurchaseEvent purchased(app::PurchaseEvent::PURCHASED, manager->getProductById("packPlix2"), "receipt");
    Banque::onProductPurchased(purchased);
    EXPECT_EQ(bought, (std::vector<std::pair<int, std::string>>{{230, "packPlix2"}}));
    // With a player id the store's manager reports the purchase to the bank itself; a mobile
    // notification here would report it a second time.
    EXPECT_TRUE(manager->sent.empty());
}

TEST_F(BankFront, WithoutAPlayerIdTheMobileNotificationIsSentAndKept) {
    auto unlock = std::make_shared<app::APurchasableProduct>("unlock", "Unlock", 1);
    auto manager = startStore({unlock, pack("packPlix2", 4, 230)}, -1);
    // No player id is passed, which is what makes the front send the mobile notification.
    Banque::initBanque(nullptr, "", recorder(), 7);
    // The event carries a JSON record, since the notification takes its identifiers from it:
    // transaction_id "t" comes out as code.
    app::PurchaseEvent purchased(app::PurchaseEvent::PURCHASED, unlock,
                                 json{{"unique_identifier", "u"}, {"transaction_id", "t"}});
    Banque::onProductPurchased(purchased);
    // Not consumable: the game hears nothing, the bank service is told with -1 plix.
    EXPECT_TRUE(bought.empty());
    ASSERT_EQ(manager->sent.size(), 1U);
    EXPECT_EQ(manager->sent[0].address, app::BankNotification::url(app::BankNotification::MOBILE_PATH));
    EXPECT_EQ(manager->sent[0].fields.get("plix"), "-1");
    EXPECT_EQ(manager->sent[0].fields.get("code"), "t");

    // A pack: the game hears of it, and the report is kept until any answer.
    app::PurchaseEvent packBought(app::PurchaseEvent::PURCHASED, manager->getProductById("packPlix2"),
                                  json{{"unique_identifier", "u2"}, {"transaction_id", "t2"}});
    Banque::onProductPurchased(packBought);
    EXPECT_EQ(bought, (std::vector<std::pair<int, std::string>>{{230, "packPlix2"}}));
    // The second report is left without an answer, while the first gets one that is not even JSON.
    // For these reports any reply is enough to close them.
    manager->fail(1);
    manager->answer(0, "ok");
    EXPECT_EQ(rows("purchase_transactions").size(), 2U);
    setLink(false);
    setLink(true);
    // Two first sends plus one resend make three. The resend is t2; the answered t stays closed
    // although its row is still in the table.
    ASSERT_EQ(manager->sent.size(), 3U);
    EXPECT_EQ(manager->sent[2].fields.get("code"), "t2");
}

TEST_F(BankFront, ALaterLoginOnlyChangesThePlayerId) {
    auto manager = startStore({pack("packPlix1", 1, 60)}, 1234);
    // A manager is already installed, so neither call builds one from its list. The first leaves
    // the id at 1234, and the second moves both the manager and the front to 5678.
    Banque::initBanque(nullptr, "", recorder(), 7, 1234, std::nullopt, json::array({entry("other", 10)}));
    Banque::initBanque(nullptr, "", recorder(), 7, 5678, std::nullopt, json::array({entry("other", 10)}));
    EXPECT_EQ(app::APurchaseMgr::gI(), manager);
    EXPECT_EQ(manager->jid, 5678);
    EXPECT_EQ(Banque::jid(), 5678);
    // The list is not read again.
    EXPECT_EQ(manager->getProductById("other"), nullptr);
}

TEST_F(BankFront, TheProductsComeFromTheListOrTheDefaultPacks) {
    Banque::initBanque(nullptr, "", recorder(), 7, 1234, std::nullopt,
                       json::array({entry("packPlix1", 60), entry("unlock", 0, false)}));
    auto manager = app::APurchaseMgr::gI();
    ASSERT_TRUE(manager);
    // The consumable flag of the row decides which kind of product is built.
    EXPECT_TRUE(manager->getProductById("packPlix1")->isConsumable());
    EXPECT_FALSE(manager->getProductById("unlock")->isConsumable());
    EXPECT_EQ(Banque::entries().size(), 2U);

    // Without this the next initBanque would keep the manager made above and the default packs
    // would not be built.
    app::APurchaseMgr::setInstance(nullptr);
    Banque::initBanque(nullptr, "pre.", recorder(), 7);
    manager = app::APurchaseMgr::gI();
    ASSERT_TRUE(manager);
    std::vector<std::pair<std::string, int>> packs;
    for (const auto& product : manager->products()) {
        // The cast is unchecked and holds because the default packs are all consumable; a plain
        // product among them would make it undefined behaviour.
        packs.emplace_back(product->id_Loc, static_cast<app::APurchasableProductConsomable&>(*product).qtyItems);
        EXPECT_EQ(product->descTrId_Loc, "");
    }
    EXPECT_EQ(packs, (std::vector<std::pair<std::string, int>>{{"pre.packPlix1", 60},
                                                               {"pre.packPlix2", 230},
                                                               {"pre.packPlix3", 800},
                                                               {"pre.packPlix4", 2200},
                                                               {"pre.packPlix5", 8800}}));
    // Index 4 is the fifth pack, the one of 8800. Name keys count from 1, so index 0 has the key
    // ending in 1.
    EXPECT_EQ(manager->products()[4]->priceTier_Loc, 60);
    EXPECT_EQ(manager->products()[0]->nameTrId_Loc, "_NOM_PACK_BANQUE1");
}

TEST_F(BankFront, APromotionalPackRepeatingAStoreIdLeavesNoManager) {
    Banque::initBanque(nullptr, "", recorder(), 7, 1234, std::nullopt,
                       json::array({entry("packPlix1", 60), entry("packPlix1", 120)}));
    // The repeated id makes the whole list fail, not just its second row, and no exception reaches
    // the caller. Code that calls gI after initBanque has to allow for null, even though the site
    // id is already set.
    EXPECT_EQ(app::APurchaseMgr::gI(), nullptr);
    EXPECT_EQ(Banque::siteId(), 7);
}

} // namespace
