#pragma once

#include "platform/core/Log.h"
#include "platform/events/Event.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

namespace platform {

// What makes two listeners "the same": the owning object and the member function (or an explicit
// id), so that a listener can be found and removed again with a key built the same way.
struct ListenerKey {
    const void* owner = nullptr;
    const std::type_info* kind = nullptr;
    std::array<unsigned char, 16> function{};

    bool operator==(const ListenerKey& other) const {
        bool sameKind = kind == other.kind || (kind && other.kind && *kind == *other.kind);
        return owner == other.owner && sameKind && function == other.function;
    }

    // A key of its own for a free function object; only the returned key removes it again.
    static ListenerKey unique();
    // An explicit key chosen by the caller (owner + number).
    static ListenerKey of(const void* owner, std::uint64_t id);

    template <typename T, typename M> static ListenerKey member(const T* owner, M method) {
        static_assert(sizeof(M) <= 16, "member function pointer too large");
        ListenerKey key;
        key.owner = owner;
        key.kind = &typeid(M);
        std::memcpy(key.function.data(), &method, sizeof(M));
        return key;
    }
};

// A listener: its key and the function dispatch calls.
class Listener {
public:
    using Fn = std::function<void(Event&)>;

    Listener(ListenerKey key, Fn fn) : key_(key), fn_(std::move(fn)) {}

    // A member function of an object that removes its listeners before it dies (or is kept alive by
    // the dispatch path). The event is handed over as the handler's own event class; an event of
    // another class is logged and skipped.
    template <typename T, typename E> static Listener member(T* owner, void (T::*method)(E&)) {
        return Listener(ListenerKey::member(owner, method), [owner, method](Event& e) { callAs(owner, method, e); });
    }

    // The same, holding the owner weakly: once the owner is gone the listener does nothing.
    template <typename T, typename E>
    static Listener weakMember(const std::shared_ptr<T>& owner, void (T::*method)(E&)) {
        std::weak_ptr<T> weak = owner;
        return Listener(ListenerKey::member(owner.get(), method), [weak, method](Event& e) {
            if (auto strong = weak.lock()) {
                callAs(strong.get(), method, e);
            }
        });
    }

    static Listener function(Fn fn) { return Listener(ListenerKey::unique(), std::move(fn)); }

    const ListenerKey& key() const { return key_; }
    const Fn& fn() const { return fn_; }

private:
    template <typename T, typename E> static void callAs(T* owner, void (T::*method)(E&), Event& e) {
        if constexpr (std::is_same_v<E, Event>) {
            (owner->*method)(e);
        } else {
            if (auto* typed = dynamic_cast<E*>(&e)) {
                (owner->*method)(*typed);
            } else {
                Log::warning("listener for '{}' expects another event class", e.type());
            }
        }
    }

    ListenerKey key_;
    Fn fn_;
};

} // namespace platform
