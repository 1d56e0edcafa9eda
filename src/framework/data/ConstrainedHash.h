#pragma once

#include "framework/data/PairList.h"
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
        return k && pairs_.indexOf(*k).has_value();
    }

    template <typename T> bool containsValue(const T& value) const requires std::equality_comparable<V> {
        auto v = detail::fitValue<V>(value);
        return v && pairs_.valueIndex(*v).has_value();
    }

    // NOTE: nothing checks that newKey is absent; a duplicate makes the later pair unreachable by key.
    template <typename A, typename B> void replaceKey(const A& key, const B& newKey) {
        auto k = detail::fitKey<K>(key);
        auto n = detail::fitKey<K>(newKey);
        if (k && n) {
            pairs_.replaceKey(*k, std::move(*n));
        }
    }

    // The key of the first pair that holds the value; nothing when none does.
    template <typename T> std::optional<K> getKey(const T& value) const requires std::equality_comparable<V> {
        auto v = detail::fitValue<V>(value);
        if (!v) {
            return std::nullopt;
        }
        if (auto i = pairs_.valueIndex(*v)) {
            return pairs_.keys()[*i];
        }
        return std::nullopt;
    }

    // The value of the key; nothing when absent (a stored null value comes back as a set null).
    template <typename T> std::optional<V> getValue(const T& key) const {
        auto k = detail::fitKey<K>(key);
        if (!k) {
            return std::nullopt;
        }
        if (auto i = pairs_.indexOf(*k)) {
            return pairs_.values()[*i];
        }
        return std::nullopt;
    }

    // Replaces the value of a present key where it stands, else appends the pair. A key or value of
    // another kind is ignored.
    template <typename A, typename B> void setValue(const A& key, const B& value) {
        auto k = detail::fitKey<K>(key);
        auto v = detail::fitValue<V>(value);
        if (k && v) {
            pairs_.set(std::move(*k), std::move(*v));
        }
    }

    template <typename T> void remove(const T& key) {
        if (auto k = detail::fitKey<K>(key)) {
            pairs_.erase(*k);
        }
    }

    void clear() { pairs_.clear(); }

    std::size_t size() const { return pairs_.size(); }
    std::vector<K> getKeys() const { return pairs_.keys(); }
    std::vector<V> getValues() const { return pairs_.values(); }

    // "[" then each pair as key " = " value, joined by ",", then "]".
    std::string toString() const {
        return pairs_.toString([](const K& key) { return detail::valueText(key); });
    }

private:
    detail::PairList<K, V> pairs_;
};

} // namespace framework
