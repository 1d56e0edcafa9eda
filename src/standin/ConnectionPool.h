#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace standin {

// The server's task queue: one thread per open connection, up to a limit, so that slow or idle clients
// never keep a waiting request from a thread. Threads stay for later connections once made. A connection
// beyond the limit is not queued: it runs at once on the accepting thread with refusing() true, so that
// it is answered 503 and closed without waiting.
class ConnectionPool : public httplib::TaskQueue {
public:
    explicit ConnectionPool(std::size_t maxConnections);
    ~ConnectionPool() override;
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    void enqueue(std::function<void()> fn) override;
    void shutdown() override;

    // True on the thread that runs a connection over the limit.
    static bool refusing();
    // On the thread of a queued connection: its place in the order the connections were accepted (from 1).
    static std::uint64_t turn();

private:
    void work();

    const std::size_t max_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t open_ = 0;    // connections queued or being served
    std::size_t waiting_ = 0; // threads waiting for a connection
    bool stopping_ = false;
    std::uint64_t nextTurn_ = 1;
};

} // namespace standin
