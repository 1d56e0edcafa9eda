/*
 * Drives tasks, timers, I/O sources and frames on one thread, against a real clock or a FakeClock.
 * run() alternates turn() with waitFor(), sleeping until nextWake(); advance() instead moves the
 * fake clock from one wake time to the next. Timers live in two maps that must change together:
 * timers_ is ordered by due time, and timerDue_ finds the due time for an id. The mutex guards
 * posted_ alone, so the other lists belong to the loop thread. Queued tasks are taken out of their
 * lists before they run, which lets them schedule or cancel others.
 */
#include "platform/time/Loop.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/time/FakeClock.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>

namespace platform {

namespace {
Loop* currentLoop = nullptr;
} // namespace

Loop::Loop(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {
    if (!clock_) {
        throw Error("Loop needs a clock");
    }
    // A null fake_ means real time. It decides whether advance() is allowed and how turn() treats
    // missed frames.
    fake_ = dynamic_cast<FakeClock*>(clock_.get());
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    nextFrameAt_ = clock_->now() + frameInterval();
    if (currentLoop == nullptr) {
        currentLoop = this;
    }
}

Loop::~Loop() {
    if (currentLoop == this) {
        currentLoop = nullptr;
    }
    // Pending tasks and the services go first, while every part of the loop their destructors may touch (timers,
    // sources) is still whole: a task can own the last reference to a client that leaves the loop when it dies.
    dropPendingTasks();
    closing_ = true;
    // The slot is removed before its service is destroyed, so a destructor that looks services up
    // does not find the one that is dying. With closing_ set, it cannot make a new one either.
    while (!services_.empty()) {
        std::shared_ptr<void> service = std::move(services_.back().object);
        services_.pop_back();
        service.reset();
    }
    // The services' destructors may have queued tasks of their own.
    dropPendingTasks();
    if (wakeFd_ >= 0) {
        ::close(wakeFd_);
    }
}

// Repeats until a pass finds all three lists empty, since destroying one batch can queue another.
// The swapped lists die at the end of each pass, after the mutex is released, so a dying task may
// call post().
void Loop::dropPendingTasks() {
    // A dying task may cancel or add tasks: take the lists out before their contents are destroyed.
    for (bool more = true; more;) {
        std::map<std::pair<double, TaskId>, Task> timers;
        timers.swap(timers_);
        timerDue_.clear();
        std::vector<FrameTask> frames;
        frames.swap(frameTasks_);
        std::vector<Task> posted;
        {
            std::lock_guard lock(postedMutex_);
            posted.swap(posted_);
        }
        more = !timers.empty() || !frames.empty() || !posted.empty();
    }
}

Loop& Loop::current() {
    if (currentLoop == nullptr) {
        throw Error("no loop is running");
    }
    return *currentLoop;
}

Loop* Loop::currentOrNull() {
    return currentLoop;
}

void Loop::throwClosing() {
    throw Error("the loop is being destroyed");
}

void Loop::makeCurrent() {
    currentLoop = this;
}

// The id is part of the key, so timers with equal due times stay distinct and run in scheduling
// order: ids 4 and 7, both due at 100, run as 4, then 7. Ids start at 1, which leaves 0 free to
// mean no task.
Loop::TaskId Loop::callAt(double dueMs, Task task) {
    TaskId id = nextId_++;
    timers_.emplace(std::make_pair(dueMs, id), std::move(task));
    timerDue_.emplace(id, dueMs);
    return id;
}

Loop::TaskId Loop::callLater(double delayMs, Task task) {
    return callAt(now() + std::max(0.0, delayMs), std::move(task));
}

// runFrame() raises frameCount_ before it compares, so a count of 1 means the next frame, even
// when asked for during a frame. At frameCount_ 10, a call after 2 frames is due at 12.
Loop::TaskId Loop::callAfterFrames(int frames, Task task) {
    TaskId id = nextId_++;
    frameTasks_.push_back(
        FrameTask{id, frameCount_ + static_cast<std::uint64_t>(std::max(1, frames)), std::move(task)});
    return id;
}

// Timers and frame calls draw ids from the same counter, so an id matches at most one of them.
bool Loop::cancel(TaskId id) {
    if (auto it = timerDue_.find(id); it != timerDue_.end()) {
        timers_.erase(std::make_pair(it->second, id));
        timerDue_.erase(it);
        return true;
    }
    auto it = std::find_if(frameTasks_.begin(), frameTasks_.end(), [id](const FrameTask& t) { return t.id == id; });
    if (it != frameTasks_.end()) {
        // Cleared rather than erased: the frame pass may be walking the list.
        bool pending = static_cast<bool>(it->task);
        it->task = nullptr;
        return pending;
    }
    return false;
}

bool Loop::isPending(TaskId id) const {
    if (timerDue_.count(id) != 0) {
        return true;
    }
    return std::any_of(frameTasks_.begin(), frameTasks_.end(),
                       [id](const FrameTask& t) { return t.id == id && t.task; });
}

void Loop::post(Task task) {
    {
        std::lock_guard lock(postedMutex_);
        posted_.push_back(std::move(task));
    }
    // The write comes after the task is queued and makes the eventfd readable, which ends a poll()
    // already under way in waitFor().
    if (wakeFd_ >= 0) {
        std::uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(wakeFd_, &one, sizeof one);
    }
}

void Loop::addSource(LoopSource* source) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) {
        sources_.push_back(source);
    }
}

void Loop::removeSource(LoopSource* source) {
    std::erase(sources_, source);
}

void Loop::setFrameRate(double fps) {
    // Written as a negation so that NaN is refused too; a bad rate leaves the old one in force.
    if (!(fps > 0) || !std::isfinite(fps)) {
        return;
    }
    fps_ = std::clamp(fps, 0.01, 1000.0);
    nextFrameAt_ = now() + frameInterval();
}

void Loop::setInputPump(Task pump, double maxWaitMs) {
    inputPump_ = std::move(pump);
    maxWaitMs_ = std::max(1.0, maxWaitMs);
}

void Loop::runGuarded(const Task& task, const char* what) {
    // What escapes a handler is logged and the loop goes on.
    try {
        task();
    } catch (const std::exception& e) {
        Log::error("uncaught error in {}: {}", what, e.what());
        reportUncaught(&e, what);
    } catch (...) {
        Log::error("uncaught error in {}", what);
        reportUncaught(nullptr, what);
    }
}

void Loop::reportUncaught(const std::exception* error, const char* what) {
    if (!uncaughtErrorHandler_) {
        return;
    }
    try {
        uncaughtErrorHandler_(error, what);
    } catch (const std::exception& e) {
        Log::error("the uncaught-error handler failed: {}", e.what());
    } catch (...) {
        Log::error("the uncaught-error handler failed");
    }
}

// Takes the whole batch under the lock and runs it unlocked, so a task may post again; what it
// posts waits for the next turn.
void Loop::runPosted() {
    std::vector<Task> tasks;
    {
        std::lock_guard lock(postedMutex_);
        tasks.swap(posted_);
    }
    // Reading resets the eventfd, or the next poll() would return at once. A post that lands
    // between the swap and this read loses its wake-up but not its task, because waitFor() checks
    // posted_ before it sleeps.
    if (wakeFd_ >= 0) {
        std::uint64_t count;
        [[maybe_unused]] auto n = ::read(wakeFd_, &count, sizeof count);
    }
    for (const auto& task : tasks) {
        runGuarded(task, "posted task");
    }
}

void Loop::runDueTimers() {
    // Only what is due now; a timer scheduled by one of these for "now" runs next turn.
    double t = now();
    // Ids are collected rather than iterators, because a task may cancel a timer that is still to
    // run in this pass.
    std::vector<TaskId> due;
    for (const auto& [key, task] : timers_) {
        if (key.first > t) {
            break;
        }
        due.push_back(key.second);
    }
    for (TaskId id : due) {
        auto dueIt = timerDue_.find(id);
        if (dueIt == timerDue_.end()) {
            continue; // cancelled by an earlier task of this turn
        }
        // Extracting the node keeps the task alive while it runs, and its id no longer counts as
        // pending.
        auto node = timers_.extract(std::make_pair(dueIt->second, id));
        timerDue_.erase(dueIt);
        runGuarded(node.mapped(), "timer");
    }
}

// Due calls are moved out before the first one runs, since a call may add to frameTasks_ and so
// reallocate it. The erase also clears entries that cancel() emptied.
void Loop::runFrame() {
    ++frameCount_;
    std::vector<Task> due;
    for (auto& ft : frameTasks_) {
        if (ft.task && ft.dueFrame <= frameCount_) {
            due.push_back(std::move(ft.task));
            ft.task = nullptr;
        }
    }
    std::erase_if(frameTasks_, [](const FrameTask& t) { return !t.task; });
    for (const auto& task : due) {
        runGuarded(task, "frame call");
    }
    if (frameHandler_) {
        runGuarded(frameHandler_, "frame");
    }
}

void Loop::turn() {
    if (inputPump_) {
        runGuarded(inputPump_, "input");
    }
    runPosted();
    runDueTimers();
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        LoopSource* source = sources_[i];
        runGuarded([source] { source->poll(); }, "I/O");
    }
    // At most one frame runs per turn. At 100 ms per frame, a frame due at 100 but reached at 350
    // leaves 200 as the next time: a real clock moves that to 450, while a fake clock keeps 200 so
    // that later turns make up each frame.
    double t = now();
    if (t >= nextFrameAt_) {
        runFrame();
        nextFrameAt_ += frameInterval();
        if (!fake_ && nextFrameAt_ < t) {
            // Fell behind in real time: skip the missed frames instead of bursting.
            nextFrameAt_ = t + frameInterval();
        }
    }
}

double Loop::nextWake() const {
    double wake = nextFrameAt_;
    if (!timers_.empty()) {
        wake = std::min(wake, timers_.begin()->first.first);
    }
    for (auto* source : sources_) {
        wake = std::min(wake, source->nextDeadline());
    }
    return wake;
}

// Sleeps until a file is ready, a task is posted or the time is up. A task posted after the check
// below still ends the sleep through wakeFd_.
void Loop::waitFor(double ms) {
    {
        std::lock_guard lock(postedMutex_);
        if (!posted_.empty()) {
            return;
        }
    }
    std::vector<pollfd> fds;
    if (wakeFd_ >= 0) {
        fds.push_back(pollfd{wakeFd_, POLLIN, 0});
    }
    for (auto* source : sources_) {
        source->collectFds(fds);
    }
    double capped = std::clamp(ms, 0.0, maxWaitMs_);
    // Rounded up, because a wait of 0.4 ms cut to 0 would make the loop spin until the due time.
    int timeout = static_cast<int>(std::ceil(capped));
    ::poll(fds.data(), fds.size(), timeout);
}

void Loop::run() {
    quit_ = false;
    while (!quit_) {
        turn();
        if (quit_) {
            break;
        }
        waitFor(nextWake() - now());
    }
}

// Turns once at the present time, then at each wake time up to the target, and once more at the
// target. Timers due on the way therefore see their own due time as now().
void Loop::advance(double ms) {
    if (!fake_) {
        throw Error("Loop::advance needs a fake clock");
    }
    double target = now() + std::max(0.0, ms);
    turn();
    int sameTimeTurns = 0;
    for (;;) {
        double next = nextWake();
        if (next > target) {
            break;
        }
        // A wake time that is not ahead of the clock means more work at the same moment. After
        // 1000 such turns in a row the clock is pushed on by at most 1 ms, so the call can end.
        if (next > now()) {
            fake_->setNow(next);
            sameTimeTurns = 0;
        } else if (++sameTimeTurns > 1000) {
            // Something asks to run again at once, forever: let time move on.
            if (now() >= target) {
                break;
            }
            fake_->setNow(std::min(target, now() + 1));
            sameTimeTurns = 0;
        }
        turn();
    }
    fake_->setNow(target);
    turn();
}

void Loop::advanceFrames(int frames) {
    if (!fake_) {
        throw Error("Loop::advanceFrames needs a fake clock");
    }
    std::uint64_t goal = frameCount_ + static_cast<std::uint64_t>(std::max(0, frames));
    while (frameCount_ < goal) {
        advance(std::max(0.0, nextFrameAt_ - now()));
    }
}

// The condition is tested after a turn and before the timeout, so even a timeout of 0 gives one
// turn and one test.
bool Loop::runUntil(const std::function<bool()>& done, double realTimeoutMs) {
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        turn();
        if (done()) {
            return true;
        }
        double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (elapsed >= realTimeoutMs) {
            return false;
        }
        double wait = std::min(10.0, realTimeoutMs - elapsed);
        // A fake clock stands still here, so its wake times say nothing about real waiting; only
        // the 10 ms cap applies.
        if (!fake_) {
            wait = std::min(wait, std::max(0.0, nextWake() - now()));
        }
        waitFor(wait);
    }
}

} // namespace platform
