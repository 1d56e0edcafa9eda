/*
 * Runs the whole app inside the test's process and acts on it as a player does. openSession()
 * prepares storage, settings, device profile and runtime, and launch() puts an app on that
 * runtime's stage. closeApp() ends one run and keeps the runtime and the storage for another;
 * closeSession() takes down the rest. Much of the app's state is process-wide, so both reset it
 * piece by piece. Clicks, typing and reading go through the display paths of find(), while
 * advance(), settle() and waitFor() let time and requests pass.
 */
#include "support/AppSession.h"

#include "app/Globals.h"
#include "app/assets/Assets.h"
#include "app/bank/APurchaseMgr.h"
#include "app/bank/Banque.h"
#include "app/bank/IOSPriceTier.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/ScreenMgr.h"
#include "app/core/TolmireVandroCache.h"
#include "app/gui/amis/Amis.h"
#include "app/gui/amis/Defis.h"
#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/com/DailyBonus.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "app/gui/player/PlayerInfos.h"
#include "app/gui/welcome/LoginPage.h"
#include "app/mobile/PushNotification.h"
#include "app/tools/Maintenance.h"
#include "framework/analytics/Analytic.h"
#include "framework/i18n/Translator.h"
#include "framework/social/AFacebookConnect.h"
#include "framework/social/FNetworks.h"
#include "framework/social/gamecenter/GameCenterManager.h"
#include "framework/social/google/GooglePlus.h"
#include "framework/tools/system/DeviceInfo.h"
#include "framework/tools/system/InternetChecker.h"
#include "ondrel/containers/Layer.h"
#include "ondrel/controls/UIFTEText.h"
#include "ondrel/controls/UISymbolicText.h"
#include "ondrel/core/UIElement.h"
#include "ondrel/core/managers/LayerManager.h"
#include "platform/core/Settings.h"
#include "platform/device/DeviceProfile.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/SharedObjectRegistry.h"
#include "platform/store/AmazonPurchasing.h"
#include "platform/store/AppStoreService.h"
#include "platform/store/GooglePlayBilling.h"
#include "platform/text/TextField.h"
#include "platform/time/Loop.h"
#include "platform/tween/Tween.h"
#include "platform/window/SdlBackend.h"
#include "support/ChildProcess.h"

#include <SDL.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace testsupport {

namespace {

// The purchase manager lives for one run of the app: the next launch sets up its own, on new store layers (the
// stores themselves keep their state in the stand-in).
void resetPurchases() {
    app::APurchaseMgr::setInstance(nullptr);
    platform::AppStoreService::provider().reset();
    platform::GooglePlayBilling::provider().reset();
    platform::AmazonPurchasing::provider().reset();
    app::Banque::resetForTesting();
    app::IOSPriceTier::resetForTesting();
}

} // namespace

// Reports through fail and then throws, so that callers such as get() do not go on to use an
// object that was not found.
void AppSession::failAndThrow(const std::string& why) const {
    fail(why);
    throw std::runtime_error(why);
}

void AppSession::openSession(const std::string& gatewayRoot) {
    try {
        // A folder given in keptStorage is used as it is, with what an earlier session left in it;
        // otherwise each session gets a new one.
        storage = keptStorage.empty() ? ChildProcess::makeTempDir("doz-startup") : keptStorage;
    } catch (const std::runtime_error& e) {
        failAndThrow(std::string("cannot make the app's storage folder: ") + e.what());
    }
    auto& settings = platform::Settings::instance();
    // The folder is set before the registry is reset below, so that stores opened from then on lie
    // in it.
    settings.set("folders.storage", storage.string());
    settings.set("config.gatewayURLRoot", gatewayRoot);
    // The app's stores in this run's folder, starting empty.
    platform::SharedObjectRegistry::resetForTesting();
    useLanguage("en", deviceProfile);
    platform::RuntimeOptions options;
    // A window on the real clock for a script that clicks in it, or one on the fake clock for a test that sends its
    // events at window coordinates; headless otherwise.
    options.headless = !inWindow && !(windowScale > 0);
    // At 10 frames a second a frame of the fake clock is 100 ms, so a long wait takes few frames;
    // a real window gets 30.
    options.frameRate = inWindow ? 30 : 10;
    options.clock = inWindow ? nullptr : clock;
    options.drawOnDemand = drawOnDemand;
    options.windowScale = windowScale;
    runtime = std::make_unique<platform::Runtime>(options);
    // As the program's stage.
    runtime->stage().setColor(0x1B2A49);
}

namespace {

// The social sessions last a run of the app.
void endSocialRun() {
    framework::AFacebookConnect::reset();
    framework::FNetworks::reset();
    app::LoginPage::resetForTesting();
}

} // namespace

void AppSession::closeSession() {
    // Tweens go first, so that none still moves an object of the app while it is taken apart.
    platform::Tween::killAll();
    // The app may be gone already, when closeApp() ended the last run without a new launch().
    if (app) {
        runtime->stage().removeChild(app.get());
        app.reset();
    }
    endSocialRun();
    // Before the loop goes: a store layer may still speak to its service while it is let go.
    resetPurchases();
    runtime.reset();
    app::PopMessageMgr::resetForTesting();
    app::Amis::resetForTesting();
    app::Defis::clearDemandeDefi();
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
    framework::GooglePlus::reset();
    framework::GameCenterManager::reset();
    framework::DeviceInfo::resetForTesting();
    platform::DeviceProfile::reload();
    platform::SharedObjectRegistry::resetForTesting();
    auto& settings = platform::Settings::instance();
    // Settings outlive the session, so its own entries are taken out again.
    settings.erase("folders.storage");
    settings.erase("config.gatewayURLRoot");
    // Only a folder made by openSession() is deleted; a kept one is left for the next session. A
    // failed removal is ignored.
    if (keptStorage.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(storage, ec);
    }
}

// Takes the named preset and changes nothing but its language. An unknown preset throws before a
// new profile is set.
void AppSession::useLanguage(const std::string& code, const std::string& preset) {
    framework::DeviceInfo::resetForTesting();
    const auto found = platform::DeviceProfile::preset(preset);
    if (!found) {
        throw std::invalid_argument("no device profile \"" + preset + "\"");
    }
    // Changed as a copy, so the preset itself keeps its language.
    auto profile = *found;
    profile.language = code;
    platform::DeviceProfile::setCurrent(profile);
}

// Needs the runtime of openSession(). A login to be remembered has to be stored before this call.
void AppSession::launch() {
    app = std::make_shared<app::DozuzeZOMobile>();
    runtime->stage().addChild(app);
    // As a device does once it knows its screen: the stage reports its size.
    platform::Event resize(platform::Event::RESIZE);
    // Sent after addChild(), so that the app is already on the stage when the size is reported.
    runtime->stage().dispatchEvent(resize);
    // A fake clock has to be moved to give the app its first frame; on the real clock one turn of
    // the loop is enough.
    if (runtime->loop().fakeClock()) {
        runtime->loop().advanceFrames(1);
    } else {
        runtime->loop().turn();
    }
}

// Turns the loop until no HTTP transfer is active. A timeout is reported through fail but does not
// throw here, so the caller goes on if fail returns.
void AppSession::settle() {
    if (!runtime->loop().runUntil([] { return platform::HttpClient::instance().activeTransfers() == 0; }, 20000)) {
        fail("requests still unanswered after 20 s");
    }
}

void AppSession::advance(double ms) {
    runtime->loop().advance(ms);
}

// Taps the middle of the object by position, straight on the stage. Whatever the stage finds at
// that point gets the tap, so an object lying over the middle takes it.
void AppSession::tapOn(const platform::DisplayObject& object) {
    auto& stage = runtime->stage();
    platform::Point p;
    const auto* element = dynamic_cast<const ondrel::UIElement*>(&object);
    if (element && element->width() > 0 && element->height() > 0) {
        // The element's width is measured with its scale applied, while localToGlobal() takes
        // unscaled coordinates and applies the scale itself. A width of 200 at scaleX 2 therefore
        // has its middle at 200 / 2 / 2 = 50.
        p = object.localToGlobal({element->width() / 2 / object.scaleX(), element->height() / 2 / object.scaleY()});
    } else {
        platform::Rectangle r = object.getBounds(&stage);
        p = {r.x + r.width / 2, r.y + r.height / 2};
    }
    stage.pointerMove(p.x, p.y);
    stage.pointerDown(p.x, p.y);
    stage.pointerUp(p.x, p.y);
}

namespace {

// The stage-space rectangle of a rectangle of the object's space.
platform::Rectangle onStage(const platform::Matrix& toStage, const platform::Rectangle& local) {
    return toStage.apply(local);
}

// What the visible parts below the node paint, in stage space, each cut by the scroll rectangles of the nodes between
// it and the root of the walk.
platform::Rectangle paintedBelow(const platform::DisplayObject& node) {
    // A hidden or fully transparent node paints nothing, and neither does anything below it; a
    // mask only cuts other objects.
    if (!node.visible() || node.alpha() <= 0 || node.isMask()) {
        return {};
    }
    platform::Rectangle painted;
    if (node.hasContent()) {
        // The content is placed with the matrix its children use, and the scroll window further
        // down with the node's own matrix, because scrolling moves what is inside the window but
        // not the window.
        painted = onStage(node.childrenConcatenatedMatrix(), node.contentBounds(true));
    }
    if (const auto* container = node.asContainer()) {
        for (const auto& child : container->children()) {
            // The union is again one rectangle, so a gap between two parts counts as painted.
            painted = painted.united(paintedBelow(*child));
        }
    }
    // Cut after the children are added, so that they are clipped along with the node's own
    // content.
    if (const auto& scroll = node.scrollRect()) {
        painted = painted.intersection(onStage(node.concatenatedMatrix(), {0, 0, scroll->width, scroll->height}));
    }
    return painted;
}

} // namespace

// paintedBelow() deals with the object and what is under it; this adds what the parents do to it.
// One hidden parent leaves nothing, and each parent's scroll window cuts the rest, as does the
// edge of the stage.
platform::Rectangle AppSession::drawnBounds(const platform::DisplayObject& object) const {
    platform::Rectangle drawn = paintedBelow(object);
    for (const platform::DisplayObject* above = object.listParent(); above; above = above->listParent()) {
        if (!above->visible()) {
            return {};
        }
        if (const auto& scroll = above->scrollRect()) {
            // An object from x 300 to 500 in a list whose window covers 0 to 400 keeps 300 to 400,
            // so tapDrawn() aims at 350 and not at the cut edge.
            drawn = drawn.intersection(onStage(above->concatenatedMatrix(), {0, 0, scroll->width, scroll->height}));
        }
    }
    const auto& stage = runtime->stage();
    return drawn.intersection(
        {0, 0, static_cast<double>(stage.stageWidth()), static_cast<double>(stage.stageHeight())});
}

// Unlike tapOn(), aims at the middle of the part that can be seen, which matters for a row half
// scrolled out of its list. With a window the tap travels as SDL events, so the window's own
// mapping and event reading take part as well.
void AppSession::tapDrawn(const platform::DisplayObject& object) {
    const platform::Rectangle drawn = drawnBounds(object);
    if (drawn.isEmpty()) {
        failAndThrow("nothing of " + object.name() + " is drawn");
    }
    const double sx = drawn.x + drawn.width / 2;
    const double sy = drawn.y + drawn.height / 2;
    auto* window = runtime->window();
    if (!window) {
        auto& stage = runtime->stage();
        stage.pointerMove(sx, sy);
        stage.pointerDown(sx, sy);
        stage.pointerUp(sx, sy);
        return;
    }
    const platform::Point at = window->toWindow(sx, sy);
    // SDL's mouse events carry whole window pixels, so the mapped point is rounded.
    const int wx = static_cast<int>(std::lround(at.x));
    const int wy = static_cast<int>(std::lround(at.y));
    SDL_Event move{};
    move.motion.type = SDL_MOUSEMOTION;
    move.motion.x = wx;
    move.motion.y = wy;
    SDL_PushEvent(&move);
    // Press and release are queued after the move and in this order, as SDL hands events out in
    // the order they were pushed.
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event press{};
        press.button.type = type;
        press.button.button = SDL_BUTTON_LEFT;
        press.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        press.button.clicks = 1;
        press.button.x = wx;
        press.button.y = wy;
        SDL_PushEvent(&press);
    }
    // The loop's next turn reads them.
    advance(0);
}

void AppSession::clickDrawn(const std::string& path) {
    tapDrawn(*get(path));
}

// Without a window the stage is told directly. With one, a press and a release of SDL's code for
// Android's back button go through the event queue, and advance(0) has the loop read them without
// moving the time.
void AppSession::pressBack() {
    if (!runtime->window()) {
        runtime->stage().backKey();
        return;
    }
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event key{};
        key.key.type = type;
        key.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        key.key.keysym.sym = SDLK_AC_BACK;
        key.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
        SDL_PushEvent(&key);
    }
    advance(0);
}

void AppSession::shoot(const std::string& name) {
    const auto out = std::filesystem::path(DOZ_BINARY_DIR) / "test-output";
    std::filesystem::create_directories(out);
    // Lets a second pass, so that short animations can end before the picture is taken; the clock
    // has therefore moved for whatever the test does next.
    advance(1000);
    // Draws now, so the picture does not depend on when the loop last drew, which matters with
    // drawOnDemand.
    runtime->renderNow();
    if (!runtime->writeScreenshot(out / name)) {
        fail("cannot write the screenshot " + name);
    }
}

// Draws the stage into a bitmap of its own and leaves the clock alone, so it can catch a moment in
// the middle of an animation, which shoot() would let pass.
void AppSession::writeScreenshot(const std::string& name) {
    auto& stage = runtime->stage();
    platform::BitmapData shot(stage.stageWidth(), stage.stageHeight(), false, 0);
    shot.draw(stage, {}, {}, platform::BlendMode::Normal, std::nullopt, true);
    auto out = std::filesystem::path(DOZ_BINARY_DIR) / "test-output";
    std::filesystem::create_directories(out);
    auto png = shot.encodePNG();
    std::ofstream(out / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// Gives an empty string both when no popup shows and when the one showing is of another type.
std::string AppSession::popupMessage(const std::string& type) const {
    const auto& shown = app::PopMessageMgr::gI()->currentDescriptor();
    return shown && shown->type() == type ? shown->message() : std::string();
}

std::string AppSession::blockMessage() const {
    return popupMessage("block");
}

// Buttons count from 0. The first 600 ms give the popup time to come up before its buttons are
// looked at; the second let the answer take effect, and settle() then waits for the requests it
// may have sent.
void AppSession::answerPopup(std::size_t button) {
    advance(600);
    const auto& buttons = app::PopMessageMgr::gI()->buttons();
    if (button >= buttons.size()) {
        const std::string why =
            "the popup has " + std::to_string(buttons.size()) + " buttons, not a button " + std::to_string(button);
        failAndThrow(why);
    }
    tapOn(*buttons[button]);
    advance(600);
    settle();
}

std::string AppSession::screenKey() const {
    return app->screenMgr()->currentKey();
}

namespace {

// The layer manager hands its children out only as layers.
std::shared_ptr<platform::DisplayObject> childAt(const platform::DisplayObjectContainer& container, int index) {
    if (const auto* layers = dynamic_cast<const ondrel::LayerManager*>(&container)) {
        return layers->getLayerAt(index);
    }
    return container.getChildAt(index);
}

} // namespace

// Walks the path from the stage, one name at a time. With the screen "amis" current,
// "amis/txt_pseudo_ami" goes straight to that screen's instance and then to the nearest object of
// the second name, at any depth below it. A name that is not found ends the walk with null.
std::shared_ptr<platform::DisplayObject> AppSession::find(const std::string& path) const {
    std::shared_ptr<platform::DisplayObject> node =
        std::static_pointer_cast<platform::DisplayObject>(runtime->stage().sharedFromThis());
    std::size_t start = 0;
    bool first = true;
    while (node && start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Only the first name can mean the current screen. Later ones are looked up by object
        // name, even when they equal the screen's key.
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

namespace {

// The first object at or below the root, breadth first, that the test accepts.
std::shared_ptr<platform::DisplayObject>
firstBelow(const std::shared_ptr<platform::DisplayObject>& root,
           const std::function<bool(const std::shared_ptr<platform::DisplayObject>&)>& accept) {
    // Searches one whole level before the next, so a shallow match wins over a deeper one that
    // comes earlier in the display list. The root is offered to the test too.
    std::vector<std::shared_ptr<platform::DisplayObject>> level{root};
    while (!level.empty()) {
        std::vector<std::shared_ptr<platform::DisplayObject>> next;
        for (const auto& node : level) {
            if (accept(node)) {
                return node;
            }
            auto* container = node->asContainer();
            // An object that is no container gives null here, and the loop does not start.
            for (int i = 0; container && i < container->numChildren(); ++i) {
                if (auto child = childAt(*container, i)) {
                    next.push_back(child);
                }
            }
        }
        level = std::move(next);
    }
    return nullptr;
}

} // namespace

std::shared_ptr<platform::DisplayObject> AppSession::descendant(const std::shared_ptr<platform::DisplayObject>& root,
                                                                const std::string& name) {
    return firstBelow(root, [&](const std::shared_ptr<platform::DisplayObject>& node) {
        // The root is left out, so that "a/a" finds a second object of that name inside the first.
        return node != root && node->name() == name;
    });
}

std::shared_ptr<platform::DisplayObject> AppSession::get(const std::string& path) const {
    auto found = find(path);
    if (!found) {
        failAndThrow("no display object at " + path);
    }
    return found;
}

void AppSession::click(const std::string& path) {
    tapOn(*get(path));
}

// The path may name the field or something that contains it; text fields that only display are
// passed over.
std::shared_ptr<platform::TextField> AppSession::inputField(const std::string& path) const {
    auto found = firstBelow(get(path), [](const std::shared_ptr<platform::DisplayObject>& node) {
        auto field = std::dynamic_pointer_cast<platform::TextField>(node);
        return field && field->type() == platform::TextFieldType::Input;
    });
    if (!found) {
        failAndThrow("no input field at " + path);
    }
    return std::static_pointer_cast<platform::TextField>(found);
}

// Reads the first text at or below the path, of either of the two kinds of text object the app
// uses.
std::string AppSession::textAt(const std::string& path) const {
    auto found = firstBelow(get(path), [](const std::shared_ptr<platform::DisplayObject>& node) {
        return dynamic_cast<const platform::TextField*>(node.get()) ||
               dynamic_cast<const ondrel::UIFTEText*>(node.get());
    });
    if (!found) {
        failAndThrow("no text at " + path);
    }
    return app::CardBaseMc::fieldText(found.get());
}

void AppSession::type(const std::string& path, const std::string& text) {
    auto field = inputField(path);
    tapOn(*field);
    // The tap comes first, as a player's would, but the focus is set outright, so the text reaches
    // this field even if something else took the tap.
    runtime->stage().setFocus(field.get());
    runtime->stage().textInput(text);
}

void AppSession::pressEnter(const std::string& path) {
    auto field = inputField(path);
    // The key goes to the object with the focus, so the focus is put on this field first, whatever
    // was used before.
    runtime->stage().setFocus(field.get());
    runtime->stage().keyDown(13, 13);
    runtime->stage().keyUp(13, 13);
}

bool AppSession::screenShows(const std::string& key) const {
    const auto& shown = app->screenMgr()->getCurrentScreenInstance();
    // The key alone is not enough: the screen must also have an instance, and that one must be
    // visible.
    return screenKey() == key && shown && shown->visible();
}

bool AppSession::waitForScreen(const std::string& key, double withinMs, double stepMs) {
    return waitFor([this, &key] { return screenShows(key); }, withinMs, stepMs);
}

// Requests are settled before each test, so the condition sees their results. It is tested at
// least once, even with withinMs 0, and the time may run over by part of a step: 250 ms in steps
// of 100 tests at 0, 100, 200 and 300. stepMs must be above 0, or a condition that stays false is
// never given up.
bool AppSession::waitFor(const std::function<bool()>& done, double withinMs, double stepMs) {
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

// Writes the guest login into the app's own cache, where the next launch finds it. Call it after
// openSession(), which chooses the storage folder, and before launch().
void AppSession::rememberGuest(const std::string& device) {
    app::TolmireVandroCache cache;
    cache.storeLogin({{"network", "mobile"}, {"uuid", device}});
    cache.save();
}

// 0 stands for no player: no panel yet, or an id that is missing or not a number.
std::int64_t AppSession::playerId() const {
    const auto& player = app->playerInfo();
    const nlohmann::json id = player ? player->get("id") : nlohmann::json();
    return id.is_number() ? id.get<std::int64_t>() : 0;
}

// Ends one run as a player closing the app would: the runtime, settings and storage stay, so
// launch() can follow. An app must be running.
void AppSession::closeApp() {
    platform::Tween::killAll();
    // Waits for open requests while the app still exists, so that no answer arrives for objects
    // already gone.
    settle();
    runtime->stage().removeChild(app.get());
    app.reset();
    endSocialRun();
    resetPurchases();
    app::PopMessageMgr::resetForTesting();
    app::Amis::resetForTesting();
    app::Maintenance::resetForTesting();
    framework::Translator::resetForTesting();
    app::Globals::resetForTesting();
    // A new run starts its push module again.
    app::PushNotification::resetForTesting();
}

// Plays the browser that is sent back to the address where the app listens, and gives the HTTP
// status, or -1 when there is no such server or no proper answer.
int AppSession::browserGet(const std::string& location) {
    const std::string prefix = "http://127.0.0.1:";
    if (location.rfind(prefix, 0) != 0) {
        fail("not the app's loopback address: " + location);
        return -1;
    }
    const std::size_t slash = location.find('/', prefix.size());
    // From a location ending in ":8123/back?a=1", the port is 8123 and the request asks for
    // "/back?a=1".
    const int port = std::stoi(location.substr(prefix.size(), slash - prefix.size()));
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The system completes the connection for a listening socket by itself, so this works although
    // the app's loop is not turning meanwhile.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        fail("the app does not listen on " + location);
        return -1;
    }
    const std::string request =
        "GET " + location.substr(slash) + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    // The server runs on the loop of this same process. A blocking read would stop the loop that
    // has to write the answer, so each try returns at once and waitFor() turns the loop in
    // between.
    waitFor([&] {
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            answer.append(buffer, static_cast<std::size_t>(n));
        }
        // Zero means that the server closed the connection, which ends the answer; nothing to read
        // yet gives -1 and the wait goes on. After a timeout, what has come so far is used.
        return n == 0;
    });
    ::close(fd);
    // "HTTP/1.1 " is nine characters long, so the three digits of the status begin at index 9:
    // "HTTP/1.1 200 OK" gives 200.
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(answer.substr(9, 3)) : -1;
}

// The storage is untouched in between, so the new run finds the login and the other data the last
// one saved.
void AppSession::relaunch() {
    closeApp();
    launch();
}

} // namespace testsupport
