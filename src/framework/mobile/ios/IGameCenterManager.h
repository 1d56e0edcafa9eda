#pragma once

#include <cmath>
#include <limits>
#include <string>

namespace framework {

// What the app asks of the Game Center facade on iOS: trophy progress reported as achievement percentages. The real
// facade submits nothing while the player is not authenticated.
class IGameCenterManager {
public:
    virtual ~IGameCenterManager() = default;

    // Submits achievementPercent(progression, max) for the achievement id.
    virtual void submitAchievementProgression(const std::string& achievement, double progression, double max) = 0;

    // progression x 100 / max, truncated toward zero. A maximum of 0 (or one that is not a positive number) gives
    // 0 %, not a division by zero; a result beyond the range of an int is held at its end.
    static int achievementPercent(double progression, double max) {
        if (!std::isfinite(progression) || !std::isfinite(max) || max <= 0) {
            return 0;
        }
        double percent = std::trunc(progression * 100 / max);
        if (percent >= static_cast<double>(std::numeric_limits<int>::max())) {
            return std::numeric_limits<int>::max();
        }
        if (percent <= static_cast<double>(std::numeric_limits<int>::min())) {
            return std::numeric_limits<int>::min();
        }
        return static_cast<int>(percent);
    }
};

} // namespace framework
