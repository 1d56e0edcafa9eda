#include "app/gui/com/DailyBonus.h"

#include <limits>

namespace app {

double DailyBonus::nextCheckTimestamp = std::numeric_limits<double>::quiet_NaN();

void DailyBonus::takeNextCheck(const nlohmann::json& daily) {
    if (!daily.is_object()) {
        return;
    }
    auto it = daily.find("next_check");
    if (it == daily.end() || !it->is_number()) {
        return;
    }
    const double value = it->get<double>();
    if (value != 0) {
        nextCheckTimestamp = value;
    }
}

void DailyBonus::resetForTesting() {
    nextCheckTimestamp = std::numeric_limits<double>::quiet_NaN();
}

} // namespace app
