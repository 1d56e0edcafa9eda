#pragma once

#include "standin/FormFields.h"
#include "standin/StoreStandin.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace standin {

class BoundedServer;
class Database;

// The stand-in for the maker's bank service, which credits the plix of a store purchase to the player. Four form
// POSTs under its root (`--bank-root`, "/bank"): "/mobile/apple_callback.php", "/mobile/google_callback.php",
// "/mobile/amazon_callback.php" (the store notifications, with the player id) and "/mobile/mobile_callback.php" (the
// report of a purchase made without one). Each is signed: the MD5, as 32 lowercase hexadecimal digits, of the hashed
// fields' values ordered by field name without regard to case, joined by "|", followed by the report's salt
// (`--bank-store-salt`, `--bank-mobile-salt`).
//
// A report is accepted only when its hash matches byte for byte, its site is ours (`--bank-site`), and the store
// stand-in issued its receipt and holds the sale (the signature of the receipt and the sale in the store's state;
// nothing the client says about the product or the price counts). The plix are the game's pack's for the sold
// product, credited in one transaction with the record of the store transaction (`bank_credits`, one row per store
// transaction), so a report seen again is accepted and credits nothing. The report without a player id is recorded
// the same way (as player 0) but credits no one.
//
// Answers {"result": true, "plix": credited now} or {"result": false, "code", "error"}: -1 a field missing or
// malformed, -2 the hash refused, -3 the receipt refused (not issued by the store, or no such sale), -4 no such
// player, -5 a product that is no plix pack, -6 another site.
//
// Control: GET /_control/bank/credits lists the recorded transactions.
class BankService {
public:
    struct Options {
        std::string root = "/bank";
        std::string storeSalt = "Sto8salt";
        std::string mobileSalt = "Mob8salt";
        std::int64_t site = 1;
    };
    using Packs = std::function<nlohmann::json()>;
    using Clock = std::function<std::int64_t()>;

    enum Code { kFields = -1, kHash = -2, kReceipt = -3, kPlayer = -4, kProduct = -5, kSite = -6 };

    BankService(Database& db, StoreStandin& store, const StoreReceipts& receipts, Packs packs, Clock now,
                Options options);

    // The report's name ("apple", "google", "amazon", "mobile") for a path under the root; empty for another path.
    std::string reportOf(std::string_view path) const;
    nlohmann::json handle(std::string_view report, const FormFields& form);

    void registerControl(BoundedServer& server);
    void clear();

    // The text that is hashed before the salt: the values ordered by name without regard to case, joined by "|".
    static std::string signedText(std::vector<std::pair<std::string, std::string>> fields);
    static std::string md5Hex(std::string_view text);

private:
    struct Verified {
        std::string store;
        std::string transaction;
        std::string product;
    };
    std::optional<Verified> verifyStoreReceipt(std::string_view report, const FormFields& form);
    std::optional<Verified> verifyMobileCode(const FormFields& form);
    std::optional<std::int64_t> plixOf(std::string_view product);
    nlohmann::json credit(const Verified& sale, std::optional<std::int64_t> player);

    // A test's hold: reports wait (on the server's worker threads) until it is released, as a bank slow to answer.
    void waitWhileHeld();

    Database& db_;
    StoreStandin& store_;
    const StoreReceipts& receipts_;
    Packs packs_;
    Clock now_;
    Options options_;
    std::mutex holdMutex_;
    std::condition_variable holdReleased_;
    bool held_ = false;
    std::atomic<std::int64_t> received_{0};
};

} // namespace standin
