#include "realtime/cluster/Directory.h"

namespace realtime::cluster {

void LocalDirectory::seekOpponent(const Waiter& me, Answer answer) {
    // A second connection of the waiting player takes its place.
    if (!waiting_ || waiting_->player == me.player) {
        waiting_ = me;
        answer({});
        return;
    }
    Pairing pairing;
    pairing.kind = Pairing::Kind::Meet;
    pairing.other = *waiting_;
    waiting_.reset();
    answer(pairing);
}

void LocalDirectory::stopSeeking(std::int32_t session) {
    if (waiting_ && waiting_->session == session) {
        waiting_.reset();
    }
}

} // namespace realtime::cluster
