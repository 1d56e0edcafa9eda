#pragma once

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

    bool contains(std::int32_t key) const { return indexOf(key).has_value(); }
    bool contains(std::string_view key) const {
        auto k = parseKey(key);
        return k && contains(*k);
    }

    bool containsValue(const V& value) const requires std::equality_comparable<V> {
        return valueIndex(value).has_value();
    }

    // NOTE: nothing checks that newKey is absent; a duplicate makes the later pair unreachable by key.
    void replaceKey(std::int32_t key, std::int32_t newKey) {
        if (auto i = indexOf(key)) {
            keys_[*i] = newKey;
        }
    }

    // The key of the first pair that holds the value, -1 when none does.
    std::int32_t getKey(const V& value) const requires std::equality_comparable<V> {
        auto i = valueIndex(value);
        return i ? keys_[*i] : -1;
    }

    std::optional<V> getValue(std::int32_t key) const {
        if (auto i = indexOf(key)) {
            return values_[*i];
        }
        return std::nullopt;
    }
    std::optional<V> getValue(std::string_view key) const {
        auto k = parseKey(key);
        return k ? getValue(*k) : std::nullopt;
    }

    // Replaces the value of a present key where it stands, else appends the pair.
    void setValue(std::int32_t key, V value) {
        if (auto i = indexOf(key)) {
            values_[*i] = std::move(value);
        } else {
            keys_.push_back(key);
            values_.push_back(std::move(value));
        }
    }
    void setValue(std::string_view key, V value) {
        if (auto k = parseKey(key)) {
            setValue(*k, std::move(value));
        }
    }

    void remove(std::int32_t key) {
        if (auto i = indexOf(key)) {
            keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(*i));
            values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(*i));
        }
    }
    void remove(std::string_view key) {
        if (auto k = parseKey(key)) {
            remove(*k);
        }
    }

    void clear() {
        keys_.clear();
        values_.clear();
    }

    std::size_t size() const { return keys_.size(); }
    std::vector<std::int32_t> getKeys() const { return keys_; }
    std::vector<V> getValues() const { return values_; }

    // "[" then each pair as key " = " value, joined by ",", then "]".
    std::string toString() const {
        std::string out = "[";
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            if (i > 0) {
                out += ",";
            }
            out += std::to_string(keys_[i]) + " = " + detail::valueText(values_[i]);
        }
        return out + "]";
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

    std::optional<std::size_t> indexOf(std::int32_t key) const {
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            if (keys_[i] == key) {
                return i;
            }
        }
        return std::nullopt;
    }

    std::optional<std::size_t> valueIndex(const V& value) const requires std::equality_comparable<V> {
        for (std::size_t i = 0; i < values_.size(); ++i) {
            if (values_[i] == value) {
                return i;
            }
        }
        return std::nullopt;
    }

    std::vector<std::int32_t> keys_;
    std::vector<V> values_;
};

} // namespace framework
