#pragma once

#include "platform/services/FakeService.h"
#include "platform/store/StorePayment.h"

#include <deque>
#include <memory>
#include <utility>

namespace platform {

// The common half of the in-memory stores: the listener, its reports on later turns of the loop, and the queue of
// answers the next payments get.
template <typename Listener> class InMemoryStore : public FakeService {
public:
    // The answers of the next payments, in order; approve once the queue is empty.
    std::deque<PaymentAnswer> nextPayments;

protected:
    // A report due after the store has gone is dropped.
    template <typename Report> void report(Report report) {
        answerLater(lifetime_, 0, [this, report = std::move(report)] {
            if (listener_ != nullptr) {
                report(*listener_);
            }
        });
    }

    PaymentAnswer takePaymentAnswer() {
        if (nextPayments.empty()) {
            return PaymentAnswer::Approve;
        }
        PaymentAnswer answer = nextPayments.front();
        nextPayments.pop_front();
        return answer;
    }

    Listener* listener_ = nullptr;

private:
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

} // namespace platform
