#pragma once

// The whole app as the launch builds it (DozuzeZOMobile), headless on a fake clock at 10 frames a second, against a
// real stand-in; its storage is a temporary folder.

#include "app/DozuzeZOMobile.h"
#include "app/Globals.h"
#include "app/assets/Assets.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/ScreenMgr.h"
#include "app/core/ServerDefMgr.h"
#include "app/gui/amis/Amis.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "app/gui/player/IPlayerInfos.h"
#include "app/tools/Maintenance.h"
#include "framework/cache/AirCacheLoader.h"
#include "framework/i18n/Translator.h"
#include "framework/tools/system/DeviceInfo.h"
#include "ondrel/controls/UISymbolicText.h"
#include "platform/core/Settings.h"
#include "platform/device/DeviceProfile.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/net/HttpClient.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "platform/time/RealClock.h"
#include "platform/time/Timer.h"
#include "platform/tween/Tween.h"
#include "platform/window/Runtime.h"
#include "support/StandinSuite.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace apptest {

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

private:
    bool admin_;
};

class WholeApp : public testsupport::StandinSuite {
protected:
    void SetUp() override {
        StandinSuiteOver::SetUp();
        startRuntime();
    }

    void TearDown() override {
        stopApp();
        StandinSuiteOver::TearDown();
    }

    // A fresh runtime and storage for the next app, the stand-in as it is.
    void startRuntime() {
        char pattern[] = "/tmp/doz-startup-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        storage = pattern;
        auto& settings = platform::Settings::instance();
        settings.set("folders.storage", storage.string());
        settings.set("config.gatewayURLRoot", standin().baseUrl());
        useLanguage("en");
        platform::RuntimeOptions options;
        options.headless = true;
        options.frameRate = 10;
        options.clock = clock;
        runtime = std::make_unique<platform::Runtime>(options);
        // As the program's stage.
        runtime->stage().setColor(0x1B2A49);
    }

    // The app, its runtime, its storage and every process-wide state of the app gone; the stand-in keeps its state.
    void stopApp() {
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
        framework::DeviceInfo::resetForTesting();
        platform::DeviceProfile::reload();
        auto& settings = platform::Settings::instance();
        settings.erase("folders.storage");
        settings.erase("config.gatewayURLRoot");
        std::error_code ec;
        std::filesystem::remove_all(storage, ec);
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
    void tapOn(const platform::DisplayObject& object) {
        auto& stage = runtime->stage();
        platform::Rectangle r = object.getBounds(&stage);
        stage.pointerMove(r.x + r.width / 2, r.y + r.height / 2);
        stage.pointerDown(r.x + r.width / 2, r.y + r.height / 2);
        stage.pointerUp(r.x + r.width / 2, r.y + r.height / 2);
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
    std::string blockMessage() const {
        const auto& shown = app::PopMessageMgr::gI()->currentDescriptor();
        return shown && shown->type() == "block" ? shown->message() : std::string();
    }
    std::string screenKey() const { return app->screenMgr()->currentKey(); }

    // The clock starts at the wall clock's time: the stand-in decides with its own whether a maintenance is on.
    std::shared_ptr<platform::FakeClock> clock =
        std::make_shared<platform::FakeClock>(platform::RealClock().unixMillis());
    std::unique_ptr<platform::Runtime> runtime;
    std::shared_ptr<app::DozuzeZOMobile> app;
    std::filesystem::path storage;
};

} // namespace apptest
