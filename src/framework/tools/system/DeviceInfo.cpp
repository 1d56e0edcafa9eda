#include "framework/tools/system/DeviceInfo.h"

#include "framework/events/ListenerMgr.h"
#include "framework/tools/system/SWFTools.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/device/DevicePropertyReader.h"
#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace framework {

namespace {

struct State {
    std::string device;
    bool computer = false;
    bool portable = false;
    bool phone = false;
    bool hdScreen = false;
    bool amazon = false;
    bool airMobile = false;
    bool web = false;
    bool simulator = false;
    bool languageRead = false;
    std::string language;
    std::weak_ptr<platform::Stage> stage;
    std::map<std::string, std::string> properties;
    std::shared_ptr<platform::DevicePropertyReader> reader;
};

State& state() {
    static State s;
    return s;
}

const platform::ListenerKey& parsedKey() {
    static const platform::ListenerKey key = platform::ListenerKey::of(&state(), 1);
    return key;
}

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

constexpr double kHighDensityDpi = 260;
constexpr double kPhoneDiagonalInches = 5;

} // namespace

DeviceInfo::DeviceInfo() {
    throw platform::Error("Don't instantiate!");
}

void DeviceInfo::detect() {
    State& s = state();
    if (!s.device.empty()) {
        return;
    }
    const platform::DeviceProfile& profile = platform::DeviceProfile::current();
    platform::Log::debug("DeviceInfo version : {}", profile.version);
    platform::Log::debug("DeviceInfo os : {}", profile.os);
    platform::Log::debug("DeviceInfo screenResolutionX : {}", profile.screenWidth);
    platform::Log::debug("DeviceInfo screenResolutionY : {}", profile.screenHeight);

    std::string code = profile.version.substr(0, 3);
    const std::string& os = profile.os;
    bool startParse = false;
    if (code == "WIN") {
        s.device = contains(os, "Mobile") || contains(os, "SmartPhone") ? WIN_MOBILE_DEVICE : COMPUTER_WIN_DEVICE;
    } else if (code == "IOS") {
        s.device = IOS_DEVICE;
    } else if (code == "MAC") {
        if (contains(os, "iPhone") && contains(os, "iPad")) {
            s.device = IOS_DEVICE;
        } else if (contains(os, "Mac")) {
            s.device = COMPUTER_MAC_DEVICE;
        } else {
            platform::Log::warning("WARNING : DeviceInfo::get device : Unknown device OS on MAC player type {}", os);
        }
    } else if (code == "LNX") {
        s.device = COMPUTER_LINUX_DEVICE;
    } else if (code == "AND") {
        s.device = ANDROID_DEVICE;
        s.amazon = false;
        startParse = true;
    } else {
        platform::Log::warning("WARNING : DeviceInfo::get device : Unknown device version type {}", code);
    }

    s.computer = s.device.rfind("COMPUTER", 0) == 0;
    s.portable = s.device == ANDROID_DEVICE || s.device == IOS_DEVICE || s.device == WIN_MOBILE_DEVICE;
    s.hdScreen = profile.dpi > kHighDensityDpi;
    screenSizeTest();
    if (startParse) {
        parseInfosFromBuildFile();
    }
}

void DeviceInfo::screenSizeTest() {
    State& s = state();
    const platform::DeviceProfile& profile = platform::DeviceProfile::current();
    double width = profile.screenWidth;
    double height = profile.screenHeight;
    if (auto stage = s.stage.lock()) {
        width = stage->stageWidth();
        height = stage->stageHeight();
    }
    if (!(profile.dpi > 0)) {
        return;
    }
    double longSide = std::max(width, height) / profile.dpi;
    double shortSide = std::min(width, height) / profile.dpi;
    double diagonal = std::sqrt(longSide * longSide + shortSide * shortSide);
    if (diagonal <= kPhoneDiagonalInches) {
        s.phone = true;
    }
}

const std::string& DeviceInfo::device() {
    detect();
    return state().device;
}

bool DeviceInfo::isComputer() {
    detect();
    return state().computer;
}

bool DeviceInfo::isPortableDevice() {
    detect();
    return state().portable;
}

bool DeviceInfo::isPhone() {
    detect();
    return state().phone;
}

bool DeviceInfo::isHDScreen() {
    detect();
    return state().hdScreen;
}

void DeviceInfo::setHDScreen(bool value) {
    state().hdScreen = value;
}

std::map<std::string, std::string>& DeviceInfo::deviceProperties() {
    detect();
    return state().properties;
}

bool DeviceInfo::isAmazon() {
    return state().amazon;
}

bool DeviceInfo::isAirMobile() {
    return state().airMobile;
}
void DeviceInfo::setAirMobile(bool value) {
    state().airMobile = value;
}
bool DeviceInfo::isWeb() {
    return state().web;
}
void DeviceInfo::setWeb(bool value) {
    state().web = value;
}

bool DeviceInfo::isAirSimulator() {
    const platform::DeviceProfile& profile = platform::DeviceProfile::current();
    const std::string& os = profile.os;
    if (profile.simulator) {
        state().simulator = *profile.simulator;
    } else {
        state().simulator = os == "Windows 7" || os.compare(0, 9, "Mac OS 10") == 0 || os == "iPhone OS 6.0 x86_64";
    }
    return state().simulator;
}

void DeviceInfo::setAirSimulator(bool value) {
    state().simulator = value;
}

const std::string& DeviceInfo::deviceLanguage() {
    State& s = state();
    if (!s.languageRead) {
        s.language = SWFTools::mapFlashLocaleToZumrakLanguage(platform::DeviceProfile::current().language, "us");
        s.languageRead = true;
    }
    return s.language;
}

void DeviceInfo::init(const std::shared_ptr<platform::Stage>& stage) {
    state().stage = stage;
    screenSizeTest();
}

void DeviceInfo::parseInfosFromBuildFile() {
    State& s = state();
    if (s.reader) {
        ListenerMgr::gI().removeListener(s.reader, platform::Event::COMPLETE, parsedKey());
    }
    s.reader = platform::DevicePropertyReader::create();
    ListenerMgr::gI().addListener(s.reader, platform::Event::COMPLETE,
                                  platform::Listener(parsedKey(), &DeviceInfo::handleDevicePropertiesParsed));
    s.reader->setDebug(false);
    s.reader->start();
}

void DeviceInfo::handleDevicePropertiesParsed(platform::Event& /*event*/) {
    State& s = state();
    auto reader = s.reader;
    if (!reader) {
        return;
    }
    s.amazon = reader->property(platform::DevicePropertyReader::PRODUCT_MANUFACTURER) == "Amazon";
    ListenerMgr::gI().removeListener(reader, platform::Event::COMPLETE, parsedKey());
    for (const auto& [name, source] : platform::DevicePropertyReader::sources()) {
        std::string value = reader->property(name);
        platform::Log::debug("{} - {}", name, value);
        s.properties[name] = std::move(value);
    }
}

void DeviceInfo::resetForTesting() {
    State& s = state();
    if (s.reader) {
        ListenerMgr::gI().removeListener(s.reader, platform::Event::COMPLETE, parsedKey());
    }
    s = State{};
    SWFTools::resetForTesting();
}

} // namespace framework
