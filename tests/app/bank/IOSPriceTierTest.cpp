/*
 * Checks the static price list of IOSPriceTier: the price and the proceeds read per tier and
 * currency, the currency picked from the device language, and the sign placed after a price. The
 * current currency is static state shared by these tests, so each one sets it first, either with
 * forceCurrentCurrency or with the fixture's setLanguage, which also resets the earlier choice.
 * The fixture's TearDown resets it again for the next test.
 */
#include "app/bank/IOSPriceTier.h"

#include "app/bank/PurchaseFixture.h"
#include "platform/core/Error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using app::IOSPriceTier;

class PriceTiers : public banktest::PurchaseFixture {};

TEST_F(PriceTiers, TheListsRowsReadInEachCurrency) {
    struct Row {
        int tier;
        const char* currency;
        const char* price;
        const char* proceeds;
    };
    for (const Row& row : {Row{1, "USD", "0.99", "0.70"}, Row{1, "EUR", "0.89", "0.54"}, Row{1, "GBP", "0.69", "0.42"},
                           Row{1, "JPY", "85", "60"}, Row{1, "MXP", "13.00", "9.10"}, Row{1, "IDR", "9500", "6650"},
                           Row{2, "USD", "1.99", "1.40"}, Row{2, "EUR", "1.79", "1.09"}, Row{2, "GBP", "1.49", "0.91"},
                           Row{2, "JPY", "170", "119"}, Row{2, "MXP", "26.00", "18.20"}}) {
        // Forcing replaces the previous row's currency, so the rows need no reset between them.
        // Under JPY, tier 2 reads "170" as price and "119" as proceeds; both are compared as text,
        // decimals included.
        IOSPriceTier::forceCurrentCurrency(row.currency, "");
        EXPECT_EQ(IOSPriceTier::getPriceByTier(row.tier), row.price) << row.tier << " " << row.currency;
        EXPECT_EQ(IOSPriceTier::getReverseByTier(row.tier), row.proceeds) << row.tier << " " << row.currency;
    }
    // Every tier the default packs use is listed.
    IOSPriceTier::forceCurrentCurrency("USD", "$");
    for (int tier : {1, 4, 12, 31, 60}) {
        EXPECT_FALSE(IOSPriceTier::getPriceByTier(tier).empty()) << tier;
    }
}

TEST_F(PriceTiers, TheDeviceLanguagePicksTheCurrencyOnce) {
    struct Case {
        const char* language;
        const char* currency;
        const char* tierOne;
    };
    // A language without a currency of its own in the list falls back to USD, as "ja" and "zh-CN"
    // do. The sign follows the amount, and a space before it belongs to the sign, as in "7.00 Kr".
    for (const Case& c : {Case{"fr", "EUR", "0.89€"}, Case{"de", "EUR", "0.89€"}, Case{"en", "USD", "0.99$"},
                          Case{"ja", "USD", "0.99$"}, Case{"zh-CN", "USD", "0.99$"}, Case{"gb", "GBP", "0.69£"},
                          Case{"se", "SEK", "7.00 Kr"}, Case{"mx", "MXN", "13.00$"}}) {
        setLanguage(c.language);
        EXPECT_EQ(IOSPriceTier::getPriceStringByTier(1), c.tierOne) << c.language;
        EXPECT_EQ(IOSPriceTier::getCurrentCurrency(), c.currency) << c.language;
    }
    // Decided once: a later change of language changes nothing.
    setLanguage("fr");
    EXPECT_EQ(IOSPriceTier::getCurrentCurrency(), "EUR");
    // The profile is set directly here because setLanguage would also reset IOSPriceTier and so
    // let "en" pick USD. The EUR read just above must have been kept.
    platform::DeviceProfile english = platform::DeviceProfile::current();
    english.language = "en";
    platform::DeviceProfile::setCurrent(english);
    EXPECT_EQ(IOSPriceTier::getCurrentCurrency(), "EUR");
}

TEST_F(PriceTiers, AForcedCurrencyAndMissingRows) {
    setLanguage("fr");
    // Must follow setLanguage, whose reset would drop a forced currency. Forced, USD wins over the
    // EUR that "fr" would pick.
    IOSPriceTier::forceCurrentCurrency("USD", "$");
    EXPECT_EQ(IOSPriceTier::getCurrentCurrency(), "USD");
    EXPECT_EQ(IOSPriceTier::getPriceStringByTier(1), "0.99$");
    // A tier the list does not hold: no price, the sign alone.
    EXPECT_EQ(IOSPriceTier::getPriceByTier(500), "");
    EXPECT_EQ(IOSPriceTier::getReverseByTier(500), "");
    EXPECT_EQ(IOSPriceTier::getPriceStringByTier(500), "$");
    // Tier 1 exists, but not in this currency, so the price is empty just as for an unknown tier.
    IOSPriceTier::forceCurrentCurrency("XYZ", "?");
    EXPECT_EQ(IOSPriceTier::getPriceByTier(1), "");
}

TEST_F(PriceTiers, SignsAndTheStaticClass) {
    EXPECT_EQ(IOSPriceTier::getSign("EUR"), "€");
    EXPECT_EQ(IOSPriceTier::getSign("AU"), "$");
    EXPECT_EQ(IOSPriceTier::getSign("CNY"), "￥");
    // An unknown code comes back unchanged as its own sign.
    EXPECT_EQ(IOSPriceTier::getSign("XYZ"), "XYZ");
    setLanguage("jp");
    EXPECT_EQ(IOSPriceTier::getCurrentCurrencySign(), "¥");
    try {
        // The constructor has to throw; if it returned, FAIL would record the failure and leave
        // the test.
        IOSPriceTier tiers;
        FAIL() << "constructed";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "static class dont instanciate !");
    }
}

} // namespace
