// dozuzezo-app-peer: a second whole app for a test, in a process of its own (the app's models and Globals are
// process-wide). It runs the headless app on its own fake clock against the stand-in at --gateway-root, writes
// "ready" once it can take commands, then answers each line of its standard input (AppPeerCommand) with one line:
// "ok", "ok VALUE" (newlines and backslashes escaped) or "error WHY". What the app logs goes to standard error.
// With --window the app runs in a real SDL window on the real clock, its loop turning between commands, and tells
// where things are drawn (AppPeerWindow) for a script that clicks there through the X server.

#include "app/core/PopMessageMgr.h"
#include "app/core/ScreenMgr.h"
#include "app/gui/game/MatchMaking.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/time/Loop.h"
#include "support/AppPeerCommand.h"
#include "support/AppPeerWindow.h"
#include "support/AppSession.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

using testsupport::AppPeerCommand;
using Verb = AppPeerCommand::Verb;

class AppPeer final : public testsupport::AppSession {
public:
    // Gives the value of the answer; throws for an error.
    std::string execute(const AppPeerCommand& command) {
        const bool started = app != nullptr;
        const bool starts = command.verb == Verb::Login || command.verb == Verb::Launch;
        if (starts ? started : !started && command.verb != Verb::Quit) {
            throw std::runtime_error(started ? "the app is already started" : "the app is not started: login first");
        }
        switch (command.verb) {
        case Verb::Login:
            rememberGuest(command.word);
            launch();
            return {};
        case Verb::Close:
            closeApp();
            return {};
        case Verb::Launch:
            launch();
            return {};
        case Verb::Show:
            show(command.word);
            settle();
            return {};
        case Verb::Click:
            click(command.word);
            settle();
            return {};
        case Verb::Type:
            type(command.word, command.text);
            return {};
        case Verb::Enter:
            pressEnter(command.word);
            settle();
            return {};
        case Verb::Advance:
            advance(static_cast<double>(command.number));
            settle();
            return {};
        case Verb::Settle:
            settle();
            return {};
        case Verb::Wait: {
            // One of the keys; on the real clock the steps are real time.
            const auto shows = [&] { return !shownOf(command.word).empty(); };
            const double ms = static_cast<double>(command.number) * 100;
            if (!(runtime->loop().fakeClock() ? waitFor(shows, ms) : runtime->loop().runUntil(shows, ms))) {
                throw std::runtime_error("the screen is \"" + screenKey() + "\" after " +
                                         std::to_string(command.number) + " steps");
            }
            return command.word.find(',') == std::string::npos ? std::string() : shownOf(command.word);
        }
        case Verb::Run:
            // The clock stands still: the screen is current, though a fade in may still hide it.
            if (!runtime->loop().runUntil([&] { return screenKey() == command.word; },
                                          static_cast<double>(command.number))) {
                throw std::runtime_error("the screen is \"" + screenKey() + "\" after " +
                                         std::to_string(command.number) + " ms");
            }
            return {};
        case Verb::Text:
            return textAt(command.word);
        case Verb::Frame: {
            auto clip = std::dynamic_pointer_cast<platform::MovieClip>(get(command.word));
            if (!clip) {
                throw std::runtime_error(command.word + " is no movie clip");
            }
            return std::to_string(clip->currentFrame());
        }
        case Verb::Visible:
            return shown(*get(command.word)) ? "true" : "false";
        case Verb::Screen:
            return screenKey();
        case Verb::Popup: {
            const auto& current = app::PopMessageMgr::gI()->currentDescriptor();
            return current ? current->type() + " " + current->message() : "none";
        }
        case Verb::Answer:
            if (!app::PopMessageMgr::gI()->currentDescriptor()) {
                throw std::runtime_error("no popup shows");
            }
            answerPopup(static_cast<std::size_t>(command.number));
            return {};
        case Verb::Shoot:
            shoot(command.word);
            return {};
        case Verb::Window:
            return window_.windowId();
        case Verb::Where:
            return window_.where(command.word, static_cast<double>(command.number));
        case Verb::Gone:
            return window_.gone(command.word, static_cast<double>(command.number));
        case Verb::Hit:
            return window_.hit(static_cast<double>(command.number), static_cast<double>(command.second));
        case Verb::Duel:
            return window_.duelMove(static_cast<double>(command.number));
        case Verb::Tree:
            return window_.tree(command.word);
        case Verb::Buy:
            app->handleGatewayCommonErrors(
                {{"error",
                  {{"type", "currency"}, {"currency", "coins"}, {"forceInApp", true}, {"inAppId", command.word}}}});
            if (!waitFor([&] { return find("paymentSheet/btnBuy") != nullptr; })) {
                throw std::runtime_error("no payment sheet for " + command.word);
            }
            return {};
        case Verb::Quit:
            return {};
        }
        return {};
    }

protected:
    void fail(const std::string& why) const override { throw std::runtime_error(why); }

private:
    // The screens a peer opens as the other screens' buttons do.
    void show(const std::string& key) {
        auto& screens = *app->screenMgr();
        if (key == app::ScreenMgr::KEY_AMIS) {
            screens.chargerAmis();
        } else if (key == app::ScreenMgr::KEY_DEFIS) {
            screens.chargerDefis();
        } else if (key == app::ScreenMgr::KEY_INVITATIONS) {
            screens.chargerInvitations();
        } else if (key == app::ScreenMgr::KEY_WELCOME) {
            screens.chargerWelcome();
        } else if (key == "pve") {
            app::MatchMaking::playPve();
        } else {
            throw std::runtime_error("show opens amis, defis, invitations, welcome or pve, not \"" + key + "\"");
        }
    }
    // The key of the list ("a,b,c") whose screen shows, "@popup" standing for any popup; empty when none does.
    std::string shownOf(const std::string& keys) const {
        for (std::size_t start = 0; start <= keys.size();) {
            const std::size_t comma = std::min(keys.find(',', start), keys.size());
            const std::string key = keys.substr(start, comma - start);
            if (key == "@popup" ? app::PopMessageMgr::gI()->currentDescriptor() != nullptr : screenShows(key)) {
                return key;
            }
            start = comma + 1;
        }
        return {};
    }
    testsupport::AppPeerWindow window_{*this};

    // Visible with all its parents.
    static bool shown(const platform::DisplayObject& object) {
        for (const platform::DisplayObject* node = &object; node; node = node->parent()) {
            if (!node->visible()) {
                return false;
            }
        }
        return true;
    }
};

// One line of the answer, whatever the value holds.
std::string escaped(const std::string& value) {
    std::string out;
    for (char c : value) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli{"dozuzezo-app-peer: a second app of a test, driven by lines on its standard input"};
    std::string gatewayRoot;
    cli.add_option("--gateway-root", gatewayRoot, "the stand-in's root URL, http://127.0.0.1:PORT/")->required();
    bool inWindow = false;
    double windowScale = 0;
    cli.add_flag("--window", inWindow, "run the app in a real window on the real clock");
    cli.add_option("--scale", windowScale, "the window's scale against the stage (0 fits the desktop)")
        ->check(CLI::Range(0.0, 4.0));
    std::string storage;
    cli.add_option("--storage", storage, "the app's storage folder, kept after the peer ends (default: a new one)");
    std::string deviceProfile = "android-phone";
    cli.add_option("--device-profile", deviceProfile, "the device the app runs as (a preset's name)");
    CLI11_PARSE(cli, argc, argv);
    // Tests reach only loopback.
    const std::string loopback = "http://127.0.0.1:";
    if (gatewayRoot.rfind(loopback, 0) != 0 || gatewayRoot.back() != '/') {
        std::cerr << "dozuzezo-app-peer: --gateway-root must be " << loopback << "PORT/\n";
        return 2;
    }
    // The answers go to the real standard output; whatever else writes there goes to standard error.
    const int answerFd = dup(STDOUT_FILENO);
    if (answerFd < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::perror("dozuzezo-app-peer");
        return 1;
    }
    FILE* answers = fdopen(answerFd, "w");
    auto say = [answers](const std::string& line) {
        std::fputs((line + "\n").c_str(), answers);
        std::fflush(answers);
    };

    AppPeer peer;
    peer.inWindow = inWindow;
    peer.windowScale = windowScale;
    peer.keptStorage = storage;
    peer.deviceProfile = deviceProfile;
    try {
        peer.openSession(gatewayRoot);
    } catch (const std::exception& error) {
        std::cerr << "dozuzezo-app-peer: " << error.what() << "\n";
        return 1;
    }
    say("ready");
    testsupport::LineReader input(STDIN_FILENO);
    auto& loop = peer.runtime->loop();
    while (!input.ended() && !loop.quitRequested()) {
        std::optional<std::string> line;
        if (inWindow) {
            // The window keeps showing and taking input while the script thinks.
            loop.runUntil(
                [&] {
                    line = input.next(0);
                    return line || input.ended() || loop.quitRequested();
                },
                3600000);
        } else {
            line = input.next(-1);
        }
        if (!line) {
            continue;
        }
        try {
            const AppPeerCommand command = AppPeerCommand::parse(*line);
            const std::string value = peer.execute(command);
            say(value.empty() ? "ok" : "ok " + escaped(value));
            if (command.verb == Verb::Quit) {
                break;
            }
        } catch (const std::exception& error) {
            say(std::string("error ") + escaped(error.what()));
        }
    }
    peer.closeSession();
    std::fclose(answers);
    return 0;
}
