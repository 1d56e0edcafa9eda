#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>

namespace standin {

class DataStore;
class Gateway;

// The time-limited plix offer, run from the stand-in's clock: the record "promotion" ({"debut", "fin"}, Unix seconds;
// the control record "promotion" sets it) is the window, the packs are the defines' "PROMO_PALLIERS".
//
//   "Load_get_promos" []   {"active": the window holds the clock's now, "fin": its end (0 without a window)}
class PromotionWindow {
public:
    // The answer at `now`.
    static nlohmann::json state(const nlohmann::json& window, std::int64_t now);

    static void install(Gateway& gateway, DataStore& data, std::function<std::int64_t()> now);
};

} // namespace standin
