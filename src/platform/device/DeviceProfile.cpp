#include "platform/device/DeviceProfile.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace platform {

namespace {

// The platform's language code from a POSIX locale name: "fr_FR.UTF-8" gives "fr", Chinese keeps
// its script region ("zh-CN", "zh-TW"), and "C" or nothing gives "en".
std::string languageFromLocale(std::string_view locale) {
    auto cut = locale.find_first_of(".@");
    if (cut != std::string_view::npos) {
        locale = locale.substr(0, cut);
    }
    if (locale.empty() || locale == "C" || locale == "POSIX") {
        return "en";
    }
    std::string lang;
    std::string region;
    auto sep = locale.find_first_of("_-");
    for (char c : locale.substr(0, sep)) {
        lang.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (sep != std::string_view::npos) {
        for (char c : locale.substr(sep + 1)) {
            region.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        }
    }
    if (lang == "zh") {
        return region == "TW" || region == "HK" || region == "MO" ? "zh-TW" : "zh-CN";
    }
    return lang.empty() ? "en" : lang;
}

std::string machineLanguage() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (value != nullptr && *value != '\0') {
            return languageFromLocale(value);
        }
    }
    return "en";
}

// One stable object, so that a reference from current() stays valid across setCurrent().
std::optional<DeviceProfile>& currentSlot() {
    static std::optional<DeviceProfile> slot;
    return slot;
}

struct PresetFacts {
    const char* name;
    const char* code;
    const char* os;
    int width;
    int height;
    double dpi;
    const char* language;
    bool touch;
    const char* buildProp;
};

// Android build properties of the two Android presets.
constexpr const char* kPhoneBuildProp = "# build properties\n"
                                        "ro.build.display.id=PHONE.140101\n"
                                        "ro.build.version.incremental=140101\n"
                                        "ro.build.version.sdk=19\n"
                                        "ro.build.version.release=4.4.2\n"
                                        "ro.build.description=phone5-user 4.4.2 release-keys\n"
                                        "ro.product.model=Phone 5\n"
                                        "ro.product.brand=generic\n"
                                        "ro.product.name=phone5\n"
                                        "ro.product.board=phone5\n"
                                        "ro.product.cpu.abi=armeabi-v7a\n"
                                        "ro.product.manufacturer=Generic\n"
                                        "ro.opengles.version=196608\n"
                                        "ro.sf.lcd_density=480\n"
                                        "dalvik.vm.heapsize=512m\n";
constexpr const char* kAmazonBuildProp = "ro.build.display.id=TABLET.130501\n"
                                         "ro.build.version.incremental=130501\n"
                                         "ro.build.version.sdk=15\n"
                                         "ro.build.version.release=4.0.3\n"
                                         "ro.build.description=tablet7-user 4.0.3 release-keys\n"
                                         "ro.product.model=Tablet 7\n"
                                         "ro.product.brand=Android\n"
                                         "ro.product.name=tablet7\n"
                                         "ro.product.board=tablet7\n"
                                         "ro.product.cpu.abi=armeabi-v7a\n"
                                         "ro.product.manufacturer=Amazon\n"
                                         "ro.opengles.version=131072\n"
                                         "ro.sf.lcd_density=213\n"
                                         "dalvik.vm.heapsize=256m\n";

// The phone has a 5-inch screen, the tablet a 7-inch one.
constexpr PresetFacts kPresets[] = {
    {"android-phone", "AND", "Linux 3.4.67", 1080, 1920, 441, "fr", true, kPhoneBuildProp},
    {"amazon-tablet", "AND", "Linux 3.0.72", 800, 1280, 216, "en", true, kAmazonBuildProp},
    {"iphone", "IOS", "iPhone OS 7.0.4 iPhone6,1", 640, 1136, 326, "fr", true, ""},
    {"simulator", "MAC", "Mac OS 10.9.5", 768, 1024, 132, "fr", false, ""},
};

// The kinds of link a phone knows: a radio of the cellular network is "mobile"; any other link of
// the machine (Wi-Fi or a cable) plays the phone's "wifi". Loopback is not listed on a phone.
std::vector<DeviceProfile::NetworkInterface> asAndroidInterfaces(std::vector<DeviceProfile::NetworkInterface> list) {
    std::vector<DeviceProfile::NetworkInterface> out;
    for (auto& entry : list) {
        const std::string& n = entry.name;
        if (n == "lo") {
            continue;
        }
        bool cellular = n.starts_with("ww") || n.starts_with("rmnet") || n.starts_with("ppp");
        entry.name = cellular ? "mobile" : "wifi";
        out.push_back(std::move(entry));
    }
    return out;
}

DeviceProfile fromFacts(const PresetFacts& f) {
    DeviceProfile p;
    p.name = f.name;
    p.version = std::string(f.code) + " " + DeviceProfile::kRuntimeVersion;
    p.os = f.os;
    p.screenWidth = f.width;
    p.screenHeight = f.height;
    p.dpi = f.dpi;
    p.language = f.language;
    p.touch = f.touch;
    p.buildProp = f.buildProp;
    p.networkInterfaces = DeviceProfile::machineNetworkInterfaces();
    if (std::string_view(f.code) == "AND") {
        p.networkInterfaces = asAndroidInterfaces(std::move(p.networkInterfaces));
    }
    return p;
}

std::optional<std::vector<DeviceProfile::NetworkInterface>> interfacesFrom(const nlohmann::json& list) {
    if (!list.is_array()) {
        return std::nullopt;
    }
    std::vector<DeviceProfile::NetworkInterface> out;
    for (const auto& item : list) {
        if (!item.is_object() || !item.contains("name") || !item["name"].is_string()) {
            return std::nullopt;
        }
        DeviceProfile::NetworkInterface entry;
        entry.name = item["name"].get<std::string>();
        entry.active = item.contains("active") && item["active"].is_boolean() && item["active"].get<bool>();
        if (item.contains("hardwareAddress") && item["hardwareAddress"].is_string()) {
            entry.hardwareAddress = item["hardwareAddress"].get<std::string>();
        }
        out.push_back(std::move(entry));
    }
    return out;
}

} // namespace

DeviceProfile DeviceProfile::machine() {
    DeviceProfile p;
    p.name = "machine";
    std::string code = "LNX";
    std::string os = "Linux";
    utsname info{};
    if (uname(&info) == 0) {
        std::string_view sys = info.sysname;
        if (sys == "Darwin") {
            code = "MAC";
            os = "Mac OS";
        } else if (sys != "Linux") {
            os = info.sysname;
        }
        os += " ";
        os += info.release;
    }
    p.version = code + " " + kRuntimeVersion;
    p.os = os;
    // The desktop's screen when the window system is up; a plain desktop screen otherwise
    // (headless runs and tests have no display to measure).
    p.screenWidth = 1920;
    p.screenHeight = 1080;
    p.dpi = 96;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_DisplayMode mode{};
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
            p.screenWidth = mode.w;
            p.screenHeight = mode.h;
        }
        float ddpi = 0;
        if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) {
            p.dpi = ddpi;
        }
    }
    p.language = machineLanguage();
    p.touch = false;
    p.networkInterfaces = machineNetworkInterfaces();
    return p;
}

std::vector<DeviceProfile::NetworkInterface> DeviceProfile::machineNetworkInterfaces() {
    std::vector<NetworkInterface> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        Log::warning("network interfaces cannot be listed");
        return out;
    }
    // getifaddrs gives one entry per address; an interface is listed once, where it first shows.
    for (ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
        if (it->ifa_name == nullptr) {
            continue;
        }
        std::string name = it->ifa_name;
        auto found = std::find_if(out.begin(), out.end(), [&](const NetworkInterface& e) { return e.name == name; });
        if (found == out.end()) {
            NetworkInterface entry;
            entry.name = name;
            entry.active = (it->ifa_flags & IFF_UP) != 0 && (it->ifa_flags & IFF_RUNNING) != 0;
            out.push_back(std::move(entry));
            found = out.end() - 1;
        }
        if (it->ifa_addr != nullptr && it->ifa_addr->sa_family == AF_PACKET) {
            const auto* link = reinterpret_cast<const sockaddr_ll*>(it->ifa_addr);
            std::size_t length = std::min<std::size_t>(link->sll_halen, sizeof(link->sll_addr));
            bool allZero = std::all_of(link->sll_addr, link->sll_addr + length, [](unsigned char b) { return b == 0; });
            if (length > 0 && !allZero) {
                std::string text;
                for (std::size_t i = 0; i < length; ++i) {
                    text += fmt::format("{}{:02X}", i == 0 ? "" : ":", link->sll_addr[i]);
                }
                found->hardwareAddress = text;
            }
        }
    }
    freeifaddrs(list);
    return out;
}

std::vector<std::string> DeviceProfile::presetNames() {
    std::vector<std::string> names{"machine"};
    for (const PresetFacts& facts : kPresets) {
        names.emplace_back(facts.name);
    }
    return names;
}

std::optional<DeviceProfile> DeviceProfile::preset(std::string_view name) {
    if (name == "machine") {
        return machine();
    }
    for (const PresetFacts& facts : kPresets) {
        if (name == facts.name) {
            return fromFacts(facts);
        }
    }
    return std::nullopt;
}

DeviceProfile DeviceProfile::fromSettings(const Settings& settings) {
    std::string presetName = settings.getString("device.profile", "machine");
    std::optional<DeviceProfile> base = preset(presetName);
    if (!base) {
        Log::warning("device.profile '{}' is not one of the presets; using the machine's facts", presetName);
        base = machine();
    }
    DeviceProfile p = std::move(*base);
    auto text = [&](const char* key, std::string& field) {
        if (settings.has(key)) {
            field = settings.getString(key);
        }
    };
    auto size = [&](const char* key, int& field) {
        double v = settings.getNumber(key, -1);
        if (settings.has(key)) {
            if (v >= 1 && v <= 100000) {
                field = static_cast<int>(v);
            } else {
                Log::warning("{} must be a size in pixels; kept {}", key, field);
            }
        }
    };
    text("device.version", p.version);
    text("device.os", p.os);
    size("device.screenWidth", p.screenWidth);
    size("device.screenHeight", p.screenHeight);
    if (settings.has("device.dpi")) {
        double v = settings.getNumber("device.dpi", -1);
        if (v > 0 && v <= 10000) {
            p.dpi = v;
        } else {
            Log::warning("device.dpi must be a positive density; kept {}", p.dpi);
        }
    }
    text("device.language", p.language);
    if (settings.has("device.touch")) {
        p.touch = settings.getBool("device.touch", p.touch);
    }
    if (settings.has("device.simulator")) {
        p.simulator = settings.getBool("device.simulator", false);
    }
    text("device.buildProp", p.buildProp);
    text("device.buildPropFile", p.buildPropFile);
    text("device.vendorIdentifier", p.vendorIdentifier);
    if (const nlohmann::json* list = settings.find("device.networkInterfaces")) {
        if (auto interfaces = interfacesFrom(*list)) {
            p.networkInterfaces = std::move(*interfaces);
        } else {
            Log::warning("device.networkInterfaces must be a list of {{\"name\", \"active\", \"hardwareAddress\"}}");
        }
    }
    return p;
}

const DeviceProfile& DeviceProfile::current() {
    auto& slot = currentSlot();
    if (!slot) {
        slot = fromSettings(Settings::instance());
    }
    return *slot;
}

void DeviceProfile::setCurrent(DeviceProfile profile) {
    currentSlot() = std::move(profile);
}

void DeviceProfile::reload() {
    currentSlot().reset();
}

} // namespace platform
