/*
 * Runs each accepted connection on a worker thread, reusing idle workers and adding one when too
 * few wait, and runs those over the limit on the caller's thread.
 */
#include "standin/ConnectionPool.h"

namespace standin {
namespace {

thread_local bool refusingHere = false;
thread_local std::uint64_t turnHere = 0;

} // namespace

ConnectionPool::ConnectionPool(std::size_t maxConnections) : max_(maxConnections) {}

ConnectionPool::~ConnectionPool() {
    shutdown();
}

bool ConnectionPool::refusing() {
    return refusingHere;
}

std::uint64_t ConnectionPool::turn() {
    return turnHere;
}

void ConnectionPool::enqueue(std::function<void()> fn) {
    {
        std::unique_lock lock(mutex_);
        if (!stopping_ && open_ < max_) {
            ++open_;
            // The turn is taken under the lock that orders the queue, and refused connections use
            // none, so the numbers have no gaps.
            jobs_.push_back([fn = std::move(fn), turn = nextTurn_++] {
                turnHere = turn;
                fn();
                turnHere = 0;
            });
            // Every queued connection needs a waiting thread of its own.
            if (jobs_.size() > waiting_) {
                threads_.emplace_back([this] { work(); });
            } else {
                wake_.notify_one();
            }
            return;
        }
    }
    refusingHere = true;
    fn();
    refusingHere = false;
}

void ConnectionPool::shutdown() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Joining happens without the lock, which the workers need to drain the queue; enqueue() adds
    // no thread once stopping_ is set.
    for (auto& thread : threads_) {
        if (thread.joinable()) {
            thread.join();
        }
    }
}

void ConnectionPool::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        if (jobs_.empty()) {
            if (stopping_) {
                return;
            }
            ++waiting_;
            wake_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
            --waiting_;
            continue;
        }
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        // Frees what the job captured before the lock is taken again and the connection stops
        // counting as open.
        job = nullptr;
        lock.lock();
        --open_;
    }
}

} // namespace standin
