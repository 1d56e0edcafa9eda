#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One call a fake service received, with its arguments and the loop time it came at.
struct ServiceCall {
    std::string operation;
    nlohmann::json args; // an array
    double at = 0;
};

// The calls a fake service received, in order, for tests to check what the app asked.
class CallLog {
public:
    void record(std::string operation, nlohmann::json args = nlohmann::json::array());
    void clear() { calls_.clear(); }

    const std::vector<ServiceCall>& calls() const { return calls_; }
    std::size_t count(std::string_view operation) const;
    // The last call of the operation, or null.
    const ServiceCall* last(std::string_view operation) const;
    // Every call as `operation(arg,...)`, text arguments bare, joined by blanks: for order checks.
    std::string trace() const;

private:
    std::vector<ServiceCall> calls_;
};

} // namespace platform
