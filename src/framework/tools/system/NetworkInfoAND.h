#pragma once

#include <string>

namespace framework {

// Android's network facts, from the interfaces of the device profile in the platform's order.
class NetworkInfoAND final {
public:
    NetworkInfoAND() = delete;

    // "WIFI" for an active "wifi", else "3G" for an active "mobile", else "NO_CONNECTION"; the last
    // matching interface decides.
    static std::string getConnectionType();
    // The hardware address of the last interface that has one; empty when none has.
    static std::string getMACAdress();
};

} // namespace framework
