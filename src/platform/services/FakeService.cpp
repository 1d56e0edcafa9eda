/*
 * Logs each call, takes its outcome from the script and delays answers on the loop, keeping their
 * task ids for cancelling.
 */
#include "platform/services/FakeService.h"

#include <algorithm>

namespace platform {

FakeService::~FakeService() {
    cancelPendingAnswers();
}

ServiceOutcome FakeService::called(const std::string& operation, nlohmann::json args) {
    calls_.record(operation, std::move(args));
    return script_.next(operation);
}

void FakeService::answerLater(std::weak_ptr<const void> owner, double delayMs, std::function<void()> answer) {
    Loop& loop = Loop::current();
    if (loop_ != &loop) {
        cancelPendingAnswers();
        loop_ = &loop;
    }
    // callLater() returns the id only after the task is built, so the task reads it through this
    // shared cell.
    auto id = std::make_shared<Loop::TaskId>(0);
    *id = loop.callLater(delayMs, [this, owner = std::move(owner), id, answer = std::move(answer)] {
        // `this` is only touched while the owner (which holds this fake) lives.
        auto alive = owner.lock();
        if (!alive) {
            return;
        }
        // Taken off first, so a running answer no longer counts as pending and may schedule
        // another.
        std::erase(pending_, *id);
        answer();
    });
    pending_.push_back(*id);
}

void FakeService::cancelPendingAnswers() {
    // Ids mean something only to their own loop; when another is current the list is just emptied.
    if (loop_ != nullptr && Loop::currentOrNull() == loop_) {
        for (auto id : pending_) {
            loop_->cancel(id);
        }
    }
    pending_.clear();
}

} // namespace platform
