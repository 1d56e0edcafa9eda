#include "app/bank/BanqueMobile.h"

#include "app/Vandro.h"
#include "app/WholeAppFixture.h"
#include "app/bank/APurchasableProduct.h"
#include "app/bank/APurchaseMgr.h"
#include "app/bank/AndPurchaseMgr.h"
#include "app/bank/Banque.h"
#include "app/gui/player/PlayerInfos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class BankAfterLogin : public apptest::WholeApp {};

TEST_F(BankAfterLogin, EachLoginSetsTheBankUpFromTheServersPacks) {
    loginFreshPlayer();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(playerId(), 0);
    auto manager = app::APurchaseMgr::gI();
    ASSERT_TRUE(manager);
    std::vector<std::string> ids;
    for (const auto& product : manager->products()) {
        ids.push_back(product->id_Loc);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"packPlix1", "packPlix2", "packPlix3", "packPlix4", "packPlix5"}));
    EXPECT_EQ(static_cast<app::APurchasableProductConsomable&>(*manager->getProductById("packPlix3")).qtyItems, 800);
    EXPECT_EQ(app::Banque::jid(), playerId());
    EXPECT_EQ(app::Banque::siteId(), 1);
    // The test device is an Android phone.
    EXPECT_TRUE(std::dynamic_pointer_cast<app::AndPurchaseMgr>(manager));

    // The game's callback: the balances reload and the purchase time is stamped.
    standin().clearLog();
    app::BanqueMobile::onPurchase(230, "packPlix2");
    settle();
    const auto all = actions();
    EXPECT_EQ(std::count(all.begin(), all.end(), "Player_cashCheck"), 1);
    EXPECT_TRUE(app->playerInfo()->get("achat").is_number_integer());
}

} // namespace
