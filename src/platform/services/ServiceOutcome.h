#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace platform {

// How a scripted service call ends, and when: after `delayMs` on the loop clock.
struct ServiceOutcome {
    enum class Kind { Success, Cancelled, Failed };

    Kind kind = Kind::Success;
    double delayMs = 0;
    // What a success carries (a page title, a token, a product list...), as the fake's service defines.
    nlohmann::json data;
    // What a failure says.
    std::string message;

    static ServiceOutcome success(nlohmann::json payload = nullptr, double delay = 0) {
        return {Kind::Success, delay, std::move(payload), {}};
    }
    static ServiceOutcome cancelled(double delay = 0) { return {Kind::Cancelled, delay, nullptr, {}}; }
    static ServiceOutcome failed(std::string text, double delay = 0) {
        return {Kind::Failed, delay, nullptr, std::move(text)};
    }
};

} // namespace platform
