#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace framework {

// The parts of the runtime's version string ("AND 20,0,0,0": platform code, then major, minor,
// build and internal build) and the maps between the app's language codes and the platform's
// locale codes.
class SWFTools final {
public:
    SWFTools() = delete;

    // Computed once, at the first read of any part, from the device profile's version string.
    static const std::string& playerPlatform();
    static std::int32_t playerMajorVersion();
    static std::int32_t playerMinorVersion();
    static std::int32_t playerBuildNumber();
    static std::int32_t playerInternalBuildNumber();

    static std::string mapFlashLocaleToZumrakLanguage(std::string_view locale, std::string_view defaultLanguage = "us");
    static std::string mapZumrakLanguageToFlashLocale(std::string_view language);

    // Forgets the version parts, so that a test can read another device profile.
    static void resetForTesting();
};

} // namespace framework
