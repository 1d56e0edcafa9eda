/*
 * Checks how reports to the bank are formed and signed, and how the bank's answer is judged. A
 * report takes cost, proceeds, country and currency from the product, adds the player, site and
 * receipt fields, and carries a hash made from some of those fields and a salt read from the
 * settings. The tests pin the joined text and one complete hash first, then the values that feed
 * them, then the mobile form, and last the rule for acceptance. The language and the salts are
 * shared settings, so they must be in place before a form is built.
 */
#include "app/bank/BankNotification.h"

#include "app/bank/PurchaseFixture.h"
#include "platform/core/Settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using app::BankNotification;
using banktest::pack;

// Turns a form into a map so that tests compare by name and not by sending order. A name sent
// twice would keep its last value.
std::map<std::string, std::string> fieldsOf(const platform::URLVariables& form) {
    std::map<std::string, std::string> fields;
    for (const auto& [name, value] : form.entries()) {
        fields[name] = value;
    }
    return fields;
}

// Adds nothing to the base fixture: the forms are built straight from products, without starting a
// manager.
class BankReports : public banktest::PurchaseFixture {};

TEST_F(BankReports, TheStoreNotificationIsSignedOverItsSixFieldsInNameOrder) {
    // Listed out of order on purpose of the check: sorted by name they run cout, currency, jid,
    // pays, reverse, site, which gives the joined text below.
    const BankNotification::Fields fields{{"site", "7"},    {"pays", "FR"},      {"jid", "1234"},
                                          {"cout", "0.99"}, {"reverse", "0.70"}, {"currency", "USD"}};
    EXPECT_EQ(BankNotification::signedText(fields), "0.99|USD|1234|FR|0.70|7");
    EXPECT_EQ(BankNotification::sign(fields, "abcdefgh"), "eae361f08a61a9465d33fe1844fbe634");

    // The same report as a store manager forms it: store price 0.99 in a French storefront.
    platform::Settings::instance().set("bank.storeSalt", "abcdefgh");
    auto product = pack("packPlix1", 1, 60);
    product->price = 0.99;
    // One locale fills two fields: the part before the @ becomes pays, FR, and the currency after
    // it becomes USD. Country and currency therefore need not belong together.
    product->setPriceLocale("FR@currency=USD");
    const auto form =
        fieldsOf(BankNotification::storeNotification(*product, 1234, 7, "the receipt", {{"device", "ANDROID_DEVICE"}}));
    platform::Settings::instance().erase("bank.storeSalt");
    // Comparing the whole map also catches a surplus field. The hash equals the one above although
    // receipt and device were added, so those two lie outside the signature.
    EXPECT_EQ(form, (std::map<std::string, std::string>{{"cout", "0.99"},
                                                        {"currency", "USD"},
                                                        {"jid", "1234"},
                                                        {"pays", "FR"},
                                                        {"reverse", "0.70"},
                                                        {"site", "7"},
                                                        {"receipt", "the receipt"},
                                                        {"device", "ANDROID_DEVICE"},
                                                        {"hash", "eae361f08a61a9465d33fe1844fbe634"}}));
}

TEST_F(BankReports, CostProceedsCountryAndCurrencyWithoutAStorePrice) {
    struct Case {
        const char* language;
        int tier;
        const char* cost;
        const char* proceeds;
        const char* country;
        const char* currency;
    };
    // With no store price the language chooses the table: tier 1 costs 0.89 EUR in "fr" but 13 MXN
    // in "mx", written without decimals while its proceeds keep two, 9.10. Tier 500 has no price:
    // the cost becomes "0" and the proceeds stay empty, yet country and currency are still filled
    // in.
    for (const Case& c : {Case{"fr", 1, "0.89", "0.54", "FR", "EUR"}, Case{"en", 1, "0.99", "0.70", "EN", "USD"},
                          Case{"mx", 1, "13", "9.10", "MX", "MXN"}, Case{"fr", 500, "0", "", "FR", "EUR"}}) {
        setLanguage(c.language);
        const auto values = BankNotification::shared(*pack("p", c.tier, 10));
        EXPECT_EQ(values.cost, c.cost) << c.language << c.tier;
        EXPECT_EQ(values.proceeds, c.proceeds) << c.language << c.tier;
        EXPECT_EQ(values.country, c.country) << c.language << c.tier;
        EXPECT_EQ(values.currency, c.currency) << c.language << c.tier;
    }
}

TEST_F(BankReports, TheMobileNotificationReadsTheReceiptRecord) {
    setLanguage("en", "android-phone");
    platform::Settings::instance().set("bank.mobileSalt", "12345678");
    // unique_identifier feeds both jid and receipt in the form, and transaction_id feeds code.
    const nlohmann::json receipt{{"unique_identifier", "u-1"}, {"transaction_id", "t-9"}, {"store", "amazon"}};
    const auto form = fieldsOf(BankNotification::mobileNotification(*pack("packPlix2", 4, 230), receipt, 7));
    EXPECT_EQ(form.at("bid"), "4082240286");
    EXPECT_EQ(form.at("code"), "t-9");
    EXPECT_EQ(form.at("jid"), "u-1");
    EXPECT_EQ(form.at("receipt"), "u-1");
    EXPECT_EQ(form.at("plix"), "230");
    EXPECT_EQ(form.at("store"), "amazon");
    EXPECT_EQ(form.at("device"), "ANDROID_DEVICE");
    // Nine fields are signed; receipt, store and device are not. The expected hash comes from sign
    // itself, so this checks which fields and values go in, while the fixed hash in the first test
    // guards the algorithm. Tier 4 gives the 3.99 and 2.80.
    EXPECT_EQ(form.at("hash"), BankNotification::sign({{"bid", "4082240286"},
                                                       {"code", "t-9"},
                                                       {"cout", "3.99"},
                                                       {"currency", "USD"},
                                                       {"jid", "u-1"},
                                                       {"pays", "EN"},
                                                       {"plix", "230"},
                                                       {"reverse", "2.80"},
                                                       {"site", "7"}},
                                                      "12345678"));
    platform::Settings::instance().erase("bank.mobileSalt");

    // A product that is not consumable counts -1 plix; a record naming no store sends no "store".
    app::APurchasableProduct plain("unlock", "Unlock", 1);
    // The record has no unique_identifier either, and the form is still built.
    const auto other = fieldsOf(BankNotification::mobileNotification(plain, {{"transaction_id", "t"}}, 7));
    EXPECT_EQ(other.at("plix"), "-1");
    EXPECT_EQ(other.count("store"), 0U);
}

TEST_F(BankReports, OnlyAResultEqualToTrueAccepts) {
    // The comparison is loose: 1 and "1" accept just as true does. An answer without a result,
    // even one that is an array and not an object, counts as a refusal and must not throw.
    for (const auto& [answer, accepted] :
         std::vector<std::pair<nlohmann::json, bool>>{{{{"result", true}}, true},
                                                      {{{"result", 1}}, true},
                                                      {{{"result", "1"}}, true},
                                                      {{{"result", false}, {"code", -2}}, false},
                                                      {{{"result", 0}}, false},
                                                      {nlohmann::json::object(), false},
                                                      {nlohmann::json::array(), false}}) {
        EXPECT_EQ(BankNotification::accepted(answer), accepted) << answer.dump();
    }
}

} // namespace
