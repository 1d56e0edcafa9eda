#pragma once

#include <map>
#include <memory>
#include <string>

namespace platform {
class Event;
class Stage;
} // namespace platform

namespace framework {

// What the app asks about the device: its kind, computer or portable, phone, high-density screen,
// desktop simulator, Amazon device, language and, on Android, the build properties. The facts come
// from the platform's device profile; the kind and the flags derived with it are computed once, at
// the first read that needs them.
class DeviceInfo final {
public:
    static constexpr const char* ANDROID_DEVICE = "ANDROID_DEVICE";
    static constexpr const char* IOS_DEVICE = "IOS_DEVICE";
    static constexpr const char* WIN_MOBILE_DEVICE = "WIN_MOBILE_DEVICE";
    static constexpr const char* COMPUTER_WIN_DEVICE = "COMPUTER_WIN_DEVICE";
    static constexpr const char* COMPUTER_MAC_DEVICE = "COMPUTER_MAC_DEVICE";
    static constexpr const char* COMPUTER_LINUX_DEVICE = "COMPUTER_LINUX_DEVICE";

    // Only static members: constructing one raises "Don't instantiate!".
    DeviceInfo();

    // The device kind; empty while the platform is not recognised (detection then runs again).
    static const std::string& device();
    static bool isComputer();
    static bool isPortableDevice();
    // A screen diagonal of at most 5 inches, seen by any screen-size test so far.
    static bool isPhone();
    // A density above 260 dpi; a value written before the first detection is overwritten by it.
    static bool isHDScreen();
    static void setHDScreen(bool value);
    // The Android build properties, filled once parsed; callers may write into it.
    static std::map<std::string, std::string>& deviceProperties();
    // Does not run the detection.
    static bool isAmazon();
    static bool isAirMobile();
    static void setAirMobile(bool value);
    static bool isWeb();
    static void setWeb(bool value);
    // Recomputed at every read; a written value only lasts until then.
    static bool isAirSimulator();
    static void setAirSimulator(bool value);
    // One of the app's language codes, fixed at the first read.
    static const std::string& deviceLanguage();

    // Keeps the stage and runs the screen-size test on it.
    static void init(const std::shared_ptr<platform::Stage>& stage);
    // Starts reading the Android build properties; they arrive on a later loop turn.
    static void parseInfosFromBuildFile();

    // Forgets every fact, so that a test can run another device profile.
    static void resetForTesting();

private:
    static void detect();
    static void screenSizeTest();
    static void handleDevicePropertiesParsed(platform::Event& event);
};

} // namespace framework
