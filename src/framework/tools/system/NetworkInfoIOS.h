#pragma once

#include <string>

namespace framework {

// iOS tells neither: the connection counts as Wi-Fi and there is no hardware address.
class NetworkInfoIOS final {
public:
    NetworkInfoIOS() = delete;

    static std::string getConnectionType();
    static std::string getMACAdress();
};

} // namespace framework
