#pragma once

#include "platform/services/CallLog.h"
#include "platform/services/ServiceScript.h"
#include "platform/time/Loop.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The common half of every recording fake of a platform service: what it was asked (calls), what it
// answers (script), and answering later on the loop clock, as the real service would. An answer
// whose owner is gone by then is dropped.
class FakeService {
public:
    FakeService() = default;
    FakeService(const FakeService&) = delete;
    FakeService& operator=(const FakeService&) = delete;
    virtual ~FakeService();

    CallLog& calls() { return calls_; }
    const CallLog& calls() const { return calls_; }
    ServiceScript& script() { return script_; }

    // Answers scheduled and not yet given.
    std::size_t pendingAnswers() const { return pending_.size(); }

protected:
    // Records the call and takes its scripted outcome.
    ServiceOutcome called(const std::string& operation, nlohmann::json args = nlohmann::json::array());
    // Runs `answer` after `delayMs` of loop time (0: at the next turn, never inside the call), unless
    // `owner` has gone by then or the answer was cancelled.
    void answerLater(std::weak_ptr<const void> owner, double delayMs, std::function<void()> answer);
    void cancelPendingAnswers();

private:
    CallLog calls_;
    ServiceScript script_;
    std::vector<Loop::TaskId> pending_;
    Loop* loop_ = nullptr;
};

} // namespace platform
