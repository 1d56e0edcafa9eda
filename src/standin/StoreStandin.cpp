#include "standin/StoreStandin.h"

#include "platform/core/JsonText.h"
#include "standin/BoundedServer.h"
#include "standin/Database.h"
#include "standin/HttpError.h"
#include "standin/JsonReply.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace standin {
namespace {

constexpr std::int64_t kAppleIdBase = 1000000000;
constexpr std::string_view kGooglePrefix = "GPA.1000-";
constexpr std::size_t kMaxIdLength = 100;
constexpr std::size_t kMaxIds = 200;

std::string lower(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool validId(std::string_view text, std::size_t maxLength, std::string_view extra) {
    return !text.empty() && text.size() <= maxLength && std::ranges::all_of(text, [&](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               extra.find(c) != std::string_view::npos;
    });
}

// A text field of the body, required, bounded, of id characters.
std::string idField(const nlohmann::json& body, const char* name, std::size_t maxLength = kMaxIdLength) {
    auto it = body.find(name);
    if (it == body.end() || !it->is_string() || !validId(it->get_ref<const std::string&>(), maxLength, "._@-")) {
        throw HttpError(400, "bad_field", fmt::format("\"{}\" must be a text of letters, digits and ._@-", name));
    }
    return it->get<std::string>();
}

std::vector<std::string> idList(const nlohmann::json& body, const char* name) {
    auto it = body.find(name);
    if (it == body.end() || !it->is_array() || it->size() > kMaxIds) {
        throw HttpError(400, "bad_field", fmt::format("\"{}\" must be a list of at most {} ids", name, kMaxIds));
    }
    std::vector<std::string> out;
    for (const auto& entry : *it) {
        out.push_back(idField(nlohmann::json{{"id", entry}}, "id"));
    }
    return out;
}

std::string storefront(const nlohmann::json& body) {
    if (!body.contains("storefront")) {
        return "US";
    }
    return idField(body, "storefront", 8);
}

std::string priceText(std::string_view currency, double price) {
    if (currency == "EUR") {
        return fmt::format("{:.2f} €", price);
    }
    if (currency == "GBP") {
        return fmt::format("£{:.2f}", price);
    }
    return fmt::format("${:.2f}", price);
}

bool decimal(std::string_view text, std::int64_t& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() && out > 0;
}

} // namespace

StoreStandin::StoreStandin(Database& db, const StoreReceipts& receipts, Packs packs, Clock now, std::string licenceKey)
    : db_(db), receipts_(receipts), packs_(std::move(packs)), now_(std::move(now)), licenceKey_(std::move(licenceKey)) {
    db_.execScript(R"(
        CREATE TABLE IF NOT EXISTS store_products (
            id TEXT PRIMARY KEY,
            kind TEXT NOT NULL,
            prices TEXT NOT NULL,
            title TEXT NOT NULL
        );
        CREATE TABLE IF NOT EXISTS store_sales (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            store TEXT NOT NULL,
            account TEXT NOT NULL,
            product TEXT NOT NULL,
            created INTEGER NOT NULL,
            sandbox INTEGER NOT NULL DEFAULT 0,
            open INTEGER NOT NULL DEFAULT 1
        );
        CREATE INDEX IF NOT EXISTS store_sales_account ON store_sales(store, account, open);
    )");
}

bool StoreStandin::isRoute(std::string_view route) {
    static constexpr std::array<std::string_view, 16> kRoutes{"apple/products",
                                                              "apple/pay",
                                                              "apple/queue",
                                                              "apple/finish",
                                                              "apple/restore",
                                                              "apple/verifyReceipt",
                                                              "apple/sandbox/verifyReceipt",
                                                              "google/connect",
                                                              "google/restore",
                                                              "google/purchase",
                                                              "google/consume",
                                                              "amazon/user",
                                                              "amazon/items",
                                                              "amazon/purchase",
                                                              "amazon/restore",
                                                              "amazon/fulfill"};
    return std::ranges::find(kRoutes, route) != kRoutes.end();
}

nlohmann::json StoreStandin::serve(std::string_view route, std::string_view text) {
    std::string error;
    auto body = platform::JsonText::tryDecode(text, &error);
    if (!body || !body->is_object()) {
        throw HttpError(400, "bad_json", "The body must be a JSON object" + (error.empty() ? "" : ": " + error));
    }
    if (route == "apple/verifyReceipt" || route == "apple/sandbox/verifyReceipt") {
        return verifyReceipt(*body, route == "apple/sandbox/verifyReceipt");
    }
    const std::string account = idField(*body, "account", 64);
    const std::size_t slash = route.find('/');
    const std::string_view store = route.substr(0, slash);
    const std::string_view what = route.substr(slash + 1);
    if (store == "apple") {
        return apple(what, *body, account);
    }
    if (store == "google") {
        return google(what, *body, account);
    }
    if (store == "amazon") {
        return amazon(what, *body, account);
    }
    throw HttpError(404, "not_found", "No such store route");
}

std::optional<StoreStandin::Product> StoreStandin::product(std::string_view id, bool anyCase) {
    for (const auto& row : db_.query("SELECT id, kind, prices, title FROM store_products")) {
        const std::string rowId = Database::text(row[0]);
        if (rowId == id || (anyCase && lower(rowId) == lower(id))) {
            return Product{rowId, Database::text(row[1]) == "entitled",
                           platform::JsonText::tryDecode(Database::text(row[2])).value_or(nlohmann::json::object()),
                           Database::text(row[3])};
        }
    }
    // The game's packs, priced by their tier (tier n: n - 0.01 dollars).
    const nlohmann::json packs = packs_ ? packs_() : nlohmann::json::array();
    for (const auto& pack : packs.is_array() ? packs : nlohmann::json::array()) {
        const std::string packId = pack.value("inAppProductId", std::string());
        if (packId.empty() || !(packId == id || (anyCase && lower(packId) == lower(id)))) {
            continue;
        }
        const auto tier = pack.value("priceTier", std::int64_t{1});
        const double usd = static_cast<double>(std::clamp<std::int64_t>(tier, 1, 1000)) - 0.01;
        nlohmann::json prices{
            {"US", {{"price", usd}, {"locale", "en_US@currency=USD"}, {"text", priceText("USD", usd)}}}};
        const auto name = pack.find("name");
        return Product{packId, !pack.value("consumable", true), prices,
                       name != pack.end() && name->is_string() ? name->get<std::string>() : packId};
    }
    return std::nullopt;
}

std::optional<StoreStandin::Price> StoreStandin::price(const Product& p, std::string_view front) {
    for (const std::string& key : {std::string(front), std::string("US")}) {
        auto it = p.prices.find(key);
        if (it != p.prices.end() && it->is_object()) {
            return Price{it->value("price", 0.0), it->value("locale", std::string()), it->value("text", std::string())};
        }
    }
    return std::nullopt;
}

std::string StoreStandin::takeAnswer(std::string_view store) {
    std::lock_guard lock(mutex_);
    for (auto it = answers_.begin(); it != answers_.end(); ++it) {
        if (it->store.empty() || it->store == store) {
            std::string answer = it->answer;
            answers_.erase(it);
            return answer;
        }
    }
    return "approve";
}

StoreStandin::Sale StoreStandin::sell(std::string_view store, std::string_view account, const Product& p) {
    bool sandbox = false;
    {
        std::lock_guard lock(mutex_);
        sandbox = sandbox_;
    }
    // Every sale stays open until the app's step: an App Store finish, a Google consume, an Amazon fulfilment (an
    // Amazon entitlement stays open for good).
    const bool open = true;
    // One statement gives the new id: the server's threads share the connection.
    const auto rows =
        db_.query("INSERT INTO store_sales (store, account, product, created, sandbox, open) VALUES (?, "
                  "?, ?, ?, ?, ?) RETURNING id",
                  {std::string(store), std::string(account), p.id, now_(), std::int64_t{sandbox}, std::int64_t{open}});
    return Sale{Database::integer(rows.at(0).at(0)), std::string(store), std::string(account), p.id, open, sandbox};
}

std::optional<nlohmann::json> StoreStandin::charge(std::string_view store, std::string_view account, const Product& p,
                                                   Sale& sold, const std::function<nlohmann::json(bool)>& refused) {
    const std::string answer = takeAnswer(store);
    if (answer == "cancel" || answer == "fail") {
        return refused(answer == "cancel");
    }
    if (answer == "silent") {
        return nlohmann::json{{"outcome", "silent"}};
    }
    sold = sell(store, account, p);
    if (answer == "lost") {
        throw LostAnswer{};
    }
    return std::nullopt;
}

std::optional<StoreStandin::Sale> StoreStandin::sale(std::int64_t id) {
    const auto rows =
        db_.query("SELECT id, store, account, product, open, sandbox FROM store_sales WHERE id = ?", {id});
    if (rows.empty()) {
        return std::nullopt;
    }
    const auto& r = rows[0];
    return Sale{Database::integer(r[0]), Database::text(r[1]),         Database::text(r[2]),
                Database::text(r[3]),    Database::integer(r[4]) != 0, Database::integer(r[5]) != 0};
}

std::vector<StoreStandin::Sale> StoreStandin::sales(std::string_view store, std::string_view account, bool openOnly) {
    std::vector<Sale> out;
    for (const auto& r : db_.query("SELECT id FROM store_sales WHERE store = ? AND account = ? AND (open = 1 OR ? = 0) "
                                   "ORDER BY id",
                                   {std::string(store), std::string(account), std::int64_t{openOnly}})) {
        if (auto s = sale(Database::integer(r[0]))) {
            out.push_back(*s);
        }
    }
    return out;
}

std::string StoreStandin::publicId(const Sale& s) const {
    if (s.store == "apple") {
        return std::to_string(kAppleIdBase + s.id);
    }
    if (s.store == "google") {
        return std::string(kGooglePrefix) + std::to_string(s.id);
    }
    return receipts_.amazonToken(s.id, s.product, amazonUser(s.account));
}

std::optional<std::int64_t> StoreStandin::saleId(std::string_view store, std::string_view id) {
    std::int64_t n = 0;
    if (store == "apple" && id.size() <= 18 && decimal(id, n) && n > kAppleIdBase) {
        return n - kAppleIdBase;
    }
    if (store == "google" && id.starts_with(kGooglePrefix) && id.size() <= 30 &&
        decimal(id.substr(kGooglePrefix.size()), n)) {
        return n;
    }
    return std::nullopt;
}

nlohmann::json StoreStandin::appleTransaction(const Sale& s, int state) {
    const std::string id = publicId(s);
    nlohmann::json receipt{{"transaction_id", id},
                           {"original_transaction_id", id},
                           {"product_id", s.product},
                           {"quantity", "1"},
                           {"unique_identifier", s.account},
                           {"bid", "com.dozuzezo.game"},
                           {"bvrs", "1.0"},
                           {"environment", s.sandbox ? "Sandbox" : "Production"}};
    return {{"transactionId", id},
            {"productId", s.product},
            {"receipt", receipts_.appleReceipt(receipt)},
            {"state", state}};
}

nlohmann::json StoreStandin::googlePurchase(const Sale& s) {
    const std::string orderId = publicId(s);
    const std::string sku = lower(s.product);
    const auto created = db_.query("SELECT created FROM store_sales WHERE id = ?", {s.id});
    const std::string time = std::to_string(Database::integer(created.at(0).at(0)) * 1000);
    const nlohmann::json data{{"orderId", orderId}, {"packageName", "com.dozuzezo.game"},
                              {"productId", sku},   {"purchaseTime", time},
                              {"purchaseState", 0}, {"purchaseToken", receipts_.googleToken(orderId, sku, time)}};
    return {{"orderId", orderId}, {"purchaseTime", time}, {"sku", sku}, {"purchaseState", 0}, {"data", data.dump()}};
}

nlohmann::json StoreStandin::amazonReceipt(const Sale& s, const Product& p) const {
    return {{"sku", s.product},
            {"type", p.entitled ? "ENTITLED" : "CONSUMABLE"},
            {"purchaseToken", publicId(s)},
            {"subscriptionStartDate", 0},
            {"subscriptionEndDate", 0}};
}

nlohmann::json StoreStandin::apple(std::string_view what, const nlohmann::json& body, const std::string& account) {
    if (what == "products") {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& id : idList(body, "ids")) {
            auto p = product(id, false);
            auto pr = p ? price(*p, storefront(body)) : std::nullopt;
            if (pr) {
                out.push_back({{"identifier", p->id},
                               {"title", p->title},
                               {"price", pr->price},
                               {"priceLocale", pr->locale},
                               {"priceText", pr->text}});
            }
        }
        return {{"products", out}};
    }
    if (what == "pay") {
        auto p = product(idField(body, "productId"), false);
        if (!p) {
            return {{"outcome", "failed"}, {"error", "unknown product"}};
        }
        Sale s;
        if (auto refusal = charge("apple", account, *p, s, [](bool cancelled) {
                return nlohmann::json{{"outcome", "failed"}, {"error", cancelled ? "cancelled" : "payment declined"}};
            })) {
            return *refusal;
        }
        return {{"outcome", "purchased"}, {"transaction", appleTransaction(s, 1)}};
    }
    if (what == "queue") {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& s : sales("apple", account, true)) {
            out.push_back(appleTransaction(s, 1));
        }
        return {{"transactions", out}};
    }
    if (what == "finish") {
        const auto id = saleId("apple", idField(body, "transactionId"));
        const auto changed =
            id ? db_.run(
                     "UPDATE store_sales SET open = 0 WHERE id = ? AND store = 'apple' AND account = ? AND open = 1",
                     {*id, account})
               : 0;
        return {{"finished", changed > 0}};
    }
    if (what == "restore") {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& s : sales("apple", account, false)) {
            auto p = product(s.product, false);
            if (s.open || !p || !p->entitled) {
                continue;
            }
            nlohmann::json restored = appleTransaction(s, 3);
            restored["original"] = appleTransaction(s, 1);
            restored["transactionId"] = "r" + publicId(s);
            out.push_back(std::move(restored));
        }
        return {{"transactions", out}};
    }
    throw HttpError(404, "not_found", "No such App Store route");
}

nlohmann::json StoreStandin::verifyReceipt(const nlohmann::json& body, bool sandboxEndpoint) {
    auto it = body.find("receipt-data");
    if (it == body.end() || !it->is_string()) {
        return {{"status", 21002}};
    }
    auto record = receipts_.openAppleReceipt(it->get_ref<const std::string&>());
    const auto id = record ? saleId("apple", record->value("transaction_id", std::string())) : std::nullopt;
    const auto s = id ? sale(*id) : std::nullopt;
    if (!s || s->store != "apple" || s->product != record->value("product_id", std::string())) {
        return {{"status", 21003}};
    }
    if (s->sandbox != sandboxEndpoint) {
        return {{"status", s->sandbox ? 21007 : 21008}};
    }
    return {{"status", 0}, {"receipt", *record}};
}

nlohmann::json StoreStandin::google(std::string_view what, const nlohmann::json& body, const std::string& account) {
    if (what == "connect") {
        auto key = body.find("licenceKey");
        if (key == body.end() || !key->is_string() || key->get_ref<const std::string&>().empty()) {
            throw HttpError(400, "no_licence_key", "Billing needs the app's licence key");
        }
        if (key->get_ref<const std::string&>() != licenceKey_) {
            throw HttpError(400, "bad_licence_key", "Not the app's licence key");
        }
        return {{"connected", true}};
    }
    if (what == "restore") {
        nlohmann::json owned = nlohmann::json::array();
        for (const auto& s : sales("google", account, true)) {
            owned.push_back(googlePurchase(s));
        }
        nlohmann::json details = nlohmann::json::object();
        nlohmann::json titles = nlohmann::json::object();
        if (body.contains("skus") && !body["skus"].is_null()) {
            for (const auto& sku : idList(body, "skus")) {
                auto p = product(sku, true);
                auto pr = p ? price(*p, storefront(body)) : std::nullopt;
                if (pr) {
                    details[lower(sku)] = pr->text;
                    titles[lower(sku)] = p->title;
                }
            }
        }
        return {{"purchases", owned}, {"details", details}, {"titles", titles}};
    }
    if (what == "purchase") {
        const std::string sku = lower(idField(body, "sku"));
        auto p = product(sku, true);
        if (body.value("type", std::string()) != "inapp" || !p) {
            return {{"outcome", "error"}, {"error", "item unavailable"}};
        }
        for (const auto& s : sales("google", account, true)) {
            if (lower(s.product) == sku) {
                return {{"outcome", "owned"}, {"purchase", googlePurchase(s)}};
            }
        }
        Sale s;
        if (auto refusal = charge("google", account, *p, s, [](bool cancelled) {
                return nlohmann::json{{"outcome", "error"},
                                      {"error", cancelled ? "user cancelled" : "payment declined"}};
            })) {
            return *refusal;
        }
        return {{"outcome", "purchased"}, {"purchase", googlePurchase(s)}};
    }
    if (what == "consume") {
        const std::string sku = lower(idField(body, "sku"));
        for (const auto& s : sales("google", account, true)) {
            if (lower(s.product) == sku) {
                db_.run("UPDATE store_sales SET open = 0 WHERE id = ?", {s.id});
                return {{"consumed", true}};
            }
        }
        return {{"consumed", false}, {"error", "not owned"}};
    }
    throw HttpError(404, "not_found", "No such Google Play route");
}

nlohmann::json StoreStandin::amazon(std::string_view what, const nlohmann::json& body, const std::string& account) {
    if (what == "user") {
        std::lock_guard lock(mutex_);
        return {{"userId", amazonUser(account)}, {"sandbox", sandbox_}};
    }
    if (what == "items") {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& sku : idList(body, "skus")) {
            auto p = product(sku, false);
            auto pr = p ? price(*p, storefront(body)) : std::nullopt;
            if (pr) {
                out.push_back({{"sku", sku}, {"title", p->title}, {"price", pr->text}});
            }
        }
        return {{"items", out}};
    }
    if (what == "purchase") {
        const std::string sku = idField(body, "sku");
        auto p = product(sku, false);
        if (!p) {
            return {{"outcome", "invalid"}};
        }
        for (const auto& s : sales("amazon", account, true)) {
            if (s.product == sku && p->entitled) {
                return {{"outcome", "entitled"}};
            }
        }
        Sale s;
        if (auto refusal = charge("amazon", account, *p, s, [](bool) {
                return nlohmann::json{{"outcome", "failed"}};
            })) {
            return *refusal;
        }
        return {{"outcome", "succeeded"}, {"receipts", nlohmann::json::array({amazonReceipt(s, *p)})}};
    }
    if (what == "restore") {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& s : sales("amazon", account, true)) {
            if (auto p = product(s.product, false)) {
                out.push_back(amazonReceipt(s, *p));
            }
        }
        return {{"receipts", out}};
    }
    if (what == "fulfill") {
        const std::string token = idField(body, "purchaseToken");
        for (const auto& s : sales("amazon", account, true)) {
            const auto p = product(s.product, false);
            if (publicId(s) == token && p && !p->entitled) {
                db_.run("UPDATE store_sales SET open = 0 WHERE id = ?", {s.id});
                return {{"fulfilled", true}};
            }
        }
        return {{"fulfilled", false}, {"error", "no consumable waits under that token"}};
    }
    throw HttpError(404, "not_found", "No such Amazon route");
}

void StoreStandin::clear() {
    db_.run("DELETE FROM store_sales");
    db_.run("DELETE FROM store_products");
    std::lock_guard lock(mutex_);
    answers_.clear();
    sandbox_ = false;
}

void StoreStandin::registerControl(BoundedServer& server) {
    const auto withBody = [&server](auto work) {
        return
            [&server, work](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
                std::string text;
                if (!server.readBody(req, res, reader, text)) {
                    return;
                }
                auto body = platform::JsonText::tryDecode(text);
                try {
                    if (!body || !body->is_object()) {
                        throw HttpError(400, "bad_json", "The body must be a JSON object");
                    }
                    JsonReply::send(res, 200, work(*body));
                } catch (const HttpError& e) {
                    JsonReply::sendError(res, e.status(), e.code(), e.what());
                }
            };
    };
    server.Post(
        "/_control/store/next", withBody([this](const nlohmann::json& body) {
            const std::string answer = body.value("answer", std::string());
            const std::string store = body.value("store", std::string());
            const auto times = platform::JsonText::wholeAt(body, "times", std::int64_t{1});
            static constexpr std::array<std::string_view, 5> kAnswers{"approve", "cancel", "fail", "silent", "lost"};
            if (std::ranges::find(kAnswers, answer) == kAnswers.end() ||
                !(store.empty() || store == "apple" || store == "google" || store == "amazon") || times < 1 ||
                times > 1000) {
                throw HttpError(400, "bad_answer",
                                "{\"answer\": approve|cancel|fail|silent|lost, \"store\"?: apple|google|amazon, "
                                "\"times\"?: 1..1000}");
            }
            std::lock_guard lock(mutex_);
            for (std::int64_t i = 0; i < times; ++i) {
                answers_.push_back({store, answer});
            }
            return nlohmann::json{{"queued", answers_.size()}};
        }));
    server.Delete("/_control/store/next", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        answers_.clear();
        JsonReply::send(res, 200, {{"queued", 0}});
    });
    server.Post(
        "/_control/store/products", withBody([this](const nlohmann::json& body) {
            const std::string id = idField(body, "id");
            const std::string kind = body.value("kind", std::string("consumable"));
            const auto prices = body.find("prices");
            if ((kind != "consumable" && kind != "entitled") || prices == body.end() || !prices->is_object()) {
                throw HttpError(400, "bad_product", "{\"id\", \"kind\": consumable|entitled, \"prices\": {...}}");
            }
            for (const auto& [front, pr] : prices->items()) {
                if (!validId(front, 8, "") || !pr.is_object() || !pr.value("price", nlohmann::json()).is_number() ||
                    !pr.value("locale", nlohmann::json()).is_string() ||
                    !pr.value("text", nlohmann::json()).is_string()) {
                    throw HttpError(400, "bad_product", "each price is {\"price\": number, \"locale\", \"text\"}");
                }
            }
            const auto title = body.find("title");
            if (title != body.end() && (!title->is_string() || title->get_ref<const std::string&>().size() > 100)) {
                throw HttpError(400, "bad_product", "\"title\" is a text of at most 100 bytes");
            }
            db_.run("INSERT OR REPLACE INTO store_products (id, kind, prices, title) VALUES (?, ?, ?, ?)",
                    {id, kind, prices->dump(), title != body.end() ? title->get<std::string>() : id});
            return nlohmann::json{{"id", id}};
        }));
    server.Post("/_control/store/settings", withBody([this](const nlohmann::json& body) {
                    std::lock_guard lock(mutex_);
                    if (body.contains("sandbox")) {
                        if (!body["sandbox"].is_boolean()) {
                            throw HttpError(400, "bad_settings", "\"sandbox\" is true or false");
                        }
                        sandbox_ = body["sandbox"].get<bool>();
                    }
                    return nlohmann::json{{"sandbox", sandbox_}};
                }));
    server.Get("/_control/store/sales", [this](const httplib::Request&, httplib::Response& res) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& r : db_.query("SELECT id FROM store_sales ORDER BY id")) {
            if (auto s = sale(Database::integer(r[0]))) {
                out.push_back({{"id", s->id},
                               {"store", s->store},
                               {"account", s->account},
                               {"product", s->product},
                               {"open", s->open},
                               {"publicId", publicId(*s)}});
            }
        }
        JsonReply::send(res, 200, {{"sales", out}});
    });
}

} // namespace standin
