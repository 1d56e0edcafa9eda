#pragma once

#include "platform/events/EventDispatcher.h"
#include "platform/events/Listener.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace framework {

// A target handed to the registry, as a shared pointer or as a plain pointer to an object owned by
// a shared pointer (`this` inside a display object). Compared by identity.
class ListenerTarget {
public:
    ListenerTarget(platform::EventDispatcher* target) : raw_(target) {} // NOLINT: implicit on purpose
    template <typename D, typename = std::enable_if_t<std::is_base_of_v<platform::EventDispatcher, D>>>
    ListenerTarget(const std::shared_ptr<D>& target) : raw_(target.get()), strong_(target) {} // NOLINT

    platform::EventDispatcher* get() const { return raw_; }
    // A strong reference; empty for a null target or one that no shared pointer owns.
    std::shared_ptr<platform::EventDispatcher> lock() const;

private:
    platform::EventDispatcher* raw_ = nullptr;
    std::shared_ptr<platform::EventDispatcher> strong_;
};

// The one registry through which the app adds and removes its event listeners. Each listener is a
// triple (target, type, function) filed under a group name; a triple is registered once, and an
// owner removes all of its listeners with one destroyGroup. The registry holds its targets and
// listener functions strongly until their records go, and releases them only once its maps are
// consistent again, so a target or owner freed by a removal may call back into the registry from
// its destructor. destroyGroup and removeAllOnTarget never throw: owners call them while being
// destroyed.
//
// The static operations map mouse types to touch types when touch input is on; the instance
// operations (reached through gI()) use types unchanged.
class ListenerMgr final {
public:
    class Registry;

    static constexpr const char* NOGROUP = "ListenerMgr_nogroup";
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> mouseToTouch{{
        {"click", "touchTap"},
        {"mouseDown", "touchBegin"},
        {"mouseMove", "touchMove"},
        {"mouseOut", "touchOut"},
        {"mouseOver", "touchOver"},
        {"mouseUp", "touchEnd"},
        {"rollOut", "touchRollOut"},
        {"rollOver", "touchRollOver"},
    }};

    ListenerMgr() = delete;

    // The registry, made by the first call; it lives for the whole run.
    static Registry& getInstance();
    static Registry& gI() { return getInstance(); }

    // The device supports touch events and the input mode is "touchPoint".
    static bool touchInputOn();
    // The touch type of a mouse type when touch input is on; the type itself otherwise.
    static std::string mapType(std::string_view type);

    static bool addListener(const ListenerTarget& target, std::string_view type, const platform::Listener& listener,
                            std::string_view group = {}, int priority = 0, bool useCapture = false);
    template <typename T, typename E>
    static bool addListener(const ListenerTarget& target, std::string_view type, T* owner, void (T::*method)(E&),
                            std::string_view group = {}, int priority = 0, bool useCapture = false) {
        return addListener(target, type, platform::Listener::member(owner, method), group, priority, useCapture);
    }

    static bool removeListener(const ListenerTarget& target, std::string_view type, const platform::ListenerKey& key,
                               std::string_view group = {});
    template <typename T, typename E>
    static bool removeListener(const ListenerTarget& target, std::string_view type, T* owner, void (T::*method)(E&),
                               std::string_view group = {}) {
        return removeListener(target, type, platform::ListenerKey::member(owner, method), group);
    }

    static bool destroyGroup(std::string_view group, bool deleteGroup = true) noexcept;
    static bool removeAllOnTarget(const ListenerTarget& target) noexcept;
    // Every listener on the target but those of the groups kept (an element's own, for one whose users change).
    static bool removeAllOnTargetBut(const ListenerTarget& target,
                                     std::initializer_list<std::string_view> keptGroups) noexcept;

private:
    static Registry* current;
};

class ListenerMgr::Registry {
public:
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Creates the group's empty map unless it exists.
    void createGroup(std::string_view group);

    // Returns false, changing nothing, when the triple is recorded under any group, or when the
    // target is null or owned by no shared pointer.
    bool addListener(const ListenerTarget& target, std::string_view type, const platform::Listener& listener,
                     std::string_view group = {}, int priority = 0, bool useCapture = false);
    template <typename T, typename E>
    bool addListener(const ListenerTarget& target, std::string_view type, T* owner, void (T::*method)(E&),
                     std::string_view group = {}, int priority = 0, bool useCapture = false) {
        return addListener(target, type, platform::Listener::member(owner, method), group, priority, useCapture);
    }

    // Unregisters the function from the target in any case; returns whether the triple was recorded.
    // Throws platform::Error when it was recorded under another group than the one given.
    bool removeListener(const ListenerTarget& target, std::string_view type, const platform::ListenerKey& key,
                        std::string_view group = {});
    template <typename T, typename E>
    bool removeListener(const ListenerTarget& target, std::string_view type, T* owner, void (T::*method)(E&),
                        std::string_view group = {}) {
        return removeListener(target, type, platform::ListenerKey::member(owner, method), group);
    }

    bool destroyGroup(std::string_view group, bool deleteGroup = true) noexcept;
    void destroyGroupsStartingBy(std::string_view prefix, bool deleteGroups = true) noexcept;
    void removeAllByType(std::string_view type);
    bool removeAllOnTarget(const ListenerTarget& target) noexcept;
    bool removeAllOnTargetBut(const ListenerTarget& target,
                              std::initializer_list<std::string_view> keptGroups) noexcept;

    bool hasListenerOnFunc(const ListenerTarget& target, std::string_view type, const platform::ListenerKey& key) const;
    template <typename T, typename E>
    bool hasListenerOnFunc(const ListenerTarget& target, std::string_view type, T* owner, void (T::*method)(E&)) const {
        return hasListenerOnFunc(target, type, platform::ListenerKey::member(owner, method));
    }
    bool hasListener(const ListenerTarget& target, std::string_view type) const;
    bool hasAnyListener(const ListenerTarget& target) const;
    bool hasGroup(std::string_view group) const;

    std::string toString(bool details = false) const;

protected:
    void clearListenerInGroups(platform::EventDispatcher* target, std::string_view type,
                               const platform::ListenerKey& key, std::string_view group);
    void clearListener(platform::EventDispatcher* target, std::string_view type, const platform::ListenerKey& key,
                       std::string_view group, bool clearInGroup = true);

private:
    friend class ListenerMgr;
    Registry();

    struct Fn {
        platform::Listener listener;
        bool capture = false;
        std::string group;
    };
    struct TargetRecord {
        std::shared_ptr<platform::EventDispatcher> target;
        std::map<std::string, std::vector<Fn>, std::less<>> types;
    };
    using TargetMap = std::map<const platform::EventDispatcher*, TargetRecord>;
    // One removal to run on the target, taken before the maps change.
    struct Triple {
        std::shared_ptr<platform::EventDispatcher> target;
        std::string type;
        platform::ListenerKey key;
        bool capture = false;
        std::string group;
    };

    // Keeps what a change released until the outermost operation ends.
    class Operation {
    public:
        explicit Operation(Registry& registry) : registry_(registry) { ++registry_.depth_; }
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;
        ~Operation();

    private:
        Registry& registry_;
    };

    static std::string groupName(std::string_view group);
    const Fn* findRecord(const platform::EventDispatcher* target, std::string_view type,
                         const platform::ListenerKey& key) const;
    // Deletes the function from a target map, then the type's and the target's maps when empty.
    void eraseFrom(TargetMap& map, const platform::EventDispatcher* target, std::string_view type,
                   const platform::ListenerKey& key);
    void unregister(const Triple& triple) noexcept;
    void flush() noexcept;

    TargetMap allListeners;
    std::map<std::string, TargetMap, std::less<>> groups;
    std::vector<Fn> releasedFns_;
    std::vector<std::shared_ptr<platform::EventDispatcher>> releasedTargets_;
    int depth_ = 0;
};

} // namespace framework
