#pragma once

#include "platform/events/EventDispatcher.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Reads an Android device's build-property file ("key=value" lines, "#" comments) and reports
// fifteen facts of it under fixed names. The text comes from the device profile (its inline text,
// or the file it names, or the device's own file). `start` completes on a later loop turn with
// "complete", or with "ioError" when the file cannot be read; without a loop it completes at once.
class DevicePropertyReader : public EventDispatcher {
public:
    static constexpr const char* OS_NAME = "OS_NAME";
    static constexpr const char* OS_VERSION = "OS_VERSION";
    static constexpr const char* OS_BUILD = "OS_BUILD";
    static constexpr const char* OS_SDK_VERSION = "OS_SDK_VERSION";
    static constexpr const char* OS_SDK_DESCRIPTION = "OS_SDK_DESCRIPTION";
    static constexpr const char* PRODUCT_MODEL = "PRODUCT_MODEL";
    static constexpr const char* PRODUCT_BRAND = "PRODUCT_BRAND";
    static constexpr const char* PRODUCT_NAME = "PRODUCT_NAME";
    static constexpr const char* PRODUCT_VERSION = "PRODUCT_VERSION";
    static constexpr const char* PRODUCT_BOARD = "PRODUCT_BOARD";
    static constexpr const char* PRODUCT_CPU = "PRODUCT_CPU";
    static constexpr const char* PRODUCT_MANUFACTURER = "PRODUCT_MANUFACTURER";
    static constexpr const char* OPENGLES_VERSION = "OPENGLES_VERSION";
    static constexpr const char* LCD_DENSITY = "LCD_DENSITY";
    static constexpr const char* DALVIK_HEAPSIZE = "DALVIK_HEAPSIZE";

    // Each reported name with the build property that feeds it (OS_NAME is the fixed "Android").
    static const std::array<std::pair<const char*, const char*>, 15>& sources();

    static std::shared_ptr<DevicePropertyReader> create();

    void setDebug(bool on) { debug_ = on; }
    bool debug() const { return debug_; }
    void start();
    bool completed() const { return completed_; }

    // The fifteen facts once completed (a missing property gives the empty text); empty before.
    const std::map<std::string, std::string>& properties() const { return properties_; }
    std::string property(std::string_view name) const;

    // Parses build-property text into its raw "key" -> "value" pairs.
    static std::map<std::string, std::string> parse(std::string_view text);

protected:
    DevicePropertyReader() = default;

private:
    void finish();

    bool debug_ = true;
    bool started_ = false;
    bool completed_ = false;
    std::map<std::string, std::string> properties_;
};

} // namespace platform
