#include "framework/tools/system/NetworkInfoAND.h"

#include "framework/tools/system/DeviceNetworkInfo.h"
#include "platform/device/DeviceProfile.h"

namespace framework {

std::string NetworkInfoAND::getConnectionType() {
    std::string kind = DeviceNetworkInfo::CONNECTION_NONE;
    for (const auto& entry : platform::DeviceProfile::current().networkInterfaces) {
        if (entry.name == "wifi" && entry.active) {
            kind = DeviceNetworkInfo::CONNECTION_WIFI;
        } else if (entry.name == "mobile" && entry.active) {
            kind = DeviceNetworkInfo::CONNECTION_3G;
        }
    }
    return kind;
}

std::string NetworkInfoAND::getMACAdress() {
    std::string address;
    for (const auto& entry : platform::DeviceProfile::current().networkInterfaces) {
        if (!entry.hardwareAddress.empty()) {
            address = entry.hardwareAddress;
        }
    }
    return address;
}

} // namespace framework
