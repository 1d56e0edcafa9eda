#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace framework {

// A key of HashMap: a text or a number, which match by value, or an object, which matches by
// identity (the same object, whichever base pointer names it).
class HashMapKey {
public:
    HashMapKey(std::string text) : key_(std::move(text)) {}
    HashMapKey(const char* text) : key_(std::string(text ? text : "")) {}
    HashMapKey(std::string_view text) : key_(std::string(text)) {}
    template <typename N>
    requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool>) HashMapKey(N number)
        : key_(normalised(static_cast<double>(number))) {}
    template <typename T> HashMapKey(const std::shared_ptr<T>& object) : key_(Object{identityOf(object), object}) {}

    bool isText() const { return std::holds_alternative<std::string>(key_); }
    bool isNumber() const { return std::holds_alternative<double>(key_); }
    bool isObject() const { return std::holds_alternative<Object>(key_); }

    const std::string* text() const { return std::get_if<std::string>(&key_); }
    const double* number() const { return std::get_if<double>(&key_); }
    // The object; null for other keys and for an object that is gone.
    std::shared_ptr<const void> object() const;
    const void* identity() const;

    // The key as text: texts as they are, whole numbers without a fraction, objects as "[object]".
    std::string toString() const;

    // Same kind and value (objects: the same object).
    bool operator==(const HashMapKey& other) const;
    // As operator==, and also a text equal to a number that it holds ("5" and 5).
    bool looselyEquals(const HashMapKey& other) const;
    std::size_t hash() const;

private:
    template <typename> friend class HashMap;

    struct Object {
        const void* identity = nullptr;
        std::shared_ptr<const void> strong;
        std::weak_ptr<const void> weak;
    };

    template <typename T> static const void* identityOf(const std::shared_ptr<T>& object) {
        if constexpr (std::is_polymorphic_v<T>) {
            return object ? dynamic_cast<const void*>(object.get()) : nullptr;
        } else {
            return object.get();
        }
    }
    // One number key for 0 and -0.
    static double normalised(double n) { return n == 0 ? 0.0 : n; }

    // Keeps the object weakly only.
    void weaken();
    bool expired() const;

    std::variant<std::string, double, Object> key_;
};

struct HashMapKeyHash {
    std::size_t operator()(const HashMapKey& key) const { return key.hash(); }
};

} // namespace framework
