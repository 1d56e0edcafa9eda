#include "framework/tools/system/SWFTools.h"

#include "platform/device/DeviceProfile.h"

#include <array>
#include <cctype>
#include <limits>
#include <optional>

namespace framework {

namespace {

struct Version {
    std::string platform;
    std::array<std::int32_t, 4> parts{};
};

std::optional<Version>& cached() {
    static std::optional<Version> version;
    return version;
}

// The leading decimal number of a piece (after blanks and an optional sign); 0 when there is none.
std::int32_t leadingInt(std::string_view piece) {
    std::size_t i = 0;
    while (i < piece.size() && std::isspace(static_cast<unsigned char>(piece[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < piece.size() && (piece[i] == '-' || piece[i] == '+')) {
        negative = piece[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < piece.size() && std::isdigit(static_cast<unsigned char>(piece[i])); ++i) {
        value = value * 10 + (piece[i] - '0');
        if (value > std::numeric_limits<std::int32_t>::max()) {
            value = std::numeric_limits<std::int32_t>::max();
        }
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

const Version& version() {
    auto& slot = cached();
    if (!slot) {
        Version v;
        std::string_view text = platform::DeviceProfile::current().version;
        v.platform = std::string(text.substr(0, 3));
        std::string_view rest = text.size() > 4 ? text.substr(4) : std::string_view{};
        for (std::size_t part = 0; part < v.parts.size() && !rest.empty(); ++part) {
            auto comma = rest.find(',');
            v.parts[part] = leadingInt(rest.substr(0, comma));
            rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        }
        slot = std::move(v);
    }
    return *slot;
}

bool sameCode(std::string_view code) {
    for (std::string_view same : {"fr", "de", "it", "pt", "tr", "es"}) {
        if (code == same) {
            return true;
        }
    }
    return false;
}

} // namespace

const std::string& SWFTools::playerPlatform() {
    return version().platform;
}
std::int32_t SWFTools::playerMajorVersion() {
    return version().parts[0];
}
std::int32_t SWFTools::playerMinorVersion() {
    return version().parts[1];
}
std::int32_t SWFTools::playerBuildNumber() {
    return version().parts[2];
}
std::int32_t SWFTools::playerInternalBuildNumber() {
    return version().parts[3];
}

std::string SWFTools::mapFlashLocaleToZumrakLanguage(std::string_view locale, std::string_view defaultLanguage) {
    if (sameCode(locale)) {
        return std::string(locale);
    }
    if (locale == "zh-CN") {
        return "cn";
    }
    if (locale == "zh-TW") {
        return "tw";
    }
    if (locale == "ko") {
        return "kr";
    }
    if (locale == "en") {
        return "us";
    }
    return std::string(defaultLanguage);
}

std::string SWFTools::mapZumrakLanguageToFlashLocale(std::string_view language) {
    if (sameCode(language)) {
        return std::string(language);
    }
    if (language == "cn") {
        return "zh-CN";
    }
    if (language == "tw") {
        return "zh-TW";
    }
    if (language == "br") {
        return "pt";
    }
    if (language == "kr") {
        return "ko";
    }
    return "en";
}

void SWFTools::resetForTesting() {
    cached().reset();
}

} // namespace framework
