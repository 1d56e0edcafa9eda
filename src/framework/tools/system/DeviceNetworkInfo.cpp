#include "framework/tools/system/DeviceNetworkInfo.h"

#include "framework/tools/system/DeviceInfo.h"
#include "framework/tools/system/NetworkInfoAND.h"
#include "framework/tools/system/NetworkInfoIOS.h"

namespace framework {

std::string DeviceNetworkInfo::network() {
    const std::string& device = DeviceInfo::device();
    if (device == DeviceInfo::ANDROID_DEVICE) {
        return NetworkInfoAND::getConnectionType();
    }
    if (device == DeviceInfo::IOS_DEVICE) {
        return NetworkInfoIOS::getConnectionType();
    }
    return CONNECTION_NOT_IDENTIFIED;
}

std::string DeviceNetworkInfo::getMACAdress() {
    const std::string& device = DeviceInfo::device();
    if (device == DeviceInfo::ANDROID_DEVICE) {
        return NetworkInfoAND::getMACAdress();
    }
    if (device == DeviceInfo::IOS_DEVICE) {
        return NetworkInfoIOS::getMACAdress();
    }
    return {};
}

} // namespace framework
