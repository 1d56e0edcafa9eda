#include "platform/device/DevicePropertyReader.h"

#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/device/DeviceProfile.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/time/Loop.h"

#include <fstream>
#include <sstream>

namespace platform {

namespace {
constexpr const char* kDeviceBuildFile = "/system/build.prop";
// Build-property files are small; anything larger is not one.
constexpr std::streamoff kMaxFileBytes = 1 << 20;

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxFileBytes) {
        return false;
    }
    in.seekg(0);
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}
} // namespace

const std::array<std::pair<const char*, const char*>, 15>& DevicePropertyReader::sources() {
    static const std::array<std::pair<const char*, const char*>, 15> table{{
        {OS_NAME, ""},
        {OS_VERSION, "ro.build.version.release"},
        {OS_BUILD, "ro.build.display.id"},
        {OS_SDK_VERSION, "ro.build.version.sdk"},
        {OS_SDK_DESCRIPTION, "ro.build.description"},
        {PRODUCT_MODEL, "ro.product.model"},
        {PRODUCT_BRAND, "ro.product.brand"},
        {PRODUCT_NAME, "ro.product.name"},
        {PRODUCT_VERSION, "ro.build.version.incremental"},
        {PRODUCT_BOARD, "ro.product.board"},
        {PRODUCT_CPU, "ro.product.cpu.abi"},
        {PRODUCT_MANUFACTURER, "ro.product.manufacturer"},
        {OPENGLES_VERSION, "ro.opengles.version"},
        {LCD_DENSITY, "ro.sf.lcd_density"},
        {DALVIK_HEAPSIZE, "dalvik.vm.heapsize"},
    }};
    return table;
}

std::shared_ptr<DevicePropertyReader> DevicePropertyReader::create() {
    return std::shared_ptr<DevicePropertyReader>(new DevicePropertyReader());
}

std::map<std::string, std::string> DevicePropertyReader::parse(std::string_view text) {
    std::map<std::string, std::string> out;
    while (!text.empty()) {
        auto nl = text.find('\n');
        std::string_view line = trim(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        auto eq = line.find('=');
        if (eq == std::string_view::npos) {
            continue;
        }
        std::string_view key = trim(line.substr(0, eq));
        if (!key.empty()) {
            out[std::string(key)] = std::string(trim(line.substr(eq + 1)));
        }
    }
    return out;
}

std::string DevicePropertyReader::property(std::string_view name) const {
    auto it = properties_.find(std::string(name));
    return it == properties_.end() ? std::string() : it->second;
}

void DevicePropertyReader::start() {
    if (started_) {
        return;
    }
    started_ = true;
    if (Loop* loop = Loop::currentOrNull()) {
        std::weak_ptr<EventDispatcher> weak = weak_from_this();
        loop->callLater(0, [weak] {
            if (auto self = weak.lock()) {
                static_cast<DevicePropertyReader*>(self.get())->finish();
            }
        });
    } else {
        auto keep = weak_from_this().lock();
        finish();
    }
}

void DevicePropertyReader::finish() {
    const DeviceProfile& profile = DeviceProfile::current();
    std::string text = profile.buildProp;
    if (text.empty()) {
        std::string path = profile.buildPropFile.empty() ? kDeviceBuildFile : profile.buildPropFile;
        if (!readFile(path, text)) {
            if (debug_) {
                Log::debug("DevicePropertyReader: cannot read {}", path);
            }
            IOErrorEvent failed(IOErrorEvent::IO_ERROR, "cannot read " + path);
            dispatchEvent(failed);
            return;
        }
    }
    std::map<std::string, std::string> raw = parse(text);
    std::map<std::string, std::string> facts;
    for (const auto& [name, source] : sources()) {
        if (*source == '\0') {
            facts[name] = "Android";
            continue;
        }
        auto it = raw.find(source);
        facts[name] = it == raw.end() ? std::string() : it->second;
        if (debug_) {
            Log::debug("DevicePropertyReader: {} = {}", name, facts[name]);
        }
    }
    properties_ = std::move(facts);
    completed_ = true;
    Event done(Event::COMPLETE);
    dispatchEvent(done);
}

} // namespace platform
