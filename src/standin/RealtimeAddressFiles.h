#pragma once

#include <string>

namespace standin {

class BoundedServer;

// The real-time server's address files and its player tokens, as the game's web services hand them out:
//   GET config.xml, config2.xml (also under a version-stamped name such as config_1700000000.xml): where the
//       real-time server listens, <config version="1"><ip/><port/><zone/></config>
//   POST /_control/realtimeToken {"player", "ttlSeconds" = 86400}: a player token signed with the key the
//       real-time server checks (gives {"token"})
class RealtimeAddressFiles {
public:
    // The address files' route; the stand-in serves them like its other files (logged, faults applied).
    static constexpr const char* kRoute = R"(/config2?(_[0-9]{1,20})?\.xml)";

    RealtimeAddressFiles(std::string host, int port, std::string tokenKey);

    // The token route.
    void registerRoutes(BoundedServer& server) const;

    // The address file's text.
    std::string addressFile() const;

private:
    std::string host_;
    int port_;
    std::string tokenKey_;
};

} // namespace standin
