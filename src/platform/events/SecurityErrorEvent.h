#pragma once

#include "platform/events/ErrorEvent.h"

namespace platform {

// A transfer refused for safety: the TLS handshake or the server's certificate failed.
class SecurityErrorEvent : public ErrorEvent {
public:
    static constexpr const char* SECURITY_ERROR = "securityError";
    // The runtime's number for a security failure.
    static constexpr int kSecurityError = 2048;

    SecurityErrorEvent(std::string type, std::string message, int id = kSecurityError)
        : ErrorEvent(std::move(type), std::move(message), id) {}

    std::unique_ptr<Event> clone() const override { return std::make_unique<SecurityErrorEvent>(*this); }
};

} // namespace platform
