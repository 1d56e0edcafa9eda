/*
 * Checks the local purchase records that APurchaseMgr_WithSQLLite keeps in the purchases table.
 * The tests call registerBought directly, without store or bank, then compare the table's rows
 * with the flag and count held by each product. Records are read when a manager starts, so rows
 * must be in place before startStore, and a restart on the same database shows what was really
 * saved.
 */
#include "app/bank/APurchaseMgr_WithSQLLite.h"

#include "app/bank/PurchaseFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using app::APurchasableProductConsomable;
using banktest::pack;

class LocalRecords : public banktest::PurchaseFixture {
protected:
    // The cast is unchecked: the id must be listed by the manager and made by pack(), since a
    // plain APurchasableProduct has no qty_Loc.
    static const APurchasableProductConsomable& packOf(const std::shared_ptr<banktest::RecordingStoreMgr>& manager,
                                                       const std::string& id) {
        return static_cast<const APurchasableProductConsomable&>(*manager->getProductById(id));
    }
};

TEST_F(LocalRecords, EachPurchaseCountsAndTheCountSurvivesARestart) {
    // The apostrophe in the second id would break a query that pasted the id in unescaped.
    auto manager = startStore({pack("packPlix1", 1, 60), pack("it's", 2, 10)});
    manager->registerBought(manager->getProductById("packPlix1"), "r", "");
    EXPECT_EQ(rows("purchases"), nlohmann::json::parse(R"([{"product_id": "packPlix1", "bought": 1, "qty": 1}])"));
    // A repeat purchase updates its row rather than adding one: qty goes from 1 to 2 and bought
    // stays 1.
    manager->registerBought(manager->getProductById("packPlix1"), "r", "");
    manager->registerBought(manager->getProductById("it's"), "r", "");
    EXPECT_EQ(rows("purchases"), nlohmann::json::parse(R"([{"product_id": "packPlix1", "bought": 1, "qty": 2},
                                                           {"product_id": "it's", "bought": 1, "qty": 1}])"));
    // The records leave the transactions table alone.
    EXPECT_TRUE(rows("purchase_transactions").empty());

    // The lambda makes new product objects, so the counts read next can only come from the
    // database.
    restart(manager, [this] { return startStore({pack("packPlix1", 1, 60), pack("it's", 2, 10)}); });
    EXPECT_EQ(packOf(manager, "packPlix1").qty_Loc, 2);
    EXPECT_TRUE(packOf(manager, "packPlix1").bought_Loc);
    EXPECT_EQ(packOf(manager, "it's").qty_Loc, 1);
}

TEST_F(LocalRecords, ReadingTakesWhatItCanAndSkipsTheRest) {
    // Written before any manager exists, because the start is what reads them.
    framework::DB::query("INSERT INTO purchases (product_id, bought, qty) VALUES ('packPlix1', 0, 3)");
    framework::DB::query("INSERT INTO purchases (product_id, bought, qty) VALUES ('gone', 1, 5)");
    framework::DB::query("INSERT INTO purchases (product_id, bought, qty) VALUES ('unlock', 1, 0)");
    auto unlock = std::make_shared<app::APurchasableProduct>("unlock", "Unlock", 1);
    auto manager = startStore({pack("packPlix1", 1, 60), unlock});
    // "bought" 0 leaves the flag unset but the count comes back; a product no longer listed is skipped.
    EXPECT_FALSE(packOf(manager, "packPlix1").bought_Loc);
    EXPECT_EQ(packOf(manager, "packPlix1").qty_Loc, 3);
    EXPECT_TRUE(unlock->bought_Loc);

    // A product that is not consumable is written without a count.
    app::APurchaseMgr::setInstance(nullptr);
    // The row seeded for "unlock" equals the one expected below, so the table is emptied to prove
    // that registerBought wrote it.
    framework::DB::query("DELETE FROM purchases");
    manager = startStore({unlock});
    manager->registerBought(unlock, nullptr, "");
    manager->registerBought(unlock, nullptr, "");
    EXPECT_EQ(rows("purchases"), nlohmann::json::parse(R"([{"product_id": "unlock", "bought": 1, "qty": 0}])"));
}

TEST_F(LocalRecords, AFailedWriteIsLoggedAndThePurchaseStaysRegistered) {
    auto manager = startStore({pack("packPlix1", 1, 60)});
    // Dropped after the start, so the reading succeeds and only the write fails. The product's
    // count still rises to 1 in memory and the event is still sent.
    framework::DB::query("DROP TABLE purchases");
    EXPECT_FALSE(manager->registerBought(manager->getProductById("packPlix1"), "r", ""));
    EXPECT_TRUE(logged("the purchase record was not written"));
    EXPECT_EQ(packOf(manager, "packPlix1").qty_Loc, 1);
    EXPECT_EQ(trace, std::vector<std::string>{"PurchaseEvent_PURCHASED packPlix1"});
}

} // namespace
