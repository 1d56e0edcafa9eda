#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Settings;

// What the runtime reports about the device the app runs on: its version string ("LNX 20,0,0,0":
// a three-letter platform code, a blank, four numbers), operating-system text, screen size and
// density, language, touch support and, on Android, the build-property file. By default these are
// the machine's own facts; the setting "device.profile" picks a named preset and the other
// "device.*" keys replace single facts, so every device path can be run on a desktop.
struct DeviceProfile {
    std::string name;              // preset name, "machine" for the machine's own facts
    std::string version;           // the runtime's version string
    std::string os;                // the operating-system text
    int screenWidth = 0;           // pixels
    int screenHeight = 0;          // pixels
    double dpi = 96;               // screen density, dots per inch
    std::string language;          // the platform's language code: "fr", "en", "zh-CN" ...
    bool touch = false;            // the device supports touch events
    std::optional<bool> simulator; // when set, forces the answer of the desktop-simulator test
    std::string buildProp;         // Android build-property file text ("key=value" lines)
    std::string buildPropFile;     // or the path of one (read when buildProp is empty)

    // The runtime version our platform reports after the platform code.
    static constexpr const char* kRuntimeVersion = "20,0,0,0";

    // The facts of this machine (a Linux desktop on this build).
    static DeviceProfile machine();
    // "machine", "android-phone", "amazon-tablet", "iphone", "simulator"; nullopt for another name.
    static std::optional<DeviceProfile> preset(std::string_view name);
    static std::vector<std::string> presetNames();
    // The preset named by "device.profile" (the machine's facts when unset or unknown, with a
    // warning for an unknown name), then each "device.*" fact given:
    // device.version, device.os, device.screenWidth, device.screenHeight, device.dpi,
    // device.language, device.touch, device.simulator, device.buildProp, device.buildPropFile.
    static DeviceProfile fromSettings(const Settings& settings);

    // The profile of this run: read from the settings at first use.
    static const DeviceProfile& current();
    static void setCurrent(DeviceProfile profile);
    // Forgets the current profile, so that the next use reads the settings again.
    static void reload();
};

} // namespace platform
