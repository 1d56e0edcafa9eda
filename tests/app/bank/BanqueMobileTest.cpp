#include "app/bank/BanqueMobile.h"

#include "app/Vandro.h"
#include "app/WholeAppFixture.h"
#include "app/bank/APurchasableProduct.h"
#include "app/bank/APurchaseMgr.h"
#include "app/bank/AndPurchaseMgr.h"
#include "app/bank/Banque.h"
#include "app/gui/player/PlayerInfos.h"
#include "framework/core/LogMgr.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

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
    // The plain packs, then the promotional ones.
    EXPECT_EQ(ids, (std::vector<std::string>{"packPlix1", "packPlix2", "packPlix3", "packPlix4", "packPlix5",
                                             "promoPlix1", "promoPlix2", "promoPlix3"}));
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

// The app's reports against the bank stand-in: the signature is the one the service checks (a forged receipt is
// refused as a receipt, not as a hash), and a report signed with another salt is refused as "Hash".
TEST_F(BankAfterLogin, TheBankServiceChecksTheAppsSignatureAndRefusesAForgedReceipt) {
    loginFreshPlayer();
    ASSERT_FALSE(HasFatalFailure());
    auto manager = std::dynamic_pointer_cast<app::AndPurchaseMgr>(app::APurchaseMgr::gI());
    ASSERT_TRUE(manager);
    std::vector<std::string> warnings;
    // The app keeps the framework's log quiet; the test reads the refusals there.
    framework::LogMgr::isRelease = false;
    platform::Log::setSink([&warnings](platform::Log::Level level, std::string_view text) {
        if (level == platform::Log::Level::Warning) {
            warnings.emplace_back(text);
        }
    });
    const auto reports = [this] { return standin().log("/bank/mobile/google_callback.php").size(); };
    const std::string forged = R"({"orderId": "GPA.forged", "productId": "packplix1"})";
    manager->registerTransaction("GPA.forged", forged, manager->getProductById("packPlix1"));
    ASSERT_TRUE(waitFor([&] { return reports() == 1 && manager->pendingRequests().empty(); }));
    platform::Settings::instance().set("bank.storeSalt", "Other8sl");
    manager->registerTransaction("GPA.forged2", forged, manager->getProductById("packPlix1"));
    ASSERT_TRUE(waitFor([&] { return reports() == 2 && manager->pendingRequests().empty(); }));
    platform::Settings::instance().erase("bank.storeSalt");
    platform::Log::setSink({});
    framework::LogMgr::isRelease = true;
    ASSERT_EQ(warnings.size(), 2U);
    EXPECT_NE(warnings[0].find("receipt refused"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("Hash"), std::string::npos) << warnings[1];
    // Nothing was credited or registered.
    EXPECT_EQ(standin().control("GET", "/_control/bank/credits")["credits"], nlohmann::json::array());
    EXPECT_EQ(static_cast<app::APurchasableProductConsomable&>(*manager->getProductById("packPlix1")).qty_Loc, 0);
}

} // namespace
