#pragma once

#include "platform/events/EventDispatcher.h"
#include "platform/net/HttpClient.h"
#include "platform/net/URLRequest.h"
#include "platform/time/Loop.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {

// Watches whether an address answers: a HEAD every `pollInterval` ms on the loop clock, and a
// "status" event (StatusEvent, `available` set) on the first result after each start and on every
// change. Available means an acceptable status within the poll interval (or the request's time-out).
class URLMonitor : public EventDispatcher {
public:
    static constexpr double kDefaultPollInterval = 0;
    static constexpr const char* kAvailable = "Service.available";
    static constexpr const char* kUnavailable = "Service.unavailable";

    explicit URLMonitor(URLRequest request);
    ~URLMonitor() override;

    // 0 checks once after each start().
    double pollInterval() const { return pollInterval_; }
    void setPollInterval(double ms);
    // The statuses that count as "available".
    std::vector<int> acceptableStatusCodes = {200, 202, 204, 205, 206};

    void start();
    void stop();
    bool running() const { return running_; }
    // False until the first result.
    bool available() const { return available_.value_or(false); }
    const URLRequest& request() const { return request_; }

private:
    void check();
    void checked(bool isAvailable);

    URLRequest request_;
    double pollInterval_ = kDefaultPollInterval;
    bool running_ = false;
    std::optional<bool> available_;
    int status_ = 0;
    double lastCheckAt_ = 0;
    HttpClient::TransferId transfer_ = 0;
    // The client of the loop the transfer runs on; gone with that loop.
    std::weak_ptr<HttpClient> client_;
    Loop::TaskId timer_ = 0;
    Loop* loop_ = nullptr;
    std::weak_ptr<const void> loopAlive_; // a monitor of a process-wide service can outlive its loop
};

} // namespace platform
