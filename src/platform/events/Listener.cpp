/*
 * Builds listener keys from a number; the private tag type keeps them from ever equalling a key
 * made from a member function.
 */
#include "platform/events/Listener.h"

namespace platform {

namespace {
struct UniqueTag {};
} // namespace

ListenerKey ListenerKey::unique() {
    static std::uint64_t next = 0;
    return of(nullptr, ++next);
}

ListenerKey ListenerKey::of(const void* owner, std::uint64_t id) {
    ListenerKey key;
    key.owner = owner;
    key.kind = &typeid(UniqueTag);
    std::memcpy(key.function.data(), &id, sizeof id);
    return key;
}

} // namespace platform
