#pragma once

#include <nlohmann/json.hpp>

namespace app {

// The daily bonus. FIXME: the screen itself (the reward window and its claim) is not built; the application
// object shows a stand-in under the key "dgr".
class DailyBonus final {
public:
    // The server time (Unix seconds) from which the bonus is asked for again; NaN until a daily record gave one.
    static double nextCheckTimestamp;

    // Takes a daily record's "next_check" when it is present and not 0.
    static void takeNextCheck(const nlohmann::json& daily);
    static void resetForTesting();
};

} // namespace app
