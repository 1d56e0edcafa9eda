#pragma once

#include "framework/data/HashMapEntry.h"
#include "framework/data/HashMapKey.h"
#include "framework/data/LooseEquals.h"

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace framework {

// A map over a hash table: texts and numbers are keys by value, objects by identity. With weak
// references (the default) an object key does not keep its object alive; its pair goes when nothing
// else holds the object. Iteration order is the table's own: not promised, but the same for every
// walk of an unchanged map. A value reset by `reset` is the absent marker (an unset optional).
template <typename V = nlohmann::json> class HashMap {
public:
    using Value = V;
    using Entry = HashMapEntry<V>;

    explicit HashMap(bool useWeakReferences = true) : weak_(useWeakReferences) {}
    virtual ~HashMap() = default;

    bool useWeakReferences() const { return weak_; }

    // Stores or replaces.
    void put(HashMapKey key, V value) { store(std::move(key), std::optional<V>(std::move(value))); }

    // Puts every pair of another map, each key turned into its text.
    void putAll(const HashMap& table) {
        for (const Entry& e : table.getEntries()) {
            store(HashMapKey(e.key.toString()), e.value);
        }
    }
    // Puts every field of a record (its names are texts already).
    void putAll(const nlohmann::json& table) requires std::is_constructible_v<V, const nlohmann::json&> {
        if (!table.is_object()) {
            return;
        }
        for (const auto& [name, value] : table.items()) {
            store(HashMapKey(name), std::optional<V>(V(value)));
        }
    }

    void remove(const HashMapKey& key) {
        purge();
        table_.erase(key);
    }

    // True when the key is present, also when its value was reset.
    bool containsKey(const HashMapKey& key) const {
        purge();
        return table_.find(key) != table_.end();
    }

    // True when some pair's value equals value (loosely for decoded JSON values).
    bool containsValue(const V& value) const requires std::equality_comparable<V> {
        return findValue(value) != nullptr;
    }

    // The first key met whose value equals value, as text; nothing when none.
    std::optional<std::string> getKey(const V& value) const requires std::equality_comparable<V> {
        const HashMapKey* key = findValue(value);
        return key ? std::optional<std::string>(key->toString()) : std::nullopt;
    }

    // Object keys come back holding their object.
    std::vector<HashMapKey> getKeys() const {
        std::vector<HashMapKey> keys;
        for (const Entry& e : getEntries()) {
            keys.push_back(e.key);
        }
        return keys;
    }

    std::vector<std::optional<V>> getValues() const {
        purge();
        std::vector<std::optional<V>> values;
        values.reserve(table_.size());
        for (const auto& [key, value] : table_) {
            values.push_back(value);
        }
        return values;
    }

    // The value, or the absent marker (nothing) when the key is missing or its value was reset.
    std::optional<V> getValue(const HashMapKey& key) const {
        purge();
        auto it = table_.find(key);
        return it == table_.end() ? std::nullopt : it->second;
    }

    std::size_t size() const {
        purge();
        return table_.size();
    }
    bool isEmpty() const { return size() == 0; }

    // Every value becomes the absent marker; the keys stay.
    void reset() {
        purge();
        for (auto& [key, value] : table_) {
            value.reset();
        }
    }
    // As reset for every key that is not equal to keyId ("5" counts as equal to 5).
    void resetAllExcept(const HashMapKey& keyId) {
        purge();
        for (auto& [key, value] : table_) {
            if (!key.looselyEquals(keyId)) {
                value.reset();
            }
        }
    }

    void clear() {
        table_.clear();
        objectKeys_ = 0;
    }
    // Removes every pair whose key is not equal to keyId ("5" counts as equal to 5).
    void clearAllExcept(const HashMapKey& keyId) {
        purge();
        std::erase_if(table_, [&](const auto& pair) { return !pair.first.looselyEquals(keyId); });
        recountObjectKeys();
    }

    std::vector<Entry> getEntries() const {
        purge();
        std::vector<Entry> entries;
        entries.reserve(table_.size());
        for (const auto& [key, value] : table_) {
            HashMapKey strong = key;
            if (auto* o = std::get_if<HashMapKey::Object>(&strong.key_); o && !o->strong) {
                o->strong = o->weak.lock();
            }
            entries.emplace_back(std::move(strong), value);
        }
        return entries;
    }

private:
    void store(HashMapKey key, std::optional<V> value) {
        purge();
        if (key.isObject() && weak_) {
            key.weaken();
        }
        auto it = table_.find(key);
        if (it != table_.end()) {
            it->second = std::move(value);
            return;
        }
        if (key.isObject()) {
            ++objectKeys_;
        }
        table_.emplace(std::move(key), std::move(value));
    }

    // Drops the pairs of objects that are gone, before any look-up can meet their reused address.
    void purge() const {
        if (objectKeys_ == 0 || !weak_) {
            return;
        }
        std::erase_if(table_, [](const auto& pair) { return pair.first.expired(); });
        recountObjectKeys();
    }

    void recountObjectKeys() const {
        objectKeys_ = 0;
        for (const auto& [key, value] : table_) {
            if (key.isObject()) {
                ++objectKeys_;
            }
        }
    }

    const HashMapKey* findValue(const V& wanted) const requires std::equality_comparable<V> {
        purge();
        for (const auto& [key, value] : table_) {
            if (!value) {
                continue;
            }
            bool equal = false;
            if constexpr (std::is_same_v<V, nlohmann::json>) {
                equal = looseEquals(*value, wanted);
            } else {
                equal = *value == wanted;
            }
            if (equal) {
                return &key;
            }
        }
        return nullptr;
    }

    bool weak_;
    // Weak keys expire behind the map's back, so even const look-ups may drop pairs.
    mutable std::unordered_map<HashMapKey, std::optional<V>, HashMapKeyHash> table_;
    mutable std::size_t objectKeys_ = 0;
};

} // namespace framework
