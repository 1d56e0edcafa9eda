#include "standin/BankService.h"
#include "standin/StoreReceipts.h"

#include "StandinFixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace standin {
namespace {

using Json = nlohmann::json;

constexpr const char* kStoreSalt = "Sto8salt";
constexpr const char* kMobileSalt = "Mob8salt";

TEST(BankSignatureTest, StoreNotificationSignsTheValuesInNameOrder) {
    // Given out of order, with a capital, as a client might build them.
    const std::string text = BankService::signedText(
        {{"site", "7"}, {"Pays", "FR"}, {"cout", "0.99"}, {"jid", "1234"}, {"reverse", "0.70"}, {"currency", "USD"}});
    // The text holds just the values, joined by bars. Names are ordered without regard to case: in
    // byte order "Pays" would come first and FR would lead.
    EXPECT_EQ(text, "0.99|USD|1234|FR|0.70|7");
    EXPECT_EQ(BankService::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    // The digest is written in lower-case hex, which matters because the bank compares the hash
    // byte for byte.
    EXPECT_EQ(BankService::md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
}

TEST(StoreReceiptsTest, AmazonReceiptTextIsReadStrictly) {
    auto good = StoreReceipts::parseAmazonReceipt("AmazonPurchaseReceipt(sku=p1,type=ENTITLED,purchaseToken=12.ab,"
                                                  "subscriptionStartDate=0,subscriptionEndDate=0)");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->sku, "p1");
    EXPECT_EQ(good->purchaseToken, "12.ab");
    // The refused texts are, in order: empty, without the end date, with a character after the
    // closing bracket, with an empty sku, with an equals sign inside the token, with a negative
    // date, and with a letter in a date.
    for (const char* bad : {
             "",
             "AmazonPurchaseReceipt(sku=p1,type=ENTITLED,purchaseToken=t,subscriptionStartDate=0)",
             "AmazonPurchaseReceipt(sku=p1,type=ENTITLED,purchaseToken=t,subscriptionStartDate=0,subscriptionEndDate=0)"
             "x",
             "AmazonPurchaseReceipt(sku=,type=ENTITLED,purchaseToken=t,subscriptionStartDate=0,subscriptionEndDate=0)",
             "AmazonPurchaseReceipt(sku=p1,type=ENTITLED,purchaseToken=t=1,subscriptionStartDate=0,subscriptionEndDate="
             "0)",
             "AmazonPurchaseReceipt(sku=p1,type=ENTITLED,purchaseToken=t,subscriptionStartDate=-1,subscriptionEndDate="
             "0)",
             "AmazonPurchaseReceipt(sku=p1,type=ENTITLED,purchaseToken=t,subscriptionStartDate=0,subscriptionEndDate="
             "9a)",
         }) {
        EXPECT_FALSE(StoreReceipts::parseAmazonReceipt(bad)) << bad;
    }
}

// A stand-in with a player; the three stores sell the game's packs ("packPlix1": 60 plix, "packPlix2": 230).
class StoreAndBankTest : public StandinFixture {
protected:
    void SetUp() override {
        // The process must be running before the control route can create the player.
        StandinFixture::SetUp();
        player_ = standin_.control("POST", "players", {{"starter", false}, {"coins", 10}})["id"].get<std::int64_t>();
    }

    // Posts to a store route as account "device-1" unless the body names another. `body` is taken
    // by value, so filling in the account leaves the caller's object alone. Without an answer the
    // check fails and null is returned; an answer that is not JSON comes back as a discarded
    // value, not an exception.
    Json store(const std::string& route, Json body, int expectedStatus = 200) const {
        if (!body.contains("account")) {
            body["account"] = "device-1";
        }
        auto res = client().Post("/store/" + route, body.dump(), "application/json");
        EXPECT_TRUE(res);
        if (!res) {
            return nullptr;
        }
        EXPECT_EQ(res->status, expectedStatus) << route << " " << res->body;
        return Json::parse(res->body, nullptr, false);
    }

    // A store notification as the app signs it.
    Json report(const std::string& kind, const std::string& receipt, std::vector<FormFields::Entry> extra = {},
                const std::string& salt = kStoreSalt, std::int64_t player = -1) const {
        // These six fields are the signed ones; the receipt and the extra fields travel outside
        // the signature. A negative `player` stands for the fixture's own.
        std::vector<std::pair<std::string, std::string>> hashed{
            {"cout", "0.99"}, {"currency", "USD"}, {"jid", std::to_string(player < 0 ? player_ : player)},
            {"pays", "FR"},   {"reverse", "0.70"}, {"site", "1"}};
        FormFields form;
        for (const auto& [name, value] : hashed) {
            form.add(name, value);
        }
        form.add("receipt", receipt);
        // For player 12 the text to hash is 0.99|USD|12|FR|0.70|1 followed by the salt.
        form.add("hash", BankService::md5Hex(BankService::signedText(hashed) + salt));
        for (const auto& [name, value] : extra) {
            form.add(name, value);
        }
        return postForm("/bank/mobile/" + kind + "_callback.php", form);
    }

    Json postForm(const std::string& path, const FormFields& form) const {
        auto res = client().Post(path, form.encode(), "application/x-www-form-urlencoded");
        EXPECT_TRUE(res);
        return res ? Json::parse(res->body, nullptr, false) : Json();
    }

    // Answers from the bank call the amount "plix", while the player's state holds it as "coins".
    std::int64_t coins() const { return standin_.control("GET", "players/" + std::to_string(player_))["coins"]; }

    // One sale of packPlix1 in each store, with the receipt the app would report and any extra fields.
    struct Bought {
        std::string kind;
        std::string receipt;
        std::vector<FormFields::Entry> extra;
    };
    Bought buy(const std::string& kind) const {
        if (kind == "apple") {
            return {
                kind, store("apple/pay", {{"productId", "packPlix1"}, {"quantity", 1}})["transaction"]["receipt"], {}};
        }
        // Google's product ids are in lower case here, unlike those of the other two stores, and
        // the receipt is the purchase's data text.
        if (kind == "google") {
            store("google/connect", {{"licenceKey", "dozuzezo-standin-licence"}});
            return {kind,
                    store("google/purchase", {{"sku", "packplix1"}, {"type", "inapp"}})["purchase"]["data"],
                    {{"device", "ANDROID_DEVICE"}}};
        }
        // The user id has to go with the report as "amazonid": a genuine receipt sent under
        // another user is refused.
        const std::string user = store("amazon/user", Json::object())["userId"];
        const Json r = store("amazon/purchase", {{"sku", "packPlix1"}})["receipts"][0];
        // The receipt text is put together from the purchase's parts in the layout that
        // parseAmazonReceipt reads, with both dates 0 as the pack is no subscription.
        const std::string text = "AmazonPurchaseReceipt(sku=" + r["sku"].get<std::string>() +
                                 ",type=" + r["type"].get<std::string>() +
                                 ",purchaseToken=" + r["purchaseToken"].get<std::string>() +
                                 ",subscriptionStartDate=0,subscriptionEndDate=0)";
        return {kind, text, {{"device", "ANDROID_DEVICE"}, {"amazonid", user}}};
    }

    std::int64_t player_ = 0;
};

TEST_F(StoreAndBankTest, EachStoresPurchaseIsCreditedOnceWhateverTheRepeats) {
    // Grows to 70, 130 and 190 as the stores take their turn with the same player.
    std::int64_t expected = 10;
    for (const std::string kind : {"apple", "google", "amazon"}) {
        const Bought bought = buy(kind);
        const Json first = report(kind, bought.receipt, bought.extra);
        EXPECT_EQ(first, Json({{"result", true}, {"plix", 60}})) << kind;
        expected += 60;
        EXPECT_EQ(coins(), expected) << kind;
        const Json again = report(kind, bought.receipt, bought.extra);
        // A repeated report is still answered as a success, but with 0 credited, so a client that
        // lost the first answer can send it again.
        EXPECT_EQ(again, Json({{"result", true}, {"plix", 0}})) << kind;
        EXPECT_EQ(coins(), expected) << kind;
    }
}

TEST_F(StoreAndBankTest, TheSameReportAtOnceFromManyClientsCreditsOnce) {
    const Bought bought = buy("apple");
    // The vector has its full size before the threads start and is not resized, so each thread can
    // write its own element without a lock.
    std::vector<Json> answers(8);
    std::vector<std::thread> threads;
    for (auto& answer : answers) {
        // `answer` is a reference to a vector element, so the capture stays valid after the loop
        // moves on. report() makes its own HTTP client, so the threads share no connection.
        threads.emplace_back([&] { answer = report("apple", bought.receipt); });
    }
    for (auto& t : threads) {
        t.join();
    }
    // Which report wins is not fixed, so the sum is checked: one answer of 60 and seven of 0.
    std::int64_t credited = 0;
    for (const auto& answer : answers) {
        EXPECT_EQ(answer["result"], true);
        credited += answer["plix"].get<std::int64_t>();
    }
    EXPECT_EQ(credited, 60);
    EXPECT_EQ(coins(), 70);
}

TEST_F(StoreAndBankTest, PaymentsAtOnceAreEachTheirOwnSale) {
    std::vector<std::string> ids(8);
    std::vector<std::thread> threads;
    for (auto& id : ids) {
        threads.emplace_back([&] {
            id = store("apple/pay", {{"productId", "packPlix1"}})["transaction"]["transactionId"];
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    // std::unique finds just neighbouring duplicates, so the ids are sorted first.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
    // The eight payments are all unfinished, so the account's queue still lists them.
    EXPECT_EQ(store("apple/queue", Json::object())["transactions"].size(), 8U);
}

TEST_F(StoreAndBankTest, AForgedReceiptIsRefusedAndCreditsNothing) {
    const Bought apple = buy("apple");
    const Bought google = buy("google");
    const Bought amazon = buy("amazon");
    // The Apple receipt's payload is hex JSON: a changed byte breaks its signature.
    std::string tampered = apple.receipt;
    // A 7 becomes 6 and anything else becomes 7, so the character is sure to change and the text
    // stays hex.
    tampered[4] = tampered[4] == '7' ? '6' : '7';
    Json googleData = Json::parse(google.receipt);
    googleData["productId"] = "packplix2";
    std::string amazonOther = amazon.receipt;
    // 13 is the length of "sku=packPlix1". The price and the rest of the receipt stay as sold, but
    // the sku now names the larger pack.
    amazonOther.replace(amazonOther.find("sku=packPlix1"), 13, "sku=packPlix2");

    struct Case {
        const char* name;
        std::string kind;
        std::string receipt;
        std::vector<FormFields::Entry> extra;
    };
    // The Google rows differ from a real sale in the receipt, and the last row sends a genuine
    // Amazon receipt under a different user. The bank must answer all of them with the same
    // receipt code.
    const std::vector<Case> cases = {
        {"made up", "apple", "7b7d.00", {}},
        {"tampered", "apple", tampered, {}},
        {"another store's", "google", apple.receipt, {}},
        {"other product", "google", googleData.dump(), {}},
        {"other sku", "amazon", amazonOther, amazon.extra},
        {"other user", "amazon", amazon.receipt, {{"amazonid", "amzn1.account.someone-else"}}},
    };
    for (const auto& c : cases) {
        const Json answer = report(c.kind, c.receipt, c.extra);
        EXPECT_EQ(answer["result"], false) << c.name;
        EXPECT_EQ(answer["code"], BankService::kReceipt) << c.name;
    }
    // The three genuine sales were made but not reported, so the balance is still the starting 10.
    EXPECT_EQ(coins(), 10);
}

TEST_F(StoreAndBankTest, ABadSignatureIsRefusedAsHash) {
    const Bought bought = buy("apple");
    // The salt differs in the case of its last letter, which gives an entirely different digest.
    const Json wrongSalt = report("apple", bought.receipt, {}, "Sto8salT");
    EXPECT_EQ(wrongSalt, Json({{"result", false}, {"code", -2}, {"error", "Hash"}}));
    // The same fields with the hash in capitals: the signature is compared byte for byte.
    FormFields form;
    std::vector<std::pair<std::string, std::string>> hashed{
        {"cout", "0.99"}, {"currency", "USD"}, {"jid", std::to_string(player_)},
        {"pays", "FR"},   {"reverse", "0.70"}, {"site", "1"}};
    std::string hash = BankService::md5Hex(BankService::signedText(hashed) + kStoreSalt);
    for (auto& c : hash) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    for (const auto& [name, value] : hashed) {
        form.add(name, value);
    }
    form.add("receipt", bought.receipt);
    form.add("hash", hash);
    EXPECT_EQ(postForm("/bank/mobile/apple_callback.php", form)["code"], -2);
    // A changed value under the right salt's hash of the old ones.
    FormFields changed = form;
    changed = FormFields();
    for (const auto& [name, value] : hashed) {
        // The price is lowered in the form alone; the hash below is still taken over the list with
        // 0.99, so the two disagree.
        changed.add(name, name == "cout" ? "0.01" : value);
    }
    changed.add("receipt", bought.receipt);
    changed.add("hash", BankService::md5Hex(BankService::signedText(hashed) + kStoreSalt));
    EXPECT_EQ(postForm("/bank/mobile/apple_callback.php", changed)["code"], -2);
    // This report is signed correctly for its own player id, so it gets past the hash check and is
    // refused because no such player exists.
    EXPECT_EQ(report("apple", bought.receipt, {}, kStoreSalt, 999999)["code"], BankService::kPlayer);
    EXPECT_EQ(coins(), 10);
}

TEST_F(StoreAndBankTest, TheMobileReportIsRecordedOnceAndCreditsNoPlayer) {
    const Bought bought = buy("google");
    const std::string orderId = Json::parse(bought.receipt)["orderId"];
    // The mobile report names the product by the CRC-32 of its id, written as an unsigned decimal
    // number.
    const auto bid = std::to_string(static_cast<std::uint32_t>(
        ::crc32(0L, reinterpret_cast<const Bytef*>("packPlix1"), static_cast<uInt>(std::string("packPlix1").size()))));
    std::vector<std::pair<std::string, std::string>> hashed{
        {"bid", bid},   {"code", orderId}, {"cout", "0.99"},    {"currency", "USD"}, {"jid", "1700000000000" + orderId},
        {"pays", "FR"}, {"plix", "60"},    {"reverse", "0.70"}, {"site", "1"}};
    FormFields form;
    for (const auto& [name, value] : hashed) {
        form.add(name, value);
    }
    form.add("device", "ANDROID_DEVICE");
    form.add("hash", BankService::md5Hex(BankService::signedText(hashed) + kMobileSalt));
    // The form asks for 60 plix, but the answer credits 0.
    EXPECT_EQ(postForm("/bank/mobile/mobile_callback.php", form), Json({{"result", true}, {"plix", 0}}));
    EXPECT_EQ(postForm("/bank/mobile/mobile_callback.php", form)["result"], true);
    // Two posts of the same report leave one record, and its player is 0.
    const Json credits = standin_.control("GET", "bank/credits")["credits"];
    ASSERT_EQ(credits.size(), 1U);
    EXPECT_EQ(credits[0]["player"], 0);
    // The store report of the same transaction afterwards credits nothing either: it is one store transaction.
    EXPECT_EQ(report("google", bought.receipt, bought.extra)["plix"], 0);
    EXPECT_EQ(coins(), 10);
}

TEST_F(StoreAndBankTest, AnUnfinishedAppStoreTransactionIsQueuedAgainAfterARestart) {
    const Json bought = store("apple/pay", {{"productId", "packPlix1"}, {"quantity", 1}})["transaction"];
    EXPECT_EQ(bought["state"], 1);
    // The sale has to survive in stored data, since the process that made it ends here. store()
    // asks for the host and port at each call, so it reaches the restarted process.
    standin_.stop();
    standin_.start();
    const Json queue = store("apple/queue", Json::object())["transactions"];
    ASSERT_EQ(queue.size(), 1U);
    EXPECT_EQ(queue[0]["transactionId"], bought["transactionId"]);
    // The queue belongs to an account: another device sees none of this one's transactions.
    EXPECT_EQ(store("apple/queue", {{"account", "device-2"}})["transactions"].size(), 0U);
    EXPECT_EQ(store("apple/finish", {{"transactionId", bought["transactionId"]}})["finished"], true);
    // Finishing a transaction a second time is answered normally with false, not as an error.
    EXPECT_EQ(store("apple/finish", {{"transactionId", bought["transactionId"]}})["finished"], false);
    EXPECT_EQ(store("apple/queue", Json::object())["transactions"].size(), 0U);
}

TEST_F(StoreAndBankTest, VerificationTellsSandboxReceiptsFromProductionOnes) {
    const std::string production = store("apple/pay", {{"productId", "packPlix1"}})["transaction"]["receipt"];
    // The setting affects sales made from here on; the receipt above stays a production one.
    standin_.control("POST", "store/settings", {{"sandbox", true}});
    const std::string sandbox = store("apple/pay", {{"productId", "packPlix1"}})["transaction"]["receipt"];
    const auto status = [&](const std::string& route, const std::string& receipt) {
        return store(route, {{"receipt-data", receipt}})["status"].get<int>();
    };
    EXPECT_EQ(status("apple/verifyReceipt", production), 0);
    // 21007 is Apple's status for a sandbox receipt sent to the production address, 21008 for the
    // reverse, and 21003 for a receipt that could not be authenticated.
    EXPECT_EQ(status("apple/verifyReceipt", sandbox), 21007);
    EXPECT_EQ(status("apple/sandbox/verifyReceipt", sandbox), 0);
    EXPECT_EQ(status("apple/sandbox/verifyReceipt", production), 21008);
    EXPECT_EQ(status("apple/verifyReceipt", "00.11"), 21003);
    const Json good = store("apple/verifyReceipt", {{"receipt-data", production}});
    EXPECT_EQ(good["receipt"]["product_id"], "packPlix1");
    // The account that store() filled in comes back as the receipt's device identifier.
    EXPECT_EQ(good["receipt"]["unique_identifier"], "device-1");
}

TEST_F(StoreAndBankTest, AGooglePurchaseStaysOwnedUntilConsumed) {
    store("google/connect", {{"licenceKey", "dozuzezo-standin-licence"}});
    // Billing connects with the app's own licence key only, the one the URL table gives.
    store("google/connect", {{"licenceKey", ""}}, 400);
    store("google/connect", {{"licenceKey", "another-apps-key"}}, 400);
    const Json first = store("google/purchase", {{"sku", "packplix1"}, {"type", "inapp"}});
    EXPECT_EQ(first["outcome"], "purchased");
    // Buying again before consuming makes no new sale: the answer holds the order already owned.
    const Json again = store("google/purchase", {{"sku", "packplix1"}, {"type", "inapp"}});
    EXPECT_EQ(again["outcome"], "owned");
    EXPECT_EQ(again["purchase"]["orderId"], first["purchase"]["orderId"]);
    const Json restored = store("google/restore", {{"skus", {"packplix1", "packplix2", "nothing"}}});
    // Just the owned product is among the purchases, while the details give prices for the known
    // ids asked about and leave out "nothing".
    EXPECT_EQ(restored["purchases"].size(), 1U);
    EXPECT_EQ(restored["details"], Json({{"packplix1", "$0.99"}, {"packplix2", "$3.99"}}));
    EXPECT_EQ(store("google/consume", {{"sku", "packplix1"}})["consumed"], true);
    EXPECT_EQ(store("google/consume", {{"sku", "packplix1"}})["consumed"], false);
    // Consuming ended the ownership, so the same product can be sold again.
    EXPECT_EQ(store("google/purchase", {{"sku", "packplix1"}, {"type", "inapp"}})["outcome"], "purchased");
    // The product is owned again at this point, yet the wrong type is answered as an error, not as
    // "owned".
    EXPECT_EQ(store("google/purchase", {{"sku", "packplix1"}, {"type", "subs"}})["outcome"], "error");
}

TEST_F(StoreAndBankTest, AnAmazonRestoreReturnsTheEntitledReceiptsAndThePacksUntilFulfilled) {
    // Adds a product of the entitled kind, so the test has one to set against the consumable
    // packs.
    standin_.control("POST", "store/products",
                     {{"id", "vip"},
                      {"kind", "entitled"},
                      {"prices", {{"US", {{"price", 4.99}, {"locale", "en_US@currency=USD"}, {"text", "$4.99"}}}}}});
    const Json pack = store("amazon/purchase", {{"sku", "packPlix1"}});
    EXPECT_EQ(pack["outcome"], "succeeded");
    // A pack waiting for its fulfilment does not stop another.
    const Json second = store("amazon/purchase", {{"sku", "packPlix1"}});
    EXPECT_EQ(second["outcome"], "succeeded");
    EXPECT_EQ(store("amazon/purchase", {{"sku", "vip"}})["receipts"][0]["type"], "ENTITLED");
    EXPECT_EQ(store("amazon/purchase", {{"sku", "vip"}})["outcome"], "entitled");
    EXPECT_EQ(store("amazon/purchase", {{"sku", "nothing"}})["outcome"], "invalid");
    // Two packs and the entitlement; the repeated "vip" purchase and the unknown sku added no
    // receipt.
    EXPECT_EQ(store("amazon/restore", Json::object())["receipts"].size(), 3U);
    // Fulfilled once, the packs go; the entitlement stays, and is no consumable to fulfil.
    for (const Json& bought : {pack, second}) {
        const std::string token = bought["receipts"][0]["purchaseToken"];
        EXPECT_EQ(store("amazon/fulfill", {{"purchaseToken", token}})["fulfilled"], true);
        EXPECT_EQ(store("amazon/fulfill", {{"purchaseToken", token}})["fulfilled"], false);
    }
    const Json receipts = store("amazon/restore", Json::object())["receipts"];
    ASSERT_EQ(receipts.size(), 1U);
    EXPECT_EQ(receipts[0]["sku"], "vip");
    EXPECT_EQ(store("amazon/fulfill", {{"purchaseToken", receipts[0]["purchaseToken"]}})["fulfilled"], false);
    // Items come back in the order asked for, without the unknown one. "vip" was added without a
    // title, so its id appears as its title.
    EXPECT_EQ(
        store("amazon/items", {{"skus", {"vip", "packPlix1", "nothing"}}})["items"],
        Json::parse(
            R"([{"sku":"vip","title":"vip","price":"$4.99"},{"sku":"packPlix1","title":"60 plix","price":"$0.99"}])"));
}

TEST_F(StoreAndBankTest, TheNextPaymentsDoWhatTheControlRouteSays) {
    standin_.control("POST", "store/next", {{"answer", "cancel"}, {"store", "apple"}});
    standin_.control("POST", "store/next", {{"answer", "fail"}});
    standin_.control("POST", "store/next", {{"answer", "silent"}});
    // The answers wait in the order they were posted, and this one serves two purchases. A
    // purchase takes the first that fits its store.
    standin_.control("POST", "store/next", {{"answer", "lost"}, {"times", 2}});
    // The Google purchase skips the Apple-only answer and takes the next one.
    EXPECT_EQ(store("google/purchase", {{"sku", "packplix1"}, {"type", "inapp"}})["error"], "payment declined");
    // The Apple-only answer was still first in line, so this payment takes it, and the next one
    // gets "silent".
    EXPECT_EQ(store("apple/pay", {{"productId", "packPlix1"}})["error"], "cancelled");
    EXPECT_EQ(store("apple/pay", {{"productId", "packPlix1"}})["outcome"], "silent");
    // A lost answer: the sale is made, the client sees a failure, and the unfinished transaction waits in the queue.
    store("apple/pay", {{"productId", "packPlix1"}}, 502);
    EXPECT_EQ(store("apple/queue", Json::object())["transactions"].size(), 1U);
    // The second use of the lost answer, which names no store and so applies to Amazon as well.
    // The payment after it finds no answers left and goes through normally.
    store("amazon/purchase", {{"sku", "packPlix1"}}, 502);
    EXPECT_EQ(store("apple/pay", {{"productId", "packPlix1"}})["outcome"], "purchased");
    // The two lost sales and the last one; the declined, cancelled and silent payments made none.
    EXPECT_EQ(standin_.control("GET", "store/sales")["sales"].size(), 3U);
}

TEST_F(StoreAndBankTest, MalformedStoreRequestsAreRefused) {
    // Posted directly, because store() would fill in the missing account. The bodies are text that
    // is not JSON, one without an account, an account with a space, ids that are not a list, and a
    // sku that is a number.
    for (const auto& [route, body] : std::vector<std::pair<std::string, std::string>>{
             {"apple/pay", "not Json"},
             {"apple/pay", R"({"productId": "packPlix1"})"},
             {"apple/pay", R"({"account": "a b", "productId": "packPlix1"})"},
             {"apple/products", R"({"account": "a", "ids": "packPlix1"})"},
             {"google/purchase", R"({"account": "a", "sku": 3})"},
         }) {
        auto res = client().Post("/store/" + route, body, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400) << route << " " << body;
    }
    auto res = client().Post("/store/apple/nothing", "{}", "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    // The signature is right, so what is refused is the receipt itself.
    EXPECT_EQ(report("apple", "x", {})["code"], BankService::kReceipt);
    FormFields empty;
    // A form without its fields has a code of its own, apart from that of a wrong hash.
    EXPECT_EQ(postForm("/bank/mobile/google_callback.php", empty)["code"], BankService::kFields);
}

} // namespace
} // namespace standin
