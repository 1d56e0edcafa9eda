/*
 * Keeps numbers, strings and booleans in three separate tables, each mapping a name to a list of
 * entries tagged with state bits and a variant. The setters go through set(), which keeps one
 * entry per pair of state and variant; the getters go through best(), which scores the list and
 * returns a pointer into it, or null. Order within a list matters, because the earlier entry wins
 * a tie.
 */
#include "ondrel/skins/UISkinMetrics.h"

#include "platform/core/Error.h"

#include <bit>

namespace ondrel {

bool UISkinMetrics::hasNumericMetric(std::string_view name) const {
    return numeric_.find(name) != numeric_.end();
}
bool UISkinMetrics::hasStringMetric(std::string_view name) const {
    return strings_.find(name) != strings_.end();
}
bool UISkinMetrics::hasBooleanMetric(std::string_view name) const {
    return booleans_.find(name) != booleans_.end();
}

void UISkinMetrics::setNumericMetric(std::string_view name, double value, std::uint32_t interactiveState,
                                     Variant variant) {
    set(numeric_, name, value, interactiveState, std::move(variant));
}

void UISkinMetrics::setStringMetric(std::string_view name, std::optional<std::string> value,
                                    std::uint32_t interactiveState, Variant variant) {
    if (!value) {
        throw platform::Error("metric cannot be null");
    }
    set(strings_, name, std::move(*value), interactiveState, std::move(variant));
}

void UISkinMetrics::setBooleanMetric(std::string_view name, bool value, std::uint32_t interactiveState,
                                     Variant variant) {
    set(booleans_, name, value, interactiveState, std::move(variant));
}

double UISkinMetrics::getNumericMetric(std::string_view name, std::uint32_t interactiveState,
                                       const Variant& variant) const {
    const auto* entry = best(numeric_, name, interactiveState, variant);
    // Only setNumericMetric() writes numeric_, so the held alternative is a double and std::get
    // finds the type it asks for.
    return entry != nullptr ? std::get<double>(entry->metric) : 0.0;
}

std::optional<std::string> UISkinMetrics::getStringMetric(std::string_view name, std::uint32_t interactiveState,
                                                          const Variant& variant) const {
    const auto* entry = best(strings_, name, interactiveState, variant);
    if (entry == nullptr) {
        return std::nullopt;
    }
    return std::get<std::string>(entry->metric);
}

bool UISkinMetrics::getBooleanMetric(std::string_view name, std::uint32_t interactiveState,
                                     const Variant& variant) const {
    const auto* entry = best(booleans_, name, interactiveState, variant);
    return entry != nullptr && std::get<bool>(entry->metric);
}

std::size_t UISkinMetrics::numericEntryCount(std::string_view name) const {
    auto it = numeric_.find(name);
    return it == numeric_.end() ? 0 : it->second.size();
}

void UISkinMetrics::set(Table& table, std::string_view name, UISkinMetricDataHolder::Value value,
                        std::uint32_t interactiveState, Variant variant) {
    auto it = table.find(name);
    if (it == table.end()) {
        table[std::string(name)].emplace_back(std::move(value), interactiveState, std::move(variant));
        return;
    }
    for (auto& entry : it->second) {
        if (entry.interactiveState == interactiveState && entry.variant == variant) {
            // Overwriting in place keeps the entry's position, and with it its rank in ties.
            entry.metric = std::move(value);
            return;
        }
    }
    it->second.emplace_back(std::move(value), interactiveState, std::move(variant));
}

// One point for an equal variant plus one for each state bit the entry shares with the query. With
// no variant on either side, an entry for state 0 scores 1 and an entry for 0b01 scores 2 when the
// query has 0b01, so the state entry wins; for a query of 0 both score 1 and the one added first
// wins. Entry bits that the query lacks cost nothing.
const UISkinMetrics::UISkinMetricDataHolder*
UISkinMetrics::best(const Table& table, std::string_view name, std::uint32_t interactiveState, const Variant& variant) {
    auto it = table.find(name);
    if (it == table.end()) {
        return nullptr;
    }
    const UISkinMetricDataHolder* winner = nullptr;
    int winnerScore = 0;
    for (const auto& entry : it->second) {
        // A variant matches strictly: no variant matches only no variant.
        int score = (entry.variant == variant ? 1 : 0) + std::popcount(entry.interactiveState & interactiveState);
        // Starting from 0 with a strict comparison drops entries that match neither the variant
        // nor a state bit, and leaves ties to the earlier entry.
        if (score > winnerScore) {
            winner = &entry;
            winnerScore = score;
        }
    }
    return winner;
}

} // namespace ondrel
