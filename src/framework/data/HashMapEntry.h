#pragma once

#include "framework/data/HashMapKey.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace framework {

// One pair of a HashMap; an unset value is the map's absent marker (a reset pair).
template <typename V = nlohmann::json> struct HashMapEntry {
    HashMapEntry(HashMapKey k, std::optional<V> v) : key(std::move(k)), value(std::move(v)) {}

    HashMapKey key;
    std::optional<V> value;
};

} // namespace framework
