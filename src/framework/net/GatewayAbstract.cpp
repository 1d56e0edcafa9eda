#include "framework/net/GatewayAbstract.h"

namespace framework {

void GatewayAbstract::discardAllRequests() {
    requests = {};
}

void GatewayAbstract::executeWithCallback(const std::string& /*action*/, Callback /*callback*/, Args /*args*/) {}

} // namespace framework
