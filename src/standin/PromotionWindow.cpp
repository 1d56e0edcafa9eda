/*
 * Compares a stored start and end with the clock at each call, so a changed record counts from the
 * next request on. The default that install sets is an empty record, which reads as no window.
 */
#include "standin/PromotionWindow.h"

#include "platform/core/JsonText.h"
#include "standin/DataStore.h"
#include "standin/Gateway.h"

#include <utility>

namespace standin {

nlohmann::json PromotionWindow::state(const nlohmann::json& window, std::int64_t now) {
    // Ends that are not numbers read as 0: no window.
    if (!window.is_object() || !window.contains("debut") || !window.contains("fin")) {
        return {{"active", false}, {"fin", 0}};
    }
    const std::int64_t start = platform::JsonText::whole<std::int64_t>(window["debut"]);
    const std::int64_t end = platform::JsonText::whole<std::int64_t>(window["fin"]);
    // The end is exclusive: from 100 to 200, 199 is active and 200 is not.
    return {{"active", start <= now && now < end}, {"fin", end}};
}

void PromotionWindow::install(Gateway& gateway, DataStore& data, std::function<std::int64_t()> now) {
    data.setDefault("promotion", nlohmann::json::object());
    gateway.registerAction("Load_get_promos", [&data, now = std::move(now)](const Gateway::Call&) {
        return state(data.get("promotion"), now());
    });
}

} // namespace standin
