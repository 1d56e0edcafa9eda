#pragma once

// The whole app as the launch builds it (DozuzeZOMobile), headless on a fake clock at 10 frames a second, against a
// stand-in given by its root URL; its storage is a temporary folder. What a whole-app test does to the app (find
// display objects by name path, tap, type, wait for a screen) lives here without the test framework, so that the
// test fixture (WholeAppDriver) and the second app of a test, run in a process of its own (dozuzezo-app-peer),
// drive the app alike. What goes wrong is told to fail(), which each of them reports its own way.

#include "app/DozuzeZOMobile.h"
#include "platform/geom/Rectangle.h"
#include "platform/services/RecordingAdService.h"
#include "platform/services/RecordingAnalyticsService.h"
#include "platform/time/FakeClock.h"
#include "platform/time/RealClock.h"
#include "platform/window/Runtime.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class DisplayObject;
class TextField;
} // namespace platform

namespace testsupport {

class AppSession {
public:
    AppSession() = default;
    virtual ~AppSession() = default;
    AppSession(const AppSession&) = delete;
    AppSession& operator=(const AppSession&) = delete;

    // The storage folder, the settings and the runtime, the app pointed at that gateway root; and all of it undone,
    // with the process-wide state the app leaves behind.
    void openSession(const std::string& gatewayRoot);
    void closeSession();

    static void useLanguage(const std::string& code, const std::string& preset = "android-phone");
    // Builds the app and puts it on the stage, which starts it.
    void launch();
    // Lets every request in flight be answered, and what the answers send in turn.
    void settle();
    void advance(double ms);
    // A tap on the middle of an object on the stage. A toolkit widget is tapped in the middle of its own size,
    // which hidden parts of it do not widen.
    void tapOn(const platform::DisplayObject& object);
    // Where the object is drawn on the stage: what its visible parts paint, cut by the scroll rectangles above it
    // and by the stage; empty when nothing of it shows.
    platform::Rectangle drawnBounds(const platform::DisplayObject& object) const;
    // A press and release where a person taps it: the middle of what is drawn of it. With a window the press goes
    // through the window's own event path (SDL mouse events at window coordinates, mapped back by the window's
    // scale and letterboxing); without one, to the stage at that point. Fails when nothing of it is drawn.
    void tapDrawn(const platform::DisplayObject& object);
    void clickDrawn(const std::string& path);
    // The device's back key, through the window's events when there is a window.
    void pressBack();

    // The stage drawn a second later into build/test-output/<name> (screenshots for docs/screens).
    void shoot(const std::string& name);
    // The stage as it is drawn now, written as a PNG to build/test-output/NAME.
    void writeScreenshot(const std::string& name);

    // The message of the popup showing now when it is of the type; empty otherwise.
    std::string popupMessage(const std::string& type = "alert") const;
    std::string blockMessage() const;
    // Taps a button of the popup once it has slid in, and lets its answer go out; fails without that button.
    void answerPopup(std::size_t button);
    std::string screenKey() const;

    // The object at the end of the path of names ("a/b/c"): each name is looked for among the descendants of the
    // object the previous one found, breadth first, from the stage; a path may begin with a screen key, which
    // names the current screen. Null when some name is not found.
    std::shared_ptr<platform::DisplayObject> find(const std::string& path) const;
    static std::shared_ptr<platform::DisplayObject> descendant(const std::shared_ptr<platform::DisplayObject>& root,
                                                               const std::string& name);
    // The object of the path; fails (and throws) when there is none.
    std::shared_ptr<platform::DisplayObject> get(const std::string& path) const;
    // A tap on the middle of the object of the path.
    void click(const std::string& path);
    // The first input text field at or below the object of the path; fails (and throws) when there is none.
    std::shared_ptr<platform::TextField> inputField(const std::string& path) const;
    // The text of the first text (classic or toolkit) at or below the object of the path; fails without one.
    std::string textAt(const std::string& path) const;
    // Taps the field of the path and types the text into it, as the keyboard's text input does.
    void type(const std::string& path, const std::string& text);
    // Presses and releases Enter in the field of the path.
    void pressEnter(const std::string& path);
    // The screen of the key is current and visible.
    bool screenShows(const std::string& key) const;
    // Lets every request be answered and moves the fake clock in steps of stepMs until the screen of the key is
    // current and visible; false when withinMs of fake time pass first.
    bool waitForScreen(const std::string& key, double withinMs = 10000, double stepMs = 100);
    // The same for any condition of the app.
    bool waitFor(const std::function<bool()>& done, double withinMs = 10000, double stepMs = 100);

    // Makes the store say that the last login was a guest login with this device identifier.
    void rememberGuest(const std::string& device);
    // The id of the player the session's latest login named, from the player token the app keeps.
    std::int64_t playerId() const;
    // The app closed; its storage stays.
    void closeApp();
    // The app closed and started again on the same storage (a second start of the program).
    void relaunch();
    // A GET of the app's loopback address ("http://127.0.0.1:PORT/...") as the system's browser makes it after a
    // sign-in page, the app answering on its loop: the answer's status, -1 (and a failure) when nobody listens.
    int browserGet(const std::string& location);

    // The clock starts at the wall clock's time: the stand-in decides with its own whether a maintenance is on.
    std::shared_ptr<platform::FakeClock> clock =
        std::make_shared<platform::FakeClock>(platform::RealClock().unixMillis());
    // Set before the session opens: frames drawn only when read (screenshots), as a benchmark of the app's own
    // work runs it; the tests draw every frame that changed, as a device does.
    bool drawOnDemand = false;
    // Set before the session opens: the app in a real SDL window on the real clock, sized by windowScale (0 fits the
    // desktop), for a script that clicks where things are drawn; the fake clock above is then not used.
    bool inWindow = false;
    // Set before the session opens: above 0, the app runs in a real SDL window of that scale against its 768 x 1024
    // design (the tests' SDL_VIDEODRIVER=offscreen draws it nowhere), on the fake clock unless inWindow, without
    // sound on the fake clock.
    double windowScale = 0;
    // Set before the session opens: the app's storage in this folder, which outlives the session (a program killed
    // and started again keeps its files); a temporary folder otherwise.
    std::filesystem::path keptStorage;
    // Set before the session opens: the device profile's preset the app runs as ("iphone", "android-phone"...).
    std::string deviceProfile = "android-phone";
    std::unique_ptr<platform::Runtime> runtime;
    std::shared_ptr<app::DozuzeZOMobile> app;
    std::filesystem::path storage;
    // The device's analytics and ad packages, recording what the app reports.
    std::shared_ptr<platform::RecordingAnalyticsService> analytics =
        std::make_shared<platform::RecordingAnalyticsService>();
    std::shared_ptr<platform::RecordingAdService> ads = std::make_shared<platform::RecordingAdService>();

protected:
    // Told what went wrong; the caller then goes on where it can, or throws std::runtime_error.
    virtual void fail(const std::string& why) const = 0;
    // Told, then thrown.
    [[noreturn]] void failAndThrow(const std::string& why) const;

private:
    platform::ServiceProvider<platform::AnalyticsService>::Scope analyticsScope_{
        platform::AnalyticsService::provider(), std::static_pointer_cast<platform::AnalyticsService>(analytics)};
    platform::ServiceProvider<platform::AdService>::Scope adsScope_{platform::AdService::provider(),
                                                                    std::static_pointer_cast<platform::AdService>(ads)};
};

} // namespace testsupport
