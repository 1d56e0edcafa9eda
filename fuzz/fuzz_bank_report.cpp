// A report to the bank stand-in: the first line names it ("apple", "google", "amazon", "mobile"), the rest is its
// form. Whatever comes, a player's coins rise only by what the bank recorded as credited to it.
#include "standin/BankService.h"
#include "standin/Database.h"
#include "standin/FormFields.h"
#include "standin/HttpError.h"
#include "standin/StoreStandin.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

struct Bank {
    standin::Database db{":memory:"};
    standin::StoreReceipts receipts{standin::KeyFile::Key{2, 7, 1, 8}};
    nlohmann::json packs = nlohmann::json::parse(R"([{"inAppProductId": "packPlix1", "nb_plix": 60, "priceTier": 1}])");
    standin::StoreStandin store{db, receipts, [this] { return packs; }, [] { return std::int64_t{1000}; }, "licence"};
    standin::BankService bank{db, store, receipts, [this] { return packs; }, [] { return std::int64_t{1000}; }, {}};

    Bank() {
        db.execScript("CREATE TABLE players (id INTEGER PRIMARY KEY, coins INTEGER NOT NULL);"
                      "INSERT INTO players (id, coins) VALUES (5, 10);");
        store.serve("apple/pay", R"({"account": "a", "productId": "packPlix1"})");
        store.serve("google/purchase", R"({"account": "a", "sku": "packplix1", "type": "inapp"})");
        store.serve("amazon/purchase", R"({"account": "a", "sku": "packPlix1"})");
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Bank bank;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto newline = text.find('\n');
    const std::string_view report = text.substr(0, newline);
    const std::string_view body = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    try {
        const standin::FormFields form = standin::FormFields::parse(body);
        const nlohmann::json answer = bank.bank.handle(report, form);
        if (!answer.contains("result")) {
            std::abort();
        }
    } catch (const standin::HttpError&) {
        // A malformed form is refused before the bank reads it.
    }
    const auto coins = bank.db.query("SELECT coins FROM players WHERE id = 5");
    const auto credited = bank.db.query("SELECT COALESCE(SUM(plix), 0) FROM bank_credits WHERE player = 5");
    if (standin::Database::integer(coins.at(0).at(0)) != 10 + standin::Database::integer(credited.at(0).at(0))) {
        std::abort();
    }
    return 0;
}
