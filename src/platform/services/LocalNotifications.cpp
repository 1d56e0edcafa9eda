/*
 * Keeps waiting entries in a map and gives each a loop task for its due time. Cancelling only
 * edits the map: the task still runs, looks up its key and does nothing when the entry is gone or
 * newer. The tasks may therefore outlive both the entry and the scheduler.
 */
#include "platform/services/LocalNotifications.h"

#include "platform/core/Log.h"
#include "platform/services/DesktopNotifier.h"
#include "platform/time/Loop.h"

#include <algorithm>

namespace platform {

namespace {

std::string textOf(const nlohmann::json& entry, const char* name) {
    auto it = entry.find(name);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

LocalNotifications::LocalNotifications() : state_(std::make_shared<State>()) {}

void LocalNotifications::schedule(const nlohmann::json& entry) {
    if (!entry.is_object() || !entry.contains("id")) {
        Log::warning("notifications: a local notification without an id is not scheduled");
        return;
    }
    auto time = entry.find("militimestamp");
    Loop* loop = Loop::currentOrNull();
    if (time == entry.end() || !time->is_number() || loop == nullptr) {
        Log::warning("notifications: local notification {} has no fire time; not scheduled", entry["id"].dump());
        return;
    }
    // The JSON text keeps types apart: the number 7 and the string "7", which keeps its quotes,
    // are two keys, so cancel() needs the id in the type it was scheduled with.
    const std::string key = entry["id"].dump();
    // Scheduling one id twice leaves two tasks, say of generations 1 and 2; the entry then holds
    // 2, so only the second task fires.
    const std::uint64_t generation = ++state_->generation;
    state_->waiting[key] = Waiting{entry, generation};
    // Due at 5000 with the clock at 4000 waits 1000 ms; due at 3000 gives -1000, raised to 0.
    const double delay = std::max(0.0, time->get<double>() - static_cast<double>(loop->clock().unixMillis()));
    std::weak_ptr<State> weak = state_;
    loop->callLater(delay, [weak, key, generation] {
        if (auto state = weak.lock()) {
            fire(*state, key, generation);
        }
    });
}

void LocalNotifications::cancel(const nlohmann::json& id) {
    state_->waiting.erase(id.dump());
}

void LocalNotifications::cancelAll() {
    state_->waiting.clear();
}

std::map<std::string, nlohmann::json> LocalNotifications::scheduled() const {
    std::map<std::string, nlohmann::json> out;
    for (const auto& [key, waiting] : state_->waiting) {
        out[key] = waiting.entry;
    }
    return out;
}

void LocalNotifications::fire(State& state, const std::string& key, std::uint64_t generation) {
    auto it = state.waiting.find(key);
    if (it == state.waiting.end() || it->second.generation != generation) {
        return; // cancelled, or scheduled again since
    }
    // Taken out before anything is shown, so the fallback may schedule the same id again without
    // losing the new entry.
    const nlohmann::json entry = std::move(it->second.entry);
    state.waiting.erase(it);
    const std::string title = textOf(entry, "title");
    const std::string body = textOf(entry, "body");
    if (DesktopNotifier::show(title, body)) {
        return;
    }
    if (state.fallback) {
        state.fallback(title, body);
    } else {
        Log::info("notifications: {}: {}", title, body);
    }
}

} // namespace platform
