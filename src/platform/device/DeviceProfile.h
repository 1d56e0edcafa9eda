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
    // One network interface as the platform lists it: its name (on Android "wifi" or "mobile"),
    // whether it is up, and its hardware address ("AA:BB:CC:DD:EE:FF", empty when it has none).
    struct NetworkInterface {
        std::string name;
        bool active = false;
        std::string hardwareAddress;
        bool operator==(const NetworkInterface&) const = default;
    };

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
    // The machine's interfaces (getifaddrs), in Android's names on the Android presets.
    std::vector<NetworkInterface> networkInterfaces;
    std::string vendorIdentifier; // iOS vendor identifier; empty when the platform gives none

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
    // device.language, device.touch, device.simulator, device.buildProp, device.buildPropFile,
    // device.vendorIdentifier and device.networkInterfaces (a JSON list of {"name", "active",
    // "hardwareAddress"}).
    static DeviceProfile fromSettings(const Settings& settings);
    // The interfaces getifaddrs lists, in its order, each name once.
    static std::vector<NetworkInterface> machineNetworkInterfaces();

    // The profile of this run: read from the settings at first use.
    static const DeviceProfile& current();
    static void setCurrent(DeviceProfile profile);
    // Forgets the current profile, so that the next use reads the settings again.
    static void reload();
};

} // namespace platform
