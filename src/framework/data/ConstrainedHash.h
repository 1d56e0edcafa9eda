#pragma once

#include "framework/data/ValueFit.h"
#include "framework/data/ValueText.h"

#include <any>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace framework {

// An insertion-ordered map for small tables (pending requests, say), kept as two parallel lists and
// searched linearly. Every key must be an instance of K and every value an instance of V (a null
// value always is); a key or value of another kind is never stored and never matches. Keys match by
// equality: objects by identity, texts and numbers by value.
//
// The operations take keys and values of any type and check them when called, so a caller holding a
// base pointer or a decoded JSON value gets the same answers as with the exact type.
template <typename K, typename V = std::any> class ConstrainedHash final {
public:
    using Key = K;
    using Value = V;

    ConstrainedHash() = default;

    template <typename T> bool contains(const T& key) const {
        auto k = detail::fitKey<K>(key);
        return k && indexOf(*k).has_value();
    }

    template <typename T> bool containsValue(const T& value) const requires std::equality_comparable<V> {
        auto v = detail::fitValue<V>(value);
        return v && valueIndex(*v).has_value();
    }

    // NOTE: nothing checks that newKey is absent; a duplicate makes the later pair unreachable by key.
    template <typename A, typename B> void replaceKey(const A& key, const B& newKey) {
        auto k = detail::fitKey<K>(key);
        auto n = detail::fitKey<K>(newKey);
        if (!k || !n) {
            return;
        }
        if (auto i = indexOf(*k)) {
            keys_[*i] = std::move(*n);
        }
    }

    // The key of the first pair that holds the value; nothing when none does.
    template <typename T> std::optional<K> getKey(const T& value) const requires std::equality_comparable<V> {
        auto v = detail::fitValue<V>(value);
        if (!v) {
            return std::nullopt;
        }
        if (auto i = valueIndex(*v)) {
            return keys_[*i];
        }
        return std::nullopt;
    }

    // The value of the key; nothing when absent (a stored null value comes back as a set null).
    template <typename T> std::optional<V> getValue(const T& key) const {
        auto k = detail::fitKey<K>(key);
        if (!k) {
            return std::nullopt;
        }
        if (auto i = indexOf(*k)) {
            return values_[*i];
        }
        return std::nullopt;
    }

    // Replaces the value of a present key where it stands, else appends the pair. A key or value of
    // another kind is ignored.
    template <typename A, typename B> void setValue(const A& key, const B& value) {
        auto k = detail::fitKey<K>(key);
        auto v = detail::fitValue<V>(value);
        if (!k || !v) {
            return;
        }
        if (auto i = indexOf(*k)) {
            values_[*i] = std::move(*v);
        } else {
            keys_.push_back(std::move(*k));
            values_.push_back(std::move(*v));
        }
    }

    template <typename T> void remove(const T& key) {
        auto k = detail::fitKey<K>(key);
        if (!k) {
            return;
        }
        if (auto i = indexOf(*k)) {
            keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(*i));
            values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(*i));
        }
    }

    void clear() {
        keys_.clear();
        values_.clear();
    }

    std::size_t size() const { return keys_.size(); }
    std::vector<K> getKeys() const { return keys_; }
    std::vector<V> getValues() const { return values_; }

    // "[" then each pair as key " = " value, joined by ",", then "]".
    std::string toString() const {
        std::string out = "[";
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            if (i > 0) {
                out += ",";
            }
            out += detail::valueText(keys_[i]) + " = " + detail::valueText(values_[i]);
        }
        return out + "]";
    }

private:
    std::optional<std::size_t> indexOf(const K& key) const {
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

    std::vector<K> keys_;
    std::vector<V> values_;
};

} // namespace framework
