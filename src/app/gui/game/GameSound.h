#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace app {

// The duel's sounds by id, through the current sound manager; without one nothing plays. Every play and stop is
// also told to the observer when one is set (the duel's tests hear what a screen plays this way).
class GameSound final {
public:
    GameSound() = delete;

    using Observer = std::function<void(const std::string& id, int loops, bool stop)>;

    // `loops` repeats of the sound (0 plays it once).
    static void play(std::string_view id, int loops = 0);
    static void stop(std::string_view id);
    static void setObserver(Observer observer);
};

} // namespace app
