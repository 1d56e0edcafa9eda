#pragma once

#include "app/bank/APurchasableProduct.h"
#include "app/bank/APurchaseMgr.h"
#include "app/bank/APurchaseMgr_WithSQLLite.h"
#include "app/bank/AirPurchaseMgr.h"
#include "app/bank/Banque.h"
#include "app/bank/IOSPriceTier.h"
#include "app/bank/PurchaseEvent.h"
#include "framework/core/LogMgr.h"
#include "framework/data/DB.h"
#include "framework/tools/system/DeviceInfo.h"
#include "framework/tools/system/InternetChecker.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/net/URLRequest.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "support/CacheStorage.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace banktest {

using Product = app::APurchaseMgr::Product;

inline Product pack(const std::string& id, int tier, int plix) {
    return std::make_shared<app::APurchasableProductConsomable>(id, plix == 0 ? id : std::to_string(plix) + " plix",
                                                                tier, plix);
}

// A manager whose requests (bank reports, receipt verifications) are recorded instead of sent: a test answers or
// fails each one.
template <typename Base> class Recording : public Base {
public:
    using Base::Base;
    using RequestHandle = app::AirPurchaseMgr::RequestHandle;
    using RequestHandler = app::AirPurchaseMgr::RequestHandler;

    struct Sent {
        std::string address;
        // The form of a bank report, or the text body of a receipt verification.
        platform::URLVariables fields;
        std::string body;
        RequestHandle handle;
        RequestHandler done;
        RequestHandler failed;
    };

    RequestHandle send(const platform::URLRequest& request, RequestHandler done, RequestHandler failed) override {
        auto handle = std::make_shared<app::AirPurchaseMgr::Request>();
        Sent made{request.url, {}, {}, handle, std::move(done), std::move(failed)};
        if (const auto* form = std::get_if<platform::URLVariables>(&request.data)) {
            made.fields = *form;
        } else if (const auto* body = std::get_if<std::string>(&request.data)) {
            made.body = *body;
        }
        sent.push_back(std::move(made));
        return handle;
    }
    void answer(std::size_t i, const std::string& text) {
        sent.at(i).handle->answer = text;
        sent.at(i).done(sent.at(i).handle);
    }
    void fail(std::size_t i) { sent.at(i).failed(sent.at(i).handle); }

    std::vector<Sent> sent;
};

// The local-records base itself, with its store step recorded.
class RecordingStoreMgr : public Recording<app::APurchaseMgr_WithSQLLite> {
public:
    using APurchaseMgr_WithSQLLite::notifyBank;
    using APurchaseMgr_WithSQLLite::registerBought;
    using Recording::Recording;

    void onBankAccepted(const Pending& accepted) override { storeSteps.push_back(accepted.transactionId); }

    std::vector<std::string> storeSteps;
};

// A loop on a fake clock, the app's database of the built-in schema in a temporary folder (reopened by restart()), a
// connectivity watch that polls nothing (tests switch it), the device profile's language, and a trace of the
// manager's events.
class PurchaseFixture : public testing::Test {
protected:
    void SetUp() override {
        loop.makeCurrent();
        char pattern[] = "/tmp/doz-bank-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        openDatabase();
        framework::InternetChecker::resetForTesting();
        framework::InternetChecker::checkCreateAndLaunch();
        framework::InternetChecker::gI()->killAllTests();
        setLanguage("en");
        // An app made by an earlier test switches the framework's log off.
        framework::LogMgr::isRelease = false;
        framework::LogMgr::onlyAlert = false;
        platform::Log::setSink([this](platform::Log::Level, std::string_view text) { log.emplace_back(text); });
    }
    void TearDown() override {
        platform::Log::setSink({});
        app::APurchaseMgr::setInstance(nullptr);
        app::Banque::resetForTesting();
        app::IOSPriceTier::resetForTesting();
        framework::InternetChecker::resetForTesting();
        platform::DeviceProfile::reload();
        framework::DeviceInfo::resetForTesting();
        db.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void openDatabase() {
        db.reset();
        db =
            std::make_unique<framework::DB>(dir / "localdb_content.sqlite", testsupport::CacheStorage::builtInSchema());
    }
    static void setLanguage(const std::string& language, const std::string& profile = "machine") {
        platform::DeviceProfile device = *platform::DeviceProfile::preset(profile);
        device.language = language;
        platform::DeviceProfile::setCurrent(device);
        framework::DeviceInfo::resetForTesting();
        app::IOSPriceTier::resetForTesting();
    }
    // The link as the watch reports it, with its notice.
    static void setLink(bool connected) {
        auto* watch = framework::InternetChecker::gI();
        watch->setInternetConnected(connected);
        watch->killAllTests();
        platform::Event changed(framework::InternetChecker::CONNECTION_CHANGED);
        watch->dispatchEvent(changed);
    }

    // Makes and starts a recording store manager as initialize would, tracing its events.
    std::shared_ptr<RecordingStoreMgr> startStore(app::APurchaseMgr::ProductList products, std::int64_t jid = 1234) {
        auto manager = std::make_shared<RecordingStoreMgr>(std::move(products), 7, jid);
        watch(*manager);
        manager->start();
        return manager;
    }
    void watch(app::APurchaseMgr& manager) {
        for (const char* type :
             {app::APurchaseMgr::ACTION_ENDED, app::APurchaseMgr::ABORTED_NOINTERNET,
              app::APurchaseMgr::RESTORE_COMPLETE, app::APurchaseMgr::RESTORE_FAILED, app::PurchaseEvent::PURCHASED}) {
            manager.addEventListener(type, [this](platform::Event& event) {
                std::string entry = event.type();
                if (auto* purchase = dynamic_cast<app::PurchaseEvent*>(&event); purchase && purchase->product) {
                    entry += " " + purchase->product->id_Loc;
                }
                trace.push_back(entry);
            });
        }
    }
    // Lets the stores' answers (each due on a later turn) arrive.
    void settle() {
        for (int i = 0; i < 8; ++i) {
            loop.turn();
        }
    }
    // Makes and starts a store manager whose requests are recorded, tracing its events.
    template <typename Manager, typename... Args> std::shared_ptr<Recording<Manager>> startManager(Args&&... args) {
        auto manager = std::make_shared<Recording<Manager>>(std::forward<Args>(args)...);
        watch(*manager);
        manager->start();
        settle();
        return manager;
    }
    // The app stops and starts again on the same database: the manager of the next run is made by `start`.
    template <typename Manager, typename Start> void restart(std::shared_ptr<Manager>& manager, Start start) {
        app::APurchaseMgr::setInstance(nullptr);
        manager.reset();
        openDatabase();
        manager = start();
    }
    bool logged(const std::string& part) const {
        for (const std::string& line : log) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    static nlohmann::json rows(const std::string& table) { return framework::DB::getResults("SELECT * FROM " + table); }

    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
    platform::Loop loop{clock};
    std::filesystem::path dir;
    std::unique_ptr<framework::DB> db;
    std::vector<std::string> trace;
    std::vector<std::string> log;
};

} // namespace banktest
