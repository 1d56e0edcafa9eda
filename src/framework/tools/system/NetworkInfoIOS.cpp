#include "framework/tools/system/NetworkInfoIOS.h"

#include "framework/tools/system/DeviceNetworkInfo.h"

namespace framework {

std::string NetworkInfoIOS::getConnectionType() {
    return DeviceNetworkInfo::CONNECTION_WIFI;
}

std::string NetworkInfoIOS::getMACAdress() {
    return {};
}

} // namespace framework
