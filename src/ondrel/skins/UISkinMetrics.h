#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ondrel {

// Named default values of a skin renderer, each tagged by interactive state bits and a skin
// variant; a query picks the entry that matches the element's state and variant best.
class UISkinMetrics final {
public:
    using Variant = std::optional<std::string>;

    bool hasNumericMetric(std::string_view name) const;
    bool hasStringMetric(std::string_view name) const;
    bool hasBooleanMetric(std::string_view name) const;

    // Replaces the value of the entry with exactly that state and variant, or adds an entry.
    void setNumericMetric(std::string_view name, double value, std::uint32_t interactiveState = 0,
                          Variant variant = std::nullopt);
    // A null value is refused ("metric cannot be null").
    void setStringMetric(std::string_view name, std::optional<std::string> value, std::uint32_t interactiveState = 0,
                         Variant variant = std::nullopt);
    void setBooleanMetric(std::string_view name, bool value, std::uint32_t interactiveState = 0,
                          Variant variant = std::nullopt);

    // The best match's value; without one 0, null and false.
    double getNumericMetric(std::string_view name, std::uint32_t interactiveState = 0,
                            const Variant& variant = std::nullopt) const;
    std::optional<std::string> getStringMetric(std::string_view name, std::uint32_t interactiveState = 0,
                                               const Variant& variant = std::nullopt) const;
    bool getBooleanMetric(std::string_view name, std::uint32_t interactiveState = 0,
                          const Variant& variant = std::nullopt) const;

    // Entries held under a name, for inspection.
    std::size_t numericEntryCount(std::string_view name) const;

private:
    class UISkinMetricDataHolder {
    public:
        using Value = std::variant<double, std::string, bool>;
        UISkinMetricDataHolder(Value metric, std::uint32_t interactiveState, Variant variant)
            : metric(std::move(metric)), interactiveState(interactiveState), variant(std::move(variant)) {}

        Value metric;
        std::uint32_t interactiveState;
        Variant variant;
    };
    using Table = std::map<std::string, std::vector<UISkinMetricDataHolder>, std::less<>>;

    static void set(Table& table, std::string_view name, UISkinMetricDataHolder::Value value,
                    std::uint32_t interactiveState, Variant variant);
    static const UISkinMetricDataHolder* best(const Table& table, std::string_view name, std::uint32_t interactiveState,
                                              const Variant& variant);

    Table numeric_;
    Table strings_;
    Table booleans_;
};

} // namespace ondrel
