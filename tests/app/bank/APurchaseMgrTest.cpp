#include "app/bank/APurchaseMgr.h"

#include "app/bank/AirPurchaseMgr.h"
#include "app/bank/AmaPurchaseMgr.h"
#include "app/bank/AndPurchaseMgr.h"
#include "app/bank/IOSPurchaseMgr.h"
#include "app/bank/PurchaseFixture.h"
#include "platform/core/Error.h"
#include "platform/store/InMemoryAmazonStore.h"
#include "platform/store/InMemoryAppStore.h"
#include "platform/store/InMemoryGooglePlay.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace {

using app::APurchaseMgr;
using banktest::pack;

class PurchaseMgr : public banktest::PurchaseFixture {
protected:
    std::shared_ptr<APurchaseMgr> startPlain(APurchaseMgr::ProductList products) {
        auto manager = app::AirPurchaseMgr::initialize(std::move(products), 7, nullptr);
        if (manager) {
            watch(*manager);
        }
        return manager;
    }
};

TEST_F(PurchaseMgr, OffDeviceEveryActionEndsAtOnceAndNothingIsSold) {
    auto manager = startPlain({pack("packPlix1", 1, 60)});
    ASSERT_TRUE(manager);
    EXPECT_EQ(APurchaseMgr::gI(), manager);
    manager->buyProduct("packPlix1");
    manager->restoreAllProducts();
    EXPECT_EQ(trace, (std::vector<std::string>{APurchaseMgr::ACTION_ENDED, APurchaseMgr::ACTION_ENDED}));
    EXPECT_EQ(manager->getProductPrice("packPlix1"), "");
    EXPECT_EQ(manager->getProductById("packPlix1")->id_Loc, "packPlix1");
    EXPECT_EQ(manager->getProductById("other"), nullptr);
}

TEST_F(PurchaseMgr, TheListIsCheckedAndIndexed) {
    // A store id listed twice leaves no manager.
    EXPECT_EQ(startPlain({pack("a", 1, 1), pack("b", 1, 1), pack("a", 2, 2)}), nullptr);
    EXPECT_EQ(APurchaseMgr::gI(), nullptr);
    EXPECT_TRUE(logged("cannot be created: 2"));

    // Positions are given only where none was set.
    auto kept = pack("c", 1, 1);
    kept->index = 9;
    auto manager = startPlain({pack("a", 1, 1), kept, pack("b", 1, 1)});
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->getProductById("a")->index, 0);
    EXPECT_EQ(manager->getProductById("c")->index, 9);
    EXPECT_EQ(manager->getProductById("b")->index, 2);

    // A second manager is refused; the first stays.
    auto second = std::make_shared<APurchaseMgr>(APurchaseMgr::ProductList{});
    EXPECT_THROW(second->start(), platform::Error);
    EXPECT_EQ(APurchaseMgr::gI(), manager);
    EXPECT_EQ(app::AirPurchaseMgr::initialize({}, 7, nullptr), manager);
}

TEST_F(PurchaseMgr, TheActionTimerEndsAnActionOnceAndRearmsFromZero) {
    auto manager = startStore({pack("packPlix1", 1, 60)});
    trace.clear();
    manager->launchTimer();
    loop.advance(100000);
    manager->launchTimer();
    loop.advance(179999);
    EXPECT_TRUE(trace.empty());
    loop.advance(1);
    EXPECT_EQ(trace, std::vector<std::string>{APurchaseMgr::ACTION_ENDED});
    loop.advance(APurchaseMgr::MAXTIME_SEC * 2);
    EXPECT_EQ(trace.size(), 1U);
    EXPECT_FALSE(manager->timerRunning());
}

TEST_F(PurchaseMgr, EveryLossOfTheLinkEndsTheAction) {
    auto manager = startStore({pack("packPlix1", 1, 60)});
    trace.clear();
    manager->launchTimer();
    setLink(false);
    EXPECT_EQ(trace, std::vector<std::string>{APurchaseMgr::ACTION_ENDED});
    EXPECT_FALSE(manager->timerRunning());
    // Idle, the next loss ends it again; the return ends nothing.
    setLink(true);
    setLink(false);
    EXPECT_EQ(trace, (std::vector<std::string>{APurchaseMgr::ACTION_ENDED, APurchaseMgr::ACTION_ENDED}));
}

TEST_F(PurchaseMgr, ARegisteredPurchaseIsAnnouncedBeforeItIsWritten) {
    auto manager = startStore({pack("packPlix1", 1, 60)});
    std::vector<nlohmann::json> rowsSeen;
    nlohmann::json receipt;
    manager->addEventListener(app::PurchaseEvent::PURCHASED, [&](platform::Event& event) {
        rowsSeen.push_back(rows("purchases"));
        receipt = static_cast<app::PurchaseEvent&>(event).receipt;
    });
    EXPECT_TRUE(manager->registerBought(manager->getProductById("packPlix1"), "r-1", ""));
    ASSERT_EQ(rowsSeen.size(), 1U);
    EXPECT_TRUE(rowsSeen[0].empty());
    EXPECT_EQ(receipt, "r-1");
    auto* product = static_cast<app::APurchasableProductConsomable*>(manager->getProductById("packPlix1").get());
    EXPECT_TRUE(product->bought_Loc);
    EXPECT_EQ(product->qty_Loc, 1);
}

TEST_F(PurchaseMgr, TheDeviceKindPicksTheManager) {
    platform::ServiceProvider<platform::AppStoreService>::Scope apple{platform::AppStoreService::provider(),
                                                                      std::make_shared<platform::InMemoryAppStore>()};
    platform::ServiceProvider<platform::GooglePlayBilling>::Scope google{
        platform::GooglePlayBilling::provider(), std::make_shared<platform::InMemoryGooglePlay>()};
    platform::ServiceProvider<platform::AmazonPurchasing>::Scope amazon{
        platform::AmazonPurchasing::provider(), std::make_shared<platform::InMemoryAmazonStore>()};
    struct Case {
        const char* profile;
        bool (*is)(const std::shared_ptr<APurchaseMgr>&);
    };
    for (const Case& c : {
             Case{"iphone", [](const auto& m) { return !!std::dynamic_pointer_cast<app::IOSPurchaseMgr>(m); }},
             Case{"android-phone", [](const auto& m) { return !!std::dynamic_pointer_cast<app::AndPurchaseMgr>(m); }},
             Case{"amazon-tablet", [](const auto& m) { return !!std::dynamic_pointer_cast<app::AmaPurchaseMgr>(m); }},
             Case{"simulator", [](const auto& m) { return typeid(*m) == typeid(APurchaseMgr); }},
         }) {
        APurchaseMgr::setInstance(nullptr);
        setLanguage("en", c.profile);
        framework::DeviceInfo::device();
        // The build properties that tell an Amazon device are read on a later turn, long before any login.
        settle();
        auto manager =
            app::AirPurchaseMgr::initialize({pack("packPlix1", 1, 60)}, 7, nullptr, 1234, {{"googleLicenceKey", "k"}});
        ASSERT_TRUE(manager) << c.profile;
        EXPECT_TRUE(c.is(manager)) << c.profile;
    }
}

} // namespace
