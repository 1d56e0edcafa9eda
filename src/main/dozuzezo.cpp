/*
 * Starts the game app, or one of its demos, from the command line. Options and settings are read
 * first; then the program either writes the art sheet, hands its links to a running instance, or
 * creates the runtime and fills the stage. A headless run steps a fixed number of frames on a fake
 * clock, while a windowed run stays in the loop until it is closed or its frame count is reached.
 * Both end with a last render and the optional screenshot. The exit status is 2 for a bad setting
 * and 1 for a failure while running.
 */
#include "app/DozuzeZOMobile.h"
#include "app/assets/ArtSheet.h"
#include "app/assets/AssetsInterfaceDozuzeZO.h"
#include "app/mobile/LaunchChannel.h"
#include "app/tools/sound/SoundMgrGetTimer.h"
#include "main/demo/DemoScene.h"
#include "main/demo/FormDemo.h"
#include "main/demo/SoundDemo.h"
#include "main/demo/ToolkitDemo.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/net/HttpClient.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "platform/window/Runtime.h"

#include <CLI/CLI.hpp>

#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    CLI::App cli{"dozuzezo: the game app"};
    bool headless = false;
    int frames = 0;
    std::string screenshot;
    int width = 768, height = 1024;
    double scale = 0;
    std::vector<std::string> settingsFiles;
    std::vector<std::string> overrides;
    std::string demoName;
    cli.add_flag("--headless", headless, "draw off screen, with no window; time runs as fast as it can");
    cli.add_option("--frames", frames, "quit after this many frames (0: run until the window closes)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--screenshot", screenshot, "write the last frame to this PNG file on quitting");
    cli.add_option("--width", width, "stage width")->check(CLI::Range(64, 8192))->capture_default_str();
    cli.add_option("--height", height, "stage height")->check(CLI::Range(64, 8192))->capture_default_str();
    cli.add_option("--scale", scale, "window scale (0 fits the desktop)")->check(CLI::Range(0.0, 8.0));
    // One value per --settings or --set. Otherwise a launch link written after the file name would
    // be taken as a second file instead of reaching the positional links.
    cli.add_option("--settings", settingsFiles, "JSON settings file (repeatable; later ones win)")
        ->check(CLI::ExistingFile)
        ->allow_extra_args(false);
    cli.add_option("--set", overrides, "a setting, key=value (repeatable; wins over files)")->allow_extra_args(false);
    cli.add_option(
           "--demo", demoName,
           "show a demo instead of the game: platform, toolkit, form, or sound (the platform scene with the menu "
           "music)")
        ->check(CLI::IsMember({"platform", "toolkit", "form", "sound"}));
    std::vector<std::string> links;
    cli.add_option("links", links,
                   "launch links of the app's schemes (dozuzezo:key=value&...); with the game already "
                   "running they go to that instance");
    std::string artSheet;
    cli.add_option("--art-sheet", artSheet,
                   "draw every symbol and picture of the art catalogue into this PNG file, then quit");
    cli.footer("A second instance beside a running one needs folders of its own, or it hands its links to the "
               "running one and ends: --set folders.storage=DIR (its key-value stores and launch channel) and --set "
               "folders.caches=DIR (the pictures and files it fetched).");
    CLI11_PARSE(cli, argc, argv);

    auto& settings = platform::Settings::instance();
    // Files come before the --set values so that the latter win, and all of them are applied
    // before anything below reads a setting, such as the frame rate.
    for (const auto& file : settingsFiles) {
        if (!settings.loadFile(file)) {
            return 2;
        }
    }
    for (const auto& assignment : overrides) {
        if (!settings.applyOverride(assignment)) {
            platform::Log::error("--set wants key=value, not '{}'", assignment);
            return 2;
        }
    }
    // For a window 0 means no limit, but the headless loop would draw nothing with it, so it
    // becomes one frame.
    if (headless && frames == 0) {
        frames = 1;
    }

    try {
        // Done before the runtime exists, so no window opens for it.
        if (!artSheet.empty()) {
            app::ArtSheet::write(app::AssetsInterfaceDozuzeZO(), artSheet);
            return 0;
        }
        // A second launch hands its links to the running game and ends.
        if (demoName.empty() && !headless && app::LaunchChannel::handOver(app::LaunchChannel::defaultPath(), links)) {
            return 0;
        }
        platform::RuntimeOptions options;
        options.headless = headless;
        options.width = width;
        options.height = height;
        options.windowScale = scale;
        options.frameRate = settings.getNumber("stage.frameRate", 30);
        // Headless runs are reproducible: the clock only moves from frame to frame.
        if (headless) {
            options.clock = std::make_shared<platform::FakeClock>();
        }
        platform::Runtime runtime(options);
        runtime.stage().setColor(0x1B2A49);
        // Declared after the runtime and therefore destroyed before it, the launch channel first
        // of all, as it works on the runtime's loop.
        std::shared_ptr<app::SoundMgrGetTimer> sounds;
        std::shared_ptr<app::DozuzeZOMobile> game;
        std::unique_ptr<app::LaunchChannel> launches;
        if (demoName.empty()) {
            game = std::make_shared<app::DozuzeZOMobile>();
            runtime.stage().addChild(game);
            // The app starts once the stage reports its real size, as a device's does after the launch.
            platform::Event resize(platform::Event::RESIZE);
            runtime.stage().dispatchEvent(resize);
            // Follows the resize event so that the app has started by the time the links arrive.
            // Each link becomes a JSON string; with no links the handler still runs, with an empty
            // list.
            game->invokeHandler(std::vector<nlohmann::json>(links.begin(), links.end()));
            if (!headless) {
                // The callback holds the game weakly, so the channel does not keep it alive, and
                // links that arrive after it is gone are dropped.
                std::weak_ptr<app::DozuzeZOMobile> weak = game;
                launches = std::make_unique<app::LaunchChannel>(runtime.loop(), app::LaunchChannel::defaultPath(),
                                                                [weak](const std::vector<nlohmann::json>& arguments) {
                                                                    if (auto running = weak.lock()) {
                                                                        running->invokeHandler(arguments);
                                                                    }
                                                                });
            }
        } else if (demoName == "toolkit") {
            runtime.stage().addChild(demo::ToolkitDemo::create());
        } else if (demoName == "form") {
            runtime.stage().addChild(demo::FormDemo::create());
        } else {
            runtime.stage().addChild(demo::DemoScene::create());
        }
        if (demoName == "sound") {
            // Kept in a variable outside the branch because the sounds have to live as long as the
            // run.
            sounds = demo::SoundDemo::start();
        }

        if (headless) {
            // The fake clock moves on only once the transfers under way are answered: the servers answer in real
            // time, and frames that outran them left a loaded machine's run on the splash now and then.
            auto& loop = runtime.loop();
            // One timeout ends the waiting for good. With a request that never finishes, 300
            // frames cost one wait of 10 s rather than 300 of them.
            bool waiting = true;
            for (int frame = 0; frame < frames; ++frame) {
                if (waiting &&
                    !loop.runUntil([] { return platform::HttpClient::instance().activeTransfers() == 0; }, 10000)) {
                    platform::Log::warning("dozuzezo: requests unanswered after 10 s; the frames go on without them");
                    waiting = false;
                }
                loop.advanceFrames(1);
            }
        } else {
            if (frames > 0) {
                auto& loop = runtime.loop();
                // Counts from the current frame number: at 0 with --frames 3 the loop quits once
                // the count reaches 3. The handler runs and draws the frame itself before it
                // checks, so the last frame is complete when the loop ends.
                std::uint64_t last = loop.frameCount() + static_cast<std::uint64_t>(frames);
                loop.setFrameHandler([&runtime, &loop, last] {
                    runtime.stage().runFrame();
                    runtime.renderIfChanged();
                    if (loop.frameCount() >= last) {
                        loop.quit();
                    }
                });
            }
            runtime.run();
        }
        // Brings the picture up to date before it is written, so the screenshot shows the final
        // state of the stage.
        runtime.renderIfChanged();
        if (!screenshot.empty() && !runtime.writeScreenshot(screenshot)) {
            platform::Log::error("could not write the screenshot to '{}'", screenshot);
            return 1;
        }
    } catch (const std::exception& e) {
        platform::Log::error("dozuzezo: {}", e.what());
        return 1;
    }
    return 0;
}
