#pragma once

// The whole app as the launch builds it (DozuzeZOMobile), headless on a fake clock at 10 frames a second, against a
// real stand-in; its storage is a temporary folder. The driver of every whole-app test:
//
//     class Login : public testsupport::WholeAppDriver {};
//     TEST_F(Login, SignsUp) {
//         launch();
//         ASSERT_TRUE(waitForScreen("loginpage"));
//         click("loginpage/btnInscription");           // display objects by name path, each name a descendant
//         type("formInscription/login", "Bob");        // a tap on the field, then the text
//         pressEnter("formInscription/password");
//         ASSERT_TRUE(waitForScreen("choixPseudo"));   // settles the requests, advances the fake clock in steps
//     }
//
// Later screens' tests start from the home screen with loginFreshPlayer() (a new guest through the real login) or
// loginAs(state) (a player made through the stand-in's control routes, then logged in by the app at its start).

#include "app/DozuzeZOMobile.h"
#include "app/Globals.h"
#include "app/assets/Assets.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/ScreenMgr.h"
#include "app/core/ServerDefMgr.h"
#include "app/core/TolmireVandroCache.h"
#include "app/gui/amis/Amis.h"
#include "app/gui/com/DailyBonus.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "app/gui/player/IPlayerInfos.h"
#include "app/gui/player/PlayerInfos.h"
#include "app/mobile/PushNotification.h"
#include "app/tools/Maintenance.h"
#include "framework/analytics/Analytic.h"
#include "framework/cache/AirCacheLoader.h"
#include "framework/i18n/Translator.h"
#include "framework/tools/system/DeviceInfo.h"
#include "framework/tools/system/InternetChecker.h"
#include "ondrel/controls/UISymbolicText.h"
#include "ondrel/core/UIElement.h"
#include "platform/core/Settings.h"
#include "platform/device/DeviceProfile.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/net/HttpClient.h"
#include "platform/services/RecordingAdService.h"
#include "platform/services/RecordingAnalyticsService.h"
#include "platform/storage/SharedObjectRegistry.h"
#include "platform/text/TextField.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "platform/time/RealClock.h"
#include "platform/time/Timer.h"
#include "platform/tween/Tween.h"
#include "platform/window/Runtime.h"
#include "support/StandinSuite.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

// A player record as the reference data leaves it: logged in, an administrator or not.
class LoggedInPlayer final : public app::IPlayerInfos {
public:
    explicit LoggedInPlayer(bool admin = false) : admin_(admin) {}
    bool isAdmin() const override { return admin_; }
    void onCashCheck(const nlohmann::json&) override {}
    void setCash(const nlohmann::json&) override {}
    void setCoins(const nlohmann::json&) override {}
    void setEnergyValues(const nlohmann::json&) override {}
    void setXpValues(const nlohmann::json&) override {}
    void soundChange() override { trace += "soundChange "; }
    void soundMute() override { trace += "soundMute "; }
    void onEnergyEndTime() override { trace += "onEnergyEndTime "; }
    void reloadCreditInfos() override { trace += "reloadCreditInfos "; }

    // What the shell asked of the record, in order.
    std::string trace;

private:
    bool admin_;
};

class WholeAppDriver : public StandinSuite {
protected:
    void SetUp() override {
        StandinSuiteOver::SetUp();
        char pattern[] = "/tmp/doz-startup-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        storage = pattern;
        auto& settings = platform::Settings::instance();
        settings.set("folders.storage", storage.string());
        settings.set("config.gatewayURLRoot", standin().baseUrl());
        // The app's stores in this run's folder, starting empty.
        platform::SharedObjectRegistry::resetForTesting();
        useLanguage("en");
        platform::RuntimeOptions options;
        options.headless = true;
        options.frameRate = 10;
        options.clock = clock;
        runtime = std::make_unique<platform::Runtime>(options);
        // As the program's stage.
        runtime->stage().setColor(0x1B2A49);
    }

    void TearDown() override {
        platform::Tween::killAll();
        if (app) {
            runtime->stage().removeChild(app.get());
            app.reset();
        }
        runtime.reset();
        app::PopMessageMgr::resetForTesting();
        app::Amis::resetForTesting();
        app::Maintenance::resetForTesting();
        app::Assets::resetForTesting();
        app::UiBitmapDatas::resetForTesting();
        ondrel::UISymbolicText::resetForTesting();
        framework::Translator::resetForTesting();
        app::Globals::resetForTesting();
        app::DailyBonus::resetForTesting();
        app::PushNotification::resetForTesting();
        framework::Analytic::resetForTesting();
        framework::InternetChecker::resetForTesting();
        framework::DeviceInfo::resetForTesting();
        platform::DeviceProfile::reload();
        platform::SharedObjectRegistry::resetForTesting();
        auto& settings = platform::Settings::instance();
        settings.erase("folders.storage");
        settings.erase("config.gatewayURLRoot");
        std::error_code ec;
        std::filesystem::remove_all(storage, ec);
        StandinSuiteOver::TearDown();
    }

    static void useLanguage(const std::string& code) {
        framework::DeviceInfo::resetForTesting();
        auto profile = *platform::DeviceProfile::preset("android-phone");
        profile.language = code;
        platform::DeviceProfile::setCurrent(profile);
    }
    // Builds the app and puts it on the stage, which starts it.
    void launch() {
        app = std::make_shared<app::DozuzeZOMobile>();
        runtime->stage().addChild(app);
        // As a device does once it knows its screen: the stage reports its size.
        platform::Event resize(platform::Event::RESIZE);
        runtime->stage().dispatchEvent(resize);
        runtime->loop().advanceFrames(1);
    }
    // The app past its start-up with a player logged in, as the reference data leaves it.
    void launchLoggedIn() {
        launch();
        settle();
        app->setPlayerInfos(std::make_shared<LoggedInPlayer>());
    }
    // Lets every request in flight be answered, and what the answers send in turn.
    void settle() {
        ASSERT_TRUE(
            runtime->loop().runUntil([] { return platform::HttpClient::instance().activeTransfers() == 0; }, 20000));
    }
    void advance(double ms) { runtime->loop().advance(ms); }
    // A tap on the middle of an object on the stage.
    // A toolkit widget is tapped in the middle of its own size, which hidden parts of it do not widen.
    void tapOn(const platform::DisplayObject& object) {
        auto& stage = runtime->stage();
        platform::Point p;
        const auto* element = dynamic_cast<const ondrel::UIElement*>(&object);
        if (element && element->width() > 0 && element->height() > 0) {
            p = object.localToGlobal({element->width() / 2 / object.scaleX(), element->height() / 2 / object.scaleY()});
        } else {
            platform::Rectangle r = object.getBounds(&stage);
            p = {r.x + r.width / 2, r.y + r.height / 2};
        }
        stage.pointerMove(p.x, p.y);
        stage.pointerDown(p.x, p.y);
        stage.pointerUp(p.x, p.y);
    }

    // The stage drawn a second later into build/test-output/<name> (screenshots for docs/screens).
    void shoot(const std::string& name) {
        const auto out = std::filesystem::path(DOZ_BINARY_DIR) / "test-output";
        std::filesystem::create_directories(out);
        advance(1000);
        runtime->renderNow();
        EXPECT_TRUE(runtime->writeScreenshot(out / name)) << name;
    }
    // The stage as it is drawn now, written as a PNG to build/test-output/NAME.
    void writeScreenshot(const std::string& name) {
        auto& stage = runtime->stage();
        platform::BitmapData shot(stage.stageWidth(), stage.stageHeight(), false, 0);
        shot.draw(stage, {}, {}, platform::BlendMode::Normal, std::nullopt, true);
        auto out = std::filesystem::path(DOZ_BINARY_DIR) / "test-output";
        std::filesystem::create_directories(out);
        auto png = shot.encodePNG();
        std::ofstream(out / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    // The gateway actions the stand-in received, oldest first.
    std::vector<std::string> actions() const {
        std::vector<std::string> out;
        for (const auto& entry : standin().log("/gateway.php")) {
            for (const auto& pair : entry["form"]) {
                if (pair[0] == "action") {
                    out.push_back(pair[1].get<std::string>());
                }
            }
        }
        return out;
    }
    // The arguments of each request of the action the stand-in received, oldest first.
    std::vector<nlohmann::json> requestsOf(const std::string& action) const {
        std::vector<nlohmann::json> out;
        for (const auto& entry : standin().log("/gateway.php")) {
            bool match = false;
            nlohmann::json params = nlohmann::json::array();
            for (const auto& pair : entry["form"]) {
                if (pair[0] == "action") {
                    match = pair[1] == action;
                } else if (pair[0] == "params") {
                    params = nlohmann::json::parse(pair[1].get<std::string>(), nullptr, false);
                }
            }
            if (match) {
                out.push_back(params);
            }
        }
        return out;
    }
    // The message of the popup showing now when it is of the type; empty otherwise.
    std::string popupMessage(const std::string& type = "alert") const {
        const auto& shown = app::PopMessageMgr::gI()->currentDescriptor();
        return shown && shown->type() == type ? shown->message() : std::string();
    }
    std::string blockMessage() const {
        const auto& shown = app::PopMessageMgr::gI()->currentDescriptor();
        return shown && shown->type() == "block" ? shown->message() : std::string();
    }
    std::string screenKey() const { return app->screenMgr()->currentKey(); }

    // ---- finding and acting on display objects ----

    // The object at the end of the path of names ("a/b/c"): each name is looked for among the descendants of the
    // object the previous one found, breadth first, from the stage; a path may begin with a screen key, which
    // names the current screen. Null when some name is not found.
    std::shared_ptr<platform::DisplayObject> find(const std::string& path) const {
        std::shared_ptr<platform::DisplayObject> node =
            std::static_pointer_cast<platform::DisplayObject>(runtime->stage().sharedFromThis());
        std::size_t start = 0;
        bool first = true;
        while (node && start <= path.size()) {
            const std::size_t slash = path.find('/', start);
            const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            if (first && app && name == screenKey() && app->screenMgr()->getCurrentScreenInstance()) {
                node = app->screenMgr()->getCurrentScreenInstance();
            } else if (!name.empty()) {
                node = descendant(node, name);
            }
            first = false;
            if (slash == std::string::npos) {
                break;
            }
            start = slash + 1;
        }
        return node;
    }
    static std::shared_ptr<platform::DisplayObject> descendant(const std::shared_ptr<platform::DisplayObject>& root,
                                                               const std::string& name) {
        std::vector<std::shared_ptr<platform::DisplayObject>> level{root};
        while (!level.empty()) {
            std::vector<std::shared_ptr<platform::DisplayObject>> next;
            for (const auto& node : level) {
                auto* container = node->asContainer();
                for (int i = 0; container && i < container->numChildren(); ++i) {
                    auto child = container->getChildAt(i);
                    if (child && child->name() == name) {
                        return child;
                    }
                    if (child) {
                        next.push_back(child);
                    }
                }
            }
            level = std::move(next);
        }
        return nullptr;
    }
    // The object of the path, failing the test when there is none.
    std::shared_ptr<platform::DisplayObject> get(const std::string& path) const {
        auto found = find(path);
        if (!found) {
            ADD_FAILURE() << "no display object at " << path;
            throw std::runtime_error("no display object at " + path);
        }
        return found;
    }
    // A tap on the middle of the object of the path.
    void click(const std::string& path) { tapOn(*get(path)); }
    // The first input text field at or below the object of the path.
    std::shared_ptr<platform::TextField> inputField(const std::string& path) const {
        auto root = get(path);
        std::vector<std::shared_ptr<platform::DisplayObject>> level{root};
        while (!level.empty()) {
            std::vector<std::shared_ptr<platform::DisplayObject>> next;
            for (const auto& node : level) {
                auto field = std::dynamic_pointer_cast<platform::TextField>(node);
                if (field && field->type() == platform::TextFieldType::Input) {
                    return field;
                }
                auto* container = node->asContainer();
                for (int i = 0; container && i < container->numChildren(); ++i) {
                    next.push_back(container->getChildAt(i));
                }
            }
            level = std::move(next);
        }
        ADD_FAILURE() << "no input field at " << path;
        throw std::runtime_error("no input field at " + path);
    }
    // Taps the field of the path and types the text into it, as the keyboard's text input does.
    void type(const std::string& path, const std::string& text) {
        auto field = inputField(path);
        tapOn(*field);
        runtime->stage().setFocus(field.get());
        runtime->stage().textInput(text);
    }
    // Presses and releases Enter in the field of the path.
    void pressEnter(const std::string& path) {
        auto field = inputField(path);
        runtime->stage().setFocus(field.get());
        runtime->stage().keyDown(13, 13);
        runtime->stage().keyUp(13, 13);
    }
    // Lets every request be answered and moves the fake clock in steps of stepMs until the screen of the key is
    // current and visible; false when withinMs of fake time pass first.
    bool waitForScreen(const std::string& key, double withinMs = 10000, double stepMs = 100) {
        for (double waited = 0;; waited += stepMs) {
            settle();
            const auto& shown = app->screenMgr()->getCurrentScreenInstance();
            if (screenKey() == key && shown && shown->visible()) {
                return true;
            }
            if (waited >= withinMs) {
                return false;
            }
            advance(stepMs);
        }
    }
    // The same for any condition of the app.
    bool waitFor(const std::function<bool()>& done, double withinMs = 10000, double stepMs = 100) {
        for (double waited = 0;; waited += stepMs) {
            settle();
            if (done()) {
                return true;
            }
            if (waited >= withinMs) {
                return false;
            }
            advance(stepMs);
        }
    }

    // ---- players ----

    // A new guest through the real login page: the play-now button of the log-in form, then the nickname the
    // stand-in's new guests lack is set on the stand-in and the app started again, which logs in automatically.
    // Ends on the home screen.
    void loginFreshPlayer() {
        launch();
        ASSERT_TRUE(waitForScreen("loginpage"));
        ASSERT_TRUE(waitFor([this] { return find("loginpage/btnJouer") != nullptr; }));
        advance(1000); // the menu's fade
        click("loginpage/btnJouer");
        ASSERT_TRUE(waitFor([this] { return find("loginpage/btnJouerMaintenant") != nullptr; }));
        advance(300);
        click("loginpage/btnJouerMaintenant");
        ASSERT_TRUE(waitFor(
            [this] { return screenKey() == "choixPseudo" || screenKey() == "welcome" || screenKey() == "tutoriel"; }));
        if (screenKey() != "welcome") {
            const std::string id = std::to_string(playerId());
            standin().control("POST", "/_control/players/" + id, {{"pseudo", "Guest" + id}, {"tutoriel", nullptr}});
            relaunch();
            ASSERT_TRUE(waitForScreen("welcome"));
        }
    }
    // A player made through the stand-in's control routes in the given state (a nickname and no tutorial unless
    // the state says otherwise), bound to this device as a guest, and the app started: it logs the player in
    // automatically. Gives the player's id; ends on the first screen.
    std::int64_t loginAs(nlohmann::json state = nlohmann::json::object()) {
        const std::string device = "test-device-" + std::to_string(++devices_);
        state["device"] = device;
        if (!state.contains("pseudo")) {
            state["pseudo"] = "Player" + std::to_string(devices_);
        }
        if (!state.contains("tutoriel")) {
            state["tutoriel"] = nullptr;
        }
        const nlohmann::json made = standin().control("POST", "/_control/players", state);
        rememberGuest(device);
        launch();
        return made.value("id", std::int64_t{0});
    }
    // Makes the store say that the last login was a guest login with this device identifier.
    void rememberGuest(const std::string& device) {
        app::TolmireVandroCache cache;
        cache.storeLogin({{"network", "mobile"}, {"uuid", device}});
        cache.save();
    }
    // The id of the player the session's latest login named, from the player token the app keeps.
    std::int64_t playerId() const {
        const auto& player = app->playerInfo();
        const nlohmann::json id = player ? player->get("id") : nlohmann::json();
        return id.is_number() ? id.get<std::int64_t>() : 0;
    }
    // The app closed; its storage stays.
    void closeApp() {
        platform::Tween::killAll();
        settle();
        runtime->stage().removeChild(app.get());
        app.reset();
        app::PopMessageMgr::resetForTesting();
        app::Amis::resetForTesting();
        app::Maintenance::resetForTesting();
        framework::Translator::resetForTesting();
        app::Globals::resetForTesting();
    }
    // The app closed and started again on the same storage (a second start of the program).
    void relaunch() {
        closeApp();
        launch();
    }

    // The clock starts at the wall clock's time: the stand-in decides with its own whether a maintenance is on.
    std::shared_ptr<platform::FakeClock> clock =
        std::make_shared<platform::FakeClock>(platform::RealClock().unixMillis());
    std::unique_ptr<platform::Runtime> runtime;
    std::shared_ptr<app::DozuzeZOMobile> app;
    std::filesystem::path storage;
    int devices_ = 0;
    // The device's analytics and ad packages, recording what the app reports.
    std::shared_ptr<platform::RecordingAnalyticsService> analytics =
        std::make_shared<platform::RecordingAnalyticsService>();
    std::shared_ptr<platform::RecordingAdService> ads = std::make_shared<platform::RecordingAdService>();

private:
    platform::ServiceProvider<platform::AnalyticsService>::Scope analyticsScope_{
        platform::AnalyticsService::provider(), std::static_pointer_cast<platform::AnalyticsService>(analytics)};
    platform::ServiceProvider<platform::AdService>::Scope adsScope_{platform::AdService::provider(),
                                                                    std::static_pointer_cast<platform::AdService>(ads)};
};

} // namespace testsupport
