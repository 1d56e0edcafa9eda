#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace app {

class Vandro;
class VandroGateway;

// What every part of the app reads about the running session.
class Globals final {
public:
    // Only static members: constructing one raises "Don't instanciate".
    Globals();

    // Declared; nothing reads them.
    static double HEIGHT;
    static double WIDTH;
    static double gameScale;

    // The server root, the configuration option "gatewayURLRoot"; unset before start-up.
    static std::optional<std::string> urlroot;
    // The server root + "i18n/".
    static std::string urlrootI18n;
    // The root of the server pictures: the server root, "images/", then "HD/" or "LD/" by density.
    static std::string urlrootStatic;
    // The member "urls" of the reference data; null before it came.
    static nlohmann::json urls;
    // The address of `key` in "urls"; empty when it has none.
    static std::string url(const std::string& key);
    // The application object while it exists (it sets and clears this itself).
    static Vandro* app;
    // The game gateway, made by start-up.
    static std::shared_ptr<VandroGateway> gateway;
    // The player's token for the real-time lobby; unset before the reference data.
    static std::optional<std::string> playerToken;
    // The server time in Unix seconds, from the reference data (64 bits: it outlives 2038).
    static std::int64_t timeStampPhp;
    // The loop's time (ms) when timeStampPhp came: the server's time now is estimated from both.
    static double timeStampPhpAtMs;
    // Sets timeStampPhp, arrived now.
    static void setTimeStampPhp(std::int64_t seconds);
    // The server's time now, in Unix seconds: timeStampPhp plus what the clock counted since it arrived.
    static double estimatedServerTime();

    // Back to the start values (tests build several applications in one process).
    static void resetForTesting();
};

} // namespace app
