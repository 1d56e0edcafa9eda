#pragma once

#include <string>

namespace app {

// Names of the real-time server: the zones, empty until the product sets them at start-up.
class SmartfoxDef final {
public:
    SmartfoxDef() = delete;

    // The lobby zone, also the module name of the lobby request.
    static std::string ZONE_LOBBY;
    static std::string ZONE_GAME;
};

} // namespace app
