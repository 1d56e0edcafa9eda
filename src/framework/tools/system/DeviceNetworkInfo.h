#pragma once

#include <string>

namespace framework {

// The kind of network connection and the network hardware address, by device kind: Android and iOS
// have their own readers; other kinds know neither.
class DeviceNetworkInfo final {
public:
    static constexpr const char* CONNECTION_WIFI = "WIFI";
    static constexpr const char* CONNECTION_3G = "3G";
    static constexpr const char* CONNECTION_NONE = "NO_CONNECTION";
    static constexpr const char* CONNECTION_NOT_IDENTIFIED = "NOT_IDENTIFIED";

    DeviceNetworkInfo() = delete;

    static std::string network();
    static std::string getMACAdress();
};

} // namespace framework
