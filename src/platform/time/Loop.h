#pragma once

#include "platform/time/Clock.h"
#include "platform/time/LoopSource.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace platform {

class FakeClock;

// The one loop of the app. Each turn runs, in this order: input, posted tasks, due timers and
// delayed calls, the I/O sources, then the frame (frame-delayed calls, then the frame handler, which
// dispatches enterFrame and renders). Everything runs on the thread that drives the loop.
//
// The loop owns the services that run on it (the HTTP client, the tween engine): two loops in one
// process (a test, a bot beside a client) each have their own and never see the other's work.
class Loop {
public:
    using TaskId = std::uint64_t;
    using Task = std::function<void()>;

    // The first loop made becomes the current one.
    explicit Loop(std::shared_ptr<Clock> clock);
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;
    ~Loop();

    static Loop& current();
    static Loop* currentOrNull();
    void makeCurrent();

    // Expires when the loop is destroyed, so that what keeps a raw pointer to it (a timer owned by
    // an object that outlives the loop) can tell before touching it.
    std::weak_ptr<const void> lifetime() const { return lifetime_; }

    Clock& clock() const { return *clock_; }
    FakeClock* fakeClock() const { return fake_; }
    double now() const { return clock_->now(); }

    // One-shot calls on the loop clock, run in order of due time, then of scheduling.
    TaskId callAt(double dueMs, Task task);
    TaskId callLater(double delayMs, Task task);
    // Runs at the start of the `frames`-th frame from now (at least 1).
    TaskId callAfterFrames(int frames, Task task);
    // Returns true when the call was still pending.
    bool cancel(TaskId id);
    bool isPending(TaskId id) const;

    // Thread-safe: queues a task for the next turn and wakes the loop.
    void post(Task task);

    void addSource(LoopSource* source);
    void removeSource(LoopSource* source);

    // This loop's service of type T, made on first use as T(*this). Services are destroyed with the
    // loop, the last made first, before anything else of the loop goes; none is made while it closes.
    template <typename T> T& service() { return *sharedService<T>(); }
    template <typename T> std::shared_ptr<T> sharedService() {
        if (std::shared_ptr<T> found = findService<T>()) {
            return found;
        }
        if (closing_) {
            throwClosing();
        }
        auto made = std::make_shared<T>(*this);
        services_.push_back(ServiceSlot{&typeid(T), made});
        return made;
    }
    // The service if this loop made one; null otherwise (nothing is made).
    template <typename T> std::shared_ptr<T> findService() const {
        for (const ServiceSlot& slot : services_) {
            if (*slot.type == typeid(T)) {
                return std::static_pointer_cast<T>(slot.object);
            }
        }
        return nullptr;
    }

    void setFrameRate(double fps);
    double frameRate() const { return fps_; }
    double frameInterval() const { return 1000.0 / fps_; }
    void setFrameHandler(Task handler) { frameHandler_ = std::move(handler); }
    std::uint64_t frameCount() const { return frameCount_; }

    // Called first in every turn (the window back end reads input there). `maxWaitMs` caps each
    // sleep so that input which cannot wake the loop is still read promptly.
    void setInputPump(Task pump, double maxWaitMs);
    // Told what escaped a task or handler (after the loop logged it): the error (null when it was no std::exception)
    // and what the loop was running. One handler; an empty one removes it. What the handler throws is logged.
    using UncaughtErrorHandler = std::function<void(const std::exception* error, const char* what)>;
    void setUncaughtErrorHandler(UncaughtErrorHandler handler) { uncaughtErrorHandler_ = std::move(handler); }

    // One turn at the current time; never blocks.
    void turn();
    // Real time: turns and sleeps until quit().
    void run();
    void quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // Fake clock: moves time forward by `ms`, stopping at every due timer and frame on the way.
    void advance(double ms);
    // Fake clock: runs exactly `frames` frames (and what falls due in between).
    void advanceFrames(int frames);
    // Turns the loop, sleeping on I/O in real time without moving the clock, until `done` holds or
    // `realTimeoutMs` of real time pass. Returns whether `done` held. For tests of real sockets.
    bool runUntil(const std::function<bool()>& done, double realTimeoutMs = 10000);

private:
    std::shared_ptr<const void> lifetime_ = std::make_shared<int>(0);

    struct FrameTask {
        TaskId id;
        std::uint64_t dueFrame;
        Task task;
    };

    struct ServiceSlot {
        const std::type_info* type;
        std::shared_ptr<void> object;
    };

    [[noreturn]] static void throwClosing();
    double nextWake() const;
    void waitFor(double ms);
    void runDueTimers();
    void runPosted();
    void runFrame();
    void runGuarded(const Task& task, const char* what);
    void reportUncaught(const std::exception* error, const char* what);
    void dropPendingTasks();
    UncaughtErrorHandler uncaughtErrorHandler_;

    std::shared_ptr<Clock> clock_;
    FakeClock* fake_ = nullptr;
    TaskId nextId_ = 1;
    std::map<std::pair<double, TaskId>, Task> timers_;
    std::unordered_map<TaskId, double> timerDue_;
    std::vector<FrameTask> frameTasks_;

    std::mutex postedMutex_;
    std::vector<Task> posted_;
    int wakeFd_ = -1;

    std::vector<LoopSource*> sources_;
    double fps_ = 30;
    double nextFrameAt_ = 0;
    std::uint64_t frameCount_ = 0;
    Task frameHandler_;
    Task inputPump_;
    double maxWaitMs_ = 1000;
    bool quit_ = false;
    std::vector<ServiceSlot> services_; // in the order they were made
    bool closing_ = false;
};

} // namespace platform
