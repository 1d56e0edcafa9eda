#pragma once

#include "framework/data/ValueText.h"

#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace framework::detail {

// The storage of the small ordered tables: keys and values in insertion order as two parallel lists,
// searched linearly (the tables hold a handful of entries).
template <typename K, typename V> class PairList {
public:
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

    // Replaces the value of a present key where it stands, else appends the pair.
    void set(K key, V value) {
        if (auto i = indexOf(key)) {
            values_[*i] = std::move(value);
        } else {
            keys_.push_back(std::move(key));
            values_.push_back(std::move(value));
        }
    }

    void erase(const K& key) {
        if (auto i = indexOf(key)) {
            keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(*i));
            values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(*i));
        }
    }

    // NOTE: nothing checks that newKey is absent; a duplicate makes the later pair unreachable by key.
    void replaceKey(const K& key, K newKey) {
        if (auto i = indexOf(key)) {
            keys_[*i] = std::move(newKey);
        }
    }

    void clear() {
        keys_.clear();
        values_.clear();
    }

    std::size_t size() const { return keys_.size(); }
    const std::vector<K>& keys() const { return keys_; }
    const std::vector<V>& values() const { return values_; }

    // "[" then each pair as key " = " value, joined by ",", then "]".
    template <typename KeyText> std::string toString(KeyText keyText) const {
        std::string out = "[";
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            if (i > 0) {
                out += ",";
            }
            out += keyText(keys_[i]) + " = " + valueText(values_[i]);
        }
        return out + "]";
    }

private:
    std::vector<K> keys_;
    std::vector<V> values_;
};

} // namespace framework::detail
