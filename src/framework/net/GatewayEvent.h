#pragma once

#include "platform/events/Event.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace framework {

// The decoded answer to a gateway request that was sent without a callback.
class GatewayEvent final : public platform::Event {
public:
    static constexpr const char* GATEWAY = "gateway";
    // Declared for listeners; nothing dispatches it.
    static constexpr const char* GATEWAY_INITIALIZED = "gateway_initialized";

    // An event of type "gateway" that neither bubbles nor can be cancelled.
    explicit GatewayEvent(nlohmann::json answer);

    nlohmann::json data;

    std::unique_ptr<platform::Event> clone() const override;
};

} // namespace framework
