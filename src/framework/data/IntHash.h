#pragma once

#include "framework/data/PairList.h"
#include "framework/data/ValueText.h"

#include <any>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

// An insertion-ordered map from 32-bit integer keys to values, for small tables (the real-time
// client's rooms and per-room state), kept as two parallel lists and searched linearly. A key may
// also be given as decimal text; a text that is no 32-bit integer names no key.
template <typename V = std::any> class IntHash final {
public:
    using Value = V;

    IntHash() = default;

    bool contains(std::int32_t key) const { return pairs_.indexOf(key).has_value(); }
    bool contains(std::string_view key) const {
        auto k = parseKey(key);
        return k && contains(*k);
    }

    bool containsValue(const V& value) const requires std::equality_comparable<V> {
        return pairs_.valueIndex(value).has_value();
    }

    // NOTE: nothing checks that newKey is absent; a duplicate makes the later pair unreachable by key.
    void replaceKey(std::int32_t key, std::int32_t newKey) { pairs_.replaceKey(key, newKey); }

    // The key of the first pair that holds the value, -1 when none does.
    std::int32_t getKey(const V& value) const requires std::equality_comparable<V> {
        auto i = pairs_.valueIndex(value);
        return i ? pairs_.keys()[*i] : -1;
    }

    std::optional<V> getValue(std::int32_t key) const {
        if (auto i = pairs_.indexOf(key)) {
            return pairs_.values()[*i];
        }
        return std::nullopt;
    }
    std::optional<V> getValue(std::string_view key) const {
        auto k = parseKey(key);
        return k ? getValue(*k) : std::nullopt;
    }

    // Replaces the value of a present key where it stands, else appends the pair.
    void setValue(std::int32_t key, V value) { pairs_.set(key, std::move(value)); }
    void setValue(std::string_view key, V value) {
        if (auto k = parseKey(key)) {
            setValue(*k, std::move(value));
        }
    }

    void remove(std::int32_t key) { pairs_.erase(key); }
    void remove(std::string_view key) {
        if (auto k = parseKey(key)) {
            remove(*k);
        }
    }

    void clear() { pairs_.clear(); }

    std::size_t size() const { return pairs_.size(); }
    std::vector<std::int32_t> getKeys() const { return pairs_.keys(); }
    std::vector<V> getValues() const { return pairs_.values(); }

    // "[" then each pair as key " = " value, joined by ",", then "]".
    std::string toString() const {
        return pairs_.toString([](std::int32_t key) { return std::to_string(key); });
    }

private:
    // A decimal text as a key: optional sign and digits only, within the 32-bit range.
    static std::optional<std::int32_t> parseKey(std::string_view text) {
        std::int32_t key = 0;
        const char* first = text.data();
        const char* last = text.data() + text.size();
        if (first != last && *first == '+') {
            ++first;
        }
        auto [end, error] = std::from_chars(first, last, key);
        if (text.empty() || error != std::errc{} || end != last) {
            return std::nullopt;
        }
        return key;
    }

    detail::PairList<std::int32_t, V> pairs_;
};

} // namespace framework
