/*
 * Keeps purchases and the reports sent to the bank in the local database, so that a report
 * survives a restart until it is answered. notifyBank and sendMobileNotification store a report
 * and pass it to sendKept, which posts it and remembers the request in pending_. The answer marks
 * the row, and an accepted store report also registers the purchase and ends the action. A request
 * that fails leaves its row at 0, and resendPending sends such rows again. Database errors are
 * logged and do not stop the flow.
 */
#include "app/bank/APurchaseMgr_WithSQLLite.h"

#include "app/bank/APurchasableProduct.h"
#include "app/bank/BankNotification.h"
#include "app/bank/PurchaseEvent.h"
#include "framework/core/LogMgr.h"
#include "framework/data/DB.h"
#include "framework/tools/JsonTools.h"
#include "platform/core/JsonText.h"
#include "platform/time/Loop.h"

#include <utility>

namespace app {

namespace {

// These texts are stored inside the kept reports; with a changed one, keptReport would no longer
// recognise rows written earlier.
constexpr const char* kStoreReport = "store";
constexpr const char* kMobileReport = "mobile";
// "validated": 0 while the bank has not answered, 1 accepted, 2 answered otherwise (refused, or any answer to a
// mobile report).
constexpr int kAccepted = 1;
constexpr int kAnswered = 2;

// Whole seconds, with the rest dropped: 1999 ms gives 1.
std::int64_t nowSeconds() {
    return platform::Loop::current().clock().unixMillis() / 1000;
}

// Writes the form as a list of pairs, so a=1 and b=2 become [["a","1"],["b","2"]]. Unlike an
// object, the list keeps the order of the fields and any repeated name.
nlohmann::json formRecord(const platform::URLVariables& form) {
    nlohmann::json fields = nlohmann::json::array();
    for (const auto& [name, value] : form.entries()) {
        fields.push_back({name, value});
    }
    return fields;
}

// The reverse of formRecord. Anything but a list gives an empty form, and an element that is not a
// pair of two texts is skipped.
platform::URLVariables formOf(const nlohmann::json& fields) {
    platform::URLVariables form;
    if (fields.is_array()) {
        for (const nlohmann::json& field : fields) {
            if (field.is_array() && field.size() == 2 && field[0].is_string() && field[1].is_string()) {
                form.add(field[0].get<std::string>(), field[1].get<std::string>());
            }
        }
    }
    return form;
}

// Gives an empty text when the key is absent or its value is not a text, and also when the record
// is not an object, so callers can pass decoded data without checking it first.
std::string textOf(const nlohmann::json& record, const char* key) {
    const auto found = record.find(key);
    return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}

} // namespace

APurchaseMgr_WithSQLLite::APurchaseMgr_WithSQLLite(ProductList products, int siteId, std::int64_t jid,
                                                   PurchaseHandler onPurchased)
    : AirPurchaseMgr(std::move(products), siteId, jid), onPurchased_(std::move(onPurchased)) {}

void APurchaseMgr_WithSQLLite::subscribePurchaseHandler() {
    // Calling an empty std::function throws, so without a handler nothing is subscribed.
    if (!onPurchased_) {
        return;
    }
    // On the manager itself: the registry would hold the manager, which lives as long as the app anyway.
    addEventListener(PurchaseEvent::PURCHASED, platform::Listener(platform::ListenerKey::of(this, 2),
                                                                  [handler = onPurchased_](platform::Event& event) {
                                                                      handler(static_cast<PurchaseEvent&>(event));
                                                                  }));
}

void APurchaseMgr_WithSQLLite::start() {
    AirPurchaseMgr::start();
    // Comes last because an accepted answer looks its product up in the table and adds to the
    // quantity loaded from the records; both must be in place by then.
    resendPending();
}

void APurchaseMgr_WithSQLLite::loadLocalProducts() {
    nlohmann::json rows;
    try {
        rows = framework::DB::getResults("SELECT product_id, bought, qty FROM purchases");
    } catch (const std::exception& e) {
        framework::LogMgr::log("APurchaseMgr_WithSQLLite - the purchase records cannot be read:", e.what());
        // The products keep their defaults and start() carries on.
        return;
    }
    for (const nlohmann::json& row : rows) {
        const Product product = getProductById(textOf(row, "product_id"));
        // A record of a product that is no longer in the list is passed over; its row stays in the
        // database.
        if (!product) {
            continue;
        }
        // A missing or null column compares unequal to 1 and leaves the flag alone.
        if (row.value("bought", nlohmann::json()) == 1) {
            product->bought_Loc = true;
        }
        auto* pack = dynamic_cast<APurchasableProductConsomable*>(product.get());
        if (pack && row.contains("qty") && row["qty"].is_number_integer()) {
            pack->qty_Loc = row["qty"].get<int>();
        }
    }
}

bool APurchaseMgr_WithSQLLite::registerBought(const Product& product, const nlohmann::json& receipt,
                                              const std::string& countryCode) {
    // The base call comes first because it raises qty_Loc, which the UPDATE below stores: a pack
    // loaded with 2 is written as 3. A pack without a row is inserted with 1.
    AirPurchaseMgr::registerBought(product, receipt, countryCode);
    const auto* pack = dynamic_cast<const APurchasableProductConsomable*>(product.get());
    std::string statement;
    try {
        // Whether a row exists decides between INSERT and UPDATE, so a product keeps a single row
        // however often it is bought.
        const bool known =
            !framework::DB::getRow("SELECT product_id FROM purchases WHERE product_id = ?", product->id_Loc).is_null();
        framework::DB::QueryResult result;
        if (pack && !known) {
            statement = "INSERT INTO purchases (product_id, bought, qty) VALUES (?, 1, 1)";
            result = framework::DB::query(statement, product->id_Loc);
        } else if (pack) {
            statement = "UPDATE purchases SET bought = 1, qty = ? WHERE product_id = ?";
            result = framework::DB::query(statement, pack->qty_Loc, product->id_Loc);
        } else if (!known) {
            statement = "INSERT INTO purchases (product_id, bought) VALUES (?, 1)";
            result = framework::DB::query(statement, product->id_Loc);
        } else {
            statement = "UPDATE purchases SET bought = 1 WHERE product_id = ?";
            result = framework::DB::query(statement, product->id_Loc);
        }
        // A query can also fall short without throwing, so the result is checked as well as the
        // exception.
        if (!result.complete) {
            framework::LogMgr::logAlert(framework::LogMgr::WARNING,
                                        "APurchaseMgr_WithSQLLite - the purchase record was not written:", statement);
            return false;
        }
    } catch (const std::exception& e) {
        framework::LogMgr::logAlert(framework::LogMgr::WARNING,
                                    "APurchaseMgr_WithSQLLite - the purchase record was not written:", statement,
                                    e.what());
        return false;
    }
    return true;
}

// The stored object has neither "kind" nor "path", so keptReport and unanswered both pass over it:
// this row is a record only and is not sent again.
void APurchaseMgr_WithSQLLite::registerTransaction(const std::string& transactionId, const std::string& receipt,
                                                   const Product& /*product*/) {
    try {
        framework::DB::query("INSERT INTO purchase_transactions (receipt, date_started) VALUES (?, ?)",
                             nlohmann::json{{"tx", transactionId}, {"receipt", receipt}}.dump(), nowSeconds());
    } catch (const std::exception& e) {
        framework::LogMgr::log("APurchaseMgr_WithSQLLite - the transaction cannot be recorded:", e.what());
    }
}

// Finds the store report of a transaction, whatever its state. The transaction id lies inside the
// JSON text, so the rows are decoded one by one. Text that does not decode becomes null and is
// skipped, and a failed read counts as no report.
std::optional<APurchaseMgr_WithSQLLite::Kept> APurchaseMgr_WithSQLLite::keptReport(const std::string& transactionId) {
    nlohmann::json rows;
    try {
        rows = framework::DB::getResults("SELECT transaction_id, receipt, validated FROM purchase_transactions");
    } catch (const std::exception& e) {
        framework::LogMgr::log("APurchaseMgr_WithSQLLite - the kept reports cannot be read:", e.what());
        return std::nullopt;
    }
    for (const nlohmann::json& row : rows) {
        nlohmann::json report = platform::JsonText::tryDecode(textOf(row, "receipt")).value_or(nlohmann::json());
        if (report.is_object() && textOf(report, "kind") == kStoreReport && textOf(report, "tx") == transactionId) {
            return Kept{platform::JsonText::whole<std::int64_t>(row.value("transaction_id", nlohmann::json())),
                        platform::JsonText::whole<int>(row.value("validated", nlohmann::json())), std::move(report)};
        }
    }
    return std::nullopt;
}

// Gives the reports still at 0, oldest row first. Records without a "path" are left out because
// there is nowhere to send them.
std::vector<APurchaseMgr_WithSQLLite::Kept> APurchaseMgr_WithSQLLite::unanswered() {
    std::vector<Kept> kept;
    try {
        for (const nlohmann::json& row : framework::DB::getResults(
                 "SELECT transaction_id, receipt FROM purchase_transactions WHERE validated = 0 ORDER BY "
                 "transaction_id")) {
            nlohmann::json report = platform::JsonText::tryDecode(textOf(row, "receipt")).value_or(nlohmann::json());
            if (report.is_object() && report.contains("path")) {
                kept.push_back(Kept{row.value("transaction_id", std::int64_t{0}), 0, std::move(report)});
            }
        }
    } catch (const std::exception& e) {
        framework::LogMgr::log("APurchaseMgr_WithSQLLite - the kept reports cannot be read:", e.what());
    }
    return kept;
}

// Any value but 0 takes the row out of what unanswered() selects, so the report is not sent again
// at the next start.
void APurchaseMgr_WithSQLLite::markAnswered(std::int64_t row, int validated) {
    try {
        framework::DB::query(
            "UPDATE purchase_transactions SET validated = ?, date_accepted = ? WHERE transaction_id = ?", validated,
            nowSeconds(), row);
    } catch (const std::exception& e) {
        framework::LogMgr::log("APurchaseMgr_WithSQLLite - the answered report cannot be marked:", e.what());
    }
}

void APurchaseMgr_WithSQLLite::notifyBank(const std::string& path, const std::string& transactionId,
                                          const nlohmann::json& receipt, const Product& product,
                                          const platform::URLVariables& form) {
    std::optional<Kept> kept = keptReport(transactionId);
    if (kept && kept->validated == kAccepted) {
        // Credited already (the app stopped before the store's own step): the step only, and the wait ends.
        onBankAccepted(Pending{kept->row, transactionId, receipt, product->id_Loc, kStoreReport});
        dispatchEnd();
        return;
    }
    // A request for this row is already out and its answer will settle the transaction, so a
    // second one is not sent.
    if (kept && kept->validated == 0 && onItsWay(kept->row)) {
        return;
    }
    const nlohmann::json report{{"kind", kStoreReport}, {"path", path},       {"form", formRecord(form)},
                                {"tx", transactionId},  {"receipt", receipt}, {"product", product->id_Loc}};
    try {
        if (kept) {
            // Refused before and reported again by the store: asked again with today's form.
            framework::DB::query("UPDATE purchase_transactions SET receipt = ?, validated = 0 WHERE transaction_id = ?",
                                 report.dump(), kept->row);
        } else {
            const auto result = framework::DB::query(
                "INSERT INTO purchase_transactions (receipt, date_started) VALUES (?, ?)", report.dump(), nowSeconds());
            kept = Kept{result.lastInsertRowID, 0, report};
        }
    } catch (const std::exception& e) {
        framework::LogMgr::log("APurchaseMgr_WithSQLLite - the report cannot be kept:", e.what());
        // Row 0 stands for a report that could not be stored. It is still sent, but resendPending
        // cannot repeat it, since that reads the database only.
        kept = Kept{0, 0, report};
    }
    // A report found in the table still carries the form it was stored with; the new one replaces
    // it so that this form is what gets sent.
    kept->report = report;
    sendKept(*kept);
}

void APurchaseMgr_WithSQLLite::sendMobileNotification(const platform::URLVariables& form,
                                                      const std::string& transactionId) {
    const nlohmann::json report{{"kind", kMobileReport},
                                {"path", BankNotification::MOBILE_PATH},
                                {"form", formRecord(form)},
                                {"tx", transactionId}};
    // The row stays 0 if the insert throws, and the notification then goes out once without being
    // kept.
    Kept kept{0, 0, report};
    try {
        kept.row = framework::DB::query("INSERT INTO purchase_transactions (receipt, date_started) VALUES (?, ?)",
                                        report.dump(), nowSeconds())
                       .lastInsertRowID;
    } catch (const std::exception& e) {
        framework::LogMgr::log("APurchaseMgr_WithSQLLite - the report cannot be kept:", e.what());
    }
    sendKept(kept);
}

void APurchaseMgr_WithSQLLite::resendPending() {
    for (const Kept& kept : unanswered()) {
        // A row stays at 0 while its request is out, so the database alone cannot tell a waiting
        // report from one that failed; pending_ can.
        if (!onItsWay(kept.row)) {
            sendKept(kept);
        }
    }
}

bool APurchaseMgr_WithSQLLite::onItsWay(std::int64_t row) const {
    for (const auto& [handle, pending] : pending_) {
        if (pending.row == row) {
            return true;
        }
    }
    return false;
}

// Works from the stored JSON alone, so a report read back after a restart takes the same path as a
// new one. The Pending entry carries what the answer handler needs: row, transaction, receipt,
// product and kind.
void APurchaseMgr_WithSQLLite::sendKept(const Kept& kept) {
    Pending pending{kept.row, textOf(kept.report, "tx"), kept.report.value("receipt", nlohmann::json()),
                    textOf(kept.report, "product"), textOf(kept.report, "kind")};
    // The callbacks hold the manager weakly: an answer that comes after its end finds null and is
    // dropped.
    std::weak_ptr<platform::EventDispatcher> weak = weak_from_this();
    auto self = [weak]() { return std::static_pointer_cast<APurchaseMgr_WithSQLLite>(weak.lock()); };
    RequestHandle handle = sendVars(
        BankNotification::url(textOf(kept.report, "path")), formOf(kept.report.value("form", nlohmann::json())),
        [self](const RequestHandle& done) {
            if (auto manager = self()) {
                manager->onTransactionCheckComplete(done);
            }
        },
        [self](const RequestHandle& failed) {
            if (auto manager = self()) {
                manager->onTransactionCheckError(failed);
            }
        });
    // The handle is known only once sendVars has returned; it is the key by which both callbacks
    // find their report.
    pending_.emplace(handle, std::move(pending));
}

void APurchaseMgr_WithSQLLite::onTransactionCheckComplete(const RequestHandle& handle) {
    auto found = pending_.find(handle);
    if (found == pending_.end()) {
        return;
    }
    const Pending pending = std::move(found->second);
    // Taken out before any other work: listeners called further down may start new requests and
    // change the map, and a repeated callback for this handle then finds nothing.
    pending_.erase(found);
    // The content of the answer does not matter for a mobile report; being answered is enough to
    // stop the resending.
    if (pending.kind == kMobileReport) {
        framework::LogMgr::log("APurchaseMgr_WithSQLLite - the mobile notification was answered");
        markAnswered(pending.row, kAnswered);
        return;
    }
    nlohmann::json answer;
    try {
        answer = framework::JsonTools::decode(handle->answer);
    } catch (const std::exception& e) {
        framework::LogMgr::logAlert(framework::LogMgr::WARNING,
                                    "APurchaseMgr_WithSQLLite - the bank's answer is not JSON:", e.what());
    }
    if (!BankNotification::accepted(answer)) {
        // value() throws on anything but an object, and the answer may be a list, a plain value or
        // null after a failed decode.
        const nlohmann::json code = answer.is_object() ? answer.value("code", nlohmann::json()) : nlohmann::json();
        const nlohmann::json error = answer.is_object() ? answer.value("error", nlohmann::json()) : nlohmann::json();
        if (code == -2) {
            framework::LogMgr::logAlert(framework::LogMgr::WARNING, "APurchaseMgr_WithSQLLite - Hash", error);
        } else {
            framework::LogMgr::logAlert(framework::LogMgr::WARNING,
                                        "APurchaseMgr_WithSQLLite - the bank refused the transaction:", error);
        }
        // A refused report is not repeated at start, but notifyBank puts it back to 0 if the store
        // reports the transaction again.
        markAnswered(pending.row, kAnswered);
        return;
    }
    // A report sent twice (again at start while the first was still answered) counts once.
    std::optional<Kept> kept = keptReport(pending.transactionId);
    // The state has to be read before markAnswered sets it to 1; read afterwards, a stored report
    // would look already credited and the purchase would not be registered. With no report found
    // the answer counts as the first, so a purchase whose report could not be stored is still
    // registered.
    const bool first = !kept || kept->validated != kAccepted;
    markAnswered(pending.row, kAccepted);
    const Product product = getProductById(pending.productId);
    if (first && product) {
        registerBought(product, pending.receipt, "");
    } else if (!product) {
        framework::LogMgr::log("APurchaseMgr_WithSQLLite - the accepted product is no longer sold:", pending.productId);
    }
    // Runs for repeated answers and for products no longer sold too: only the registration depends
    // on those.
    onBankAccepted(pending);
    dispatchEnd();
}

void APurchaseMgr_WithSQLLite::onTransactionCheckError(const RequestHandle& handle) {
    // The report stays kept: it goes again at the next start or when the link comes back.
    if (pending_.erase(handle) != 0) {
        framework::LogMgr::log("APurchaseMgr_WithSQLLite - the bank service cannot be reached");
    }
}

} // namespace app
