/*
 * Builds the event around a decoded answer; a clone carries its own JSON copy.
 */
#include "framework/net/GatewayEvent.h"

namespace framework {

GatewayEvent::GatewayEvent(nlohmann::json answer) : Event(GATEWAY, false, false), data(std::move(answer)) {}

std::unique_ptr<platform::Event> GatewayEvent::clone() const {
    return std::make_unique<GatewayEvent>(*this);
}

} // namespace framework
