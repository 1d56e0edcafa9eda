/*
 * Implements how map keys compare, hash, print and let go of their objects. Equality and hash must
 * agree, since the table relies on both, and an object key uses its saved address for each, so its
 * hash stays the same after the object is gone.
 */
#include "framework/data/HashMapKey.h"

#include "framework/data/LooseEquals.h"
#include "framework/data/ValueText.h"

#include <cmath>
#include <functional>

namespace framework {

std::shared_ptr<const void> HashMapKey::object() const {
    const auto* o = std::get_if<Object>(&key_);
    if (!o) {
        return nullptr;
    }
    return o->strong ? o->strong : o->weak.lock();
}

const void* HashMapKey::identity() const {
    const auto* o = std::get_if<Object>(&key_);
    return o ? o->identity : nullptr;
}

std::string HashMapKey::toString() const {
    if (const auto* t = text()) {
        return *t;
    }
    if (const auto* n = number()) {
        return detail::numberText(*n);
    }
    return object() ? "[object]" : "null";
}

bool HashMapKey::operator==(const HashMapKey& other) const {
    // Kinds never mix here: "5" and 5 are two keys, and only looselyEquals joins them.
    if (key_.index() != other.key_.index()) {
        return false;
    }
    if (const auto* n = number()) {
        // NaN is one key, as a table would store it.
        return *n == *other.number() || (std::isnan(*n) && std::isnan(*other.number()));
    }
    if (const auto* t = text()) {
        return *t == *other.text();
    }
    return identity() == other.identity();
}

bool HashMapKey::looselyEquals(const HashMapKey& other) const {
    if (*this == other) {
        return true;
    }
    if (isObject() || other.isObject()) {
        return false;
    }
    auto asJson = [](const HashMapKey& k) {
        return k.isText() ? nlohmann::json(*k.text()) : nlohmann::json(*k.number());
    };
    return looseEquals(asJson(*this), asJson(other));
}

std::size_t HashMapKey::hash() const {
    if (const auto* n = number()) {
        // NaN keys compare equal, so they need one common hash whatever their bits.
        return std::isnan(*n) ? 0x7ff8u : std::hash<double>{}(*n);
    }
    if (const auto* t = text()) {
        return std::hash<std::string>{}(*t) ^ 0x9e3779b9u;
    }
    return std::hash<const void*>{}(identity());
}

void HashMapKey::weaken() {
    if (auto* o = std::get_if<Object>(&key_); o && o->strong) {
        // The weak reference is taken first; dropping the last strong one earlier would destroy
        // the object.
        o->weak = o->strong;
        o->strong.reset();
    }
}

bool HashMapKey::expired() const {
    const auto* o = std::get_if<Object>(&key_);
    // A key made from a null pointer also counts as expired, having neither reference.
    return o && !o->strong && o->weak.expired();
}

} // namespace framework
