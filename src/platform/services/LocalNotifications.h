#pragma once

#include "platform/services/PushService.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace platform {

// The desktop's scheduler of local notifications: each entry waits on the loop until its "militimestamp" (ms
// since 1970, by the loop clock's wall time; a time gone fires at the next turn) and is then shown through the
// desktop's notification service when one runs, else through the fallback (the app's own alert). An entry without
// a numeric time is refused (logged).
class LocalNotifications {
public:
    LocalNotifications();

    void schedule(const nlohmann::json& entry);
    void cancel(const nlohmann::json& id);
    void cancelAll();
    void setFallback(PushService::LocalFallback fallback) { state_->fallback = std::move(fallback); }

    // The entries waiting, by id (as JSON text).
    std::map<std::string, nlohmann::json> scheduled() const;

private:
    struct Waiting {
        nlohmann::json entry;
        std::uint64_t generation = 0;
    };
    struct State {
        std::map<std::string, Waiting> waiting;
        std::uint64_t generation = 0;
        PushService::LocalFallback fallback;
    };
    static void fire(State& state, const std::string& key, std::uint64_t generation);

    // Shared with the loop's tasks, which hold it weakly: a task of a cancelled entry, or of a scheduler gone,
    // does nothing.
    std::shared_ptr<State> state_;
};

} // namespace platform
