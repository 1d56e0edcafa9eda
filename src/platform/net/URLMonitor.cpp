#include "platform/net/URLMonitor.h"

#include "platform/core/Error.h"
#include "platform/core/Settings.h"
#include "platform/events/StatusEvent.h"

#include <algorithm>
#include <cmath>

namespace platform {

URLMonitor::URLMonitor(URLRequest request) : request_(std::move(request)) {
    request_.method = URLRequestMethod::HEAD;
}

URLMonitor::~URLMonitor() {
    stop();
}

void URLMonitor::setPollInterval(double ms) {
    if (!std::isfinite(ms) || ms < 0) {
        throw Error("URLMonitor poll interval must be a finite number of milliseconds");
    }
    pollInterval_ = ms;
}

void URLMonitor::start() {
    if (running_) {
        return;
    }
    running_ = true;
    loop_ = &Loop::current();
    loopAlive_ = loop_->lifetime();
    available_.reset();
    check();
}

void URLMonitor::stop() {
    running_ = false;
    if (transfer_ != 0) {
        if (auto client = client_.lock()) {
            client->cancel(transfer_);
        }
        transfer_ = 0;
    }
    if (timer_ != 0 && loop_ != nullptr && !loopAlive_.expired()) {
        loop_->cancel(timer_);
    }
    timer_ = 0;
}

void URLMonitor::check() {
    timer_ = 0;
    lastCheckAt_ = loop_->now();
    status_ = 0;
    // NOTE: `this` is safe in the handlers: stop(), run by the destructor, cancels the transfer.
    HttpClient::Handler handler;
    handler.onResponse = [this](const HttpClient::Response& response) { status_ = response.status; };
    handler.onDone = [this](HttpClient::Result& result) {
        transfer_ = 0;
        bool ok = result.outcome == HttpClient::Outcome::Success &&
                  std::find(acceptableStatusCodes.begin(), acceptableStatusCodes.end(), status_) !=
                      acceptableStatusCodes.end();
        checked(ok);
    };
    URLRequest request = request_;
    if (request.timeoutMs <= 0 && pollInterval_ > 0) {
        // An answer slower than the period counts as no answer; the setting still caps it.
        double cap = Settings::instance().getNumber("http.timeoutMs", HttpClient::kDefaultTimeoutMs);
        request.timeoutMs = static_cast<int>(std::clamp(std::min(pollInterval_, cap), 1.0, 2147483647.0));
    }
    std::shared_ptr<HttpClient> client = HttpClient::ofCurrentLoop();
    transfer_ = client->start(request, std::move(handler));
    client_ = client;
}

void URLMonitor::checked(bool isAvailable) {
    if (running_ && pollInterval_ > 0) {
        // Counted from the start of the check, so slow answers do not stretch the period.
        timer_ = loop_->callAt(std::max(loop_->now(), lastCheckAt_ + pollInterval_), [this] { check(); });
    }
    if (available_ == isAvailable) {
        return;
    }
    available_ = isAvailable;
    dispatchEvent(StatusEvent(StatusEvent::STATUS, isAvailable ? kAvailable : kUnavailable, "status", isAvailable));
}

} // namespace platform
