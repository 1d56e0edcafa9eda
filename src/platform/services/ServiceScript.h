#pragma once

#include "platform/services/ServiceOutcome.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What a fake service answers, operation by operation: the queued outcomes first, in order, then the
// operation's default, then the default of every operation (a success with no delay unless set).
class ServiceScript {
public:
    void push(const std::string& operation, ServiceOutcome outcome, int times = 1);
    void setDefault(const std::string& operation, ServiceOutcome outcome);
    void setDefault(ServiceOutcome outcome) { fallback_ = std::move(outcome); }

    // Takes the next outcome of the operation.
    ServiceOutcome next(const std::string& operation);
    std::size_t queued(const std::string& operation) const;
    void clear();

private:
    std::map<std::string, std::deque<ServiceOutcome>, std::less<>> queued_;
    std::map<std::string, ServiceOutcome, std::less<>> defaults_;
    ServiceOutcome fallback_ = ServiceOutcome::success();
};

} // namespace platform
