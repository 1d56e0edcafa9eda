/*
 * next() looks in three places, from the most specific to the most general: the operation's queue,
 * its default, then the shared fallback. Only the queue is used up; defaults answer again and
 * again.
 */
#include "platform/services/ServiceScript.h"

namespace platform {

void ServiceScript::push(const std::string& operation, ServiceOutcome outcome, int times) {
    auto& queue = queued_[operation];
    // A count of zero or less queues nothing.
    for (int i = 0; i < times; ++i) {
        queue.push_back(outcome);
    }
}

void ServiceScript::setDefault(const std::string& operation, ServiceOutcome outcome) {
    defaults_[operation] = std::move(outcome);
}

ServiceOutcome ServiceScript::next(const std::string& operation) {
    // A drained queue stays in the map, so emptiness is checked too. After push("open", failed,
    // 2), two calls fail and the third gets the default.
    if (auto it = queued_.find(operation); it != queued_.end() && !it->second.empty()) {
        ServiceOutcome outcome = std::move(it->second.front());
        it->second.pop_front();
        return outcome;
    }
    if (auto it = defaults_.find(operation); it != defaults_.end()) {
        return it->second;
    }
    return fallback_;
}

std::size_t ServiceScript::queued(const std::string& operation) const {
    auto it = queued_.find(operation);
    return it == queued_.end() ? 0 : it->second.size();
}

void ServiceScript::clear() {
    queued_.clear();
    defaults_.clear();
    fallback_ = ServiceOutcome::success();
}

} // namespace platform
