/*
 * Supplies the environment for the gateway tests: doubles that record instead of act, and a
 * fixture that wires them into a real gateway. A test scripts an answer, call() sends the action
 * and runs the loop, and the gateway then reaches the doubles through the services given to it in
 * makeGateway(). The doubles hold a reference to the fixture's trace, and several also keep plain
 * public data that a test sets before the call or reads after it. State that outlives a test, such
 * as the store, the translator, the internal calls and the common callback, is reset by the
 * fixture.
 */
#pragma once

// Recording stand-ins for the services the game gateway calls, and a fixture that runs the gateway against the
// stand-in web services on the loop. Every double writes one line per call into one shared trace, in call order,
// and so does the callback the tests give, so that a test sees what ran before and after the caller's callback.

#include "app/controls/IHolderCards.h"
#include "app/controls/IHolderTrophees.h"
#include "app/core/IGatewayApplication.h"
#include "app/core/IPopMessageMgr.h"
#include "app/core/IScreenMgr.h"
#include "app/core/VandroGateway.h"
#include "app/gui/player/IPlayerInfos.h"
#include "app/tools/IMaintenance.h"

#include "framework/analytics/IAnalytic.h"
#include "framework/i18n/Translator.h"
#include "framework/mobile/ConfigXMLManager.h"
#include "framework/mobile/push/IPushNotification.h"
#include "framework/net/InternalGateway.h"
#include "framework/tools/system/DeviceInfo.h"

#include "platform/core/Settings.h"
#include "platform/device/DeviceProfile.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/SharedObject.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "support/StandinSuite.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdlib.h>

#include <cstdlib>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace gwtest {

using nlohmann::json;

struct Trace {
    std::vector<std::string> lines;
    void add(std::string line) { lines.push_back(std::move(line)); }
    // Counts whole lines that are equal to the given one; a line that merely begins with it is not
    // counted.
    std::size_t count(const std::string& line) const {
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }
};

class RecordingScreenMgr : public app::IScreenMgr {
public:
    explicit RecordingScreenMgr(Trace& trace) : trace_(trace) {}
    // Overlay requests go into their own list and leave no trace line, so a test that compares the
    // trace need not expect them.
    void displayGatewayLoadingScreen(const json& arg) override { overlays.push_back(arg); }
    void chargerVersion(const std::string& minVersion) override { trace_.add("chargerVersion " + minVersion); }
    void afficherMaintenance() override { trace_.add("afficherMaintenance"); }

    // Whether the overlay is on screen after the calls so far (a text shows it, false hides it).
    bool overlayUp() const {
        bool up = false;
        for (const auto& arg : overlays) {
            // Replays the requests in order, so the last text or false decides: "Patientez" alone
            // gives true, "Patientez" then false gives false. An empty text also counts as shown,
            // and values of other types change nothing.
            if (arg.is_string()) {
                up = true;
            } else if (arg == false) {
                up = false;
            }
        }
        return up;
    }

    std::vector<json> overlays;

private:
    Trace& trace_;
};

class RecordingPopMessageMgr : public app::IPopMessageMgr {
public:
    struct Popup {
        std::string type;
        std::string message;
        Callback callback;
        std::vector<std::string> labels;
        json options;
    };

    explicit RecordingPopMessageMgr(Trace& trace) : trace_(trace) {}
    // An alert is stored under the type "alert" with null options, so alerts and custom popups
    // share one list in the order they were shown. The callback is kept and not called; a test
    // answers the popup by calling it.
    void showAlertMessage(const std::string& message, Callback callback, std::vector<Button> buttons) override {
        trace_.add("alert " + message);
        shown.push_back({"alert", message, std::move(callback), labels(buttons), json()});
    }
    void showCustomMessage(const std::string& type, const std::string& message, Callback callback,
                           std::vector<Button> buttons, const json& options) override {
        // The trace gets the type and the options but not the message or the buttons; those are
        // found in shown. The dump sorts the option keys, so expected lines must list them
        // alphabetically.
        trace_.add("popup " + type + " " + options.dump());
        shown.push_back({type, message, std::move(callback), labels(buttons), options});
    }

    std::vector<Popup> shown;

private:
    static std::vector<std::string> labels(const std::vector<Button>& buttons) {
        std::vector<std::string> out;
        for (const auto& button : buttons) {
            out.push_back(button.label);
        }
        return out;
    }
    Trace& trace_;
};

// Active for a record of type "game", as the real service is inside the window's times.
class RecordingMaintenance : public app::IMaintenance {
public:
    explicit RecordingMaintenance(Trace& trace) : trace_(trace) {}
    void update(const json& maintenance) override {
        trace_.add("maintenance " + maintenance.dump());
        last_ = maintenance;
    }
    // The object check comes first because value() throws on anything else, and last_ is null
    // before the first update and after an answer without a record. A "game" record gives true, a
    // "combat" record false.
    bool isActiveGame() const override { return last_.is_object() && last_.value("type", "") == "game"; }

private:
    Trace& trace_;
    json last_;
};

class RecordingHolderTrophees : public app::IHolderTrophees {
public:
    explicit RecordingHolderTrophees(Trace& trace) : trace_(trace) {}
    void handleGatewayResult(const json& answer) override {
        // at() throws when the key is missing, so the double relies on being called only for
        // answers that have it.
        trace_.add("trophees " + answer.at("tropheesDeclenchement").dump());
    }

private:
    Trace& trace_;
};

class RecordingAnalytic : public framework::IAnalytic {
public:
    explicit RecordingAnalytic(Trace& trace) : trace_(trace) {}
    void setUserInfo(const json& infos) override { trace_.add("setUserInfo " + infos.dump()); }
    void logEvent(const std::string& name, const json& properties) override {
        trace_.add("logEvent " + name + " " + properties.dump());
    }

private:
    Trace& trace_;
};

class RecordingPushNotification : public framework::IPushNotification {
public:
    explicit RecordingPushNotification(Trace& trace) : trace_(trace) {}
    void handleNotificationsList(const json& list) override { trace_.add("localNotifications " + list.dump()); }

private:
    Trace& trace_;
};

class RecordingPlayerInfos : public app::IPlayerInfos {
public:
    explicit RecordingPlayerInfos(Trace& trace) : trace_(trace) {}
    // This question leaves no line in the trace; its effect shows only in whether a trophies line
    // follows.
    bool isAdmin() const override { return admin; }
    void onCashCheck(const json& balances) override { trace_.add("onCashCheck " + balances.dump()); }
    void setCash(const json& value) override { trace_.add("setCash " + value.dump()); }
    void setCoins(const json& value) override { trace_.add("setCoins " + value.dump()); }
    void setEnergyValues(const json& energy) override { trace_.add("setEnergyValues " + energy.dump()); }
    void setXpValues(const json& xp) override { trace_.add("setXpValues " + xp.dump()); }
    void soundChange() override { trace_.add("soundChange"); }
    void soundMute() override { trace_.add("soundMute"); }
    void onEnergyEndTime() override { trace_.add("onEnergyEndTime"); }
    void reloadCreditInfos() override { trace_.add("reloadCreditInfos"); }

    bool admin = false;

private:
    Trace& trace_;
};

// A catalogue by card id, the owned cards and the displayed ones, as the card holder keeps them.
class RecordingHolderCards : public app::IHolderCards {
public:
    // The lookup uses the dumped id: the number 3 finds the key 3, while the text "3" would need a
    // key with quotes. An unknown card gives null. The record returned is a copy, so changing it
    // does not touch the catalogue.
    std::shared_ptr<json> getCardInfos(const json& id) const override {
        auto it = catalogue.find(id.dump());
        return it == catalogue.end() ? nullptr : std::make_shared<json>(it->second);
    }
    // Returns true only for a card that is neither owned nor displayed yet, and then appends it.
    // Offering 3 twice gives true, then false, with one entry in displayed.
    bool addDisplayCard(const json& id) override {
        if (owned.count(id.dump()) != 0 || std::find(displayed.begin(), displayed.end(), id) != displayed.end()) {
            return false;
        }
        displayed.push_back(id);
        return true;
    }

    std::map<std::string, json> catalogue;
    std::set<std::string> owned;
    std::vector<json> displayed;
};

class RecordingApplication : public app::IGatewayApplication {
public:
    explicit RecordingApplication(Trace& trace) : trace_(trace) {}
    std::optional<std::string> lang() const override { return language; }
    void logout() override { trace_.add("logout"); }
    std::shared_ptr<app::IPlayerInfos> playerInfos() const override { return player; }
    std::shared_ptr<app::IHolderCards> holderCards() const override { return cards; }

    std::optional<std::string> language = "fr";
    // Both stay null until the fixture's SetUp() links them. A test may set one to null later to
    // play an application without a player or without a card holder.
    std::shared_ptr<RecordingPlayerInfos> player;
    std::shared_ptr<RecordingHolderCards> cards;

private:
    Trace& trace_;
};

class GatewayFixture : public testsupport::StandinSuite {
protected:
    // Minimum versions in the tests are chosen around this value; changing it changes which of
    // them block an answer.
    static constexpr const char* kAppVersion = "1.9";

    static void SetUpTestSuite() {
        // The app's stores open their folder once per run.
        platform::Settings::instance().set("folders.storage", storageFolder());
        startStandin();
    }

    // One temporary folder for the run, removed after the stores saved themselves at exit.
    static const std::string& storageFolder() {
        // The string is never destroyed, so the exit handler can still read it. Exit handlers and
        // the destructors of static objects run in reverse order, so objects completed after this
        // first call finish before the folder goes.
        static const std::string* folder = [] {
            // mkdtemp replaces the six X in place, which is why it gets a writable string.
            std::string pattern = (std::filesystem::temp_directory_path() / "doz-gateway-XXXXXX").string();
            auto* made = new std::string(::mkdtemp(pattern.data()));
            std::atexit([] {
                // The overload with an error code reports a failure instead of throwing it; an
                // exception that left an exit handler would end the process.
                std::error_code ignored;
                std::filesystem::remove_all(*folder, ignored);
            });
            return made;
        }();
        return *folder;
    }

    void SetUp() override {
        testsupport::StandinSuite::SetUp();
        framework::DeviceInfo::resetForTesting();
        platform::DeviceProfile::setCurrent(*platform::DeviceProfile::preset("android-phone"));
        // The second document carries the app's version, so the gateway's version check has a
        // known value to compare with.
        config = std::make_unique<framework::ConfigXMLManager>("<customConfigVars/>",
                                                               std::string("<application><versionNumber>") +
                                                                   kAppVersion + "</versionNumber></application>");
        // The store belongs to the process and not to the test. It is emptied here and again in
        // TearDown(), so no login data passes from one test to the next.
        store()->data() = json::object();
        framework::Translator::resetForTesting();
        framework::InternalGateway::clear();
        // The only internal call allowed in the tests. Its handler captures this fixture, so
        // TearDown() has to clear the registration before the fixture is destroyed.
        framework::InternalGateway::allow({"app.core::Probe", "run"},
                                          [this](json value) { trace.add("internalCall " + value.dump()); });

        // application is constructed before player and cards, as the members are declared in that
        // order, so the links can only be made here.
        application->player = player;
        application->cards = cards;
        gateway = makeGateway(url());
    }

    void TearDown() override {
        // The gateway goes first, while the doubles and the static services it was given are still
        // in place.
        gateway.reset();
        framework::InternalGateway::clear();
        framework::GatewayAbstract::commonCallback = nullptr;
        framework::Translator::resetForTesting();
        config.reset();
        framework::DeviceInfo::resetForTesting();
        platform::DeviceProfile::reload();
        store()->data() = json::object();
    }

    std::shared_ptr<app::VandroGateway> makeGateway(const std::string& address) {
        auto made = std::make_shared<app::VandroGateway>(address, true);
        // The gateway shares the fixture's own doubles, so a change made to them after this point,
        // such as another player or an emptied catalogue, is seen by its next answer.
        app::VandroGateway::Services services;
        services.application = application;
        services.screenMgr = screens;
        services.popMessageMgr = popups;
        services.maintenance = maintenance;
        services.holderTrophees = trophees;
        services.analytic = analytic;
        services.pushNotification = push;
        made->setServices(services);
        return made;
    }

    static std::shared_ptr<platform::SharedObject> store() {
        return platform::SharedObject::getLocal("TolmireVandroCache");
    }

    std::string url() const { return standin_->baseUrl() + "gateway.php"; }

    // The gateway requests the stand-in received, oldest first; only those of one action when given.
    json requests(const std::string& action = "") const {
        json out = json::array();
        for (const auto& entry : standin_->log("/gateway.php")) {
            // An entry without an action field gives no value, which equals no action name, so it
            // appears only in the unfiltered list.
            if (action.empty() || field(entry, "action") == action) {
                out.push_back(entry);
            }
        }
        return out;
    }
    // The form is a list of name and value pairs; the first pair with the name wins. A form that
    // is not a list, or that lacks the name, gives no value, so tests that dereference the result
    // expect the field to be there.
    static std::optional<std::string> field(const json& entry, const std::string& name) {
        if (!entry["form"].is_array()) {
            return std::nullopt;
        }
        for (const auto& pair : entry["form"]) {
            if (pair[0] == name) {
                return pair[1].get<std::string>();
            }
        }
        return std::nullopt;
    }
    // Keeps the order in which the fields were sent and any repeated names, which a map would
    // lose.
    static std::vector<std::string> fieldNames(const json& entry) {
        std::vector<std::string> names;
        for (const auto& pair : entry["form"]) {
            names.push_back(pair[0].get<std::string>());
        }
        return names;
    }

    // A callback that writes "callback <name>" into the trace and keeps the answer.
    app::VandroGateway::Callback callback(const std::string& name = "") {
        // The name is copied into the callback, but the fixture is captured by pointer, so the
        // callback must not run after the test. Without a name the answers are kept under the
        // empty key.
        return [this, name](const json& answer) {
            trace.add(name.empty() ? "callback" : "callback " + name);
            answers[name].push_back(answer);
        };
    }

    // Runs the loop until no request is in flight: every answer, and whatever it sent in turn, is processed.
    void settle() {
        // The wait is bounded, so a request that never ends fails the test instead of hanging it.
        // ASSERT_TRUE leaves only this function: the calling test goes on after the failure.
        ASSERT_TRUE(loop.runUntil([] { return platform::HttpClient::instance().activeTransfers() == 0; }, 20000));
    }

    // Sends the action with a callback and processes its answer.
    void call(const std::string& action, const json& answer, app::VandroGateway::Args args = {}) {
        // The answer has to be scripted before the action is sent. A test that needs its own
        // callback, or none, does these three steps itself.
        standin_->script(action, answer);
        gateway->executeWithCallback(action, callback(), std::move(args));
        settle();
    }

    platform::Loop loop{std::make_shared<platform::FakeClock>()};
    std::unique_ptr<framework::ConfigXMLManager> config;
    // Declared before the doubles because they take a reference to it when they are constructed;
    // members are destroyed in reverse, so it also outlives them here.
    Trace trace;
    std::map<std::string, std::vector<json>> answers;

    std::shared_ptr<RecordingApplication> application = std::make_shared<RecordingApplication>(trace);
    std::shared_ptr<RecordingPlayerInfos> player = std::make_shared<RecordingPlayerInfos>(trace);
    std::shared_ptr<RecordingHolderCards> cards = std::make_shared<RecordingHolderCards>();
    std::shared_ptr<RecordingScreenMgr> screens = std::make_shared<RecordingScreenMgr>(trace);
    std::shared_ptr<RecordingPopMessageMgr> popups = std::make_shared<RecordingPopMessageMgr>(trace);
    std::shared_ptr<RecordingMaintenance> maintenance = std::make_shared<RecordingMaintenance>(trace);
    std::shared_ptr<RecordingHolderTrophees> trophees = std::make_shared<RecordingHolderTrophees>(trace);
    std::shared_ptr<RecordingAnalytic> analytic = std::make_shared<RecordingAnalytic>(trace);
    std::shared_ptr<RecordingPushNotification> push = std::make_shared<RecordingPushNotification>(trace);
    std::shared_ptr<app::VandroGateway> gateway;
};

} // namespace gwtest
