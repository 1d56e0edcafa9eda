/*
 * Checks purchase reports sent as forms and credits the plix of the pack sold. handle checks the
 * fields, the hash and the site, then verifies the receipt or code against the sales that
 * StoreStandin knows, and passes the verified sale to credit. The table bank_credits holds one row
 * per store and transaction, which is what keeps a repeated report from paying twice. Requests can
 * be held back through a flag shared under holdMutex_, which the control routes and clear change.
 */
#include "standin/BankService.h"

#include "platform/core/JsonText.h"
#include "standin/BoundedServer.h"
#include "standin/Database.h"
#include "standin/HexText.h"
#include "standin/JsonReply.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <stdexcept>

namespace standin {
namespace {

// The fields that enter the hash, per kind of report. handle demands them all, which is why later
// code dereferences form.get for these names without a test.
constexpr std::array<const char*, 6> kStoreHashed{"cout", "currency", "jid", "pays", "reverse", "site"};
constexpr std::array<const char*, 9> kMobileHashed{"bid",  "code", "cout",    "currency", "jid",
                                                   "pays", "plix", "reverse", "site"};

nlohmann::json refused(int code, std::string_view error) {
    return {{"result", false}, {"code", code}, {"error", error}};
}

std::string lower(std::string_view text) {
    std::string out(text);
    // Taken as unsigned char because std::tolower is undefined for negative values, which a plain
    // char above 127 may be.
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::optional<std::int64_t> integer(std::string_view text) {
    std::int64_t out = 0;
    // 19 characters hold the largest 64-bit value, 9223372036854775807. A larger number of 19
    // digits passes this test and is then refused by from_chars as out of range.
    if (text.empty() || text.size() > 19) {
        return std::nullopt;
    }
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return out;
}

std::string crc32Text(std::string_view text) {
    const auto crc = ::crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
    // Decimal text of the unsigned value, so it never shows a minus sign; verifyMobileCode
    // compares it with "bid" as text.
    return std::to_string(static_cast<std::uint32_t>(crc));
}

} // namespace

BankService::BankService(Database& db, StoreStandin& store, const StoreReceipts& receipts, Packs packs, Clock now,
                         Options options)
    : db_(db), store_(store), receipts_(receipts), packs_(std::move(packs)), now_(std::move(now)),
      options_(std::move(options)) {
    // An empty root passes, as all_of holds for no characters. A closing slash is refused because
    // reportOf expects the rest of the path to begin with one.
    const bool plainRoot = std::ranges::all_of(options_.root, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '_' ||
               c == '-';
    });
    if (!plainRoot || (!options_.root.empty() && (options_.root.front() != '/' || options_.root.back() == '/'))) {
        throw std::invalid_argument("The bank's root is empty or a path such as /bank, of letters, digits, _ and -");
    }
    db_.execScript(R"(
        CREATE TABLE IF NOT EXISTS bank_credits (
            store TEXT NOT NULL,
            transaction_id TEXT NOT NULL,
            player INTEGER NOT NULL,
            product TEXT NOT NULL,
            plix INTEGER NOT NULL,
            at INTEGER NOT NULL,
            PRIMARY KEY (store, transaction_id)
        );
    )");
}

// Joins the values, without their names, by "|" in the order of the lower-cased names: cout=1,
// pays=FR and currency=EUR give "1|EUR|FR". The sort is stable, so names that differ only in case
// keep their given order.
std::string BankService::signedText(std::vector<std::pair<std::string, std::string>> fields) {
    std::ranges::stable_sort(fields, [](const auto& a, const auto& b) { return lower(a.first) < lower(b.first); });
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) {
            out += '|';
        }
        out += value;
    }
    return out;
}

std::string BankService::md5Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    return HexText::encode(digest, size);
}

// Gives the report's name for a callback path, or empty for any other path. With the root "/bank",
// "/bank/mobile/apple_callback.php" gives "apple"; the comparison is exact, so a further slash or
// a suffix does not match.
std::string BankService::reportOf(std::string_view path) const {
    if (!path.starts_with(options_.root)) {
        return {};
    }
    path.remove_prefix(options_.root.size());
    for (const char* report : {"apple", "google", "amazon", "mobile"}) {
        if (path == "/mobile/" + std::string(report) + "_callback.php") {
            return report;
        }
    }
    return {};
}

void BankService::waitWhileHeld() {
    std::unique_lock lock(holdMutex_);
    // Never longer than a client would wait: a forgotten hold cannot keep a worker for good.
    holdReleased_.wait_for(lock, std::chrono::seconds(60), [this] { return !held_; });
}

// Answers one report with a JSON object: "result" true with the plix credited, or false with a
// code and a reason. The first check that fails decides the code, and nothing is written before
// credit.
nlohmann::json BankService::handle(std::string_view report, const FormFields& form) {
    // Counted before the wait, so the control route shows a report as received while it is still
    // held.
    ++received_;
    waitWhileHeld();
    const bool mobile = report == "mobile";
    std::vector<std::pair<std::string, std::string>> hashed;
    for (const char* name : mobile ? std::vector<const char*>(kMobileHashed.begin(), kMobileHashed.end())
                                   : std::vector<const char*>(kStoreHashed.begin(), kStoreHashed.end())) {
        auto value = form.get(name);
        if (!value) {
            return refused(kFields, std::string("missing field ") + name);
        }
        hashed.emplace_back(name, *value);
    }
    const auto hash = form.get("hash");
    const std::string expected = md5Hex(signedText(hashed) + (mobile ? options_.mobileSalt : options_.storeSalt));
    // CRYPTO_memcmp reads the same number of bytes from both sides, so the sizes must be equal
    // first. The hash is compared as text, so the case of its hex digits matters.
    if (!hash || hash->size() != expected.size() ||
        CRYPTO_memcmp(hash->data(), expected.data(), expected.size()) != 0) {
        return refused(kHash, "Hash");
    }
    if (integer(*form.get("site")) != options_.site) {
        return refused(kSite, "unknown site");
    }
    // A mobile report goes on without a player, so credit records the sale but adds no coins.
    if (mobile) {
        auto sale = verifyMobileCode(form);
        return sale ? credit(*sale, std::nullopt) : refused(kReceipt, "receipt refused");
    }
    const auto player = integer(*form.get("jid"));
    // The player is looked up before the receipt is opened, so an unknown one is answered with
    // kPlayer whatever the receipt holds.
    if (!player || db_.query("SELECT 1 FROM players WHERE id = ?", {*player}).empty()) {
        return refused(kPlayer, "no such player");
    }
    auto sale = verifyStoreReceipt(report, form);
    return sale ? credit(*sale, player) : refused(kReceipt, "receipt refused");
}

// Opens the receipt in the way of its store to get a sale id and a product, then requires the
// stored sale to agree with both the report's store and that product. Whatever fails on the way
// leaves `id` empty, so all failures meet in the one test at the end.
std::optional<BankService::Verified> BankService::verifyStoreReceipt(std::string_view report, const FormFields& form) {
    const auto receipt = form.get("receipt");
    if (!receipt || receipt->size() > StoreReceipts::kMaxReceiptBytes) {
        return std::nullopt;
    }
    std::optional<std::int64_t> id;
    std::string product;
    if (report == "apple") {
        auto record = receipts_.openAppleReceipt(*receipt);
        if (record) {
            id = StoreStandin::saleId("apple", record->value("transaction_id", std::string()));
            product = record->value("product_id", std::string());
        }
    } else if (report == "google") {
        auto record = receipts_.openGooglePurchase(*receipt);
        if (record) {
            id = StoreStandin::saleId("google", (*record)["orderId"].get<std::string>());
            product = (*record)["productId"].get<std::string>();
        }
    } else if (report == "amazon") {
        auto parsed = StoreReceipts::parseAmazonReceipt(*receipt);
        const auto user = form.get("amazonid");
        if (parsed && user) {
            // The token is opened with the receipt's own sku and the user named in the form, so it
            // has to fit both.
            id = receipts_.openAmazonToken(parsed->purchaseToken, parsed->sku, *user);
            product = parsed->sku;
        }
    }
    const auto sale = id ? store_.sale(*id) : std::nullopt;
    // For Google only the sale's side is lower-cased: a sale of "Pack_A" matches the receipt's
    // "pack_a", but a receipt with "Pack_A" would not match. The other stores compare exactly.
    const bool sameProduct = sale && (report == "google" ? lower(sale->product) == product : sale->product == product);
    if (!sale || sale->store != report || !sameProduct) {
        return std::nullopt;
    }
    // The result is built from the stored sale, not from the receipt, so credit works with the
    // product as the sale spells it.
    return Verified{sale->store, store_.publicId(*sale), sale->product};
}

// Finds the sale behind a mobile report's code. There is no receipt here; the product is checked
// through "bid", which must be the decimal CRC-32 of the sale's product.
std::optional<BankService::Verified> BankService::verifyMobileCode(const FormFields& form) {
    const std::string code = *form.get("code");
    const std::string device = form.get("device").value_or("");
    // "amazon" in the store field wins over the device; otherwise IOS_DEVICE means Apple and
    // everything else, a missing device included, means Google.
    std::string storeName = device == "IOS_DEVICE" ? "apple" : "google";
    if (form.get("store") == "amazon") {
        storeName = "amazon";
    }
    std::optional<std::int64_t> id = StoreStandin::saleId(storeName, code);
    if (storeName == "amazon") {
        // The token names its sale; the signature holds only for that sale's product and the user the report names.
        const auto dot = code.find('.');
        // For a code such as "17.abc" the candidate is sale 17. It only serves to fetch the
        // product that openAmazonToken needs, and `id` is then set from the token's own check.
        const auto candidate = dot == std::string::npos ? std::nullopt : integer(std::string_view(code).substr(0, dot));
        const auto s = candidate ? store_.sale(*candidate) : std::nullopt;
        id = s ? receipts_.openAmazonToken(code, s->product, *form.get("jid")) : std::nullopt;
    }
    const auto sale = id ? store_.sale(*id) : std::nullopt;
    if (!sale || sale->store != storeName || crc32Text(sale->product) != *form.get("bid")) {
        return std::nullopt;
    }
    return Verified{sale->store, store_.publicId(*sale), sale->product};
}

// The packs are asked for on every call, so a changed list counts from the next report on. Names
// are compared without case and the first match wins. A pack lacking "nb_plix" gives 0, which
// credit refuses just like an unknown product.
std::optional<std::int64_t> BankService::plixOf(std::string_view product) {
    const nlohmann::json packs = packs_ ? packs_() : nlohmann::json::array();
    for (const auto& pack : packs.is_array() ? packs : nlohmann::json::array()) {
        if (lower(pack.value("inAppProductId", std::string())) == lower(product)) {
            return pack.value("nb_plix", std::int64_t{0});
        }
    }
    return std::nullopt;
}

nlohmann::json BankService::credit(const Verified& sale, std::optional<std::int64_t> player) {
    const auto plix = plixOf(sale.product);
    if (!plix || *plix <= 0) {
        return refused(kProduct, "not a plix pack");
    }
    std::int64_t credited = 0;
    // The record and the coins are written in one transaction, so that a sale is not marked as
    // credited without the coins being added.
    db_.transaction([&] {
        // A report without a player id is kept with player 0: it credits no one.
        const auto inserted = db_.run("INSERT OR IGNORE INTO bank_credits (store, transaction_id, player, product, "
                                      "plix, at) VALUES (?, ?, ?, ?, ?, ?)",
                                      {sale.store, sale.transaction, player.value_or(0), sale.product, *plix, now_()});
        // A repeated store and transaction inserts no row, so the coins stay as they are and the
        // answer is "result" true with 0 plix. The sender sees success again instead of an error.
        if (inserted > 0 && player) {
            db_.run("UPDATE players SET coins = coins + ? WHERE id = ?", {*plix, *player});
            credited = *plix;
        }
    });
    return {{"result", true}, {"plix", credited}};
}

// Forgets the credits, lets held reports go and restarts the count. Coins already added to players
// stay.
void BankService::clear() {
    db_.run("DELETE FROM bank_credits");
    {
        std::lock_guard lock(holdMutex_);
        held_ = false;
    }
    // Notified after the lock is released, so that a woken report does not run straight into a
    // mutex still taken.
    holdReleased_.notify_all();
    received_ = 0;
}

// The handlers keep `this`, and the second one the server as well, so both objects must live as
// long as requests can come in.
void BankService::registerControl(BoundedServer& server) {
    server.Get("/_control/bank/credits", [this](const httplib::Request&, httplib::Response& res) {
        nlohmann::json out = nlohmann::json::array();
        // The rowid order lists the credits as they were inserted.
        for (const auto& r : db_.query("SELECT store, transaction_id, player, product, plix FROM bank_credits "
                                       "ORDER BY rowid")) {
            out.push_back({{"store", Database::text(r[0])},
                           {"transaction", Database::text(r[1])},
                           {"player", Database::integer(r[2])},
                           {"product", Database::text(r[3])},
                           {"plix", Database::integer(r[4])}});
        }
        JsonReply::send(res, 200, {{"credits", out}, {"received", received_.load()}});
    });
    server.Post("/_control/bank/hold", [this, &server](const httplib::Request& req, httplib::Response& res,
                                                       const httplib::ContentReader& reader) {
        std::string text;
        if (!server.readBody(req, res, reader, text)) {
            return;
        }
        const auto body = platform::JsonText::tryDecode(text);
        // A missing "on" yields null, which is not a boolean, so it gets the same 400 as a wrong
        // type and the hold stays unchanged.
        if (!body || !body->is_object() || !body->value("on", nlohmann::json()).is_boolean()) {
            JsonReply::sendError(res, 400, "bad_hold", "{\"on\": true|false}");
            return;
        }
        {
            std::lock_guard lock(holdMutex_);
            held_ = (*body)["on"].get<bool>();
        }
        // Needed for "on": false, which lets the waiting reports go; with true they wake, find
        // held_ still set and keep waiting.
        holdReleased_.notify_all();
        JsonReply::send(res, 200, {{"on", (*body)["on"]}});
    });
}

} // namespace standin
